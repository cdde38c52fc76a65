// The warehouse's procedures, each in the goods form and the materials form
// ("_CL" appended to the name): the variant is fixed by the name called,
// never taken from the caller as a table name.

#include "database/procedures.h"
#include "facilities/procs/facilitiesprocs.h"
#include "facilities/rawbalance.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawmovementstore.h"

namespace {

QString itemNumber(const ProcContext &ctx, int i)
{
    return ctx.text(i).trimmed().toUpper();
}

// execute sp_updaterawbalance :pSt_no
void updateBalance(ProcContext &ctx, WarehouseVariant v)
{
    RawBalance::recompute(ctx.db(), v, itemNumber(ctx, 0));
}

// EXECUTE Sp_CopyLastRawRec :vend_no OUTPUT, ... :admin OUTPUT: the values of
// the latest movement; all null when there is none.
void copyLastMovement(ProcContext &ctx, WarehouseVariant v)
{
    const std::optional<RawMovement> latest = RawMovementStore(ctx.db(), v).latest();
    const RawMovement m = latest.value_or(RawMovement());
    const QList<QPair<QString, QVariant>> outputs{
        {QStringLiteral("vend_no"), m.vend_no},
        {QStringLiteral("st_no"), m.st_no},
        {QStringLiteral("stcode"), m.stcode},
        {QStringLiteral("fdate"), m.fdate},
        {QStringLiteral("fin"), m.fin.toSqlValue()},
        {QStringLiteral("fout"), m.fout.toSqlValue()},
        {QStringLiteral("rem"), m.rem},
        {QStringLiteral("po_no"), m.po_no},
        {QStringLiteral("style"), m.style},
        {QStringLiteral("unit"), m.unit},
        {QStringLiteral("style_no"), m.style_no},
        {QStringLiteral("prefix"), m.prefix},
        {QStringLiteral("fno"), m.fno},
        {QStringLiteral("price"), m.price.toSqlValue()},
        {QStringLiteral("amount"), m.amount.toSqlValue()},
        {QStringLiteral("emp_name"), m.emp_name},
        {QStringLiteral("admin"), m.admin},
    };
    for (const auto &o : outputs)
        ctx.setOutput(o.first, latest ? o.second : QVariant());
}

// execute Sp_ReleaseRaw :issue
void release(ProcContext &ctx, WarehouseVariant v)
{
    RawBalance::release(ctx.db(), v, ctx.arg(0).toLongLong());
}

// execute sp_deleteRawData :st_no (materials: :st_no,:deptment). A material's
// number is unique over its departments, so the number alone names the rows.
void deleteItemData(ProcContext &ctx, WarehouseVariant v)
{
    RawItemStore::deleteItemData(ctx.db(), v, itemNumber(ctx, 0));
}

// execute sp_updateRawData :style_no,:style,:ststyle,:stcode,:unit,:st_no,:oldst_no
void updateItemData(ProcContext &ctx, WarehouseVariant v)
{
    RawItem item;
    item.style_no = ctx.text(0);
    item.style = ctx.text(1);
    item.ststyle = ctx.text(2);
    item.stcode = ctx.text(3);
    item.unit = ctx.text(4);
    item.st_no = ctx.text(5);
    RawItemStore::carryIntoMovements(ctx.db(), v, item, ctx.text(6));
}

// exec At_Raw_CL_BAL: the materials with their balances.
void materialBalances(ProcContext &ctx)
{
    ctx.setRows(RawItemStore::materialBalances(ctx.db()));
}

}  // namespace

namespace Procs {

void registerRawProcedures(ProcedureRegistry &r)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        auto name = [v](WarehouseProcedure p) { return Warehouse::procedure(p, v); };
        r.add(name(WarehouseProcedure::UpdateBalance), 1, [v](ProcContext &ctx) { updateBalance(ctx, v); });
        r.add(name(WarehouseProcedure::CopyLastMovement), 17, [v](ProcContext &ctx) { copyLastMovement(ctx, v); });
        r.add(name(WarehouseProcedure::Release), 1, [v](ProcContext &ctx) { release(ctx, v); });
        r.add(name(WarehouseProcedure::DeleteItemData), v == WarehouseVariant::Materials ? 2 : 1,
              [v](ProcContext &ctx) { deleteItemData(ctx, v); });
        r.add(name(WarehouseProcedure::UpdateItemData), 7, [v](ProcContext &ctx) { updateItemData(ctx, v); });
    }
    r.add(QStringLiteral("At_Raw_CL_BAL"), 0, materialBalances);
}

}  // namespace Procs
