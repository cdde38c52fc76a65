#include "payroll/payimport.h"

#include "core/personlock.h"

#include "core/tablechanges.h"
#include "database/bulkwrite.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/schema.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/texthelpers.h"
#include "payroll/paysheetstore.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Payroll {

const QString PayImport::kBlank = u"<空白>"_s;

namespace {

const QString kImportNoRight = u"你没有权限访问此功能!"_s;

// The fields a row may find its person by: the column and its caption.
struct MatchField {
    ImportMatch match;
    QString column;
    QString caption;
};
const MatchField kMatchFields[] = {
    {ImportMatch::EmpNo, u"emp_no"_s, u"员工工号"_s},
    {ImportMatch::Name, u"emp_name"_s, u"员工姓名"_s},
    {ImportMatch::IdCard, u"sfz_no"_s, u"身份证号"_s},
};

const MatchField &matchField(ImportMatch match)
{
    for (const MatchField &f : kMatchFields)
        if (f.match == match)
            return f;
    return kMatchFields[0];
}
// entries a section of the closing message lists before it only counts
constexpr int kListed = 20;
// characters of an entry's text the message shows
constexpr int kEntryChars = 200;
// the longest text an amount can be written in: 18 digits, their
// separators, a sign and a point, with room to spare
constexpr int kAmountChars = 40;

// A refusal found before anything is written.
struct ImportRefused {
    QString message;
};

bool isMatchColumn(const QString &code)
{
    for (const MatchField &f : kMatchFields)
        if (code.compare(f.column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString mappedHeader(const ImportMapRow &row)
{
    const QString h = row.header.trimmed();
    return h == PayImport::kBlank ? QString() : h;
}

// The key persons are found by: blanks around it removed, letters without
// case (an ID number's check letter is typed either way).
QString matchKey(const QString &value)
{
    return value.trimmed().toCaseFolded();
}

// A number cell at `scale` decimals, half away from zero, as the sheet shows
// it: from the double's shortest text (15 significant digits), not the binary
// fraction behind it. A residue a formula leaves (-2.7755575615628914E-17)
// is 0 at any scale.
std::optional<Decimal> numberOfDouble(double d, int scale)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const QString e = QString::number(std::fabs(d), 'e', 14);  // d.dddddddddddddde+XX
    const qsizetype at = e.indexOf(u'e');
    const QString digits = e.left(at).remove(u'.');
    const int point = e.mid(at + 1).toInt() + 1;  // digits before the point
    QString text;
    if (point <= 0)
        text = u"0."_s + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), u'0');
    else
        text = digits.left(point) + u'.' + digits.mid(point);
    // rounding half away from zero looks at the first dropped digit only
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(std::min(text.size(), dot + 2 + scale));
    if (d < 0)
        text.prepend(u'-');
    const std::optional<Decimal> n = Decimal::parse(text);
    if (!n)
        return std::nullopt;
    return n->rounded(scale);
}

struct MappedItem {
    PaySheetStore::Item item;
    int column = 0;
};

// The cell's value at the item's decimals, or why it cannot be stored.
std::optional<Decimal> cellValue(const SheetReader &sheet, int row, const MappedItem &m, QString *why, bool *tooLong)
{
    const QVariant v = sheet.cell(row, m.column);
    const QString name = u"“"_s + m.item.name + u"”"_s;
    const SheetReader::FieldText field = sheet.fieldText(row, m.column, kAmountChars);
    if (field.tooLong) {
        *why = name + u"超过%1个字符: "_s.arg(kAmountChars) + field.text;
        *tooLong = true;
        return std::nullopt;
    }
    const QString &shown = field.text;
    if (!v.isValid() || shown.isEmpty()) {
        *why = name + u"为空"_s;
        return std::nullopt;
    }
    std::optional<Decimal> number;
    try {
        if (v.typeId() == QMetaType::Double)
            number = numberOfDouble(v.toDouble(), m.item.digit);
        else if (v.typeId() == QMetaType::QString)
            number = Decimal::parse(shown);
        if (number)
            number = number->rounded(m.item.digit);
    } catch (const DecimalOverflow &) {
        *why = name + u"超出了数值范围: "_s + shown;
        return std::nullopt;
    }
    if (!number) {
        *why = name + u"不是有效的数值: "_s + shown;
        return std::nullopt;
    }
    if (!PaySheetStore::fitsColumn(*number, m.item.digit)) {
        *why = name + u"超出了数值范围（整数部分最多%1位）: "_s.arg(18 - m.item.digit) + shown;
        return std::nullopt;
    }
    return number;
}

bool rowIsEmpty(const SheetReader &sheet, int row)
{
    const QList<int> columns = sheet.filledColumns(row);
    return std::all_of(columns.begin(), columns.end(), [&](int c) { return sheet.isBlank(row, c); });
}

// The width of the person column a row finds its person by.
int matchWidth(const QString &personTable, const QString &column)
{
    const TableDef *table = Schema::findByActualName(personTable);
    const ColumnDef *def = table ? table->column(column) : nullptr;
    return def && def->size > 0 ? def->size : kEmpNoWidth;
}

}  // namespace

