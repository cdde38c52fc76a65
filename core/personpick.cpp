/*
 * Feeds and runs a person picker built on one text form, the item: number, blank, name.
 * PersonPickQueries reads persons from the database as items, the filters narrow them by typed
 * initials or by part of a number, and the move functions carry them between two sorted lists.
 * EmpNosOfItems turns the picked items back into numbers. Items are compared as whole texts, so
 * every source has to build them through PersonItemText. The column captions and department
 * entries at the end are read separately.
 */
#include "core/personpick.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/gbk.h"
#include "kernel/pinyin.h"
#include "kernel/texthelpers.h"
#include "kernel/yesno.h"

#include <QSqlQuery>
#include <algorithm>

// ---- candidate items

QString PersonItemText(const QString &empNo, const QString &empName)
{
    // The first blank is the separator, so a number must hold none itself. An empty name still
    // leaves the blank: "1001 ".
    return empNo.trimmed() + u' ' + empName.trimmed();
}

// "1001 Li Ming" gives 1001; a text without a blank is taken as a number whole.
QString EmpNoOfItem(const QString &item)
{
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

// Cuts at the first blank only, so later ones stay in the name: "1001 Li Ming" gives "Li Ming".
QString NameOfItem(const QString &item)
{
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? QString() : item.mid(blank + 1);
}

QStringList EmpNosOfItems(const QStringList &items)
{
    QStringList out;
    out.reserve(items.size());
    for (const QString &item : items)
        out << EmpNoOfItem(item);
    return out;
}

// ---- matching

char PinyinInitialOf(unsigned char high, unsigned char low)
{
    return Pinyin::level1InitialOfGbk(high, low);
}

// Returns 0 for a pair without an initial. For the full table the bytes of "AB", 0x41 and 0x42,
// stop at the range check because 0x41 is below 0x81.
char InitialOfGbkPair(unsigned char high, unsigned char low, InitialTable table)
{
    if (table == InitialTable::Gb2312Level1)
        return PinyinInitialOf(high, low);
    // A pair is one character only when it is a double-byte GBK code; pairs
    // of single-byte characters (Latin letters) have no initial.
    if (high < 0x81 || high > 0xFE || low < 0x40 || low == 0x7F || low == 0xFF)
        return 0;
    const char bytes[2] = {char(high), char(low)};
    const QString text = fromGbk(QByteArray(bytes, 2));
    // A code inside the ranges may still not decode to a single character; it then has no initial
    // either.
    if (text.size() != 1)
        return 0;
    return Pinyin::initialOf(text.at(0).unicode());
}

bool MatchesInitials(const QString &name, const QString &typed, InitialTable table)
{
    return MatchesPairInitials(PairInitials(name, table), typed);
}

// Computes the initials of every item for this one call. For filtering the same list again and
// again, keep an InitialsIndex, which computes them once.
QStringList FilterByInitials(const QStringList &items, const QString &typed, InitialTable table)
{
    return InitialsIndex(items, table).filter(typed);
}

// The typed text may stand anywhere in the number, not just at its start: "01" finds 1001 and
// 0123. Names are not searched.
QStringList FilterByEmpNo(const QStringList &items, const QString &typed)
{
    if (typed.isEmpty())
        return items;
    QStringList out;
    for (const QString &item : items)
        if (EmpNoOfItem(item).contains(typed, Qt::CaseInsensitive))
            out << item;
    return out;
}

// Gives one letter for each two bytes of the GBK text, 0 where a pair has no initial. With an odd
// byte count the last byte is dropped: one Latin letter and one Chinese character make three
// bytes, hence one pair.
QByteArray PairInitials(const QString &name, InitialTable table)
{
    const QByteArray gbk = toGbk(name);
    QByteArray letters(gbk.size() / 2, '\0');
    // every character double-byte: pair j is character j, whose initial the
    // full table gives without decoding the bytes again
    const bool aligned = table == InitialTable::Full && gbk.size() == 2 * name.size();
    for (qsizetype j = 0; j < letters.size(); ++j)
        letters[j] = aligned ? Pinyin::initialOf(name.at(j).unicode())
                             : InitialOfGbkPair(uchar(gbk.at(2 * j)), uchar(gbk.at(2 * j + 1)), table);
    return letters;
}

// Compares from the first letter on, and letters beyond the typed length are ignored. With the
// letters ZSF, "zs" and "z?f" match while "sf" does not. A pair without an initial is matched only
// by "?". Just the typed side is raised to capitals, so the letters must already be capitals.
bool MatchesPairInitials(const QByteArray &letters, const QString &typed)
{
    const qsizetype length = typed.size();
    if (letters.size() < length)
        return false;
    for (qsizetype j = 0; j < length; ++j) {
        const char16_t c = typed.at(j).unicode();
        if (c == u'?')
            continue;
        const char letter = letters.at(j);
        const char16_t upper = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
        if (letter == 0 || char16_t(uchar(letter)) != upper)
            return false;
    }
    return true;
}

InitialsIndex::InitialsIndex(const QStringList &items, InitialTable table) : m_table(table)
{
    setItems(items);
}

// m_letters runs parallel to m_items, entry i holding the initials of item i. filter() indexes
// both with one counter, so they must be replaced together.
void InitialsIndex::setItems(const QStringList &items)
{
    m_items = items;
    m_letters.clear();
    m_letters.reserve(items.size());
    for (const QString &item : items)
        m_letters << PairInitials(NameOfItem(item), m_table);
}

QStringList InitialsIndex::filter(const QString &typed) const
{
    if (typed.isEmpty())
        return m_items;
    QStringList out;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (MatchesPairInitials(m_letters.at(i), typed))
            out << m_items.at(i);
    return out;
}

// ---- lists and moves

bool ItemLess(const QString &a, const QString &b)
{
    // Case decides only between texts that are otherwise equal: "A1" comes before "a1", and both
    // before "B1". Only identical texts rank as equal.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

void SortItems(QStringList &items)
{
    std::stable_sort(items.begin(), items.end(), ItemLess);
}

void InsertSorted(QStringList &items, const QString &text)
{
    // The binary search needs a list already in ItemLess order, as SortItems leaves it; in another
    // order the item lands in the wrong place.
    items.insert(std::upper_bound(items.begin(), items.end(), text, ItemLess), text);
}

// An item the target already holds stays in the source, and rows outside the list are passed over.
// The target must be sorted, as InsertSorted requires.
void MoveSelected(QStringList &source, const QList<int> &selectedRows, QStringList &target)
{
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    // A row listed twice would, on its second turn, move the neighbour that had slid into its
    // place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // from the last row up, so the rows not yet visited keep their numbers
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= source.size())
            continue;
        const QString text = source.at(row);
        if (target.contains(text))
            continue;
        InsertSorted(target, text);
        source.removeAt(row);
    }
}

