// Procedures of the daily results.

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
}

}  // namespace Procs