// ---------------------------------------------------------------- the result

int PayImportResult::skippedOf(ImportSkip why) const
{
    return int(std::count_if(skipped.begin(), skipped.end(), [why](const SkippedImportRow &s) { return s.why == why; }));
}

QString PayImportResult::message() const
{
    if (!ok)
        return failure;
    if (dataRows == 0)
        return u"没有导入任何记录! 文件中没有数据行。"_s;
    QStringList lines;
    if (skipped.isEmpty()) {
        lines << u"导入完毕，你可以计算一下工资了!"_s << u"共导入 %1 行。"_s.arg(stored);
        return lines.join(u'\n');
    }
    lines << (stored > 0 ? u"共导入 %1 行，跳过 %2 行。"_s.arg(stored).arg(skipped.size())
                         : u"没有导入任何记录! 跳过 %1 行。"_s.arg(skipped.size()));
    // one section a reason, in the order of the sheet
    const auto section = [&](ImportSkip why, const QString &heading, bool withText) {
        QStringList entries;
        int count = 0;
        for (const SkippedImportRow &s : skipped) {
            if (s.why != why)
                continue;
            if (++count <= kListed)
                entries << (withText ? u"第%1行 %2"_s.arg(s.row).arg(CutForMessage(s.text, kEntryChars))
                                     : u"第%1行"_s.arg(s.row));
        }
        if (count == 0)
            return;
        lines << heading;
        if (count > kListed)
            entries << u"……共 %1 行"_s.arg(count);
        lines << entries.join(withText ? u"\n"_s : u"、"_s);
    };
    const QString header = matchHeader.isEmpty() ? u"匹配项目"_s : matchHeader;
    section(ImportSkip::Unknown,
            (stored > 0 ? u"导入成功，但有以下"_s : u"以下"_s) + header + u"没有找到相应的记录："_s, true);
    section(ImportSkip::Several, u"以下%1对应多个人员，没有导入："_s.arg(header), true);
    section(ImportSkip::Repeated, u"以下%1与前面的行重复，没有导入："_s.arg(header), true);
    section(ImportSkip::BadValue, u"以下行的数值不能导入："_s, true);
    section(ImportSkip::TooLong, u"以下行的内容超过了项目的长度，没有导入："_s, true);
    section(ImportSkip::NoMatchValue, u"以下行的%1为空，没有导入："_s.arg(header), false);
    section(ImportSkip::BlankFirstCell, u"以下行的第一列为空，没有导入："_s, false);
    return lines.join(u'\n');
}

// ---------------------------------------------------------------- the map

PayImport::PayImport(Database &db, const QString &accountCode, bool canEdit, PersonScope::Hidden hidden)
    : m_db(db), m_code(accountCode), m_canEdit(canEdit), m_hidden(hidden)
{
}

QString PayImport::matchColumn(ImportMatch match)
{
    return matchField(match).column;
}

QString PayImport::matchCaption(ImportMatch match)
{
    return matchField(match).caption;
}

QList<ImportMapRow> PayImport::columnMap(const QString &payAccount, ImportMatch match)
{
    QList<ImportMapRow> map{{matchColumn(match), matchCaption(match), QString()}};
    for (const PaySheetStore::Item &i : PaySheetStore(m_db, m_code).items(payAccount))
        if (i.isInput())
            map.append({i.code, i.name, QString()});
    return map;
}

