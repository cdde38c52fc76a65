#include "personnel/reinstatement.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/dormstays.h"
#include "core/liveholders.h"
#include "core/loginstate.h"
#include "core/numberholders.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/yesno.h"
#include "personnel/payeeline.h"
#include "personnel/personrecord.h"
#include "personnel/stintrecord.h"

#include <QSqlQuery>

namespace ResignedPersons {

SqlPart listQuery()
{
    const SqlPart resigned = PersonScope::condition(PersonScope::State::Resigned);
    return {QStringLiteral("select * from %1 where %2 order by emp_no, issue").arg(PersonRecord::tableName(), resigned.sql),
            resigned.params};
}

QStringList listKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

QList<GridColumn> columns()
{
    const auto col = ReadOnlyColumn;
    return {col("EMP_NO", 10, "员工工号"),   col("EMP_NAME", 10, "员工姓名"), col("DEPT_NO", 8, "部门编号"),
            col("DEPTMENT", 12, "部门名称"), col("SEX", 4, "性别"),       col("BIRTH", 10, "出生日期"),
            col("CARD_NO", 10, "卡号"),      col("rz_date", 10, "入职日期"), col("GZ_NAME", 8, "工种"),
            col("ZW_NAME", 8, "职务"),       col("cz_Date", 10, "离职日期"), col("ResignType", 8, "离职类型"),
            col("reason", 16, "离职原因")};
}

}  // namespace ResignedPersons

