// Procedures of the default shift and the default weekly rest. Each sets one
// person's default and recomputes that person's days of the account term.

#include "core/dmsys.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "scheduling/defaultsstore.h"
#include "scheduling/procs/schedulingprocs.h"
#include "scheduling/schedulerecompute.h"

namespace {

// The store's refusals reach the caller as errors of the procedure.
template <typename Work>
void refusalsAsErrors(Work work)
{
    try {
        work();
    } catch (const DefaultRefused &refused) {
        throw DbError(refused.message);
    }
}

// execute At_AppendTeamDefault :filename,:emp_no,:team_no,:team_name
// The person's default shift; an unknown shift is refused.
void appendTeamDefault(ProcContext &ctx)
{
    refusalsAsErrors([&] {
        DefaultsStore(ctx.db(), ctx.text(0))
            .setShift({ctx.text(1)}, ctx.text(2), ctx.text(3), ReadUseFuzzySetting(ctx.db()));
    });
}

// execute At_AppendRestDefault :filename,:emp_no,:week0,:week1,:week2,:week3,:week4,:week5,:week6
// The person's rest days, Sunday first: "是" rests, anything else works.
void appendRestDefault(ProcContext &ctx)
{
    DefaultsStore::WeekRest rest{};
    for (int d = 0; d < int(rest.size()); ++d)
        rest[d] = DefaultsStore::isRestText(ctx.text(2 + d));
    refusalsAsErrors([&] {
        DefaultsStore(ctx.db(), ctx.text(0)).setRest({ctx.text(1)}, rest, ReadUseFuzzySetting(ctx.db()));
    });
}

}  // namespace

namespace Procs {

void registerDefaultProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_AppendTeamDefault"), 4, appendTeamDefault);
    r.add(QStringLiteral("At_AppendRestDefault"), 9, appendRestDefault);
}

}  // namespace Procs
