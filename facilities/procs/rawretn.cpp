// The returnable-goods register's procedure.

#include "database/procedures.h"
#include "facilities/procs/facilitiesprocs.h"
#include "facilities/rawretn.h"

namespace {

// execute SP_AutoInsertToRaw :issue
void autoInsertToRaw(ProcContext &ctx)
{
    RawRetn::makeMovement(ctx.db(), ctx.arg(0).toLongLong());
}

}  // namespace

namespace Procs {

void registerRawRetnProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("SP_AutoInsertToRaw"), 1, autoInsertToRaw);
}

}  // namespace Procs
