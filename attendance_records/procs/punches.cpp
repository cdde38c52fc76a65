// Procedures of the punches.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_records/punchrows.h"
#include "core/accounttables.h"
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
// text. :autoqk (a generated punch) has no column of its own. Recomputes
// nothing: the callers recompute the days they touched.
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
    PunchRows::InsertSignCard(ctx.db(), code, row);
}

}  // namespace

namespace Procs {

void registerPunchProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_QianKa"), 11, qianKa);
}

}  // namespace Procs