void PayImport::mapHeaders(QList<ImportMapRow> &map, const QStringList &headers)
{
    for (ImportMapRow &row : map)
        row.header = headers.contains(row.caption) ? row.caption : QString();
}

void PayImport::changeMatch(QList<ImportMapRow> &map, ImportMatch match)
{
    const QString column = matchColumn(match);
    for (const ImportMapRow &row : map)
        if (row.code.compare(column, Qt::CaseInsensitive) == 0)
            return;
    for (const MatchField &old : kMatchFields)
        for (ImportMapRow &row : map)
            if (row.code.compare(old.column, Qt::CaseInsensitive) == 0) {
                row.code = column;
                row.caption = matchCaption(match);
                return;
            }
}

// ---------------------------------------------------------------- the import

std::unique_ptr<SheetReader> PayImport::openBook(const QString &path, QString *failure)
{
    QString error;
    std::unique_ptr<SheetReader> book = SheetReader::open(path, &error);
    if (!book) {
        // the reader's sentence names the file and what is wrong with it
        const QString sentence = u"请选择EXCEL数据表格！"_s;
        *failure = error.isEmpty() ? sentence : sentence + u'\n' + error;
    }
    return book;
}

PayImportResult PayImport::importFile(const PayImportRequest &request, const QString &path)
{
    PayImportResult r;
    const std::unique_ptr<SheetReader> sheet = openBook(path, &r.failure);
    return sheet ? importSheet(request, *sheet) : r;
}

