#include "payroll/procs/payrollprocs.h"

#include "database/procedures.h"

namespace Procs {

void registerPayrollProcedures(ProcedureRegistry &r)
{
    // each area of the payroll adds its procedures here as it lands
    registerPayItemProcedures(r);
    registerPayRunProcedures(r);
    registerPrePayProcedures(r);
    registerPieceWageProcedures(r);
}

}  // namespace Procs
