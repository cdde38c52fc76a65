// Procedures of the punches.

#include "attendance_records/calendarpunchstore.h"
#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_records/punchrows.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/daynumber.h"

#include <QDateTime>

namespace {

// execute At_QianKa :filename,:emp_no,:att_date,:att_time,:attdatetime,
//                   :incept_time,:qk_no,:reason,:item_no,:qk,:autoqk
// Stores one sign-card punch of the person. :att_date is a day number or a
// date; :attdatetime may be left empty (then day + time); :qk is the calqk
// text. :autoqk marks a punch the calendar generator drew (column autoqk),
// which a later run of the generator may replace. Recomputes nothing: the
// callers recompute the days they touched.
void qianKa(ProcContext &ctx)
{
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QDate day = DayOfValue(ctx.arg(2));
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(ctx.text(2)));
    PunchRows::SignCardRow row;
    row.empNo = ctx.text(1).trimmed();
    row.day = day;
    row.time = ctx.text(3).trimmed();
    row.at = Dialect::dateTimeFromDb(ctx.arg(4));
    row.inceptTime = Dialect::dateTimeFromDb(ctx.arg(5));
    if (!row.inceptTime.isValid())
        row.inceptTime = QDateTime::currentDateTime();
    row.qkNo = ctx.text(6).trimmed();
    row.reason = ctx.text(7).trimmed();
    row.itemNo = ctx.integer(8);
    row.calqk = ctx.text(9).trimmed();
    row.generated = ctx.arg(10).toBool();
    // the person's lock, held already where a caller locked its batch
    PersonLock::Take(ctx.db(), code, {row.empNo});
    PunchRows::InsertSignCard(ctx.db(), code, row);
}

// exec At_CalendarGatherGenLateEarly :tmptable, :emp_no, :att_date, :GoDn
// Records slot :GoDn (1 .. 6: go1, dn1, go2, dn2, go3, dn3) the generator
// drew for the person-day in its log, a temporary table of the connection
// whose name must be a log name: one row per person-day, the slot's Have
// flag set.
void logGeneratedSlot(ProcContext &ctx)
{
    const QDate day = DayOfValue(ctx.arg(2));
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(ctx.text(2)));
    GenerationLog::Record(ctx.db(), ctx.text(0).trimmed(), ctx.text(1), day, ctx.integer(3));
}

}  // namespace

namespace Procs {

void registerPunchProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_QianKa"), 11, qianKa);
    r.add(QStringLiteral("At_CalendarGatherGenLateEarly"), 4, logGeneratedSlot);
}

}  // namespace Procs
