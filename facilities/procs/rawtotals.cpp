// The warehouse's report procedures: the month report and the issue totals
// of each variant.

#include "database/dberror.h"
#include "database/procedures.h"
#include "facilities/procs/facilitiesprocs.h"
#include "facilities/rawtotals.h"
#include "kernel/daynumber.h"

namespace {

// Reads argument i as a day. Text that gives no valid date raises a DbError quoting it, and since
// arguments are evaluated before the call, no report is started with a bad day.
QDate dayArg(const ProcContext &ctx, int i)
{
    const QDate d = DayOfValue(ctx.arg(i));
    if (!d.isValid())
        throw DbError(QStringLiteral("日期错误: %1").arg(ctx.text(i)));
    return d;
}

// execute Sp_totalraw :fd,:td
std::function<void(ProcContext &)> monthReport(WarehouseVariant v)
{
    // The variant is captured by value, because the returned function runs after this one's
    // parameter is gone.
    return [v](ProcContext &ctx) { RawTotals::writeMonthReport(ctx.db(), v, dayArg(ctx, 0), dayArg(ctx, 1)); };
}

// execute Sp_totalMonraw :myfile,:fd,:td
std::function<void(ProcContext &)> issueTotals(WarehouseVariant v)
{
    return [v](ProcContext &ctx) {
        // Argument 0 is the :myfile text, so the days sit at 1 and 2 here, not at 0 and 1.
        RawTotals::writeIssueTotals(ctx.db(), v, ctx.text(0), dayArg(ctx, 1), dayArg(ctx, 2));
    };
}

}  // namespace

namespace Procs {

void registerRawTotalsProcedures(ProcedureRegistry &r)
{
    for (const WarehouseVariant v : {WarehouseVariant::Goods, WarehouseVariant::Materials}) {
        r.add(Warehouse::procedure(WarehouseProcedure::MonthReport, v), 2, monthReport(v));
        r.add(Warehouse::procedure(WarehouseProcedure::MonthIssues, v), 3, issueTotals(v));
    }
}

}  // namespace Procs
