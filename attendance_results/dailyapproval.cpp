/*
 * Turns a scope of person-days into SQL conditions on the account's attendrec table, and sets the
 * approved flag or deletes rows under them. The writing methods share one order: refuse bad input,
 * open the transaction, lock the persons, write, commit, then announce the table as changed. Where
 * the caller names the persons, the locks come from that list; for a department or the whole
 * company they are read from the rows the condition reaches. The deletes test the flag in the
 * statement itself, so approved rows stay, while countRange only reads and takes no lock.
 */
#include "attendance_results/dailyapproval.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

using namespace DailyApprovals;

namespace {

QStringList personsOf(const QList<ApprovalScope::PersonDay> &days)
{
    QStringList out;
    for (const ApprovalScope::PersonDay &d : days)
        out << d.empNo;
    return out;
}

}  // namespace

DailyApproval::DailyApproval(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // The table name goes into the SQL as text, since a name cannot be bound like a value, so it
    // is built only from the code that has passed the check.
    m_table = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
}

void DailyApproval::checkRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        throw DailyRefused(kRangeRefused);
}

// One entry that is not blank is enough: a blank and "A1" pass together, and the loops that write
// skip the blank one themselves.
void DailyApproval::checkPersons(const QStringList &empNos)
{
    for (const QString &e : empNos)
        if (!e.trimmed().isEmpty())
            return;
    throw DailyRefused(kNoPersons);
}

int DailyApproval::update(const SqlPart &where, bool approved)
{
    // The flag's placeholder stands before those of the condition, so its value has to lead the
    // list.
    QSqlQuery q = m_db.exec(QStringLiteral("update %1 set approved=? where ").arg(m_table) + where.sql,
                            QVariantList{int(approved)} + where.params);
    return q.numRowsAffected();
}

namespace {

// The day rows of a number are a live person's and a leaver's of the month
// alike: both locks, the live ones first, as every batch takes them.
void takePersons(Database &db, const AcctCode &code, const QStringList &empNos)
{
    PersonLock::Take(db, code, empNos);
    PersonLock::TakeResigned(db, code, empNos);
}

}  // namespace

// The persons whose rows the condition reaches, locked before a row is
// written: a run or a clerk's change of one of them is waited for, and no
// two batches wait for each other crosswise.
void DailyApproval::lockPersonsOf(const SqlPart &where)
{
    QStringList persons;
    QSqlQuery q = m_db.query(QStringLiteral("select distinct emp_no from %1 where ").arg(m_table) + where.sql,
                             where.params);
    while (nextRow(q))
        persons << q.value(0).toString();
    // The numbers are collected and the select is closed before the locks are asked for on the
    // same database.
    q.finish();
    takePersons(m_db, m_code, persons);
}

