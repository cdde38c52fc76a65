/*
 * Turns a pay account's printed fields and a set of persons into laid-out payslips, one detail
 * band per person. layoutPretPrint drives the path: the columns are resolved first, because the
 * persons' values are formatted through them, and the persons come before the report, because the
 * fixed fields are sized from their texts. The report definition carries geometry, titles and
 * field names, while the persons' texts travel separately in the table source. The two meet by
 * field name, so both must be built from the same column list in the same order.
 */
#include "payroll/pretprintslip.h"

#include "core/accounttables.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "kernel/texthelpers.h"
#include "payroll/deptpaysummary.h"
#include "payroll/paysheetstore.h"
#include "platform/report/reportfonts.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PretPrint {

namespace {

// Rule thickness in millimetres. It is also part of both paddings, so a padding of 0 still leaves
// room for the rule itself.
constexpr double kLine = 0.265;

const QString kDeptField = u"deptment"_s;
const QString kNameField = u"emp_name"_s;
const QString kBankField = u"bank_no"_s;

QString columnField(int i)
{
    return u"c%1"_s.arg(i);
}

// Matches by substring, so a type with a size or a longer name counts too: decimal(12,2) and
// bigint are both numeric.
bool isNumericType(const QString &type)
{
    const QString t = type.toUpper();
    return t.contains(u"NUMERIC"_s) || t.contains(u"DECIMAL"_s) || t.contains(u"INT"_s) || t.contains(u"MONEY"_s);
}

}  // namespace

QList<SlipColumn> slipColumns(Database &db, const QString &accountCode, const QString &payAccount)
{
    PaySheetStore sheet(db, accountCode);
    const AcctCode code = AccountTables::checked(accountCode);
    QHash<QString, ColumnOps::ColumnInfo> personColumns;  // lower case
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnInfo(db, sheet.personTable()))
        personColumns.insert(c.name.toLower(), c);

    // tagname 0 is the payslip mode; the pay sheet's rows of the same account stay out.
    QSqlQuery rows = db.query(u"select gzname, FldWidth, TitleName from %1 where (accname=?) and (tagname=0) "
                              "order by item_no"_s.arg(AccountTables::bookTable(u"printgzFlds"_s, code)),
                              {payAccount.trimmed()});
    // read to the end first: the lookups below run on the same connection
    QList<SlipColumn> out;
    QStringList captions;
    while (nextRow(rows)) {
        SlipColumn c;
        captions << rows.value(0).toString().trimmed();
        c.widthMm = Decimal::fromVariantOrZero(rows.value(1)).toDouble();
        c.title = rows.value(2).toString().trimmed();
        out << c;
    }
    // captions and out were filled in step, so index i is the same row in both. The pay item is
    // tried first: a caption that names both an item and a person column takes the item and its
    // decimals.
    for (int i = 0; i < out.size(); ++i) {
        SlipColumn &c = out[i];
        const QString &caption = captions.at(i);
        if (const std::optional<PaySheetStore::Item> item = sheet.item(payAccount, caption)) {
            c.field = StripBrackets(item->code.trimmed()).trimmed();
            c.digits = item->digit;
        } else {
            c.field = StripBrackets(
                db.scalar(u"select tbfield from %1 where (tbname=?) and (ctitle=?) limit 1"_s.arg(
                              AccountTables::sharedTable(u"dbstru"_s, code)),
                          {u"PERSON"_s, caption})
                    .toString()
                    .trimmed());
        }
        // only columns the person table has are read
        const auto info = personColumns.constFind(c.field.toLower());
        // A field the person table lacks is cleared, not dropped: the column still prints its
        // title and frame over an empty value. A found one takes the table's own spelling, since
        // the lookup ignores case.
        if (info == personColumns.constEnd()) {
            c.field.clear();
        } else {
            c.field = info->name;
            // digits stays -1 for a person column, so there the type decides; a pay item with
            // decimals set is numeric whatever its column type.
            c.numeric = c.digits >= 0 || isNumericType(info->type);
            c.columnScale = info->decimalScale();
        }
    }
    return out;
}

