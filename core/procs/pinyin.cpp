// Pinyin initials for the column codes the catalogue makes from captions.

#include "core/procs/coreprocs.h"
#include "database/procedures.h"
#include "kernel/pinyin.h"

namespace {

// execute At_Getpy :str,:pystr output
void getPy(ProcContext &ctx)
{
    ctx.setOutput(QStringLiteral("pystr"), Pinyin::initials(ctx.text(0)));
}

}  // namespace

namespace Procs {

void registerPinyinProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_Getpy"), 2, getPy);
}

}  // namespace Procs
