/*
 * Supplies the movement list, the month report and the week report, each as a pair: one function
 * loads the rows into a table source, the other lays out the page. The two halves meet in the
 * field names alone, so a name changed in one must be changed in the other. The layouts share one
 * frame, which sets the title, page number, column titles and detail line from a list of columns.
 * Figures travel as Decimal values and become text through quantityText when they are printed. The
 * shading of alternate lines works later, on a document already laid out.
 */
#include "facilities/rawreports.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/rawkind.h"
#include "facilities/rawtotals.h"
#include "kernel/decimal.h"

#include <QSqlQuery>

using Report::Band;
using Report::BandKind;
using Report::FontSpec;
using Report::Item;

namespace RawReports {

namespace {

// Placeholders that stand in the page header's text until rawPageMacros() puts in the numbers; the
// same constants are used on both sides, so the spelling cannot drift apart.
const QString kRawPageNo = QStringLiteral("[页号]");
const QString kRawPageCount = QStringLiteral("[总页数]");

const FontSpec kRawTitleFont{QStringLiteral("宋体"), 16, true};
const FontSpec kRawFont{QStringLiteral("宋体"), 9};
const FontSpec kRawBold{QStringLiteral("宋体"), 9, true};

// One column of a report. The field has to match a column name of the table source; quantity makes
// the column right-aligned and prints it through quantityText.
struct RawColumn {
    QString field;
    QString title;
    double widthMm;
    bool quantity;
};

QString dayText(const QDate &d)
{
    // An invalid date gives an empty text.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

Report::MacroExpander rawPageMacros()
{
    return [](const QString &text, const Report::PageInfo &page) {
        // Works on a copy, as replace() changes the string it is called on.
        return QString(text).replace(kRawPageCount, QString::number(page.pages)).replace(kRawPageNo, QString::number(page.page));
    };
}

// Title, the lines under it, column titles on every page and the detail line.
Report::Definition rawReportFrame(const QString &title, const QStringList &heading, const QList<RawColumn> &cols, bool landscape)
{
    Report::Definition d;
    d.name = title;
    // The orientation is set before the printable width is read, because title, heading and page
    // number are all placed by that width.
    d.page.landscape = landscape;
    d.macros = rawPageMacros();
    const double width = d.page.printableWidthMm();
    d.title = Band{BandKind::Title, 12, {Item::label(QRectF(0, 0, width, 10), title, kRawTitleFont, Qt::AlignHCenter)}};
    double y = 0;
    for (const QString &line : heading) {
        // Heading lines start below the 12 mm of the title and take 6 mm each, and the band grows
        // by the same sum: the two lines of the movement list make it 24 mm high.
        d.title.items << Item::label(QRectF(0, 12 + y, width, 6), line, kRawFont);
        y += 6;
    }
    d.title.heightMm += y;
    Item pageNo = Item::label(QRectF(width - 40, 0, 40, 5), QStringLiteral("第 ") + kRawPageNo + QStringLiteral(" 页 / 共 ") +
                                                              kRawPageCount + QStringLiteral(" 页"),
                              kRawFont, Qt::AlignRight);
    // Without this flag the placeholders would be printed as they stand.
    pageNo.expandMacros = true;
    d.pageHeader = Band{BandKind::PageHeader, 6, {pageNo}};
    d.columnHeader = Band{BandKind::ColumnHeader, 7, {}};
    d.detail = Band{BandKind::Detail, 5.5, {}};
    double x = 0;
    for (const RawColumn &c : cols) {
        const Qt::Alignment align = c.quantity ? Qt::AlignRight : Qt::AlignLeft;
        // Cells are 1 mm narrower than their column, which keeps a right-aligned figure off the
        // text of the next column. Title and value use the same x and width, so they stay in line.
        d.columnHeader.items << Item::label(QRectF(x, 0, c.widthMm - 1, 6), c.title, kRawBold, align);
        Item value = Item::dataText(QRectF(x, 0, c.widthMm - 1, 5.5), c.field, kRawFont, align);
        if (c.quantity)
            value.format = quantityText;
        d.detail.items << value;
        x += c.widthMm;
    }
    // By now x is the sum of the column widths, 280 mm for the movement list, so the rule ends
    // with the last column and not with the page.
    d.columnHeader.items << Item::line(QRectF(0, 6.6, x, 0.3));
    return d;
}

// The sum of a quantity column at its place in a band.
Item sumUnder(const QList<RawColumn> &cols, const QString &field)
{
    // Adds up widths the way rawReportFrame() does, so the total lands under its column: in the
    // movement list fin starts at 26+44+22+22+10+24 = 148 mm. It has to be given the same column
    // list as the frame.
    double x = 0;
    for (const RawColumn &c : cols) {
        if (c.field == field) {
            Item s = Item::sum(QRectF(x, 1, c.widthMm - 1, 6), field, kRawBold);
            s.align = Qt::AlignRight;
            s.format = quantityText;
            return s;
        }
        x += c.widthMm;
    }
    // A field that is not among the columns yields an empty label without size, so the band prints
    // nothing there.
    return Item::label(QRectF(), QString(), kRawBold);
}

QVariant decimalValue(const QVariant &v)
{
    // A null figure becomes zero here and is printed as such; quantityText would leave the cell
    // blank if it got the null itself.
    return QVariant::fromValue(Decimal::fromVariantOrZero(v));
}

QString trimmedText(const QVariant &v)
{
    return v.toString().trimmed();
}

}  // namespace

QString quantityText(const QVariant &value)
{
    // A Decimal is taken as it is, anything else is converted first; a value that is no number
    // gives an empty text.
    const std::optional<Decimal> d = value.typeId() == qMetaTypeId<Decimal>() ? value.value<Decimal>()
                                                                                 : Decimal::fromVariant(value);
    if (!d)
        return QString();
    QString text = d->toString(2);
    // The sign is set aside while grouping. Left in place it would count as a digit, and
    // -123456.00 would come out as "-,123,456.00".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    // Goes from the decimal point to the left, so an inserted comma does not shift the places
    // still to come: 1234567.50 gets its commas at 4 and then at 1 and becomes "1,234,567.50".
    // Stopping at i > 0 keeps a comma from leading the number.
    for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? u'-' + text : text;
}

std::shared_ptr<Report::TableSource> movementRows(Database &db, WarehouseVariant v, const RawPeriods::Range &range)
{
    auto rows = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("st_no"), QStringLiteral("stcode"), QStringLiteral("fdate"), QStringLiteral("fno"),
                    QStringLiteral("prefix"), QStringLiteral("bf"), QStringLiteral("fin"), QStringLiteral("fout"),
                    QStringLiteral("bal"), QStringLiteral("rem")},
        QList<QVariantList>());
    // The values are read by position below, so the select list, the reads and the names of the
    // table source must keep one order. Both days of the range are included, and the rows come in
    // the order they were entered.
    QSqlQuery q = db.query(QStringLiteral("select st_no,stcode,fdate,fno,prefix,bf,fin,fout,bal,rem from %1 "
                                          "where fdate between ? and ? order by issue")
                               .arg(Warehouse::table(WarehouseTable::Movements, v)),
                           {Dialect::dateToDb(db.kind(), range.from), Dialect::dateToDb(db.kind(), range.to)});
    while (nextRow(q))
        rows->addRow({trimmedText(q.value(0)), trimmedText(q.value(1)), dayText(Dialect::dateFromDb(q.value(2))), trimmedText(q.value(3)),
                      RawKind::word(trimmedText(q.value(4))), decimalValue(q.value(5)), decimalValue(q.value(6)), decimalValue(q.value(7)),
                      decimalValue(q.value(8)), trimmedText(q.value(9))});
    return rows;
}

