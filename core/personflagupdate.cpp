/*
 * Writes one flag column of the person table for a scope of persons. set() checks the scope, opens
 * the transaction and turns the scope into one or more conditions; update() reads the numbers each
 * condition picks, locks those persons and then writes. update() relies on the transaction set()
 * holds, since the locks last only as long as it does. The table change is announced once the
 * commit is through.
 */
#include "core/personflagupdate.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

// Needs at least one number, as an empty list would give "in ()"; set() refuses an empty list
// before it cuts chunks.
SqlPart EmpNosTerm(const QStringList &empNos)
{
    SqlPart term;
    QStringList marks;
    for (const QString &e : empNos) {
        marks << QStringLiteral("?");
        term.params << e;
    }
    term.sql = QStringLiteral("(emp_no in (%1))").arg(marks.join(u','));
    return term;
}

// The first occurrence keeps its place: " 12", "7", "12" gives 12, 7.
QStringList CleanEmpNos(const QStringList &empNos)
{
    QStringList out;
    for (const QString &e : empNos) {
        const QString no = e.trimmed();
        if (!no.isEmpty() && !out.contains(no))
            out << no;
    }
    return out;
}

// A column name cannot be bound as a value, so it is checked here before update() puts it into the
// statement text.
PersonFlagUpdate::PersonFlagUpdate(Database &db, const AcctCode &code, const QString &flagColumn,
                                   PersonScope::Hidden hidden)
    : m_db(db), m_code(code), m_table(AccountTables::sharedTable(QStringLiteral("person"), code)),
      m_flag(Dialect::checkedIdentifier(flagColumn)), m_hidden(hidden)
{
}

int PersonFlagUpdate::update(const SqlPart &where, bool on)
{
    // live persons the book shows, whatever the scope: a resigned row keeps
    // the flag it was closed with
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    // a flag that freezes a person's month (the month approval) waits for
    // the persons' lock, as 考勤汇总 writing that month holds it
    const SqlPart persons =
        SqlPart{QStringLiteral("select emp_no from %1 where ").arg(m_table), {}} + live
        + SqlPart{QStringLiteral(" and "), {}} + where;
    QStringList empNos;
    QSqlQuery q = m_db.query(persons.sql, persons.params);
    while (nextRow(q))
        empNos << q.value(0).toString();
    PersonLock::Take(m_db, m_code, empNos);
    // The flag's value is bound first because "set" stands before the conditions in the text.
    const SqlPart statement =
        SqlPart{QStringLiteral("update %1 set %2=? where ").arg(m_table, m_flag), {int(on)}} + live
        + SqlPart{QStringLiteral(" and "), {}} + where;
    return m_db.exec(statement).numRowsAffected();
}

int PersonFlagUpdate::set(const PersonFlagScope &scope, bool on)
{
    using Kind = PersonFlagScope::Kind;
    const QString empNo = scope.empNo.trimmed();
    const QString dept = scope.deptCode.trimmed();
    const QStringList empNos = CleanEmpNos(scope.empNos);
    // Both refusals come before the transaction opens, so nothing has been read or locked by then.
    if (scope.kind == Kind::Person && empNo.isEmpty())
        throw PersonFlagRefused(kNoEmpNo);
    // an empty code would be the prefix of every department
    if ((scope.kind == Kind::Department && dept.isEmpty()) || (scope.kind == Kind::Persons && empNos.isEmpty()))
        throw PersonFlagRefused(kNoPersons);

    int written = 0;
    Transaction tx(m_db);
    switch (scope.kind) {
    case Kind::Person:
        written = update({QStringLiteral("(emp_no=?)"), {empNo}}, on);
        break;
    case Kind::Department:
        written = update(Dialect::prefixTerm(m_db.kind(), QStringLiteral("dept_no"), dept), on);
        break;
    case Kind::Company:
        written = update({QStringLiteral("(1=1)"), {}}, on);
        break;
    case Kind::Persons:
        // 1200 numbers run as 500, 500 and 200. Repeats are already gone, so no number falls into
        // two chunks and is counted twice.
        for (qsizetype i = 0; i < empNos.size(); i += kChunk)
            written += update(EmpNosTerm(empNos.mid(i, kChunk)), on);
        break;
    }
    tx.commit();
    // An exception further up skips this, so a change that was rolled back is not announced.
    TableChanges::announceAfterCommit(m_db, {m_table});
    return written;
}