// The first rule that matches decides, so their order matters. A text column never reaches the
// zero and number rules, and a numeric column whose value cannot be read as a number falls back to
// its display text.
QString slipText(const SlipColumn &column, const QVariant &value, const SlipStyle &style)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (!column.numeric)
        return Report::displayText(value).trimmed();
    const std::optional<Decimal> number = Decimal::fromVariant(value);
    if (!number)
        return Report::displayText(value).trimmed();
    // Tests the stored value before the decimals are applied: 0.004 in an item with 2 decimals is
    // not zero here and still prints.
    if (style.blankZero && number->isZero())
        return {};
    if (column.digits >= 0)
        return style.thousands ? DeptPaySummary::footerText(*number, column.digits) : number->toString(column.digits);
    if (style.thousands && column.field.compare(u"SALARY"_s, Qt::CaseInsensitive) == 0)
        return DeptPaySummary::footerText(*number, 0);
    return column.columnScale >= 0 ? number->toString(column.columnScale) : number->toString();
}

QList<SlipPerson> slipPersons(Database &db, const QString &accountCode, const QString &payAccount,
                              const QStringList &empNos, const QList<SlipColumn> &columns, const SlipStyle &style,
                              bool resigned)
{
    PaySheetStore sheet(db, accountCode);
    const SqlPart members = sheet.personsQuery(payAccount, resigned, PersonScope::Hidden::Listed);
    QSqlQuery rows = db.query(members.sql + u" order by deptment, emp_no"_s, members.params);
    // The query returns the account's members and the wanted ones are picked out here. Both sides
    // are trimmed, so padding does not matter; a number given twice yields one slip, and a number
    // that is no member yields none.
    QSet<QString> wanted;
    for (const QString &e : empNos)
        wanted.insert(e.trimmed());
    QList<SlipPerson> out;
    while (nextRow(rows)) {
        const QSqlRecord r = rows.record();
        if (!wanted.contains(r.value(u"emp_no"_s).toString().trimmed()))
            continue;
        SlipPerson p;
        p.deptment = r.value(kDeptField).toString().trimmed();
        p.empName = r.value(kNameField).toString().trimmed();
        p.bankNo = r.value(kBankField).toString().trimmed();
        // Adds a text for every column, an empty one when it has no field, so that values stays
        // aligned with columns by index. slipRows relies on that.
        for (const SlipColumn &c : columns)
            p.values << (c.field.isEmpty() ? QString() : slipText(c, r.value(c.field), style));
        out << p;
    }
    return out;
}

Report::TableSource slipRows(const QList<SlipColumn> &columns, const QList<SlipPerson> &persons)
{
    QStringList fields{kDeptField, kNameField, kBankField};
    for (int i = 0; i < columns.size(); ++i)
        fields << columnField(i);
    Report::TableSource source(fields, {});
    for (const SlipPerson &p : persons) {
        // The order must be that of the field names above. A person with fewer values than columns
        // is filled up with empty texts, which keeps the row as long as the field list.
        QVariantList values{p.deptment, p.empName, p.bankNo};
        for (int i = 0; i < columns.size(); ++i)
            values << (i < p.values.size() ? p.values.at(i) : QString());
        source.addRow(values);
    }
    return source;
}

