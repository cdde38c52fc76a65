// The canteen's procedure.

#include "database/procedures.h"
#include "facilities/canteen.h"
#include "facilities/procs/facilitiesprocs.h"
#include "kernel/daynumber.h"

namespace {

// execute St_CalSt :filename,:fd,:td,:emp_no
void calSt(ProcContext &ctx)
{
    // The person comes last in the call but first in compute(), followed by the first and last day
    // of the range.
    CanteenCharges(ctx.db(), ctx.text(0)).compute(ctx.text(3), DayOfValue(ctx.arg(1)), DayOfValue(ctx.arg(2)));
}

}  // namespace

namespace Procs {

void registerCanteenProcedures(ProcedureRegistry &r)
{
    // The count of 4 covers indexes 0 to 3.
    r.add(QStringLiteral("St_CalSt"), 4, calSt);
}

}  // namespace Procs