namespace Reinstatement {

Department splitDepartment(const QString &nodeText)
{
    const QString t = nodeText.trimmed();
    const int blank = t.indexOf(u' ');
    if (blank < 0)
        return {t, QString()};
    return {t.left(blank), t.mid(blank + 1).trimmed()};
}

bool isAllDepartments(const QString &nodeText)
{
    return nodeText.trimmed() == QStringLiteral("所有部门");
}

QString refusalText(Refusal r)
{
    switch (r) {
    case Refusal::EmptyNumber:
        return QStringLiteral("工号不能为空!");
    case Refusal::NumberTaken:
        return QStringLiteral("工号已经存在!");
    case Refusal::NumberHeldThisMonth:
        return QStringLiteral("工号本月属于另一个人员!");
    case Refusal::FingerNoTaken:
        return QStringLiteral("考勤登记号已经存在!");
    case Refusal::CardTaken:
        return QStringLiteral("卡号已经存在!");
    case Refusal::NumberBreaksLine:
        return QStringLiteral("工号不能含有换行符、制表符等控制字符!");
    case Refusal::NameBreaksLine:
        return QStringLiteral("姓名不能含有换行符、制表符等控制字符!");
    case Refusal::NumberHoldsSeparator:
        return QStringLiteral("工号含有代发银行的分隔符，不能保存!");
    case Refusal::NameHoldsSeparator:
        return QStringLiteral("姓名含有代发银行的分隔符，不能保存!");
    case Refusal::None:
        break;
    }
    return {};
}

namespace {

// The attendance number the row keeps when it comes back.
QString fingerNoOf(Database &db, qint64 issue)
{
    return db.scalar(QStringLiteral("select finger_no from %1 where issue=?").arg(PersonRecord::tableName()), {issue})
        .toString()
        .trimmed();
}

// The returning person's number and name as the bank file would write
// them, with the pay style and bank that choose its separator.
QVariantMap payeeRow(Database &db, const Request &r)
{
    QVariantMap row{{QStringLiteral("emp_no"), r.empNo.trimmed()}, {QStringLiteral("emp_name"), r.empName}};
    QSqlQuery q = db.query(
        QStringLiteral("select paystyle, bank from %1 where issue=?").arg(PersonRecord::tableName()), {r.issue});
    if (nextRow(q)) {
        row.insert(QStringLiteral("paystyle"), q.value(0));
        row.insert(QStringLiteral("bank"), q.value(1));
    }
    return row;
}

}  // namespace

QString refusalText(Database &db, const Request &r, Refusal refused)
{
    if (refused == Refusal::NumberHoldsSeparator || refused == Refusal::NameHoldsSeparator)
        if (const QString text = PayeeLine::refusal(db, payeeRow(db, r)); !text.isEmpty())
            return text;
    if (refused == Refusal::NumberHeldThisMonth)
        if (const QString text = NumberHolders::refusal(db, AccountTables::current(), r.empNo, r.issue); !text.isEmpty())
            return text;
    return refusalText(refused);
}

Refusal check(Database &db, const Request &r)
{
    using LiveHolders::Value;
    const QString table = PersonRecord::tableName();
    const QString empNo = r.empNo.trimmed();
    if (empNo.isEmpty())
        return Refusal::EmptyNumber;
    // both are fields of the bank file's line
    QString column;
    if (!PersonRecord::lineTextProblem({{QStringLiteral("emp_no"), empNo}, {QStringLiteral("emp_name"), r.empName}},
                                       &column)
             .isEmpty())
        return column == QStringLiteral("emp_no") ? Refusal::NumberBreaksLine : Refusal::NameBreaksLine;
    if (!PayeeLine::refusal(db, payeeRow(db, r), &column).isEmpty())
        return column == QStringLiteral("emp_no") ? Refusal::NumberHoldsSeparator : Refusal::NameHoldsSeparator;
    // every live person, hidden ones included
    if (!LiveHolders::find(db, table, Value::EmpNo, empNo).isEmpty())
        return Refusal::NumberTaken;
    // a leaver of the month holding it, the returning row's own number too
    // (given to another who has left since): their days would be mixed
    if (!NumberHolders::inTerm(db, AccountTables::current(), empNo, r.issue).isEmpty())
        return Refusal::NumberHeldThisMonth;
    if (!LiveHolders::find(db, table, Value::FingerNo, fingerNoOf(db, r.issue)).isEmpty())
        return Refusal::FingerNoTaken;
    // any live holder, one left out of attendance (不计考勤) too: the punch
    // lookup reads every live person, and a card two persons hold finds
    // nobody, so the returning worker's punches would be lost
    if (!LiveHolders::find(db, table, Value::Card, r.cardNo).isEmpty())
        return Refusal::CardTaken;
    return Refusal::None;
}

void reinstate(Database &db, const Request &r)
{
    const QString table = PersonRecord::tableName();
    Transaction tx(db);
    QSqlQuery q = db.query(QStringLiteral("select emp_no, cz from %1 where issue=?").arg(table), {r.issue});
    if (!nextRow(q))
        throw DbError(QStringLiteral("人员不存在!"));
    if (!q.value(1).toBool())
        throw DbError(QStringLiteral("该员工已经复职!"));
    const QString oldNo = q.value(0).toString().trimmed();
    // checked again here under the values' locks: another workstation may
    // have given the number, the attendance number or the card since, and
    // one giving them now waits until this one has committed
    LiveHolders::lock(db, LiveHolders::Value::EmpNo, r.empNo);
    LiveHolders::lock(db, LiveHolders::Value::FingerNo, fingerNoOf(db, r.issue));
    LiveHolders::lock(db, LiveHolders::Value::Card, r.cardNo);
    if (const Refusal refused = check(db, r); refused != Refusal::None)
        throw DbError(refusalText(db, r, refused));

    // back at work, but in no bed: a stay left open by an older resignation
    // ends on its day, and the bed may have gone to someone else meanwhile
    DormStays(db, AccountTables::current()).endStayOfResigned(r.issue, r.hireDate);

    const QString empNo = r.empNo.trimmed();
    const QString empName = r.empName.trimmed();
    const QString card = r.cardNo.trimmed();
    // The approvals belonged to the last application: a new one needs its own.
    db.exec(QStringLiteral("update %1 set sqlz=?, emp_no=?, emp_name=?, dept_no=?, deptment=?, zw_name=?, "
                           "gz_name=?, card_no=?, reason=?, raw_Approved=?, prepay_Approved=? where issue=?")
                .arg(table),
            {YesNo::no(), empNo, empName, r.department.code, r.department.name, r.position.trimmed(),
             r.jobKind.trimmed(), card, QStringLiteral(""), YesNo::no(), YesNo::no(), r.issue});
    // back at work from the hire day: a new stint, the earlier ones kept
    StintRecord::reinstate(db, AccountTables::current(), r.issue, r.hireDate);
    // back under another number: the rows the old number keeps are an
    // earlier leaver's of it, whose lock (the number's last resigned row
    // now) is held before the returning rows are told apart from them
    if (oldNo != empNo)
        PersonLock::TakeResigned(db, AccountTables::current(), {oldNo});
    executeProcedure(db,
                     QStringLiteral("execute At_ReverseResign :filename,:newemp_no,:newemp_name,:newdept_no,"
                                    ":newdeptment,:newcard_no,:oldemp_no"),
                     {AccountCode, empNo, empName, r.department.code, r.department.name, card, oldNo});
    // the term's days are the person's again from the hire day on, and the
    // days between the two stints nobody's work
    const AcctCode code = AccountTables::current();
    ChangedDays::Recompute(db, code, ChangedDays::WholeTerm(db, code, {empNo}), ReadUseFuzzySetting(db),
                           ChangedDays::Books::Both);
    tx.commit();
    TableChanges::announceAfterCommit(db, {table});
}

}  // namespace Reinstatement
