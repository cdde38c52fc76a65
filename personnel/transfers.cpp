/*
 * Moves live persons to another department and takes such moves back, keeping the account's person
 * table, the record in personchange and the tables behind At_UpdateOthers in step. Building a
 * Store derives the person table from the account code and creates personchange when it is absent,
 * so the other methods can rely on both. transfer takes its locks first, then asks refusal, then
 * writes person by person; revoke reads a record and puts its old values back. Each of the two
 * works in one transaction and announces the changed tables only after the commit.
 */
#include "personnel/transfers.h"

#include "core/accounttables.h"
#include "core/liveholders.h"
#include "core/numberholders.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "personnel/payeeline.h"
#include "personnel/personrecord.h"

#include <QSet>
#include <QSqlQuery>

namespace Transfers {

namespace {

// The values are given as a plain list, so transfer and revoke must pass all nine in exactly this
// order; two swapped strings would go through unnoticed.
const QString kUpdateOthers = QStringLiteral(
    "execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,:newdeptment,:newcard_no,:oldemp_no,"
    ":uncalatt,:cz");

// Null and blank columns both come out as an empty string, so callers need no separate null case.
QString trimmed(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// When this returns false, code and name keep whatever the caller had in them, so the result must
// be looked at before they are used.
bool splitDepartment(const QString &text, QString &code, QString &name)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("所有部门"))
        return false;
    // Only the first blank divides: "A01 Sales East" gives code "A01" and name "Sales East". A
    // text with no blank, such as "A01", is all code and leaves the name empty.
    const qsizetype blank = t.indexOf(u' ');
    code = blank < 0 ? t : t.left(blank);
    name = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    return true;
}

// Takes the first column of each row in the order the query sorts them. Empty names are not
// dropped, so the list has one entry per row.
static QStringList codeNames(Database &db, const QString &sql)
{
    QSqlQuery q = db.query(sql);
    QStringList out;
    while (nextRow(q))
        out << trimmed(q.value(0));
    return out;
}

QStringList positions(Database &db)
{
    return codeNames(db, QStringLiteral("select zw_name from zwcode order by fcode"));
}

QStringList jobKinds(Database &db)
{
    return codeNames(db, QStringLiteral("select gz_name from gzcode order by fcode"));
}

// The field names have to match the columns that the "select *" of listQuery delivers. The last
// value is the group heading; an empty one leaves the column outside both groups.
QList<GridColumn> listColumns()
{
    const QString before = QStringLiteral("调动前"), after = QStringLiteral("调动后");
    return {{QStringLiteral("emp_no"), 10, QStringLiteral("员工工号"), true, QString()},
            {QStringLiteral("emp_name"), 10, QStringLiteral("员工姓名"), true, QString()},
            {QStringLiteral("OldDeptment"), 12, QStringLiteral("原部门"), true, before},
            {QStringLiteral("OldZw_name"), 10, QStringLiteral("原职务"), true, before},
            {QStringLiteral("OldGz_name"), 10, QStringLiteral("原工种"), true, before},
            {QStringLiteral("OldEmp_no"), 10, QStringLiteral("原工号"), true, before},
            {QStringLiteral("NewDeptment"), 12, QStringLiteral("新部门"), true, after},
            {QStringLiteral("NewZw_name"), 10, QStringLiteral("新职务"), true, after},
            {QStringLiteral("NewGz_name"), 10, QStringLiteral("新工种"), true, after},
            {QStringLiteral("NewEmp_no"), 10, QStringLiteral("新工号"), true, after},
            {QStringLiteral("ChangeDate"), 12, QStringLiteral("调动日期"), true, QString()},
            {QStringLiteral("issue"), 8, QStringLiteral("电脑号"), true, QString()}};
}

// m_personTable is built from m_code, and members are initialised in the order the class declares
// them, so m_code must stay declared before m_personTable.
Store::Store(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code))
{
    ensureTable();
}

void Store::ensureTable()
{
    // a database installed before transfers were kept gets the table now
    if (m_db.tableExists(table()))
        return;
    // The table is created from its schema definition; when there is none, the exception leaves
    // the constructor and no Store comes into being.
    const TableDef *def = Schema::findByActualName(table());
    if (!def)
        throw DbError(QStringLiteral("数据表不存在: %1").arg(table()));
    SchemaOps::createTable(m_db, *def, table());
}

