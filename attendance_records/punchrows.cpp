#include "attendance_records/punchrows.h"

#include "attendance_records/signcards.h"
#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/clocktime.h"

#include <QSqlQuery>
#include <QTime>

namespace PunchRows {

namespace {

QString textOf(const QSqlQuery &q, int i)
{
    return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed();
}

}  // namespace

std::optional<PersonColumns> ReadPerson(Database &db, const AcctCode &code, const QString &empNo)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    QSqlQuery q = db.query(
        QStringLiteral("select emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no from %1 where emp_no=?").arg(table),
        {empNo.trimmed()});
    if (!q.next())
        return std::nullopt;
    return PersonColumns{textOf(q, 0), textOf(q, 1), textOf(q, 2), textOf(q, 3), textOf(q, 4), textOf(q, 5)};
}

qint64 InsertSignCard(Database &db, const AcctCode &code, const SignCardRow &row)
{
    if (!row.day.isValid())
        throw DbError(QStringLiteral("日期错误"));
    if (!SignCards::IsClockTime(row.time))
        throw DbError(QStringLiteral("时间格式不正确: ") + row.time);
    const std::optional<PersonColumns> person = ReadPerson(db, code, row.empNo);
    if (!person)
        throw DbError(QStringLiteral("人员不存在: ") + row.empNo.trimmed());
    const QString time = row.time.trimmed();
    const QDateTime at =
        row.at.isValid() ? row.at : QDateTime(row.day, QTime::fromString(time, QStringLiteral("HH:mm")));
    const DbKind kind = db.kind();
    const QString table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
    return db.insertReturningKey(
        QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no,attdatetime,att_date,"
                       "att_time,att_timem,mac_no,flag,qk_no,reason,item_no,calqk,incept_time,lhide,cz) "
                       "values (?,?,?,?,?,?,?,?,?,?,0,1,?,?,?,?,?,0,0)")
            .arg(table),
        {person->empNo, person->empName, person->deptNo, person->deptment, person->fingerNo, person->cardNo,
         Dialect::dateTimeToDb(kind, at), Dialect::dateToDb(kind, row.day), time, TimeToMinutes(time),
         row.qkNo.isNull() ? QVariant() : QVariant(row.qkNo), row.reason, row.itemNo, row.calqk,
         Dialect::dateTimeToDb(kind, row.inceptTime)},
        QStringLiteral("issue"));
}

}  // namespace PunchRows