PayImportResult PayImport::importSheet(const PayImportRequest &request, const SheetReader &sheet)
{
    PayImportResult result;
    if (!m_canEdit) {
        result.failure = kImportNoRight;
        return result;
    }
    const QString matchCode = matchColumn(request.match);
    int row = 0;
    try {
        // the match header and the mapped input items, each found in row 1
        const ImportMapRow *matchRow = nullptr;
        for (const ImportMapRow &m : request.map)
            if (m.code.compare(matchCode, Qt::CaseInsensitive) == 0 && !mappedHeader(m).isEmpty())
                matchRow = &m;
        if (!matchRow)
            throw ImportRefused{u"“"_s + matchCaption(request.match) + u"”还没有相匹配的项目!"_s};
        const auto columnOf = [&sheet](const QString &header) {
            const int column = FindExcelColumn(header, sheet);
            if (column == 0)
                throw ImportRefused{u"文件的第一行没有“%1”这个项目!"_s.arg(header)};
            return column;
        };
        result.matchHeader = mappedHeader(*matchRow);
        const int matchColumnNo = columnOf(result.matchHeader);

        PaySheetStore store(m_db, m_code);
        const QList<PaySheetStore::Item> items = store.items(request.payAccount);
        QList<MappedItem> mapped;
        for (const ImportMapRow &m : request.map) {
            if (mappedHeader(m).isEmpty() || isMatchColumn(m.code))
                continue;
            const auto item = std::find_if(items.begin(), items.end(), [&m](const PaySheetStore::Item &i) {
                return i.code.compare(m.code, Qt::CaseInsensitive) == 0;
            });
            if (item == items.end() || !item->isInput())
                throw ImportRefused{u"“%1”不是工资帐套“%2”的录入项目!"_s.arg(m.caption, request.payAccount)};
            mapped.append({*item, columnOf(mappedHeader(m))});
        }
        if (mapped.isEmpty())
            throw ImportRefused{u"没有为任何工资项目选择文件项目!"_s};

        const int keyWidth = matchWidth(store.personTable(), matchCode);
        const QString scope = PersonScope::condition(
            request.resigned ? PersonScope::State::Resigned : PersonScope::State::Live, m_hidden).sql;
        QStringList sets;
        for (int i = 0; i < int(mapped.size()); ++i)
            sets << ColumnOps::payColumnSql(m_db, mapped[i].item.code) + u"=:v%1"_s.arg(i);
        // prepared before the transaction, so that it is released after it
        PreparedStatement update(m_db, u"update %1 set %2 where emp_no=:emp_no and %3 and %4=:payacc"_s.arg(
                                           store.personTable(), sets.join(u", "_s), scope, store.membershipColumn()));

        Transaction tx(m_db);
        // the members' locks before their rows are read or written, in the
        // one order of every lock of several persons
        {
            QStringList numbers;
            QSqlQuery q = m_db.query(u"select emp_no from %1 where %2 and %3=?"_s.arg(store.personTable(), scope,
                                                                                     store.membershipColumn()),
                                     {request.payAccount});
            while (nextRow(q))
                numbers << q.value(0).toString();
            q.finish();
            if (request.resigned)
                PersonLock::TakeResigned(m_db, AcctCode(m_code), numbers);
            else
                PersonLock::Take(m_db, AcctCode(m_code), numbers);
        }
        // the members of the pay account by the match value
        QHash<QString, QStringList> members;
        {
            QSqlQuery q = m_db.query(u"select emp_no, %1 from %2 where %3 and %4=?"_s.arg(
                                         matchCode, store.personTable(), scope, store.membershipColumn()),
                                     {request.payAccount});
            while (nextRow(q)) {
                const QString key = matchKey(q.value(1).toString());
                if (!key.isEmpty())
                    members[key] << q.value(0).toString();
            }
        }
        // the rows the sheet stores cells in: blank rows between them are no
        // data rows, however far out its last cell lies
        QList<int> rows = sheet.filledRows();
        rows.removeIf([](int r) { return r < 2; });
        const auto skip = [&result, &row](ImportSkip why, const QString &text) {
            result.skipped.append({row, why, text});
        };
        // the row each person was imported from
        QHash<QString, int> firstRowOf;
        for (int i = 0; i < int(rows.size()); ++i) {
            row = rows.at(i);
            if (m_progress)
                m_progress(i + 1, int(rows.size()));
            // a row with nothing in it is no data row
            if (rowIsEmpty(sheet, row))
                continue;
            ++result.dataRows;
            if (sheet.isBlank(row, 1)) {
                skip(ImportSkip::BlankFirstCell, QString());
                continue;
            }
            // a value no person's field can hold is refused before it is copied
            const SheetReader::FieldText match = sheet.fieldText(row, matchColumnNo, keyWidth);
            if (match.tooLong) {
                skip(ImportSkip::TooLong,
                     u"“%1”超过%2个字符: "_s.arg(matchCaption(request.match)).arg(keyWidth) + match.text);
                continue;
            }
            const QString &value = match.text;
            if (value.isEmpty()) {
                skip(ImportSkip::NoMatchValue, QString());
                continue;
            }
            const QStringList found = members.value(matchKey(value));
            if (found.isEmpty()) {
                skip(ImportSkip::Unknown, value);
                continue;
            }
            if (found.size() > 1) {
                skip(ImportSkip::Several, value);
                continue;
            }
            // a second row of one person would overwrite the first unseen;
            // a row refused imports nothing, so a later row is no repeat
            if (const int first = firstRowOf.value(found.first()); first > 0) {
                skip(ImportSkip::Repeated, u"%1（同第%2行）"_s.arg(value).arg(first));
                continue;
            }
            QVariantList params;
            QStringList bad;
            bool tooLong = false;
            for (const MappedItem &m : mapped) {
                QString why;
                const std::optional<Decimal> v = cellValue(sheet, row, m, &why, &tooLong);
                if (v)
                    params << v->toSqlValue();
                else
                    bad << why;
            }
            if (!bad.isEmpty()) {
                skip(tooLong ? ImportSkip::TooLong : ImportSkip::BadValue, bad.join(u"；"_s));
                continue;
            }
            params << found.first() << request.payAccount;
            // another workstation may have moved the person meanwhile
            if (update.exec(params).numRowsAffected() == 0) {
                skip(ImportSkip::Unknown, value);
                continue;
            }
            firstRowOf.insert(found.first(), row);
            ++result.stored;
        }
        row = 0;
        if (result.stored > 0)
            TableChanges::announceAfterCommit(m_db, {store.personTable()});
        tx.commit();
        result.ok = true;
    } catch (const ImportRefused &r) {
        result.failure = r.message;
    } catch (const DbError &e) {
        result.failure = (row > 0 ? u"导入第%1行时出错，没有导入任何记录!\n"_s.arg(row)
                                  : u"导入失败，没有导入任何记录!\n"_s)
                         + e.reason();
    }
    if (!result.ok) {
        result.stored = 0;
        result.skipped.clear();
    }
    return result;
}

}  // namespace Payroll
