/*
 * Changes the pay type and basic pay of live persons in the account's person table, and builds the
 * query that lists them. A typed text goes through checkedValue() first, then a transaction is
 * opened, the persons' rows are locked and the UPDATE runs. Each UPDATE repeats the condition
 * cz=0, so a person who left after the list was shown is not changed. Refusals for the clerk are
 * thrown as BasePayRefused.
 */
#include "payroll/basepaystore.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "kernel/accountcode.h"
#include "payroll/paychangestore.h"

using namespace Qt::StringLiterals;

namespace Payroll {

const QString BasePayStore::kNotLive = u"该员工已经离职或被删除，修改没有保存!"_s;

// m_personTable is computed from m_code, so the member order in the class, m_code before
// m_personTable, must stay.
BasePayStore::BasePayStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(accountCode), m_personTable(m_code.sharedTableName(u"person"_s))
{
    if (m_personTable.isEmpty())
        throw DbError(u"帐套代码不正确: %1"_s.arg(accountCode));
}

SqlPart BasePayStore::listQuery(PersonScope::Hidden hidden) const
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    return SqlPart{u"select * from %1 where %2 order by emp_no, issue"_s.arg(m_personTable, live.sql), live.params};
}

bool BasePayStore::isEditable(const QString &field)
{
    return field.compare(u"paytype"_s, Qt::CaseInsensitive) == 0 || field.compare(u"salary"_s, Qt::CaseInsensitive) == 0;
}

// Field names match without regard to case. Basic pay is returned as text with two decimals, so
// 1500 is stored from "1500.00" without passing through a binary float.
QVariant BasePayStore::checkedValue(const QString &field, const QString &text)
{
    if (field.compare(u"salary"_s, Qt::CaseInsensitive) == 0) {
        const std::optional<Decimal> d = basicPayOf(text);
        if (!d)
            throw BasePayRefused{kBadBasicPay};
        return d->toString(2);
    }
    if (field.compare(u"paytype"_s, Qt::CaseInsensitive) == 0) {
        const QString t = text.trimmed();
        if (!kPayTypes.contains(t))
            throw BasePayRefused{u"计薪方式只能是月薪、计时或计件"_s};
        return t;
    }
    throw BasePayRefused{u"只能修改计薪方式和基本工资"_s};
}

// Each name other than salary yields the paytype column, so callers must run checkedValue() first,
// which refuses other fields. The column name comes from the two literals here, never from the
// caller's text.
QString BasePayStore::updateSql(const QString &field) const
{
    const QString column = field.compare(u"salary"_s, Qt::CaseInsensitive) == 0 ? u"salary"_s : u"paytype"_s;
    return u"update %1 set %2=? where issue=? and cz=0"_s.arg(m_personTable, column);
}

void BasePayStore::setValue(qint64 issue, const QString &field, const QString &text)
{
    const QVariant value = checkedValue(field, text);
    Transaction tx(m_db);
    PersonLock::TakeRows(m_db, m_code, {issue});
    // Zero affected rows means the issue no longer names a live row; the exception leaves before
    // commit.
    if (m_db.exec(updateSql(field), {value, issue}).numRowsAffected() == 0)
        throw BasePayRefused{kNotLive};
    tx.commit();
}

// Both texts are checked before the transaction opens, so one bad value stops both. Salary is
// checked first and its message wins when both are wrong.
void BasePayStore::setPay(qint64 issue, const QString &payType, const QString &salaryText)
{
    const QVariant salary = checkedValue(u"salary"_s, salaryText);
    const QVariant type = checkedValue(u"paytype"_s, payType);
    Transaction tx(m_db);
    PersonLock::TakeRows(m_db, m_code, {issue});
    if (m_db.exec(u"update %1 set paytype=?, salary=? where issue=? and cz=0"_s.arg(m_personTable), {type, salary, issue})
            .numRowsAffected()
        == 0)
        throw BasePayRefused{kNotLive};
    tx.commit();
}

void BasePayStore::setValues(const QList<qint64> &issues, const QString &field, const QString &text)
{
    const QVariant value = checkedValue(field, text);
    Transaction tx(m_db);
    // the persons' locks in the one order, whatever order the rows come in
    PersonLock::TakeRows(m_db, m_code, issues);
    const QString sql = updateSql(field);
    // Unlike setValue(), the affected rows are not counted: an issue that is no longer live
    // matches nothing and the others are still changed.
    for (qint64 issue : issues)
        m_db.exec(sql, {value, issue});
    tx.commit();
}

}  // namespace Payroll
