#include "facilities/procs/facilitiesprocs.h"

#include "database/procedures.h"

namespace Procs {

void registerFacilitiesProcedures(ProcedureRegistry &r)
{
    // each area of the facilities adds its procedures here as it lands
    registerDormProcedures(r);
    registerWaterElecProcedures(r);
    registerRawProcedures(r);
    registerRawTotalsProcedures(r);
    registerRawRetnProcedures(r);
    registerCanteenProcedures(r);
}

}  // namespace Procs
