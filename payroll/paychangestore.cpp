/*
 * Records salary changes and keeps the salary and pay type in the person's row in step with them.
 * Adding writes a change record and then the person's row for each number; editing rewrites a
 * record and asks isLatest whether the person's row must follow. Both run in one transaction, and
 * both take the persons' locks before they read or compare the values they depend on.
 */
#include "payroll/paychangestore.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

const QString kPayChangeTable = u"paychange"_s;

struct LivePerson {
    qint64 issue = 0;
    QString name, deptNo, dept, payType;
    // Kept as the raw column value so that a null salary stays apart from 0.
    QVariant salary;
};

// The person's live row; the number alone may also name resigned rows.
std::optional<LivePerson> livePerson(Database &db, const QString &personTable, const QString &empNo)
{
    QSqlQuery q = db.query(
        u"select issue, emp_name, dept_no, deptment, salary, paytype from %1 where emp_no=? and cz=0"_s.arg(personTable),
        {empNo});
    if (!nextRow(q))
        return std::nullopt;
    // The select gives salary before paytype, the struct has them the other way round, hence 5
    // before 4.
    return LivePerson{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(5).toString(), q.value(4)};
}

}  // namespace

std::optional<Decimal> basicPayOf(const QString &text)
{
    // the column holds 16 digits before the point
    static const Decimal kLimit = *Decimal::parse(u"10000000000000000"_s);
    const std::optional<Decimal> d = Decimal::parse(text.trimmed());
    // "12.345" is refused because rounding to 2 places changes it, and 10000000000000000 because
    // it has 17 digits; "0" and "12.5" pass.
    if (!d || *d < Decimal() || d->rounded(2) != *d || *d >= kLimit)
        return std::nullopt;
    return d;
}

PayChangeStore::PayChangeStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(accountCode), m_personTable(AcctCode(accountCode).sharedTableName(u"person"_s))
{
    // An unusable code shows as an empty table name; stopping here keeps it out of all later SQL.
    if (m_personTable.isEmpty())
        throw DbError(u"帐套代码不正确: %1"_s.arg(accountCode));
}

SqlPart PayChangeStore::listQuery()
{
    return SqlPart{u"select * from %1 where cz=0 order by emp_no, ChangeDate, issue"_s.arg(kPayChangeTable), {}};
}

std::optional<CurrentPay> PayChangeStore::current(const QString &empNo)
{
    const std::optional<LivePerson> p = livePerson(m_db, m_personTable, empNo.trimmed());
    if (!p)
        return std::nullopt;
    const std::optional<Decimal> salary = Decimal::fromVariant(p->salary);
    return CurrentPay{p->payType.trimmed(), salary ? salary->toString(2) : QString()};
}

void PayChangeStore::add(const QStringList &empNos, const SalaryChange &change)
{
    const QString insert = u"insert into %1 (emp_no, emp_name, dept_no, deptment, OldSalary, NewSalary, OldPayType, "
                           u"NewPayType, ChangeDate, reason, approved, cz) values (?,?,?,?,?,?,?,?,?,?,?,0)"_s.arg(kPayChangeTable);
    const QString update = u"update %1 set salary=?, paytype=? where issue=?"_s.arg(m_personTable);
    Transaction tx(m_db);
    // the persons' locks in the one order before their rows are read
    PersonLock::Take(m_db, AcctCode(m_code), empNos);
    QStringList missing;
    for (const QString &raw : empNos) {
        const QString empNo = raw.trimmed();
        const std::optional<LivePerson> p = livePerson(m_db, m_personTable, empNo);
        if (!p) {
            // The loop goes on so that the message can name everyone who is not live. The throw
            // after it comes before the commit, so what was already written for the others is
            // dropped with the transaction.
            missing << empNo;
            continue;
        }
        const std::optional<Decimal> old = Decimal::fromVariant(p->salary);
        // Uses the values read before the update below, so the record keeps the person's own old
        // pay. A missing old salary or pay type is stored as null, not as 0 or empty text.
        m_db.exec(insert, {empNo, p->name, p->deptNo, p->dept, old ? QVariant(old->toString(2)) : QVariant(),
                           change.salary.toString(2), p->payType.isEmpty() ? QVariant() : QVariant(p->payType),
                           change.payType, Dialect::dateToDb(m_db.kind(), change.date), change.reason, change.approved});
        m_db.exec(update, {change.salary.toString(2), change.payType, p->issue});
    }
    if (!missing.isEmpty())
        throw PayChangeRefused{u"以下员工不在职，不能调薪："_s + missing.join(u'，')};
    tx.commit();
}

bool PayChangeStore::isLatest(qint64 issue)
{
    QSqlQuery q = m_db.query(u"select emp_no, ChangeDate from %1 where issue=?"_s.arg(kPayChangeTable), {issue});
    if (!nextRow(q))
        return false;
    const QString empNo = q.value(0).toString();
    const QVariant date = q.value(1);
    q.finish();
    if (date.isNull())
        return !m_db.hasRows(u"select 1 from %1 where emp_no=? and cz=0 and issue>? and ChangeDate is null"_s.arg(kPayChangeTable),
                             {empNo, issue});
    const QVariant day = Dialect::dateToDb(m_db.kind(), Dialect::dateFromDb(date));
    // With two changes on 1 May, issues 7 and 9, the check for 7 finds 9 by the same date and
    // higher issue, so 7 is not the latest; the check for 9 finds nothing.
    return !m_db.hasRows(u"select 1 from %1 where emp_no=? and cz=0 and issue<>? and "
                         u"(ChangeDate>? or (ChangeDate=? and issue>?))"_s.arg(kPayChangeTable),
                         {empNo, issue, day, day, issue});
}

void PayChangeStore::edit(qint64 issue, const SalaryChange &change)
{
    Transaction tx(m_db);
    QSqlQuery q = m_db.query(u"select emp_no from %1 where issue=?"_s.arg(kPayChangeTable), {issue});
    if (!nextRow(q))
        throw DbError(u"该记录已被删除"_s);
    const QString empNo = q.value(0).toString().trimmed();
    q.finish();
    // the person's lock before the changes of the person are compared
    PersonLock::Take(m_db, AcctCode(m_code), {empNo});
    // Written before isLatest is asked, because the new date decides: a March record moved to June
    // passes one from April, and its values then go to the person. The old salary and pay type
    // stay as recorded.
    m_db.exec(u"update %1 set NewPayType=?, NewSalary=?, reason=?, approved=?, ChangeDate=? where issue=?"_s.arg(kPayChangeTable),
              {change.payType, change.salary.toString(2), change.reason, change.approved,
               Dialect::dateToDb(m_db.kind(), change.date), issue});
    if (isLatest(issue)) {
        // When the person has no live row any more, the record is still corrected and only the
        // person's update is skipped.
        if (const std::optional<LivePerson> p = livePerson(m_db, m_personTable, empNo))
            m_db.exec(u"update %1 set salary=?, paytype=? where issue=?"_s.arg(m_personTable),
                      {change.salary.toString(2), change.payType, p->issue});
    }
    tx.commit();
}

}  // namespace Payroll
