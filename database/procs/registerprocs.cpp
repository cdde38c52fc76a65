#include "registerprocs.h"

namespace Procs {

void registerAll(ProcedureRegistry &r)
{
    registerAccountProcedures(r);
    registerPinyinProcedures(r);
}

}  // namespace Procs
