/*
 * Passes one registry through the register function of each personnel area, so a single call adds
 * all their procedures.
 */
#include "personnel/procs/personnelprocs.h"

namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r)
{
    registerDepartmentProcedures(r);
    registerPersonProcedures(r);
    registerPersonExtraProcedures(r);
    registerRewardProcedures(r);
    registerTrainingProcedures(r);
    registerStatisticsProcedures(r);
    registerAppraisalProcedures(r);
}

}  // namespace Procs