// Empties the source in any case, so with skipDuplicates an item already in the target is dropped,
// unlike in MoveSelected. The target grows as the loop runs, so repeats within the source are
// skipped too. The two must be different lists, since the loop walks one while inserting into the
// other.
void MoveAll(QStringList &source, QStringList &target, bool skipDuplicates)
{
    for (const QString &text : std::as_const(source))
        if (!skipDuplicates || !target.contains(text))
            InsertSorted(target, text);
    source.clear();
}

// Takes the first selected row from before a move and the row count after it. If row 4 of five was
// moved away, four remain and row 3 is chosen; an empty list gives -1.
int RowToReselect(int firstSelected, int count)
{
    if (count <= 0)
        return -1;
    if (firstSelected < 0)
        return 0;
    return std::min(firstSelected, count - 1);
}

// ---- queries

PersonPickQueries::PersonPickQueries(Database &db, bool resigned, const QString &extraCondition,
                                     PersonScope::Hidden hidden)
    : m_db(db), m_resigned(resigned), m_extra(extraCondition), m_hidden(hidden)
{
}

QString PersonPickQueries::personTable() const
{
    return AccountTables::sharedTable(QStringLiteral("person"));
}

SqlPart PersonPickQueries::scope() const
{
    // When set, these rows replace the choice between live and resigned; only the hidden rule
    // still applies. The values are appended in the order the two conditions stand in the text.
    if (m_termRows) {
        SqlPart c = PersonScope::condition(PersonScope::State::All, m_hidden);
        c.sql = QStringLiteral("(%1 and %2)").arg(c.sql, m_termRows->sql);
        c.params << m_termRows->params;
        return c;
    }
    return PersonScope::condition(m_resigned ? PersonScope::State::Resigned : PersonScope::State::Live, m_hidden);
}