Report::Definition movementListReport(const RawPeriods::Range &range, const QDateTime &printedAt)
{
    const QList<RawColumn> cols{{QStringLiteral("st_no"), QStringLiteral("物料编号"), 26, false},
                          {QStringLiteral("stcode"), QStringLiteral("物料名称"), 44, false},
                          {QStringLiteral("fdate"), QStringLiteral("日期"), 22, false},
                          {QStringLiteral("fno"), QStringLiteral("凭单号"), 22, false},
                          {QStringLiteral("prefix"), RawKind::kTitle, 10, false},
                          {QStringLiteral("bf"), QStringLiteral("承上结余"), 24, true},
                          {QStringLiteral("fin"), QStringLiteral("入仓数"), 24, true},
                          {QStringLiteral("fout"), QStringLiteral("出仓数"), 24, true},
                          {QStringLiteral("bal"), QStringLiteral("结余"), 24, true},
                          {QStringLiteral("rem"), QStringLiteral("备注"), 60, false}};
    Report::Definition d = rawReportFrame(MovementListTitle,
                                 {QStringLiteral("由 : ") + dayText(range.from) + QStringLiteral(" -- ") + dayText(range.to),
                                  QStringLiteral("日期: ") + dayText(printedAt.date()) + QStringLiteral("  时间: ") +
                                      printedAt.time().toString(QStringLiteral("hh:mm:ss"))},
                                 cols, true);
    // Only fin and fout are totalled: bf and bal are balances at a moment, and adding them up over
    // the movements would give no meaningful figure.
    d.summary = Band{BandKind::Summary, 9, {Item::line(QRectF(0, 0, d.page.printableWidthMm(), 0.3)),
                                            Item::label(QRectF(0, 1, 40, 6), QStringLiteral("合计:"), kRawBold),
                                            sumUnder(cols, QStringLiteral("fin")), sumUnder(cols, QStringLiteral("fout"))}};
    return d;
}

