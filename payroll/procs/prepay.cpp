// The balances of the advances: the running balance of a person's movements
// and the amount the person still owes at an account's end, which pay
// formulas read as [借支余额]. Each runs in the unit of work the procedures
// component gives it.

#include "payroll/procs/payrollprocs.h"

#include "core/accounts.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/accountcode.h"
#include "payroll/prepaystore.h"

using namespace Qt::StringLiterals;

namespace {

AcctCode accountOf(const QString &filename)
{
    const AcctCode code(filename.trimmed());
    if (!code.isValid())
        throw DbError(u"帐套代码不正确: %1"_s.arg(filename));
    return code;
}

// exec At_CalBalofPrePay :filename,:emp_no
// bal of each live row of the person, all months and books, in date order
// (then the order of recording): the running sum of in - out.
void calcBalance(ProcContext &ctx)
{
    accountOf(ctx.text(0));
    Payroll::PrePayBalances::recalcRunning(ctx.db(), ctx.text(1).trimmed());
}

// exec At_TotalPrePay :filename,:emp_no
// PrePayBalance of the person's live row in the account's person table: the
// advances less the repayments dated up to the account's last day, recorded
// in any account or book.
void totalBalance(ProcContext &ctx)
{
    const AcctCode code = accountOf(ctx.text(0));
    Payroll::PrePayBalances::writeOwed(ctx.db(), code, ctx.text(1).trimmed());
}

}  // namespace

namespace Procs {

void registerPrePayProcedures(ProcedureRegistry &r)
{
    r.add(u"At_CalBalofPrePay"_s, 2, calcBalance);
    r.add(u"At_TotalPrePay"_s, 2, totalBalance);
}

}  // namespace Procs