SqlPart PersonPickQueries::where() const
{
    // the caller's condition gets brackets of its own, so an "or" in it
    // cannot reach past the scope
    SqlPart c = scope();
    // The condition follows "1=1" directly, so it must begin with its own "and" or "or". It brings
    // no bound values: only its text is added here.
    if (!m_extra.trimmed().isEmpty())
        c.sql += QStringLiteral(" and (1=1%1)").arg(m_extra);
    return c;
}

// The statement must return columns named emp_no and emp_name, as they are read by name.
QStringList PersonPickQueries::itemsOf(Database &db, const QString &sql, const QVariantList &params)
{
    QStringList out;
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q))
        out << PersonItemText(q.value(QStringLiteral("emp_no")).toString(),
                              q.value(QStringLiteral("emp_name")).toString());
    return out;
}

QStringList PersonPickQueries::scoped() const
{
    const SqlPart w = where();
    const QString sql = QStringLiteral("select emp_no,emp_name from %1 where %2 order by emp_no").arg(personTable(), w.sql);
    return itemsOf(m_db, sql, w.params);
}

QStringList PersonPickQueries::departmentTree(const QString &deptCode) const
{
    // a prefix comparison: the code is bound and its "%" or "_" stay plain
    const SqlPart w = where();
    const QString sql =
        QStringLiteral("select emp_no,emp_name from %1 where %2 and (substr(dept_no,1,:len)=:code) order by emp_no")
            .arg(personTable(), w.sql);
    // The scope's values go first because its condition stands first in the text. Code "01" binds
    // 2 and "01", which picks departments 01 and 0102 but not 10.
    return itemsOf(m_db, sql, w.params + QVariantList{int(deptCode.size()), deptCode});
}

// Builds on scope(), not where(), so the picker's extra condition does not narrow this list.
// wholeCompany and nameOf do the same.
QStringList PersonPickQueries::departmentOnly(const QString &deptCode) const
{
    const SqlPart s = scope();
    const QString sql = QStringLiteral("select emp_no,emp_name from %1 where %2 and (dept_no=:dept_no) order by emp_no")
                            .arg(personTable(), s.sql);
    return itemsOf(m_db, sql, s.params + QVariantList{deptCode});
}

QStringList PersonPickQueries::hiredBetween(const QDate &from, const QDate &to) const
{
    // the day after the last one as the bound, so a stored time of day on the
    // last date still counts
    const SqlPart w = where();
    const QString sql =
        QStringLiteral("select emp_no,emp_name from %1 where %2 and (rz_date>=:fromdate and rz_date<:todate) "
                       "order by emp_no")
            .arg(personTable(), w.sql);
    const DbKind k = m_db.kind();
    // With 31 March as the last date the bound is "before 1 April", so an entry at 17:30 on the
    // 31st is included.
    return itemsOf(m_db, sql, w.params + QVariantList{Dialect::dateToDb(k, from), Dialect::dateToDb(k, to.addDays(1))});
}

