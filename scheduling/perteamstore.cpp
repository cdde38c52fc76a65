/*
 * Stores which shifts are fuzzy candidates of which persons, and prepares the lists an editor
 * shows for choosing them. Candidate rows carry copies of the person's name and department and of
 * the shift's name, so add() first collects the person values and resolves the shifts through
 * knownShifts(), and only then writes. The three writers share one pattern: within a transaction
 * they take the locks of the persons concerned, write the rows, call recomputeTerm() and commit,
 * then announce the candidate table. recomputeTerm() also sets the count that approvedKept()
 * returns.
 */
#include "scheduling/perteamstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "kernel/gbk.h"
#include "scheduling/schedulerecompute.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"

#include <QSqlQuery>

namespace {

// The numbers in order, trimmed, each once.
QStringList distinctPersonNumbers(const QStringList &empNos)
{
    // The order given is kept and the comparison heeds case: " A1", "A1", "a1" gives A1, a1.
    QStringList out;
    for (const QString &e : empNos) {
        const QString n = e.trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Width of the name in a check-list line, in GBK bytes.
constexpr int kLineNameBytes = 19;

}  // namespace

PerTeamStore::PerTeamStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_table(AccountTables::bookTable(QStringLiteral("PerTeam"), m_code)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code)),
      m_shiftTable(AccountTables::bookTable(QStringLiteral("team"), m_code))
{
}

SqlPart PerTeamStore::candidatesQuery() const
{
    return {QStringLiteral("select * from %1 where cz=0 order by emp_no").arg(m_table), {}};
}

SqlPart PerTeamStore::personCandidatesQuery(const QString &empNo) const
{
    return {QStringLiteral("select * from %1 where cz=0 and emp_no=? order by team_no").arg(m_table), {empNo.trimmed()}};
}

QStringList PerTeamStore::candidatesKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

SqlPart PerTeamStore::personsWithoutQuery(PersonScope::Hidden hidden) const
{
    // The select has no order by of its own; it adds the key column that personsWithoutKey() names
    // first for the ordering. coalesce turns a missing key into an empty text, so that column is
    // not NULL.
    SqlPart q = PersonScope::condition(PersonScope::State::Live, hidden);
    // Numbers compare without regard to case, as the candidates' persons
    // were always matched; a row of any cz counts as a candidate here.
    q.sql = QStringLiteral("select *, coalesce(fun_pykey(emp_name),'') as %1 from %2 where %3 "
                           "and upper(emp_no) not in (select upper(emp_no) from %4 group by upper(emp_no))")
                .arg(pinyinField(), m_personTable, q.sql, m_table);
    return q;
}

QStringList PerTeamStore::personsWithoutKey()
{
    // the name's pinyin key, then the person's own key for equal names
    return {pinyinField(), QStringLiteral("emp_no"), QStringLiteral("issue")};
}

QString PerTeamStore::cutToGbkBytes(const QString &text, int width)
{
    QString out;
    qsizetype used = 0;
    // Stops at the first character that does not fit, even if a narrower one follows. With width
    // 4, "A早班" uses 1 byte, then 3, and the next character would make 5, so "A早" is returned. Ten
    // Chinese characters against width 19 leave nine, 18 bytes.
    for (qsizetype i = 0; i < text.size();) {
        // a surrogate pair is one character
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        const qsizetype bytes = gbkLength(ch);
        if (used + bytes > width)
            break;
        out += ch;
        used += bytes;
        i += n;
    }
    return out;
}

PerTeamStore::ShiftLine PerTeamStore::lineOf(const QString &code, const QString &name,
                                             const std::array<QString, 6> &times)
{
    ShiftLine line;
    // Only the name is cut here; the code is just trimmed. The name is trimmed a second time
    // because the cut can leave a blank at its end.
    line.code = code.trimmed();
    // the name column holds 19 bytes; what is cut off is not stored either
    line.name = cutToGbkBytes(name.trimmed(), kLineNameBytes).trimmed();
    line.text = TeamSeleLine(line.code, line.name, times[0], times[1], times[2], times[3], times[4], times[5]);
    return line;
}

QList<PerTeamStore::ShiftLine> PerTeamStore::shiftLines() const
{
    const RowSet rows = ShiftStore(m_db, m_code.text()).pickerRows();
    QList<ShiftLine> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        std::array<QString, 6> times;
        // The order matters: lineOf() passes the times on by position, in and out of each period
        // in turn.
        const char *const fields[6] = {"go1", "dn1", "go2", "dn2", "go3", "dn3"};
        for (int i = 0; i < 6; ++i)
            times[i] = valueText(rows.value(r, QString::fromLatin1(fields[i])));
        out << lineOf(valueText(rows.value(r, QStringLiteral("team_no"))),
                      valueText(rows.value(r, QStringLiteral("team_name"))), times);
    }
    return out;
}

