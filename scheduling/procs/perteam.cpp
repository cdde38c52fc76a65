// The procedure of the fuzzy-shift candidates: one person's candidate, and
// with fuzzy matching on, that person's days of the account term computed
// again.

#include "core/dmsys.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "scheduling/perteamstore.h"
#include "scheduling/procs/schedulingprocs.h"
#include "scheduling/schedulerecompute.h"

namespace {

// exec at_appendperteam :filename,:team_no,:team_name,:emp_no,:emp_name,:dept_no,:deptment
// The shift becomes a live candidate of the person with the person values
// given; a pair the person has live already is not added twice (its row
// takes the values given). An unknown shift or an empty number is refused.
void appendPerTeam(ProcContext &ctx)
{
    const PerTeamStore::Person person{ctx.text(3).trimmed(), ctx.text(4).trimmed(), ctx.text(5).trimmed(),
                                      ctx.text(6).trimmed()};
    try {
        PerTeamStore(ctx.db(), ctx.text(0))
            .add(QList<PerTeamStore::Person>{person}, {PerTeamStore::Shift{ctx.text(1), ctx.text(2)}},
                 ReadUseFuzzySetting(ctx.db()));
    } catch (const PerTeamRefused &refused) {
        throw DbError(refused.message);
    }
}

}  // namespace

namespace Procs {

void registerPerTeamProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("at_appendperteam"), 7, appendPerTeam);
}

}  // namespace Procs