std::shared_ptr<Report::TableSource> monthRows(Database &db, WarehouseVariant v, const RawPeriods::Range &month)
{
    // Drops the report table on every way out, also when the procedure or the query throws, which
    // is why it is created before either runs. The query object is declared after it and so is
    // destroyed before the drop. The catch is needed because an exception leaving a destructor
    // would end the program.
    struct Dropped {
        Database &db;
        WarehouseVariant v;
        ~Dropped()
        {
            try {
                RawTotals::dropMonthReport(db, v);
            } catch (...) {
                // the connection's end takes the table anyway
            }
        }
    } dropped{db, v};
    // Fills the report table that the query below reads, so it has to run first and on the same
    // connection.
    executeProcedure(db, QStringLiteral("execute ") + Warehouse::procedure(WarehouseProcedure::MonthReport, v) + QStringLiteral(" :fd,:td"),
                     {Dialect::dateToDb(db.kind(), month.from), Dialect::dateToDb(db.kind(), month.to)});
    const QStringList fields{QStringLiteral("style"), QStringLiteral("st_no"), QStringLiteral("stcode"),
                             QStringLiteral("unit"),  QStringLiteral("bf"),    QStringLiteral("fin"),
                             QStringLiteral("out1"),  QStringLiteral("out2"),  QStringLiteral("out3"),
                             QStringLiteral("bal")};
    auto rows = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 order by style,st_no")
                               .arg(fields.join(u','), RawTotals::monthReportTable(db, v)));
    while (nextRow(q)) {
        QVariantList values;
        // The first four fields are texts, the rest from bf on are figures. The field list also
        // makes up the select, so a new text column belongs before bf and this limit moves with
        // it.
        for (int i = 0; i < 4; ++i)
            values << trimmedText(q.value(i));
        for (int i = 4; i < fields.size(); ++i)
            values << decimalValue(q.value(i));
        rows->addRow(values);
    }
    return rows;
}

Report::Definition monthReport(const QDate &lastDay)
{
    // The day given must be the last of the month, as the heading prints it as it is: 2024-02-29
    // gives "2024 年 2 月 29 日" and the column title "21-29". The three out columns hold the issues
    // of the ten-day parts.
    const QList<RawColumn> cols{{QStringLiteral("style"), QStringLiteral("类别"), 22, false},
                          {QStringLiteral("st_no"), QStringLiteral("物料编号"), 22, false},
                          {QStringLiteral("stcode"), QStringLiteral("物料名称"), 36, false},
                          {QStringLiteral("unit"), QStringLiteral("单位"), 12, false},
                          {QStringLiteral("bf"), QStringLiteral("上月结存"), 20, true},
                          {QStringLiteral("fin"), QStringLiteral("本月收入"), 20, true},
                          {QStringLiteral("out1"), QStringLiteral("1-10"), 18, true},
                          {QStringLiteral("out2"), QStringLiteral("11-20"), 18, true},
                          {QStringLiteral("out3"), RawPeriods::lastPartTitle(lastDay), 18, true},
                          {QStringLiteral("bal"), QStringLiteral("本月结存"), 20, true}};
    return rawReportFrame(MonthTitle,
                 {QString::number(lastDay.year()) + QStringLiteral(" 年 ") + QString::number(lastDay.month()) +
                  QStringLiteral(" 月 ") + QString::number(lastDay.day()) + QStringLiteral(" 日")},
                 cols, false);
}

