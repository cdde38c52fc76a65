// The procedures of the training register: adding a participant to a
// course and keeping the course's pass ratio.

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/procs/personnelprocs.h"
#include "personnel/training.h"

#include <QSqlQuery>

namespace {

QString trainingProcText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// At_PxPerAdd :filename,:emp_no,:px_no
// The person becomes a live participant of the course: a new row copies the
// person's name, department, sex, education, post and trade as filed now
// and the course's name, duration, place and materials. A person who is a
// live participant already keeps that one row unchanged, result included.
// A course the account lacks fails.
void addParticipant(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString courses = AccountTables::bookTable(QStringLiteral("peixun"), code);
    const QString participants = AccountTables::bookTable(QStringLiteral("person_pxn"), code);
    const QString persons = AccountTables::sharedTable(QStringLiteral("person"), code);
    const QString empNo = ctx.text(1).trimmed();
    const qint64 pxNo = ctx.arg(2).toLongLong();

    QSqlQuery course = db.query(
        QStringLiteral("select pxproj, pxlong, pxplace, pxbook from %1 where px_no=?").arg(courses), {pxNo});
    if (!nextRow(course))
        throw DbError(QStringLiteral("培训项目不存在: %1").arg(pxNo));
    const QVariantList courseValues{trainingProcText(course.value(0)), course.value(1).toInt(),
                                    trainingProcText(course.value(2)), trainingProcText(course.value(3))};
    course.finish();

    if (db.hasRows(QStringLiteral("select 1 from %1 where px_no=? and emp_no=? and cz=0").arg(participants),
                   {pxNo, empNo}))
        return;

    QSqlQuery person = db.query(
        QStringLiteral("select emp_name, dept_no, deptment, sex, edu, zw_name, gz_name from %1 "
                       "where emp_no=? and cz=0").arg(persons),
        {empNo});
    QVariantList personValues(7, QString());
    if (nextRow(person))
        for (int i = 0; i < 7; ++i)
            personValues[i] = trainingProcText(person.value(i));
    person.finish();

    db.exec(QStringLiteral("insert into %1 (px_no, emp_no, emp_name, dept_no, deptment, sex, edu, zw_name, gz_name, "
                           "pxproj, pxlong, pxplace, pxbook, pass, cz) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0)")
                .arg(participants),
            QVariantList{pxNo, empNo} + personValues + courseValues);
}

// exec At_SetPxRatio :filename,:px_no
// The course's pass ratio in percent: its live participants whose result is
// 合格 against all its live participants (TrainingRules::passRatio).
void setPassRatio(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString courses = AccountTables::bookTable(QStringLiteral("peixun"), code);
    const QString participants = AccountTables::bookTable(QStringLiteral("person_pxn"), code);
    const qint64 pxNo = ctx.arg(1).toLongLong();

    QSqlQuery q = db.query(QStringLiteral("select count(*), sum(case when trim(pass)=? then 1 else 0 end) "
                                          "from %1 where px_no=? and cz=0")
                               .arg(participants),
                           {TrainingRules::Passed, pxNo});
    nextRow(q);
    const int all = q.value(0).toInt();
    const int passed = q.value(1).toInt();
    q.finish();
    db.exec(QStringLiteral("update %1 set pxratio=? where px_no=?").arg(courses),
            {TrainingRules::passRatio(passed, all).toString(), pxNo});
}

}  // namespace

namespace Procs {

void registerTrainingProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_PxPerAdd"), 3, addParticipant);
    r.add(QStringLiteral("At_SetPxRatio"), 2, setPassRatio);
}

}  // namespace Procs
