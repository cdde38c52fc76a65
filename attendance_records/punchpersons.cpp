/*
 * Turns a key (a card or a person-number column) into one person, none or several, and words the
 * refusal when it is not one. The free functions byCard and byColumn ask the database for each
 * key; Index loads a whole scope once and answers from hashes. Index entries are only appended, so
 * their positions serve as ids in the column hashes and in the card holdings. readReplacements
 * runs on a loaded index and adds dated holdings from the register; a card lookup by day or by
 * replacement before that sees only the undated cards of the person rows. readStates and statesOf
 * give comparable snapshots of rows, from which a caller tells whether its loaded persons still
 * hold.
 */
#include "attendance_records/punchpersons.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "database/rowread.h"
#include "kernel/cardno.h"

#include <QList>
#include <QSqlQuery>

#include <memory>

#include <algorithm>

namespace PunchPersons {

namespace {

// The order is a contract with persons(), which reads these columns by position.
const QString kPersonColumns = QStringLiteral("emp_no,emp_name,dept_no,deptment,finger_no,card_no");

QList<Person> persons(Database &db, const SqlPart &select)
{
    QList<Person> out;
    QSqlQuery q = db.query(select.sql, select.params);
    while (nextRow(q)) {
        out << Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), q.value(5).toString().trimmed()};
    }
    return out;
}

// Two rows count as Several even when they carry the same emp_no, and the person is then left
// unset, so a caller must check the match before using it.
Match single(const QList<Person> &found)
{
    Match m;
    if (found.size() == 1) {
        m.found = Found::One;
        m.person = found.first();
    } else {
        m.found = found.isEmpty() ? Found::None : Found::Several;
    }
    return m;
}

}  // namespace

QString cardKey(const QString &card)
{
    return CardNo::cardKey(card);
}

bool sameCard(const QString &read, const QString &stored)
{
    return CardNo::sameCard(read, stored);
}

// An ambiguous live match is reported before anything about resigned persons, and the caller's own
// nobody text is used only when neither side found someone. PunchOwners::settled passes an empty
// live match with the leaver as resigned, just to have the leaver named.
QString notFoundReason(const Match &live, const Match &resigned, const QString &what, const QString &nobody)
{
    if (live.found == Found::Several)
        return QStringLiteral("多个人员的%1相同").arg(what);
    if (resigned.ok())
        return QStringLiteral("这个%1属于已离职人员 %2 %3").arg(what, resigned.person.empNo, resigned.person.name);
    if (resigned.found == Found::Several)
        return QStringLiteral("这个%1属于多个已离职人员").arg(what);
    return nobody.isEmpty() ? QStringLiteral("人事档案中没有这个%1").arg(what) : nobody;
}

Match byCard(Database &db, const QString &personTable, const QString &card, const SqlPart &scope)
{
    const QString read = card.trimmed();
    // Without this a blank key would match the rows whose card_no is blank.
    if (read.isEmpty())
        return Match{};
    // the candidates: the exact card, and the cards that are the same
    // number once their leading zeros are gone (ltrim leaves "" of "000")
    QString stripped = read;
    while (stripped.startsWith(u'0'))
        stripped.remove(0, 1);
    // The query may fetch too much: "000" strips to "", which also brings in rows with a blank
    // card. The loop below makes the final choice.
    SqlPart select{QStringLiteral("select %1 from %2 where (trim(card_no)=? or ltrim(trim(card_no),'0')=?) and ")
                       .arg(kPersonColumns, personTable),
                   {read, stripped}};
    select += scope;
    select.sql += QStringLiteral(" order by emp_no");
    const QList<Person> candidates = persons(db, select);
    QList<Person> exact;
    QList<Person> sameNumber;
    for (const Person &p : candidates) {
        if (p.cardNo == read)
            exact << p;
        else if (sameCard(read, p.cardNo))
            sameNumber << p;
    }
    // An exact card hides those equal only by number: with "0123" and "123" both stored, reading
    // "0123" finds one person and not Several.
    return single(exact.isEmpty() ? sameNumber : exact);
}

