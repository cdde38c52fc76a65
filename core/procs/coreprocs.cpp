/*
 * Passes one registry to each group's registrar, so a single call registers them all.
 */
#include "core/procs/coreprocs.h"

namespace Procs {

void registerCoreProcedures(ProcedureRegistry &r)
{
    registerAccountProcedures(r);
    registerPinyinProcedures(r);
    registerSysInitProcedures(r);
}

}  // namespace Procs
