#include "core/procs/coreprocs.h"

namespace Procs {

void registerCoreProcedures(ProcedureRegistry &r)
{
    registerAccountProcedures(r);
    registerPinyinProcedures(r);
}

}  // namespace Procs
