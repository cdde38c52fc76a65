// Procedures of the registers.
//
//   EXEC At_ChkExistsLeaveJJ :filename,:emp_no,:fromdate,:todate,:issue,:havejj output
//
// :havejj is true when another live absence registration of the person (not
// the row :issue, 0 when adding) shares time with :fromdate..:todate in the
// account :filename; spans that only touch do not.
//
//   exec At_ViewHistLeave :filename,:emp_no   (rows)
//
// the person's leave of the year up to the account :filename, account by
// account (LeaveRecStore::history).
//
//   At_ApplyJb :filename,:emp_no,:date_go3,:go3,:date_dn3,:dn3
//
// stores the person's overtime application of the day, replacing the one
// there was; times that are not "HH:MM", or a clock-out not after the
// clock-in, are refused. The caller recomputes the day.

#include "attendance_records/applyjbstore.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowset.h"

namespace Procs {

namespace {

void checkLeaveOverlap(ProcContext &ctx)
{
    LeaveRecStore store(ctx.db(), ctx.text(0));
    const bool found = store.overlaps(ctx.arg(4).toLongLong(), ctx.text(1), Dialect::dateTimeFromDb(ctx.arg(2)),
                                      Dialect::dateTimeFromDb(ctx.arg(3)));
    ctx.setOutput(QStringLiteral("havejj"), found);
}

void viewHistLeave(ProcContext &ctx)
{
    ctx.setRows(LeaveRecStore(ctx.db(), ctx.text(0)).history(ctx.text(1)));
}

void applyJb(ProcContext &ctx)
{
    ApplyJbStore store(ctx.db(), ctx.text(0));
    try {
        store.store(ctx.text(1), ApplyJbStore::Span{Dialect::dateFromDb(ctx.arg(2)), ctx.text(3),
                                                    Dialect::dateFromDb(ctx.arg(4)), ctx.text(5)});
    } catch (const ApplyJbRefused &e) {
        throw DbError(e.message);
    }
}

}  // namespace

void registerRegisterProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ChkExistsLeaveJJ"), 6, checkLeaveOverlap);
    r.add(QStringLiteral("At_ApplyJb"), 6, applyJb);
    r.add(QStringLiteral("At_ViewHistLeave"), 2, viewHistLeave);
}

}  // namespace Procs
