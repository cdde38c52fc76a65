#include "registerprocs.h"

namespace Procs {

void registerAll(ProcedureRegistry &r)
{
    registerAccountProcedures(r);
}

}  // namespace Procs