SqlPart Store::listQuery() const
{
    // acctcode is matched against the same table suffix that transfer stores with each record, so
    // the two must go on using tableSuffix() alike.
    return {QStringLiteral("select * from personchange where (cz=0) and (acctcode=?) order by issue"),
            {m_code.tableSuffix()}};
}

// The first problem found is the answer. The plain checks of the request come before those that
// query the database, and the later ones build on the earlier: they assume a non-empty new number
// and exactly one person.
QString Store::refusal(const Request &r)
{
    if (r.empNos.isEmpty())
        return QStringLiteral("请选择人员!");
    if (r.deptNo.trimmed().isEmpty())
        return QStringLiteral("你不可以选择所有部门!");
    // With the old number kept, none of the number checks below apply, and newEmpNo may hold
    // anything.
    if (r.keepNo)
        return {};
    const QString newNo = r.newEmpNo.trimmed();
    if (newNo.isEmpty())
        return QStringLiteral("新工号不能为空!");
    // the number is a field of the bank file's line
    if (const QString p = PersonRecord::lineTextProblem({{QStringLiteral("emp_no"), newNo}}); !p.isEmpty())
        return QStringLiteral("新") + p + QStringLiteral("!");
    if (r.empNos.size() > 1)
        return QStringLiteral("多个人员不能调为同一个新工号!");
    // Exactly one person is left here: an empty list and a longer one have both been turned away
    // above.
    const QString oldNo = r.empNos.first().trimmed();
    // nor the separator of the bank file that pays the person
    QSqlQuery payee = m_db.query(
        QStringLiteral("select paystyle, bank from %1 where (emp_no=?) and (cz=0)").arg(m_personTable), {oldNo});
    // A person who is not live skips this check; transfer reports him when it reads his row.
    if (nextRow(payee)) {
        // The person's present pay style and bank are joined with the number he is about to get,
        // so the payee check sees the row as it would be after the transfer.
        const QVariantMap row{{QStringLiteral("emp_no"), newNo},
                              {QStringLiteral("paystyle"), payee.value(0)},
                              {QStringLiteral("bank"), payee.value(1)}};
        payee.finish();
        if (const QString p = PayeeLine::refusal(m_db, row); !p.isEmpty())
            return QStringLiteral("新") + p;
    }
    // Typing the person's own number again is allowed. Without the comparison, 1001 changed to
    // 1001 would find the person himself as the holder and be refused.
    if (newNo != oldNo && !LiveHolders::find(m_db, m_personTable, LiveHolders::Value::EmpNo, newNo).isEmpty())
        return QStringLiteral("新工号 %1 已经有人使用!").arg(newNo);
    // nor one a leaver of the month held: one number, one person a month
    if (newNo != oldNo)
        if (const QString held = NumberHolders::refusal(m_db, m_code, newNo); !held.isEmpty())
            return QStringLiteral("新") + held;
    return {};
}