Report::Definition slipReport(const SlipStyle &style, const QList<SlipColumn> &columns,
                              const QList<Placement> &layout, const SlipHeading &heading,
                              const QList<SlipPerson> &persons)
{
    Report::Definition r;
    r.name = u"套打"_s;
    r.page = style.page;
    QList<Report::Item> &items = r.detail.items;

    // the fixed fields, each as wide as its longest text
    for (const Placement &p : layout) {
        // Just one of these two is set: unit name, year and month are the same on every slip and
        // become labels, the other three name a source field that is read per person.
        QString fixedText;
        QString field;
        Qt::Alignment align = Qt::AlignLeft;
        if (p.caption == kCompany) {
            fixedText = heading.company;
        } else if (p.caption == kDeptment) {
            field = kDeptField;
        } else if (p.caption == kEmpName) {
            field = kNameField;
        } else if (p.caption == kBankNo) {
            field = kBankField;
        } else if (p.caption == kYear) {
            fixedText = QString::number(heading.year);
            align = Qt::AlignHCenter;
        } else if (p.caption == kMonth) {
            fixedText = QString::number(heading.month);
            align = Qt::AlignHCenter;
        } else {
            continue;
        }
        // For a data field fixedText is empty and the widest person's text sets the width, so one
        // rectangle serves all slips. The 0.5 mm added below is spare room.
        double width = Report::Fonts::widthMm(style.titleFont, fixedText);
        for (const SlipPerson &person : persons) {
            const QString text = field == kDeptField ? person.deptment : field == kNameField ? person.empName : person.bankNo;
            if (!field.isEmpty())
                width = std::max(width, Report::Fonts::widthMm(style.titleFont, text));
        }
        const QRectF at(p.leftMm.toDouble(), p.topMm.toDouble(), width + 0.5,
                        Report::Fonts::heightMm(style.titleFont));
        items << (field.isEmpty() ? Report::Item::label(at, fixedText, style.titleFont, align)
                                  : Report::Item::dataText(at, field, style.titleFont, align));
    }

    // the form: a title row and a value row per printed field, wrapped into
    // rows that fit the printable width
    const double e = style.shiftXMm + kLine;
    const double f = style.shiftYMm + kLine;
    const double h = Report::Fonts::heightMm(style.titleFont);
    const double v = Report::Fonts::heightMm(style.valueFont);
    // Padding above and below both texts, two text heights and four rules. Without vertical
    // padding and with a title height of 4 mm this is 1.06 + 8 + 1.06 = 10.12, so the first row
    // starts at 40 mm and the second at 50.12 mm.
    const double rowHeight = 4 * f + 2 * h + 4 * kLine;
    const double printable = style.page.printableWidthMm();
    int row = 0;
    double x = e;
    auto rowTop = [&](int r) { return r * rowHeight + kFormDownMm; };
    // the frame and the middle line of the current row grow with each field
    int frameAt = -1;
    int middleAt = -1;
    auto startRow = [&] {
        // Positions are kept as indices, not references, because items keeps growing and may move
        // its storage.
        frameAt = int(items.size());
        items << Report::Item::box(QRectF(0, rowTop(row), 0, rowHeight));
        middleAt = int(items.size());
        items << Report::Item::line(QRectF(0, rowTop(row) + 2 * f + h + kLine, 0, kLine));
    };
    if (!columns.isEmpty())
        startRow();
    for (int i = 0; i < columns.size(); ++i) {
        const SlipColumn &c = columns.at(i);
        const double titleTop = rowTop(row) + f + kLine;
        items << Report::Item::label(QRectF(x, titleTop, c.widthMm, h), c.title, style.titleFont, Qt::AlignHCenter);
        Report::Item value = Report::Item::dataText(QRectF(x, titleTop + h + 2 * f + kLine, c.widthMm, v),
                                                    columnField(i), style.valueFont,
                                                    c.numeric ? Qt::AlignRight : Qt::AlignLeft);
        items << value;
        const bool last = i + 1 == columns.size();
        if (!last)
            items << Report::Item::line(QRectF(x + c.widthMm + e, rowTop(row), kLine, rowHeight));
        // The right end of the column just placed, its rule included. With 15 mm columns and no
        // padding the first starts at 0.265 and gives 15.795; the second starts there and gives
        // 31.325.
        const double rowWidth = x + c.widthMm + e + kLine;
        items[frameAt].mm.setWidth(rowWidth);
        items[middleAt].mm.setWidth(rowWidth);
        if (last)
            break;
        // Looks ahead to whether the next column still fits. Two 15 mm columns without padding
        // need 0.265 + 30 + 0.795 + 0.53 = 31.59 mm, so a printable width of 31 mm wraps the
        // second and 32 mm keeps it. The first column of a row is placed untested, so one wider
        // than the paper stands alone in its row.
        if (x + c.widthMm + columns.at(i + 1).widthMm + 3 * e + 2 * kLine > printable) {
            // row must advance before startRow, which reads it by reference for the top of the new
            // frame.
            ++row;
            x = e;
            startRow();
        } else {
            x += c.widthMm + 2 * e;
        }
    }
    // Measured from the top of the band, so the shift down the stationery is part of each person's
    // height. Without columns no frame is drawn, but the height of one row is still counted.
    r.detail.heightMm = rowTop(row) + rowHeight + 2 * kLine;
    return r;
}

Report::Document layoutPretPrint(Database &db, const QString &accountCode, const QString &payAccount,
                                 const QStringList &empNos, const SlipStyle &style, const QString &company,
                                 bool resigned)
{
    const QList<SlipColumn> columns = slipColumns(db, accountCode, payAccount);
    const QList<SlipPerson> persons = slipPersons(db, accountCode, payAccount, empNos, columns, style, resigned);
    const AcctCode code = AccountTables::checked(accountCode);
    // The printed year and month come from the account code, not from the current date.
    const SlipHeading heading{company.trimmed(), code.year(), code.month()};
    const Report::Definition report = slipReport(style, columns, LayoutStore(db).placements(), heading, persons);
    return Report::layout(report, slipRows(columns, persons));
}

}  // namespace PretPrint