QStringList PersonPickQueries::unscheduled(int year, int month, bool bBook) const
{
    // An impossible year or month falls back to all 31 day columns.
    const int days = QDate(year, month, 1).isValid() ? QDate(year, month, 1).daysInMonth() : 31;
    QStringList terms;
    // Every day must be blank for a person to be listed, and null counts as blank. April gives 30
    // terms, d1 to d30, so what d31 holds does not matter; bBook switches to the columns d1K to
    // d30K.
    for (int d = 1; d <= days; ++d)
        terms << (bBook ? QStringLiteral("(COALESCE(d%1K,'')='')") : QStringLiteral("(COALESCE(d%1,'')='')")).arg(d);
    // live persons whatever the picker's scope
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    const QString sql =
        QStringLiteral("select emp_no,emp_name from %1 where %2 and (uncalatt=:no) and (%3) order by emp_no")
            .arg(personTable(), live.sql, terms.join(QStringLiteral(" and ")));
    return itemsOf(m_db, sql, live.params + QVariantList{YesNo::no()});
}

// Returns bare numbers, not items, so the result must not go through the item functions that
// expect a name.
QStringList PersonPickQueries::wholeCompany() const
{
    const SqlPart s = scope();
    const QString sql = QStringLiteral("select emp_no from %1 where %2 order by emp_no").arg(personTable(), s.sql);
    QStringList out;
    QSqlQuery q = m_db.query(sql, s.params);
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

// No row gives nullopt, while a person whose name is blank gives an empty string. The number is
// bound as passed, so the caller trims it.
std::optional<QString> PersonPickQueries::nameOf(const QString &empNo) const
{
    const SqlPart s = scope();
    const QString sql = QStringLiteral("select emp_name from %1 where %2 and (emp_no=:emp_no)").arg(personTable(), s.sql);
    QSqlQuery q = m_db.query(sql, s.params + QVariantList{empNo});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

SqlPart PersonPickQueries::advancedFilterQuery() const
{
    SqlPart w = where();
    // The old condition is put into the new text before it is replaced, and w.params still fits
    // because no placeholder is added. Ordering by issue as well keeps rows with the same number
    // in a fixed order.
    w.sql = QStringLiteral("select * from %1 where %2 order by emp_no, issue").arg(personTable(), w.sql);
    return w;
}

QStringList PersonPickQueries::advancedFilterKey()
{
    // a number may come again among resigned persons; issue never does
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

QStringList PersonPickQueries::itemsOf(const GridModel &model)
{
    const int no = model.fieldIndex(QStringLiteral("emp_no"), Qt::CaseInsensitive);
    const int name = model.fieldIndex(QStringLiteral("emp_name"), Qt::CaseInsensitive);
    QStringList out;
    // Without both columns no item can be built, so the list stays empty.
    if (no < 0 || name < 0)
        return out;
    model.forEachRow([&](int, const QVariantList &values) {
        out << PersonItemText(values.value(no).toString(), values.value(name).toString());
        return true;
    });
    return out;
}

QList<PersonColumnCaption> PersonColumnCaptions(Database &db)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("dbstru"));
    // The first "person" bound is the table name, the second a tag; fields tagged USERDEF are
    // listed with them in one display order.
    QSqlQuery q = db.query(QStringLiteral("select tbfield, ctitle from %1 where (tbname=:1) and ((tag=:2) or (tag=:3)) "
                                          "order by dispord")
                               .arg(table),
                           {QStringLiteral("person"), QStringLiteral("person"), QStringLiteral("USERDEF")});
    QList<PersonColumnCaption> out;
    while (nextRow(q))
        out << PersonColumnCaption{StripBrackets(q.value(0).toString().trimmed()), q.value(1).toString().trimmed()};
    return out;
}

QStringList DepartmentItems(Database &db)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("perdet"));
    // Rows whose parent is 0 are left out, and so are those where it is null, since the comparison
    // is then not true.
    QSqlQuery q = db.query(QStringLiteral("select dept_no,deptment from %1 where parent<>0 order by dept_no").arg(table));
    QStringList out;
    while (nextRow(q))
        out << PadRight(q.value(0).toString().trimmed(), 5) + u' ' + q.value(1).toString().trimmed();
    return out;
}

// Reads the code back from an entry of DepartmentItems, up to the first blank. Trimming comes
// first, as a leading blank would give an empty code. The entry for all departments and a blank
// text both give an empty string, so a caller cannot tell them apart.
QString DepartmentCodeOfText(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("所有部门"))
        return QString();
    return EmpNoOfItem(t);
}