Match byColumn(Database &db, const QString &personTable, Column column, const QString &value, const SqlPart &scope)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Match{};
    const QString name = column == Column::EmpNo    ? QStringLiteral("emp_no")
                         : column == Column::FingerNo ? QStringLiteral("finger_no")
                                                      : QStringLiteral("DoorId");
    // the exact value first, so the column's index serves the usual case
    SqlPart select{QStringLiteral("select %1 from %2 where (%3=?) and ").arg(kPersonColumns, personTable, name), {v}};
    select += scope;
    select.sql += QStringLiteral(" order by emp_no");
    QList<Person> found = persons(db, select);
    // Only an empty first result leads to the trimmed comparison, so a value stored with blanks
    // around it is still found, but never competes with an exact one.
    if (found.isEmpty()) {
        SqlPart trimmed{QStringLiteral("select %1 from %2 where (trim(%3)=?) and ").arg(kPersonColumns, personTable, name),
                        {v}};
        trimmed += scope;
        trimmed.sql += QStringLiteral(" order by emp_no");
        found = persons(db, trimmed);
    }
    return single(found);
}

// ------------------------------------------------------------- the index ---

namespace {

// Only ASCII digits count, and an empty string is not a number, so blank cards never enter the
// by-number lookup.
bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !s.isEmpty();
}

// The index fits both Entry::raw and m_column; the constructor fills them in this same order from
// row columns 0, 4 and 6.
int columnIndex(Column column)
{
    return column == Column::EmpNo ? 0 : column == Column::FingerNo ? 1 : 2;
}

}  // namespace

namespace {

// What an index reads of a person row: the person, the raw columns a key is
// found by, and the row's state and stint days (StintRecord keeps these on
// the row), which only its version carries.
const QString kIndexColumns = QStringLiteral(
    "emp_no,emp_name,dept_no,deptment,finger_no,card_no,DoorId,issue,cz,invisible,cz_date,rz_date,lastrz_date,lastcz_date");
// Both constants follow kIndexColumns: issue is its eighth name, hence position 7, and the count
// is the length of the list. A column added or moved there must be carried over here and to the
// positions the constructor reads.
constexpr int kIssueColumn = 7;
constexpr int kIndexColumnCount = 14;

// Through the client library's own rows: every person of the scope when the
// owners are found, a chunk's persons again under its locks.
std::unique_ptr<RawRows> indexRows(Database &db, const QString &personTable, const SqlPart &where)
{
    SqlPart select{QStringLiteral("select %1 from %2 where ").arg(kIndexColumns, personTable), {}};
    select += where;
    select.sql += QStringLiteral(" order by emp_no,issue");
    return std::make_unique<RawRows>(db, select.sql, select.params);
}

// The row's fields as the database gives their texts, one string to compare.
Index::RowState stateOf(const RawRows &q)
{
    // The separator keeps neighbouring fields apart, so "ab","c" and "a","bc" give different
    // strings, and the \N mark keeps a null distinct from an empty text.
    QByteArray values;
    for (int c = 0; c < kIndexColumnCount; ++c) {
        if (c > 0)
            values += char(0x1f);
        values += q.isNull(c) ? QByteArrayView("\\N") : q.utf8(c);
    }
    return Index::RowState{q.integer(kIssueColumn), q.text(0).trimmed(), QString::fromUtf8(values)};
}

}  // namespace

Index::Index(Database &db, const QString &personTable, const SqlPart &scope)
{
    const std::unique_ptr<RawRows> rows = indexRows(db, personTable, scope);
    RawRows &q = *rows;
    while (q.next()) {
        Entry e;
        e.raw[0] = q.text(0);
        e.raw[1] = q.text(4);
        e.raw[2] = q.text(6);
        e.person = Person{e.raw[0].trimmed(), q.text(1).trimmed(), q.text(2).trimmed(),
                          q.text(3).trimmed(), e.raw[1].trimmed(), q.text(5).trimmed()};
        e.state = stateOf(q);
        const int at = int(m_entries.size());
        m_entries << e;
        // The card on the person row has no dates and is not registered; readReplacements may
        // later mark this holding as gone.
        if (!e.person.cardNo.isEmpty())
            addHolding(Holding{at, e.person.cardNo, {}, {}, false, false, {}});
        for (int c = 0; c < 3; ++c) {
            const QString v = e.raw[c].trimmed();
            if (!v.isEmpty())
                m_column[c][v] << at;
        }
    }
}