// Every refusal is thrown before the transaction opens, so a refused scope has locked and written
// nothing. The count returned is the sum over the scope's updates.
int DailyApproval::setApproved(const ApprovalScope &scope, bool approved)
{
    using Kind = ApprovalScope::Kind;
    const DbKind kind = m_db.kind();
    // Listed rows carry their own days, so from and to are not asked of them; the range built
    // below goes unused in that case.
    if (scope.kind != Kind::ListRows)
        checkRange(scope.from, scope.to);
    const SqlPart range{QStringLiteral("(fdate between ? and ?)"),
                        {Dialect::dateToDb(kind, scope.from), Dialect::dateToDb(kind, scope.to)}};
    const QString empNo = scope.empNo.trimmed();
    if (scope.kind == Kind::Person && empNo.isEmpty())
        throw DailyRefused(kNoEmpNo);
    // a number nobody has would write nothing and still be told OK
    if (scope.kind == Kind::Person
        && !m_db.hasRows(QStringLiteral("select 1 from %1 where emp_no=?")
                             .arg(AccountTables::sharedTable(QStringLiteral("person"), m_code)),
                         {empNo}))
        throw DailyRefused(kUnknownEmpNo);
    // an empty code would be the prefix of every department
    if (scope.kind == Kind::Department && scope.deptCode.trimmed().isEmpty())
        throw DailyRefused(kNoPersons);
    if (scope.kind == Kind::Picked)
        checkPersons(scope.empNos);
    if (scope.kind == Kind::ListRows && scope.rows.isEmpty())
        throw DailyRefused(kNoRows);

    int written = 0;
    Transaction tx(m_db);
    switch (scope.kind) {
    case Kind::Person:
        takePersons(m_db, m_code, {empNo});
        written = update(SqlPart{QStringLiteral("(emp_no=?) and "), {empNo}} + range, approved);
        break;
    case Kind::Department: {
        // the department and those under it: their codes begin with its code
        const SqlPart prefix = Dialect::prefixTerm(kind, QStringLiteral("dept_no"), scope.deptCode.trimmed());
        const SqlPart where = prefix + SqlPart{QStringLiteral(" and "), {}} + range;
        // Locks and update use the same condition, so the persons locked are those whose rows
        // matched just before the write.
        lockPersonsOf(where);
        written = update(where, approved);
        break;
    }
    case Kind::Company:
        lockPersonsOf(range);
        written = update(range, approved);
        break;
    case Kind::Picked:
        takePersons(m_db, m_code, scope.empNos);
        for (const QString &e : scope.empNos)
            if (!e.trimmed().isEmpty())
                written += update(SqlPart{QStringLiteral("(emp_no=?) and "), {e.trimmed()}} + range, approved);
        break;
    case Kind::ListRows:
        takePersons(m_db, m_code, personsOf(scope.rows));
        // A listed day without a row matches nothing and adds 0.
        for (const ApprovalScope::PersonDay &r : scope.rows)
            written += update({QStringLiteral("(emp_no=?) and (fdate=?)"),
                               {r.empNo.trimmed(), Dialect::dateToDb(kind, r.day)}},
                              approved);
        break;
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return written;
}

DailyApproval::RangeCount DailyApproval::countRange(const QStringList &empNos, const QDate &from, const QDate &to)
{
    // A range that cannot be used gives 0 and 0 here, where deleteRange refuses it.
    RangeCount c;
    if (!from.isValid() || !to.isValid() || from > to)
        return c;
    // The sum over no rows is null, which coalesce turns into 0. A null flag counts as not
    // approved: flags 1, 0 and null give 3 rows and 1 approved.
    const QString sql = QStringLiteral("select count(*), coalesce(sum(case when approved=1 then 1 else 0 end),0) "
                                       "from %1 where (emp_no=?) and (fdate between ? and ?)")
                            .arg(m_table);
    for (const QString &e : empNos) {
        if (e.trimmed().isEmpty())
            continue;
        QSqlQuery q = m_db.query(sql, {e.trimmed(), Dialect::dateToDb(m_db.kind(), from),
                                       Dialect::dateToDb(m_db.kind(), to)});
        if (nextRow(q)) {
            c.rows += q.value(0).toInt();
            c.approved += q.value(1).toInt();
        }
    }
    return c;
}

int DailyApproval::deleteRange(const QStringList &empNos, const QDate &from, const QDate &to)
{
    checkPersons(empNos);
    checkRange(from, to);
    // The flag may be null, and a null fails approved=0, so both are tested.
    const QString sql =
        QStringLiteral("delete from %1 where (emp_no=?) and (fdate between ? and ?) and (approved=0 or approved is null)")
            .arg(m_table);
    int deleted = 0;
    Transaction tx(m_db);
    takePersons(m_db, m_code, empNos);
    for (const QString &e : empNos) {
        if (e.trimmed().isEmpty())
            continue;
        // A number listed twice adds nothing the second time, as its unapproved rows are already
        // gone.
        deleted += m_db.exec(sql, {e.trimmed(), Dialect::dateToDb(m_db.kind(), from),
                                   Dialect::dateToDb(m_db.kind(), to)})
                       .numRowsAffected();
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return deleted;
}

DailyApproval::Deleted DailyApproval::deleteDays(const QList<ApprovalScope::PersonDay> &days)
{
    if (days.isEmpty())
        throw DailyRefused(kNoRows);
    Deleted out;
    Transaction tx(m_db);
    takePersons(m_db, m_code, personsOf(days));
    for (const ApprovalScope::PersonDay &d : days) {
        const QVariantList key = {d.empNo.trimmed(), Dialect::dateToDb(m_db.kind(), d.day)};
        const int n = m_db.exec(QStringLiteral("delete from %1 where (emp_no=?) and (fdate=?) and "
                                               "(approved=0 or approved is null)")
                                    .arg(m_table),
                                key)
                          .numRowsAffected();
        out.rows += n;
        // Nothing deleted has two causes, no such row or an approved one; the second look tells
        // them apart. One open, one approved and one missing day give rows 1 and approvedKept 1.
        if (n == 0 && m_db.hasRows(QStringLiteral("select 1 from %1 where (emp_no=?) and (fdate=?) and (approved=1)")
                                       .arg(m_table),
                                   key))
            ++out.approvedKept;
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return out;
}
