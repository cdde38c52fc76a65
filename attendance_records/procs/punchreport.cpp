// Procedures of the punch report.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_records/punchreport.h"
#include "core/accounttables.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/daynumber.h"

namespace {

// exec At_QryGather_web :filename,:emp_no,:fd,:td,:myfile
// fd and td are dates or day numbers (kernel/daynumber.h).
// Appends to the report table :myfile one row per day from fd to td on
// which the person has live punches: the person, the card, the day's punch
// times "HH:MM" joined by blanks (gathers), the day and its weekday text
// (att_week, 星期一..星期日). A person without punches appends nothing.
void qryGatherWeb(ProcContext &ctx)
{
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString empNo = ctx.text(1).trimmed();
    const QDate from = DayOfValue(ctx.arg(2));
    const QDate to = DayOfValue(ctx.arg(3));
    if (!from.isValid() || !to.isValid())
        throw DbError(QStringLiteral("日期错误: %1 - %2").arg(ctx.text(2), ctx.text(3)));
    const QString table = ctx.text(4).trimmed();
    if (!PunchReport::IsReportTableName(table))
        throw DbError(QStringLiteral("报表临时表名称错误: %1").arg(table));
    if (empNo.isEmpty() || from > to)
        return;
    PunchReport::AppendDayLines(ctx.db(), table, PunchReport::PersonDayLines(ctx.db(), code, empNo, from, to));
}

}  // namespace

namespace Procs {

void registerPunchReportProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_QryGather_web"), 5, qryGatherWeb);
}

}  // namespace Procs