void shadeAlternateLines(Report::Document &doc, const QColor &shade)
{
    // The count runs on across pages, so the pattern does not restart: after a page of three
    // detail lines the next page begins with a shaded one.
    int line = 0;
    for (Report::Page &page : doc.pages) {
        QList<Report::PlacedItem> shades;
        for (const Report::PlacedBand &band : page.bands) {
            // The order of the tests matters: the counter moves for detail bands alone, so headers
            // and summaries do not upset the alternation. The first line stays plain, the second
            // is shaded.
            if (band.kind != BandKind::Detail || line++ % 2 == 0)
                continue;
            Report::PlacedItem strip;
            strip.kind = Report::ItemKind::Line;
            strip.band = BandKind::Detail;
            strip.mm = QRectF(doc.page.leftMm, band.topMm, doc.page.printableWidthMm(), band.heightMm);
            strip.color = shade;
            shades << strip;
        }
        // under the texts of the lines
        page.items = shades + page.items;
    }
}

std::shared_ptr<Report::TableSource> weekRows(Database &db, WarehouseVariant v, const RawPeriods::Range &week)
{
    const QString raw = Warehouse::table(WarehouseTable::Movements, v), rawst = Warehouse::table(WarehouseTable::Items, v);
    // The sum is worded per database, with exact_sum standing in where the database is not
    // PostgreSQL.
    const QString fin = db.kind() == DbKind::PostgreSQL ? QStringLiteral("SUM(%1.fin)").arg(raw)
                                                        : QStringLiteral("exact_sum(%1.fin)").arg(raw);
    // The supplier and the weight come from the item table, not from the movement, and the inner
    // join leaves out movements whose item is not there. Weight is part of the grouping, so goods
    // of the same name but different weights get separate lines and each quantity is multiplied by
    // its own weight.
    const QString sql =
        QStringLiteral("SELECT %2.vender,%1.STCODE,%1.UNIT,%3 as fin,%2.weight FROM %1 INNER JOIN %2 ON %1.ST_NO = %2.ST_NO "
                       "where (fdate between ? and ?) and (fin<>0) group by %2.vender,%1.STCODE,%1.UNIT,%2.weight "
                       "order by %2.vender,%1.STCODE")
            .arg(raw, rawst, fin);
    auto rows = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("vender"), QStringLiteral("stcode"), QStringLiteral("unit"), QStringLiteral("fin"),
                    QStringLiteral("weight"), QStringLiteral("finweight"), QStringLiteral("rem")},
        QList<QVariantList>());
    QSqlQuery q = db.query(sql, {Dialect::dateToDb(db.kind(), week.from), Dialect::dateToDb(db.kind(), week.to)});
    while (nextRow(q)) {
        // The received weight is worked out here in Decimal: 12.00 pieces of 0.5 kg give 6 kg. A
        // missing weight counts as zero and so gives a zero total.
        const Decimal received = Decimal::fromVariantOrZero(q.value(3));
        const Decimal weight = Decimal::fromVariantOrZero(q.value(4));
        rows->addRow({trimmedText(q.value(0)), trimmedText(q.value(1)), trimmedText(q.value(2)), QVariant::fromValue(received),
                      QVariant::fromValue(weight), QVariant::fromValue(received * weight), QString()});
    }
    return rows;
}

Report::Definition weekReport(const QString &year, const QString &month, const QString &week)
{
    const QList<RawColumn> cols{{QStringLiteral("vender"), QStringLiteral("供应商"), 36, false},
                          {QStringLiteral("stcode"), QStringLiteral("物料名称"), 40, false},
                          {QStringLiteral("unit"), QStringLiteral("单位"), 12, false},
                          {QStringLiteral("fin"), QStringLiteral("收入数量"), 22, true},
                          {QStringLiteral("weight"), QStringLiteral("单重(KG)"), 20, true},
                          {QStringLiteral("finweight"), QStringLiteral("收入重量(KG)"), 26, true},
                          {QStringLiteral("rem"), QStringLiteral("备注"), 40, false}};
    // Year, month and week are printed just as passed in, without any check.
    Report::Definition d = rawReportFrame(WeekTitle,
                                 {QStringLiteral("日期: ") + year + QStringLiteral(" 年 ") + month + QStringLiteral(" 月 ") +
                                  QStringLiteral("第 ") + week + QStringLiteral(" 周")},
                                 cols, false);
    // This report has no totals; its closing band carries just the label.
    d.summary = Band{BandKind::Summary, 10, {Item::label(QRectF(0, 3, 60, 6), QStringLiteral("填表: "), kRawFont)}};
    return d;
}

}  // namespace RawReports
