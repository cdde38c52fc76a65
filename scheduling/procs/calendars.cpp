// Procedures of the work calendars.

#include "database/dberror.h"
#include "database/procedures.h"
#include "scheduling/calendarstore.h"
#include "scheduling/procs/schedulingprocs.h"

namespace {

int twoDigits(const QString &text, const char *what)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1错误: %2").arg(QString::fromUtf8(what), text));
    return n;
}

// EXEC At_GetTimeFromCalendar :filename,:emp_no,:mon,:day,:att_time1 output,
//   ... :att_time6 output,:haveot output
// The planned times of the person's day in the assigned work calendar; the
// month and day come as two-digit texts ("02", "29").
void getTimeFromCalendar(ProcContext &ctx)
{
    const int month = twoDigits(ctx.text(2), "月份");
    const int day = twoDigits(ctx.text(3), "日期");
    const CalendarDayTimes t = CalendarTimesOfDay(ctx.db(), ctx.text(0), ctx.text(1), month, day);
    for (int i = 0; i < 6; ++i)
        ctx.setOutput(QStringLiteral("att_time%1").arg(i + 1), t.times[i]);
    ctx.setOutput(QStringLiteral("haveot"), t.haveOvertime);
}

}  // namespace

namespace Procs {

void registerCalendarProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_GetTimeFromCalendar"), 11, getTimeFromCalendar);
}

}  // namespace Procs
