// The dormitories' procedures.

#include "core/accounttables.h"
#include "database/procedures.h"
#include "facilities/dormresidents.h"
#include "facilities/procs/facilitiesprocs.h"

namespace {

BedPlace bedAt(const ProcContext &ctx, int first)
{
    return BedPlace{ctx.text(first).trimmed(), ctx.text(first + 1).trimmed(), ctx.text(first + 2).trimmed(),
                    ctx.text(first + 3).trimmed()};
}

// exec  At_BedMove :filename,:dorm1,:room1,:bed_no1,:bedstyle1,:dorm2,:room2,:bed_no2,:bedstyle2
void bedMove(ProcContext &ctx)
{
    DormMoves::exchange(ctx.db(), AccountTables::checked(ctx.text(0)), bedAt(ctx, 1), bedAt(ctx, 5));
}

}  // namespace

namespace Procs {

void registerDormProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_BedMove"), 9, bedMove);
}

}  // namespace Procs
