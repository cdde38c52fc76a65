/*
 * Reads and stores employees' contracts, and keeps the employee's own row in step with the newest
 * one. newContract only fills a draft for the editor and writes nothing. add and change each open
 * a transaction, take the person's lock, check what is stored now and then hand over to write,
 * which does the saving for both. A Store keeps a reference to the database, which must outlive
 * it, and fixes its two table names when built, so one Store serves one account.
 */
#include "personnel/contracts.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/yesno.h"
#include "personnel/recordrefused.h"

#include <QSqlQuery>

namespace Contracts {

namespace {

// readContract takes these columns by position, from 0 for id to 14 for contok. A column added or
// moved here has to be added or moved there too.
const QString kColumns = QStringLiteral(
    "id,issue,emp_no,emp_name,dept_no,deptment,cz,xh,ContDate,ContStyle,ContYear,ContNO,ContFrom,ContTo,contok");

// Texts are trimmed and the two flags reduced to true or false, so padding in the database does
// not make two readings of one row differ when change compares them.
Contract readContract(const QSqlQuery &q)
{
    Contract c;
    c.id = q.value(0).toLongLong();
    c.issue = q.value(1).toLongLong();
    c.empNo = q.value(2).toString().trimmed();
    c.empName = q.value(3).toString().trimmed();
    c.deptNo = q.value(4).toString().trimmed();
    c.deptment = q.value(5).toString().trimmed();
    c.cz = q.value(6).toInt() != 0;
    c.xh = q.value(7).toInt();
    c.contDate = q.value(8).toString().trimmed();
    c.contStyle = q.value(9).toString().trimmed();
    c.contYear = q.value(10).toString().trimmed();
    c.contNo = q.value(11).toString().trimmed();
    c.contFrom = Dialect::dateFromDb(q.value(12));
    c.contTo = Dialect::dateFromDb(q.value(13));
    c.contok = q.value(14).toInt() != 0;
    return c;
}

// An empty text becomes a null value, so a field left blank is bound as NULL and not as an empty
// string.
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

// newContract takes the first entry as the default type, so the order matters.
QStringList contractStyles() { return {QStringLiteral("劳务合同"), QStringLiteral("保密合同")}; }

// newContract takes the first entry, "1年", as its default.
QStringList contractYears()
{
    QStringList out;
    for (int y = 1; y <= 10; ++y)
        out << QStringLiteral("%1年").arg(y);
    out << QStringLiteral("无固定期限");
    return out;
}

QString kindText(int renewal)
{
    return renewal == 0 ? QStringLiteral("新签") : QStringLiteral("第%1次续签").arg(renewal);
}

// The code is checked before it becomes part of a table name, because the names are pasted into
// the SQL text and cannot be bound as parameters.
Store::Store(Database &db, const QString &accountCode) : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::sharedTable(QStringLiteral("person_con"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QList<Contract> Store::contracts(qint64 issue)
{
    QList<Contract> out;
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where issue=? order by xh,id").arg(kColumns, m_table), {issue});
    while (nextRow(q))
        out << readContract(q);
    return out;
}

std::optional<Contract> Store::contract(qint64 id)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where id=?").arg(kColumns, m_table), {id});
    if (!nextRow(q))
        return std::nullopt;
    return readContract(q);
}

// The person's number, name and department are copied from the person's row as it stands now;
// without such a row there is nothing to copy and DbError is thrown. The id stays 0 until add
// stores the draft.
Contract Store::newContract(qint64 personIssue, int renewal, const QDate &today)
{
    Contract c;
    c.issue = personIssue;
    QSqlQuery p = m_db.query(QStringLiteral("select emp_no,emp_name,dept_no,deptment from %1 where issue=?").arg(m_personTable),
                             {personIssue});
    if (!nextRow(p))
        throw DbError(QStringLiteral("人事档案中没有这个员工: %1").arg(personIssue));
    c.empNo = p.value(0).toString().trimmed();
    c.empName = p.value(1).toString().trimmed();
    c.deptNo = p.value(2).toString().trimmed();
    c.deptment = p.value(3).toString().trimmed();
    p.finish();
    c.contDate = kindText(renewal);
    // Renewal 2 gives xh 2 beside the text "第2次续签"; a new contract, or a number outside 1 to 3,
    // gives xh 0.
    c.xh = renewal >= 1 && renewal <= 3 ? renewal : 0;
    c.contYear = contractYears().first();
    c.contFrom = today;
    c.contTo = today;
    if (renewal == 0) {
        c.contStyle = contractStyles().first();
    } else {
        // a renewal goes on under the contract it renews
        QSqlQuery q = m_db.query(
            QStringLiteral("select ContNO,ContStyle from %1 where issue=? order by id desc limit 1").arg(m_table),
            {personIssue});
        // A person without an earlier contract leaves the number and type of the renewal empty.
        if (nextRow(q)) {
            c.contNo = q.value(0).toString().trimmed();
            c.contStyle = q.value(1).toString().trimmed();
        }
    }
    return c;
}

Contract Store::add(Contract c)
{
    // write inserts only for id 0, so a contract copied from a stored one still becomes a new row.
    c.id = 0;
    Transaction tx(m_db);
    PersonLock::TakeRows(m_db, m_code, {c.issue});
    // Asked after the lock is taken: the person may have been deleted while the editor was open,
    // and the contract would then belong to nobody.
    if (!m_db.hasRows(QStringLiteral("select 1 from %1 where issue=?").arg(m_personTable), {c.issue}))
        throw RecordRefused{RecordRefusal::kPersonDeleted};
    const Contract stored = write(c);
    tx.commit();
    return stored;
}

Contract Store::change(const Contract &read, Contract edited)
{
    edited.id = read.id;
    Transaction tx(m_db);
    // the person's lock before the row is read again: two clerks saving the
    // same contract take turns, and the second finds the first's change
    PersonLock::TakeRows(m_db, m_code, {read.issue});
    const std::optional<Contract> stored = contract(read.id);
    if (!stored)
        throw RecordRefused{RecordRefusal::kDeleted};
    // a later contract settles this one (contok): no change of what the
    // clerk edits
    Contract asRead = read;
    asRead.contok = stored->contok;
    // Compares every field of Contract, so a difference in any of them other than contok refuses
    // the save before anything is written.
    if (*stored != asRead)
        throw RecordRefused{RecordRefusal::kChanged};
    const Contract written = write(edited);
    tx.commit();
    return written;
}

// Must run inside the caller's transaction with the person's lock held: the settling, the search
// for the newest id and the copy to the person's row rely on no other save coming between them.
Contract Store::write(Contract c)
{
    const QVariantList values = {c.issue,
                                 c.empNo,
                                 c.empName,
                                 c.deptNo,
                                 c.deptment,
                                 c.cz ? 1 : 0,
                                 c.xh,
                                 c.contDate,
                                 textOrNull(c.contStyle),
                                 textOrNull(c.contYear),
                                 textOrNull(c.contNo),
                                 Dialect::dateToDb(m_db.kind(), c.contFrom),
                                 Dialect::dateToDb(m_db.kind(), c.contTo)};
    // Neither statement names contok: a corrected contract keeps the mark it has, and the
    // statement below sets it on older ones.
    if (c.id == 0) {
        c.id = m_db.insertReturningKey(
            QStringLiteral("insert into %1 (issue,emp_no,emp_name,dept_no,deptment,cz,xh,ContDate,ContStyle,"
                           "ContYear,ContNO,ContFrom,ContTo) values (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(m_table),
            values, QStringLiteral("id"));
    } else {
        m_db.exec(QStringLiteral("update %1 set issue=?,emp_no=?,emp_name=?,dept_no=?,deptment=?,cz=?,xh=?,"
                                 "ContDate=?,ContStyle=?,ContYear=?,ContNO=?,ContFrom=?,ContTo=? where id=?")
                      .arg(m_table),
                  values + QVariantList{c.id});
    }
    // Age goes by id. With contracts 4, 7 and 9 of one person, saving 7 settles 4 and leaves 9 as
    // it is; the newest id is 9, so the person's row keeps the data of 9. Saving 9 settles 4 and 7
    // and copies 9.
    m_db.exec(QStringLiteral("update %1 set contok=1 where issue=? and id<?").arg(m_table), {c.issue, c.id});
    const qint64 newest =
        m_db.scalar(QStringLiteral("select max(id) from %1 where issue=?").arg(m_table), {c.issue}).toLongLong();
    if (newest == c.id)
        m_db.exec(QStringLiteral("update %1 set ContNO=?,ContStyle=?,ContYear=?,ContFrom=?,ContTo=?,ContDate=?,"
                                 "ContOK=? where issue=?")
                      .arg(m_personTable),
                  {textOrNull(c.contNo), textOrNull(c.contStyle), textOrNull(c.contYear),
                   Dialect::dateToDb(m_db.kind(), c.contFrom), Dialect::dateToDb(m_db.kind(), c.contTo), c.contDate,
                   YesNo::yes(), c.issue});
    TableChanges::announceAfterCommit(m_db, {m_table, m_personTable});
    // Read back so that the caller holds the row as the database has it, contok included, which is
    // what a later change compares with.
    const std::optional<Contract> stored = contract(c.id);
    if (!stored)
        throw DbError(QStringLiteral("合同没有保存: %1").arg(c.id));
    return *stored;
}

void Store::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from %1 where id=?").arg(m_table), {id});
    TableChanges::announceAfterCommit(m_db, {m_table});
}

}  // namespace Contracts