PerTeamStore::Person PerTeamStore::person(const QString &empNo, PersonScope::Hidden hidden) const
{
    Person p;
    // Set before the query, so the number survives when no live row is found and the other fields
    // stay empty.
    p.empNo = empNo.trimmed();
    SqlPart scope = PersonScope::condition(PersonScope::State::Live, hidden);
    // emp_no=? stands before the scope condition, so the number is bound ahead of the scope's
    // parameters. Of several matching rows the one with the lowest issue is used.
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_name, dept_no, deptment from %1 where emp_no=? and %2 order by issue limit 1")
            .arg(m_personTable, scope.sql),
        QVariantList{p.empNo} + scope.params);
    if (nextRow(q)) {
        p.empName = valueText(q.value(0));
        p.deptNo = valueText(q.value(1));
        p.deptment = valueText(q.value(2));
    }
    return p;
}

// Returns one entry per shift, in the order given and with repeats kept, or throws at the first
// code it cannot find. Callers rely on this: a list that comes back is complete.
QList<PerTeamStore::KnownShift> PerTeamStore::knownShifts(const QList<Shift> &shifts) const
{
    QList<KnownShift> out;
    for (const Shift &s : shifts) {
        const QString c = s.code.trimmed();
        // An empty code runs no query; the test below checks for it first, so nextRow() is not
        // called on the blank query object.
        QSqlQuery q = c.isEmpty() ? QSqlQuery()
                                  : m_db.query(QStringLiteral("select team_no, team_name from %1 where upper(team_no)=? "
                                                              "order by team_no limit 1")
                                                   .arg(m_shiftTable),
                                               {c.toUpper()});
        if (c.isEmpty() || !nextRow(q))
            throw PerTeamRefused(QStringLiteral("没有这样的班次"));
        // A name given by the caller wins over the account's own, while the code is always taken
        // as the shift table spells it: "a1" entered for a stored "A1" yields "A1".
        const QString given = s.name.trimmed();
        out << KnownShift{valueText(q.value(0)), given.isEmpty() ? valueText(q.value(1)) : given};
    }
    return out;
}

int PerTeamStore::add(const QStringList &empNos, const QList<Shift> &shifts, PersonScope::Hidden hidden,
                      bool useFuzzy)
{
    const QStringList numbers = distinctPersonNumbers(empNos);
    if (numbers.isEmpty())
        throw PerTeamRefused(QStringLiteral("请选择人员!"));
    QList<Person> persons;
    // The person values are read here, before the transaction of the other add() begins.
    for (const QString &n : numbers)
        persons << person(n, hidden);
    return add(persons, shifts, useFuzzy);
}