QList<Index::RowState> Index::readStates(Database &db, const QString &personTable, const SqlPart &where)
{
    QList<RowState> out;
    const std::unique_ptr<RawRows> rows = indexRows(db, personTable, where);
    while (rows->next())
        out << stateOf(*rows);
    // The query orders by emp_no first, while callers compare whole lists with each other. Sorting
    // by issue, as statesOf does, makes equal sets of rows equal lists.
    std::sort(out.begin(), out.end(), [](const RowState &a, const RowState &b) { return a.issue < b.issue; });
    return out;
}

QList<Index::RowState> Index::statesOf(const QString &empNo) const
{
    QList<RowState> out;
    for (int i : m_column[0].value(empNo.trimmed()))
        out << m_entries.at(i).state;
    std::sort(out.begin(), out.end(), [](const RowState &a, const RowState &b) { return a.issue < b.issue; });
    return out;
}

// The values are not told apart by kind: a key asked for as a card also hits an equal emp_no,
// finger_no or DoorId. Such a chance hit merely makes PunchOwners::stillHolds answer false.
bool Index::holdsAnyOf(const QSet<QString> &values, const QSet<QString> &cardNumbers) const
{
    for (const Entry &e : m_entries) {
        const QString &card = e.person.cardNo;
        if (!card.isEmpty() && (values.contains(card) || (allDigits(card) && cardNumbers.contains(CardNo::cardKey(card)))))
            return true;
        for (const QString &raw : e.raw)
            if (!raw.trimmed().isEmpty() && values.contains(raw.trimmed()))
                return true;
    }
    return false;
}

void Index::addHolding(const Holding &h)
{
    const int at = int(m_holdings.size());
    m_holdings << h;
    m_exactCard[h.card] << at;
    // a card of digits also answers to its number
    if (allDigits(h.card))
        m_cardNumber[CardNo::cardKey(h.card)] << at;
}

void Index::readReplacements(Database &db, const QString &registerTable, int registerCz)
{
    // When several rows share an emp_no the last one inserted wins, which by the load order is the
    // one with the highest issue; the register's holdings all go to that row.
    QHash<QString, int> entryOf;
    for (int i = 0; i < m_entries.size(); ++i)
        entryOf.insert(m_entries.at(i).person.empNo, i);
    struct Row {
        QString oldCard, newCard;
        QDate day;
    };
    QHash<int, QList<Row>> rows;
    QSqlQuery q = db.query(QStringLiteral("select emp_no,oldcard_no,newcard_no,addup_date from %1 where cz=? "
                                          "order by emp_no,addup_date,issue")
                               .arg(registerTable),
                           {registerCz});
    while (nextRow(q)) {
        const auto entry = entryOf.constFind(q.value(0).toString().trimmed());
        const QDate day = Dialect::dateFromDb(q.value(3));
        // Register rows of persons outside this index's scope are dropped, as are those without a
        // usable date, since a holding could not be bounded by them.
        if (entry == entryOf.cend() || !day.isValid())
            continue;
        rows[*entry] << Row{q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), day};
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const int entry = it.key();
        const QList<Row> &list = *it;
        const QString now = m_entries.at(entry).person.cardNo;
        // the card of the person row stays open-ended only when the
        // register does not account for it (changed in the person editor)
        if (!now.isEmpty() && CardNo::sameCard(now, list.last().newCard))
            for (int h : m_exactCard.value(now))
                if (m_holdings.at(h).entry == entry && !m_holdings.at(h).registered)
                    m_holdings[h].gone = true;
        // Each row closes the old card and opens the new one, bounded by its neighbours' days.
        // With A to B on the 5th and B to C on the 20th, A ends on the 5th, B runs from the 5th to
        // the 20th and C is open from the 20th. B is added twice, once from each row; pickHoldings
        // folds that back into one person.
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Row &r = list.at(i);
            const QDate before = i > 0 ? list.at(i - 1).day : QDate();
            const QDate after = i + 1 < list.size() ? list.at(i + 1).day : QDate();
            if (!r.oldCard.isEmpty())
                addHolding(Holding{entry, r.oldCard, before, r.day, true, false, r.newCard});
            if (!r.newCard.isEmpty())
                addHolding(Holding{entry, r.newCard, r.day, after, true, false,
                                   after.isValid() ? list.at(i + 1).newCard : QString()});
        }
    }
}

