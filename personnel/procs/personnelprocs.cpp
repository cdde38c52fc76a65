#include "personnel/procs/personnelprocs.h"

namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r)
{
    registerDepartmentProcedures(r);
    registerPersonProcedures(r);
    registerPersonExtraProcedures(r);
    registerAppraisalProcedures(r);
}

}  // namespace Procs
