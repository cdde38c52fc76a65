// The dormitories' procedures.

#include "core/dormstays.h"
#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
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
// The move takes place on the day it is recorded (the server's day).
void bedMove(ProcContext &ctx)
{
    Database &db = ctx.db();
    DormMoves::exchange(db, AccountTables::checked(ctx.text(0)), bedAt(ctx, 1), bedAt(ctx, 5), DormStays::today(db));
}

}  // namespace

namespace Procs {

void registerDormProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_BedMove"), 9, bedMove);
}

}  // namespace Procs
