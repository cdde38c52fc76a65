/*
 * Builds one SQL condition for the persons of the scope and runs every lookup through it. The two
 * public lists go through list(), which adds their restriction and leaves out exempt persons;
 * find() uses the same condition but keeps exempt persons and reports the flag. Leavers join only
 * after setLeaversFrom() was given a valid date, and their rows are worked out anew at each call.
 */
#include "core/scopepersons.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

namespace {


QString personTable()
{
    return AccountTables::sharedTable(QStringLiteral("person"));
}

}  // namespace

ScopePersons::ScopePersons(Database &db, PersonScope::Hidden hidden) : m_db(db), m_hidden(hidden)
{
}

QList<qint64> ScopePersons::leaverRows() const
{
    QList<qint64> out;
    if (!m_leaversFrom.isValid())
        return out;
    const AcctCode code = AccountTables::current();
    const Employment::Scope scope(m_db, code, m_leaversFrom, Accounts::termOf(m_db, code).second);
    for (const Employment::Person &p : scope.leaverOfEachNumber())
        out << p.issue;
    return out;
}

SqlPart ScopePersons::state() const
{
    const QList<qint64> leavers = leaverRows();
    // An empty list would end in "issue in ()", which PostgreSQL rejects, so the plain live
    // condition serves here.
    if (leavers.isEmpty())
        return PersonScope::condition(PersonScope::State::Live, m_hidden);
    // the leavers by their rows' own numbers, which the database gave
    QStringList issues;
    for (qint64 i : leavers)
        issues << QString::number(i);
    // The hidden rule is asked for over all states because cz is tested below: with leavers 12 and
    // 15 that test reads cz=0 or (cz=1 and issue in (12,15)).
    const SqlPart hidden = PersonScope::condition(PersonScope::State::All, m_hidden);
    return {QStringLiteral("(%1 and (cz=0 or (cz=1 and issue in (%2))))").arg(hidden.sql, issues.join(u',')),
            hidden.params};
}

QStringList ScopePersons::list(const QString &extraWhere, const QVariantList &extraParams) const
{
    const SqlPart persons = state();
    // a leaver and the new hire holding the number are one number to run
    const QString sql = QStringLiteral("select distinct emp_no from %1 where %2 and (uncalatt=:no)%3 order by emp_no")
                            .arg(personTable(), persons.sql, extraWhere);
    // The values must stand in the order of their placeholders in the text: the condition's own,
    // then :no, then the caller's.
    QSqlQuery q = m_db.query(sql, persons.params + QVariantList{YesNo::no()} + extraParams);
    QStringList out;
    while (nextRow(q)) {
        const QString e = q.value(0).toString().trimmed();
        // "distinct" compares untrimmed values, so one number padded differently can come twice;
        // the order by emp_no lets a look at the last entry catch it.
        if (out.isEmpty() || out.last() != e)
            out << e;
    }
    return out;
}

QStringList ScopePersons::department(const QString &deptCode) const
{
    const QString code = deptCode.trimmed();
    // With code 0102 the length is 4: department 010203 matches, 0201 does not.
    return list(QStringLiteral(" and (substr(dept_no,1,:len)=:code)"), {int(code.size()), code});
}

QStringList ScopePersons::company() const
{
    return list(QString(), {});
}

std::optional<ScopePersons::Person> ScopePersons::find(const QString &empNo) const
{
    const SqlPart persons = state();
    // the live person before a leaver of the number
    const QString sql = QStringLiteral("select emp_name,uncalatt from %1 where %2 and (emp_no=:emp_no) order by cz, issue desc")
                            .arg(personTable(), persons.sql);
    // Only the first row is read; among rows of equal cz the highest issue wins.
    QSqlQuery q = m_db.query(sql, persons.params + QVariantList{empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed() == YesNo::yes()};
}
