/*
 * Finds the persons a pay calculation covers by querying the person table. The constructor settles
 * the person condition and the membership column once, and the member queries combine both. The
 * department and company lists are the same query with and without an extra condition, and
 * membersAmong filters the company list. The lookups person and livePerson step outside the chosen
 * scope.
 */
#include "payroll/paycalcscope.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "payroll/payitemstore.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

PayCalcScope::PayCalcScope(Database &db, const QString &accountCode, PersonScope::Hidden hidden,
                           Payroll::PayPersons who)
    : m_db(db), m_hidden(hidden), m_persons(Payroll::payPersonsCondition(db, accountCode, who, hidden))
{
    const PayItemStore store(db, accountCode);
    m_personTable = store.personTable();
    m_membership = store.membershipColumn();
}

// extraWhere is pasted in right after the pay account test, so it must be empty or begin with "
// and ". Its values are bound last, in the order of the placeholders.
QStringList PayCalcScope::members(const QString &payAccount, const QString &extraWhere,
                                  const QVariantList &extraParams) const
{
    const SqlPart &live = m_persons;
    const QString sql = u"select emp_no from %1 where %2 and (%3=?)%4 order by emp_no"_s.arg(
        m_personTable, live.sql, m_membership, extraWhere);
    QSqlQuery q = m_db.query(sql, live.params + QVariantList{payAccount} + extraParams);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

std::optional<QString> PayCalcScope::memberName(const QString &payAccount, const QString &empNo) const
{
    const SqlPart &live = m_persons;
    QSqlQuery q = m_db.query(u"select emp_name from %1 where (%2=?) and (emp_no=?) and %3"_s.arg(
                                 m_personTable, m_membership, live.sql),
                             QVariantList{payAccount, empNo.trimmed()} + live.params);
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

QStringList PayCalcScope::department(const QString &payAccount, const QString &deptCode) const
{
    const QString code = deptCode.trimmed();
    // Compares the start of dept_no: code "01" gives length 2, so "0102" matches and "1001" does
    // not. An empty code gives length 0 and matches every member whose dept_no is not null.
    return members(payAccount, u" and (substr(dept_no,1,?)=?)"_s, {int(code.size()), code});
}

QStringList PayCalcScope::company(const QString &payAccount) const
{
    return members(payAccount, QString(), {});
}

QStringList PayCalcScope::membersAmong(const QString &payAccount, const QStringList &empNos) const
{
    QSet<QString> wanted;
    for (const QString &e : empNos)
        wanted.insert(e.trimmed());
    // the members are read once, whatever the size of the list
    QStringList out;
    // Walking the members and not the given numbers keeps the emp_no order and drops repeats and
    // numbers that are no members.
    for (const QString &e : company(payAccount))
        if (wanted.contains(e))
            out << e;
    return out;
}

QString PayCalcScope::pickerCondition(const QString &payAccount) const
{
    return u" and (%1=%2)"_s.arg(m_membership, Dialect::quoteLiteral(payAccount));
}

std::optional<PayCalcScope::Person> PayCalcScope::person(const QString &empNo) const
{
    // Neither the hidden rule nor the membership applies here; sorting by cz puts a live row,
    // which has 0, first.
    QSqlQuery q = m_db.query(
        u"select emp_name, dept_no from %1 where emp_no=? order by cz limit 1"_s.arg(m_personTable), {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

std::optional<PayCalcScope::Member> PayCalcScope::livePerson(const QString &empNo) const
{
    // Built from the live state and not taken from m_persons, which may hold the leavers'
    // condition. A person without a pay account comes back with an empty payAccount.
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    QSqlQuery q = m_db.query(u"select emp_name, %1 from %2 where (emp_no=?) and %3"_s.arg(m_membership, m_personTable,
                                                                                       live.sql),
                             QVariantList{empNo.trimmed()} + live.params);
    if (!nextRow(q))
        return std::nullopt;
    return Member{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}
