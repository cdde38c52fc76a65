// Procedures of the work calendars.

#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowset.h"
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

// EXEC At_GetCalendarTimesOfDays :filename,:emp_nos,:date_from,:date_to
// The planned times of the persons' days from..to (dates; :emp_nos a list
// of emp_nos), one row per person and day, the persons in the order given:
// emp_no, att_date, att_time1..att_time6 as At_GetTimeFromCalendar gives
// them, haveot, and window1..window6, the edge of each time's valid punch
// window in minutes of the day (null where the day has no such time).
void getCalendarTimesOfDays(ProcContext &ctx)
{
    const QDate from = ctx.arg(2).toDate(), to = ctx.arg(3).toDate();
    if (!from.isValid() || !to.isValid())
        throw DbError(QStringLiteral("日期错误"));
    QStringList columns{QStringLiteral("emp_no"), QStringLiteral("att_date")};
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("att_time%1").arg(i);
    columns << QStringLiteral("haveot");
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("window%1").arg(i);
    RowSet rows(columns);
    QStringList persons;
    for (const QString &e : ctx.arg(1).toStringList()) {
        if (!e.trimmed().isEmpty() && !persons.contains(e.trimmed()))
            persons << e.trimmed();
    }
    const QHash<QString, QList<CalendarDayTimes>> days = CalendarTimesOfDays(ctx.db(), ctx.text(0), persons, from, to);
    for (const QString &empNo : persons) {
        const QList<CalendarDayTimes> mine = days.value(empNo);
        for (int i = 0; i < mine.size(); ++i) {
            const CalendarDayTimes &t = mine[i];
            QVariantList row{empNo, from.addDays(i)};
            for (const QString &time : t.times)
                row << time;
            row << t.haveOvertime;
            for (const std::optional<int> &w : t.windows)
                row << (w ? QVariant(*w) : QVariant());
            rows.addRow(row);
        }
    }
    ctx.setRows(rows);
}

}  // namespace

namespace Procs {

void registerCalendarProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_GetTimeFromCalendar"), 11, getTimeFromCalendar);
    r.add(QStringLiteral("At_GetCalendarTimesOfDays"), 4, getCalendarTimesOfDays);
}

}  // namespace Procs