// The order matters: number lock, person locks, refusal, then the writes. Asking refusal before
// the locks would let another workstation change the answer in between.
void Store::transfer(const Request &r)
{
    const QVariant date = Dialect::dateToDb(m_db.kind(), r.date);
    Transaction tx(m_db);
    // the new number checked under its lock: another workstation giving it
    // at the same moment has committed and is seen, or waits for this one
    if (!r.keepNo && r.empNos.size() == 1)
        LiveHolders::lock(m_db, LiveHolders::Value::EmpNo, r.newEmpNo);
    // then the persons, in the order every batch takes them (not the
    // picker's): a run or a batch holding one of them is waited for
    PersonLock::Take(m_db, m_code, r.empNos);
    // Asked here even if the caller has asked before, because only an answer obtained under the
    // locks still holds when the rows are written.
    const QString why = refusal(r);
    if (!why.isEmpty())
        throw DbError(why);
    for (const QString &raw : r.empNos) {
        const QString oldNo = raw.trimmed();
        QSqlQuery q = m_db.query(QStringLiteral("select emp_name, dept_no, deptment, zw_name, gz_name, card_no, uncalatt "
                                                "from %1 where (emp_no=?) and (cz=0)")
                                     .arg(m_personTable),
                                 {oldNo});
        // One person who is no longer live ends the whole batch: the exception leaves before the
        // commit, so the persons already handled in this loop are not moved either.
        if (!nextRow(q))
            throw DbError(QStringLiteral("工号 %1 不是在职人员!").arg(oldNo));
        // Positions follow the select: 0 name, 1 and 2 the old department, 3 position, 4 job kind,
        // 5 card number, 6 uncalatt. The statements below use these indexes, so a column added to
        // the select belongs at the end.
        QStringList v;
        for (int i = 0; i < 7; ++i)
            v << trimmed(q.value(i));
        q.finish();
        const QString name = v[0];
        const QString zw = r.keepZw ? v[3] : r.zwName.trimmed();
        const QString gz = r.keepGz ? v[4] : r.gzName.trimmed();
        const QString newNo = r.keepNo ? oldNo : r.newEmpNo.trimmed();
        // emp_no and newemp_no both receive the new number. revoke finds the person through
        // emp_no, so it must be the number he holds after the transfer; the former one survives
        // only in oldemp_no.
        m_db.exec(QStringLiteral("insert into personchange (acctcode, emp_no, emp_name, oldemp_no, olddept_no, "
                                 "olddeptment, oldzw_name, oldgz_name, newemp_no, newdept_no, newdeptment, newzw_name, "
                                 "newgz_name, changedate, cz) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
                  {m_code.tableSuffix(), newNo, name, oldNo, v[1], v[2], v[3], v[4], newNo, r.deptNo.trimmed(),
                   r.deptment.trimmed(), zw, gz, date});
        // The row is found by the old number and gets the new one in the same statement; with the
        // number kept, the two are equal and emp_no is rewritten unchanged.
        m_db.exec(QStringLiteral("update %1 set dept_no=?, deptment=?, zw_name=?, gz_name=?, emp_no=? "
                                 "where (emp_no=?) and (cz=0)")
                      .arg(m_personTable),
                  {r.deptNo.trimmed(), r.deptment.trimmed(), zw, gz, newNo, oldNo});
        // Card number and uncalatt are passed as read from the person's row, since a transfer
        // changes neither.
        executeProcedure(m_db, kUpdateOthers,
                         {m_code.text(), newNo, name, r.deptNo.trimmed(), r.deptment.trimmed(), v[5], oldNo, v[6], 0});
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable, table()});
}

void Store::revoke(qint64 issue)
{
    Transaction tx(m_db);
    // Filtering on acctcode makes a record of another account look the same as one that does not
    // exist.
    QSqlQuery rec = m_db.query(QStringLiteral("select emp_no, emp_name, olddept_no, olddeptment, oldzw_name, oldgz_name "
                                              "from personchange where (issue=?) and (cz=0) and (acctcode=?)"),
                               {issue, m_code.tableSuffix()});
    if (!nextRow(rec))
        throw DbError(QStringLiteral("调动记录不存在!"));
    QStringList old;
    for (int i = 0; i < 6; ++i)
        old << trimmed(rec.value(i));
    rec.finish();
    const QString no = old[0];
    const QString name = old[1];
    // The record has to be read first because it names the person to lock; his own row is read
    // only once the lock is held.
    PersonLock::Take(m_db, m_code, {no});
    // personchange stores neither the card number nor uncalatt, so the current values come from
    // the person's row.
    QSqlQuery person = m_db.query(
        QStringLiteral("select card_no, uncalatt from %1 where (emp_no=?) and (cz=0)").arg(m_personTable), {no});
    if (!nextRow(person))
        throw DbError(QStringLiteral("工号 %1 不是在职人员,不能撤销调动!").arg(no));
    const QString card = trimmed(person.value(0));
    const QString uncalatt = trimmed(person.value(1));
    person.finish();
    m_db.exec(QStringLiteral("update %1 set dept_no=?, deptment=?, zw_name=?, gz_name=? where (emp_no=?) and (cz=0)")
                  .arg(m_personTable),
              {old[2], old[3], old[4], old[5], no});
    // The same number goes in as both new and old, since revoking changes the department but never
    // the number.
    executeProcedure(m_db, kUpdateOthers, {m_code.text(), no, name, old[2], old[3], card, no, uncalatt, 0});
    m_db.exec(QStringLiteral("delete from personchange where issue=?"), {issue});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable, table()});
}

}  // namespace Transfers
