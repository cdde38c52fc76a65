/*
 * Lists who is paid under a pay account and moves persons in, between and out of pay accounts by
 * writing one column of the person table. The constructor fixes the table names the SQL is built
 * from. Each change keeps one order: open a transaction, check the target pay account if there is
 * one, take the persons' locks, update row by row, commit, then announce the person table.
 */
#include "payroll/payaccpersstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "payroll/payitemstore.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

PayAccPersStore::PayAccPersStore(Database &db, const QString &accountCode) : m_db(db)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_code = code.text();
    m_bBook = code.isBBook();
    m_personTable = AccountTables::sharedTable(u"person"_s, code);
    m_accountTable = AccountTables::bookTable(u"payacc"_s, code);
}

QString PayAccPersStore::membershipColumn() const
{
    return PayItemStore(m_db, m_code).membershipColumn();
}

QStringList PayAccPersStore::payAccounts()
{
    return PayItemStore(m_db, m_code).accounts();
}

SqlPart PayAccPersStore::membersQuery(const QString &payAccount, PersonScope::Hidden hidden) const
{
    // resigned members stay listed so that they can be taken out
    const SqlPart scope = PersonScope::condition(PersonScope::State::All, hidden);
    SqlPart q;
    q.sql = u"select * from %1 where (%2=?) and %3"_s.arg(m_personTable, membershipColumn(), scope.sql);
    // Values bind by position: the pay account comes first because its placeholder stands before
    // those of the scope condition.
    q.params = QVariantList{payAccount.trimmed()} + scope.params;
    return q;
}

SqlPart PayAccPersStore::withoutAccountQuery(PersonScope::Hidden hidden) const
{
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, hidden);
    SqlPart q;
    // Membership is tested for null, so removeRows has to write NULL; a row holding an empty
    // string would not be listed here.
    q.sql = u"select * from %1 where (%2 is null) and %3"_s.arg(m_personTable, membershipColumn(), scope.sql);
    q.params = scope.params;
    return q;
}

QString PayAccPersStore::pickerCondition() const
{
    return u" and (%1 is null) "_s.arg(membershipColumn());
}

// Runs inside the setter's transaction and before its first update, so a refusal leaves every row
// as it was. A blank name is refused without asking the database.
void PayAccPersStore::requirePayAccount(const QString &payAccount)
{
    const QString name = payAccount.trimmed();
    if (name.isEmpty() || !m_db.hasRows(u"select accname from %1 where accname=?"_s.arg(m_accountTable), {name}))
        throw MembershipRefused(u"工资帐套“%1”不存在!"_s.arg(name));
}

void PayAccPersStore::announce()
{
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}

int PayAccPersStore::setPersons(const QStringList &empNos, const QString &payAccount)
{
    Transaction tx(m_db);
    requirePayAccount(payAccount);
    // Only live rows are written; a number without one adds 0 to the result and does not fail the
    // call.
    const QString sql = u"update %1 set %2=? where (emp_no=?) and (cz=0)"_s.arg(m_personTable, membershipColumn());
    // the persons' locks in the one order before their rows are written
    PersonLock::Take(m_db, AcctCode(m_code), empNos);
    int changed = 0;
    for (const QString &e : empNos)
        changed += m_db.exec(sql, {payAccount.trimmed(), e.trimmed()}).numRowsAffected();
    tx.commit();
    announce();
    return changed;
}

int PayAccPersStore::setRows(const QList<qint64> &issues, const QString &payAccount)
{
    Transaction tx(m_db);
    requirePayAccount(payAccount);
    // There is no cz test here, unlike in setPersons: a row named by its issue is moved even when
    // its person has resigned.
    const QString sql = u"update %1 set %2=? where issue=?"_s.arg(m_personTable, membershipColumn());
    // the persons' locks in the one order, whatever order the rows come in
    PersonLock::TakeRows(m_db, AcctCode(m_code), issues);
    int changed = 0;
    for (qint64 issue : issues)
        changed += m_db.exec(sql, {payAccount.trimmed(), issue}).numRowsAffected();
    tx.commit();
    announce();
    return changed;
}

int PayAccPersStore::removeRows(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    const QString sql = u"update %1 set %2=NULL where issue=?"_s.arg(m_personTable, membershipColumn());
    PersonLock::TakeRows(m_db, AcctCode(m_code), issues);
    int changed = 0;
    for (qint64 issue : issues)
        changed += m_db.exec(sql, {issue}).numRowsAffected();
    tx.commit();
    announce();
    return changed;
}
