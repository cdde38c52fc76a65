// Procedures of the registers.
//
//   EXEC At_ChkExistsLeaveJJ :filename,:emp_no,:fromdate,:todate,:issue,:havejj output
//
// :havejj is true when another live absence registration of the person (not
// the row :issue, 0 when adding) shares time with :fromdate..:todate in the
// account :filename; spans that only touch do not.

#include "attendance_records/leaverecstore.h"
#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/dialect.h"
#include "database/procedures.h"

namespace Procs {

namespace {

void checkLeaveOverlap(ProcContext &ctx)
{
    LeaveRecStore store(ctx.db(), ctx.text(0));
    const bool found = store.overlaps(ctx.arg(4).toLongLong(), ctx.text(1), Dialect::dateTimeFromDb(ctx.arg(2)),
                                      Dialect::dateTimeFromDb(ctx.arg(3)));
    ctx.setOutput(QStringLiteral("havejj"), found);
}

}  // namespace

void registerRegisterProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ChkExistsLeaveJJ"), 6, checkLeaveOverlap);
}

}  // namespace Procs
