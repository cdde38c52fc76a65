// The procedures behind the pay item operations. Each runs in the unit of
// work the procedures component gives it: a failure changes nothing. A
// refusal of the pay item rules reaches the caller as DbError with its text.

#include "payroll/procs/payrollprocs.h"

#include "database/dberror.h"
#include "database/procedures.h"
#include "payroll/payitemstore.h"
#include "payroll/printfields.h"

namespace {

template <typename Fn>
void withStore(ProcContext &ctx, Fn &&work)
{
    try {
        PayItemStore store(ctx.db(), ctx.text(0).trimmed());
        work(store);
    } catch (const PayItemRefused &r) {
        throw DbError(r.message);
    } catch (const Payroll::FormulaException &e) {
        throw DbError(e.error.text());
    }
}

// execute At_SetFormulaCode :filename,:gzno,:formula,:accname
void setFormulaCode(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) { s.setFormulaCode(ctx.text(1), ctx.text(2), ctx.text(3).trimmed()); });
}

// execute At_UpdatePayItems :filename,:accname,:newgzname
void updatePayItems(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) { s.updatePayItems(ctx.text(1).trimmed(), ctx.text(2).trimmed()); });
}

// exec At_Insert_printgzflds :filename,:accname,:gzname
void insertPrintFields(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) {
        PrintFields::insertItem(ctx.db(), s.accountCode(), ctx.text(1).trimmed(), ctx.text(2).trimmed());
    });
}

// exec At_Update_printgzflds :filename,:accname,:old_gzname,:new_gzname
void updatePrintFields(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) {
        PrintFields::renameItem(ctx.db(), s.accountCode(), ctx.text(1).trimmed(), ctx.text(2).trimmed(),
                                ctx.text(3).trimmed());
    });
}

// exec At_ReIndexPrintGzFlds :filename,:accname,:gzname
void reindexPrintFields(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) {
        PrintFields::removeItem(ctx.db(), s.accountCode(), ctx.text(1).trimmed(), ctx.text(2).trimmed());
    });
}

// exec At_ReIndexGzItems :filename,:fld
void reindexGzItems(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) { s.removeCatalogueRow(ctx.text(1)); });
}

// exec At_ExchangeOrd :fld1,:fld2,:filename
void exchangeOrd(ProcContext &ctx)
{
    try {
        PayItemStore store(ctx.db(), ctx.text(2).trimmed());
        store.exchangeOrder(ctx.text(0), ctx.text(1));
    } catch (const PayItemRefused &r) {
        throw DbError(r.message);
    }
}

// exec At_UpdateNextGzAcc :filename,:nextacc
void updateNextGzAcc(ProcContext &ctx)
{
    withStore(ctx, [&](PayItemStore &s) { s.updateNextAccount(ctx.text(1).trimmed()); });
}

}  // namespace

namespace Procs {

void registerPayItemProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_SetFormulaCode"), 4, setFormulaCode);
    r.add(QStringLiteral("At_UpdatePayItems"), 3, updatePayItems);
    r.add(QStringLiteral("At_Insert_printgzflds"), 3, insertPrintFields);
    r.add(QStringLiteral("At_Update_printgzflds"), 4, updatePrintFields);
    r.add(QStringLiteral("At_ReIndexPrintGzFlds"), 3, reindexPrintFields);
    r.add(QStringLiteral("At_ReIndexGzItems"), 2, reindexGzItems);
    r.add(QStringLiteral("At_ExchangeOrd"), 3, exchangeOrd);
    r.add(QStringLiteral("At_UpdateNextGzAcc"), 2, updateNextGzAcc);
}

}  // namespace Procs
