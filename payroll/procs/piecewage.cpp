// exec At_CalPieceWage :filename,:emp_no
// One person's piece wage of the account: the sum of the person's live
// piece-work amounts into pieceWage (pieceWageK in the B books).

#include "payroll/procs/payrollprocs.h"

#include "database/dberror.h"
#include "database/procedures.h"
#include "payroll/piececodes.h"
#include "payroll/piecewage.h"

using namespace Qt::StringLiterals;

namespace {

void calcPieceWage(ProcContext &ctx)
{
    try {
        Payroll::PieceWageCalc(ctx.db(), ctx.text(0)).persons({ctx.text(1)});
    } catch (const PieceRefused &r) {
        throw DbError(r.message);
    }
}

}  // namespace

namespace Procs {

void registerPieceWageProcedures(ProcedureRegistry &r)
{
    r.add(u"At_CalPieceWage"_s, 2, calcPieceWage);
}

}  // namespace Procs