Match Index::pick(const QList<int> &rows) const
{
    QList<Person> found;
    for (int i : rows)
        found << m_entries.at(i).person;
    return single(found);
}

Match Index::pickHoldings(QList<int> holdings) const
{
    // the register's word goes before a card changed without it
    QList<int> registered;
    for (int h : holdings)
        if (m_holdings.at(h).registered)
            registered << h;
    if (!registered.isEmpty())
        holdings = registered;
    // One person may have several holdings of the same card; counted by holding instead of by
    // entry, they would wrongly become Several.
    QList<int> entries;
    for (int h : holdings)
        if (!entries.contains(m_holdings.at(h).entry))
            entries << m_holdings.at(h).entry;
    std::sort(entries.begin(), entries.end());
    return pick(entries);
}

// The filter runs before exactness is decided: if no holding of the exact card passes keep,
// holdings sharing its number are tried, even when the exact card is known from another time.
template <typename Keep>
QList<int> Index::holdingsOf(const QString &card, Keep keep) const
{
    QList<int> out;
    for (int h : m_exactCard.value(card))
        if (keep(m_holdings.at(h)))
            out << h;
    if (!out.isEmpty())
        return out;
    for (int h : m_cardNumber.value(CardNo::cardKey(card)))
        if (keep(m_holdings.at(h)))
            out << h;
    return out;
}

// Current means neither gone nor ended. The start day is not looked at, so a card registered from
// a later day already counts.
Match Index::byCard(const QString &card) const
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return Match{};
    return pickHoldings(holdingsOf(read, [](const Holding &h) { return !h.gone && !h.to.isValid(); }));
}

Match Index::byCardOn(const QString &card, const QDate &day) const
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return Match{};
    return pickHoldings(holdingsOf(read, [&day](const Holding &h) { return h.heldOn(day); }));
}

// Only holdings with a known start strictly after the day qualify, which leaves out cards known
// from the person row alone. Among them the earliest start wins: for the 5th, a start on the 10th
// beats one on the 20th. Two persons starting on that same first day give Several.
Match Index::firstHolderAfter(const QString &card, const QDate &day) const
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return Match{};
    const QList<int> later =
        holdingsOf(read, [&day](const Holding &h) { return !h.gone && h.from.isValid() && h.from > day; });
    QDate first;
    for (int h : later)
        if (!first.isValid() || m_holdings.at(h).from < first)
            first = m_holdings.at(h).from;
    QList<int> firsts;
    for (int h : later)
        if (m_holdings.at(h).from == first)
            firsts << h;
    return pickHoldings(firsts);
}

std::optional<Index::Replacement> Index::replacedBy(const QString &card, const QDate &day) const
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return std::nullopt;
    // The end day itself already counts as replaced. A holding that ended without a new card
    // number is skipped, as there would be no replacement to name.
    const QList<int> ended = holdingsOf(read, [&day](const Holding &h) {
        return h.registered && h.to.isValid() && day >= h.to && !h.replacedBy.isEmpty();
    });
    if (ended.isEmpty())
        return std::nullopt;
    // the latest replacement of the card
    int latest = ended.first();
    // If a card was replaced on the 5th and, after passing to another person, again on the 20th,
    // asking for the 25th gives the second replacement; asking for the 10th gives the first,
    // because the later one has not ended yet.
    for (int h : ended)
        if (m_holdings.at(h).to > m_holdings.at(latest).to)
            latest = h;
    const Holding &h = m_holdings.at(latest);
    return Replacement{m_entries.at(h.entry).person, h.replacedBy, h.to};
}

// The hash is keyed by trimmed values, so one lookup covers both passes of the database version of
// byColumn, with the same preference for the exact value.
Match Index::byColumn(Column column, const QString &value) const
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Match{};
    const int c = columnIndex(column);
    const QList<int> rows = m_column[c].value(v);
    // the value exactly as stored wins over one with blanks around it
    QList<int> exact;
    for (int i : rows) {
        if (m_entries.at(i).raw[c] == v)
            exact << i;
    }
    return pick(exact.isEmpty() ? rows : exact);
}

}  // namespace PunchPersons
