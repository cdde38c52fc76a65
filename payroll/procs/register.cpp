#include "payroll/procs/payrollprocs.h"

#include "database/procedures.h"

namespace Procs {

void registerPayrollProcedures(ProcedureRegistry &)
{
    // each area of the payroll adds its procedures here as it lands
}

}  // namespace Procs