int PerTeamStore::add(const QList<Person> &persons, const QList<Shift> &shifts, bool useFuzzy)
{
    QStringList numbers;
    for (const Person &p : persons)
        numbers << p.empNo;
    // Refuses only when no usable number is left. A blank number among good ones passes and is
    // skipped in the loop below.
    if (distinctPersonNumbers(numbers).isEmpty())
        throw PerTeamRefused(QStringLiteral("请选择人员!"));
    // Resolved before the transaction opens, so an unknown code is refused with no lock taken and
    // no row written.
    const QList<KnownShift> known = knownShifts(shifts);
    if (known.isEmpty())
        return 0;

    // Tried first for each pair; the insert follows only when it hits no row. The code is matched
    // without regard to case, so a live row stored as a1 is rewritten with the shift table's
    // spelling. Rows with another cz are not matched, so the pair then gets a new live row beside
    // them.
    const QString update = QStringLiteral("update %1 set team_no=?, team_name=?, emp_name=?, dept_no=?, deptment=? "
                                          "where emp_no=? and upper(team_no)=? and cz=0")
                               .arg(m_table);
    const QString insert = QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, team_no, team_name, cz) "
                                          "values (?, ?, ?, ?, ?, ?, 0)")
                               .arg(m_table);
    int written = 0;
    QStringList touched;
    Transaction tx(m_db);
    // the persons' locks in the one order before their candidates are written
    PersonLock::Take(m_db, m_code, numbers);
    PersonLock::TakeResigned(m_db, m_code, numbers);
    for (const Person &p : persons) {
        const QString empNo = p.empNo.trimmed();
        if (empNo.isEmpty())
            continue;
        for (const KnownShift &s : known) {
            // a pair the person has live already stays one row
            const int updated = m_db.exec(update, {s.code, s.name, p.empName, p.deptNo, p.deptment, empNo,
                                                   s.code.toUpper()})
                                    .numRowsAffected();
            if (updated <= 0)
                m_db.exec(insert, {empNo, p.empName, p.deptNo, p.deptment, s.code, s.name});
            // Counts pairs, not new rows: 2 persons with 3 shifts give 6, whether each was updated
            // or inserted.
            ++written;
        }
        if (!touched.contains(empNo))
            touched << empNo;
    }
    // Runs after all the rows are written and before the commit, so the results are computed from
    // the new candidates and stored with them.
    recomputeTerm(touched, useFuzzy);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_table});
    return written;
}

bool PerTeamStore::hasLive(const QString &empNo, const QString &code) const
{
    return m_db
               .scalar(QStringLiteral("select count(*) from %1 where emp_no=? and upper(team_no)=? and cz=0").arg(m_table),
                       {empNo.trimmed(), code.trimmed().toUpper()})
               .toInt()
           > 0;
}

void PerTeamStore::change(qint64 issue, const Shift &shift, bool useFuzzy)
{
    Transaction tx(m_db);
    // The row's person has to be known before the locks can be taken, so this read comes first in
    // the transaction.
    const QString empNo = valueText(m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_table), {issue}));
    PersonLock::Take(m_db, m_code, {empNo});
    PersonLock::TakeResigned(m_db, m_code, {empNo});
    if (hasLive(empNo, shift.code))
        throw PerTeamRefused(QStringLiteral("班次已经存在!"));
    // One shift goes in, so first() has its entry whenever the call returns; an unknown code
    // throws here, before the update.
    const KnownShift s = knownShifts({shift}).first();
    // Only the shift's two columns change; the person values copied when the row was added stay as
    // they were.
    m_db.exec(QStringLiteral("update %1 set team_no=?, team_name=? where issue=?").arg(m_table), {s.code, s.name, issue});
    recomputeTerm({empNo}, useFuzzy);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_table});
}

void PerTeamStore::remove(const QList<qint64> &issues, bool useFuzzy)
{
    if (issues.isEmpty())
        return;
    QStringList touched;
    Transaction tx(m_db);
    // the rows' persons, locked in the one order before any is removed
    QStringList owners;
    for (qint64 issue : issues)
        owners << valueText(m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_table), {issue}));
    PersonLock::Take(m_db, m_code, owners);
    PersonLock::TakeResigned(m_db, m_code, owners);
    for (qint64 issue : issues) {
        // Read again before the delete, since afterwards the row can no longer tell whose it was.
        // An issue that is already gone, or listed twice, deletes nothing the second time and adds
        // no person to the recompute.
        const QString empNo =
            valueText(m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_table), {issue}));
        if (m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue}).numRowsAffected() > 0
            && !touched.contains(empNo))
            touched << empNo;
    }
    recomputeTerm(touched, useFuzzy);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_table});
}

// Called by the writers inside their open transaction. With fuzzy matching off the count is set to
// 0 rather than left alone, so approvedKept() does not repeat the figure of an earlier change.
void PerTeamStore::recomputeTerm(const QStringList &empNos, bool useFuzzy)
{
    // without fuzzy matching the computation does not read the candidates
    m_approvedKept = useFuzzy ? Schedule::RecomputePersonsTerm(m_db, m_code, distinctPersonNumbers(empNos), useFuzzy) : 0;
}
