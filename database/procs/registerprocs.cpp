/*
 * Fills the given registry by calling the register function of each module in turn.
 */
#include "registerprocs.h"

namespace Procs {

void registerAll(ProcedureRegistry &r)
{
    registerAccountProcedures(r);
    registerDepartmentProcedures(r);
    registerShiftProcedures(r);
    registerPinyinProcedures(r);
    registerPersonProcedures(r);
}

}  // namespace Procs
