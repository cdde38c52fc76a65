// The rooms' meter readings and the residents' charges.

#include "core/accounttables.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "core/dormrefused.h"
#include "facilities/procs/facilitiesprocs.h"
#include "facilities/waterelecrun.h"
#include "facilities/waterelecstore.h"

namespace {

// exec At_UpdateWaterElecRec :f
void updateWaterElecRec(ProcContext &ctx)
{
    WaterElecStore(ctx.db(), AccountTables::checked(ctx.text(0)).text()).updateRooms();
}

// exec At_CalWaterElect :filename,:emp_no
// The person is named by number: a hidden one is charged too. A code of the
// B books is refused with the run's message.
void calWaterElect(ProcContext &ctx)
{
    WaterElecChargeRun run(ctx.db(), AccountTables::checked(ctx.text(0)).text(), PersonScope::Hidden::Listed);
    try {
        run.persons({ctx.text(1).trimmed()});
    } catch (const DormRefused &e) {
        throw DbError(e.message);
    }
}

}  // namespace

namespace Procs {

void registerWaterElecProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_UpdateWaterElecRec"), 1, updateWaterElecRec);
    r.add(QStringLiteral("At_CalWaterElect"), 2, calWaterElect);
}

}  // namespace Procs
