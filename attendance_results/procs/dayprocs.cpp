// Procedures of the daily results.

#include "attendance_results/calcrange.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/procs/attendanceresultsprocs.h"
#include "database/dberror.h"
#include "database/procedures.h"

namespace {

// exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy
// :fdate is a day number or a date; an unreadable one is an error, a day
// outside the term or a person without a live row changes nothing.
void execCalAtt(ProcContext &ctx)
{
    const QDate day = Attendance::CallDay(ctx.arg(1));
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(ctx.text(1)));
    Attendance::RecomputePersonDay(ctx.db(), ctx.text(0), day, ctx.text(2), ctx.arg(3).toBool());
}

// exec At_CalAttPersons :filename,:fd,:td,:emp_nos,:usefuzzy
// The days fd..td of the listed persons (a list of emp_no, or their numbers
// joined by ","), as At_ExecCalAtt computes each: the recompute after a
// schedule changed for many persons at once. Runs inside the caller's
// transaction.
void calcAttPersons(ProcContext &ctx)
{
    const QDate from = Attendance::CallDay(ctx.arg(1));
    const QDate to = Attendance::CallDay(ctx.arg(2));
    if (!from.isValid() || !to.isValid())
        throw DbError(QStringLiteral("日期错误: %1 - %2").arg(ctx.text(1), ctx.text(2)));
    const QVariant persons = ctx.arg(3);
    QStringList empNos = persons.typeId() == QMetaType::QStringList
                             ? persons.toStringList()
                             : persons.toString().split(u',', Qt::SkipEmptyParts);
    for (QString &e : empNos)
        e = e.trimmed();
    empNos.removeAll(QString());
    if (empNos.isEmpty() || from > to)
        return;
    Attendance::CalcAttendanceRange(ctx.db(), ctx.text(0), empNos, from, to, ctx.arg(4).toBool());
}

// exec At_EditCellTeam :filename,:team_no,:tday,:emp_no
void editCellTeam(ProcContext &ctx)
{
    Attendance::WriteScheduleCell(ctx.db(), ctx.text(0), ctx.text(1), ctx.text(2), ctx.text(3));
}

}  // namespace

namespace Procs {

void registerDayProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ExecCalAtt"), 4, execCalAtt);
    r.add(QStringLiteral("At_EditCellTeam"), 4, editCellTeam);
    r.add(QStringLiteral("At_CalAttPersons"), 5, calcAttPersons);
}

}  // namespace Procs
