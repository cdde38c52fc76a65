#pragma once

// The two stocks of the warehouse: goods (物品) and materials (材料). They keep
// tables and procedures of the same shape, told apart by a suffix of their
// names (none for goods, "_CL" for materials). Callers pick the variant; the
// names are derived here only, so no table name ever comes in as text.

#include <QString>

enum class WarehouseVariant { Goods, Materials };

// The warehouse tables that exist in both variants.
enum class WarehouseTable {
    Movements,        // raw: receipts and issues
    History,          // rawhist: purged movements
    Items,            // rawst: the item master
    Categories,       // rawdept
    Vendors,          // rawvender
    OpeningBalances,  // rawinitbal: balances at the last purge
    MonthReport,      // rawrep
};

// The procedures that exist in both variants.
enum class WarehouseProcedure {
    UpdateBalance,  // sp_updaterawbalance
    CopyLastMovement,  // Sp_CopyLastRawRec
    Release,        // Sp_ReleaseRaw
    MonthReport,    // Sp_totalraw
    MonthIssues,    // Sp_totalMonraw
    DeleteItemData,  // sp_deleteRawData
    UpdateItemData,  // sp_updateRawData
};

namespace Warehouse {

inline constexpr WarehouseVariant kVariants[] = {WarehouseVariant::Goods, WarehouseVariant::Materials};

inline QString suffix(WarehouseVariant v)
{
    return v == WarehouseVariant::Materials ? QStringLiteral("_CL") : QString();
}

inline QString tableBase(WarehouseTable t)
{
    switch (t) {
    case WarehouseTable::Movements:
        return QStringLiteral("raw");
    case WarehouseTable::History:
        return QStringLiteral("rawhist");
    case WarehouseTable::Items:
        return QStringLiteral("rawst");
    case WarehouseTable::Categories:
        return QStringLiteral("rawdept");
    case WarehouseTable::Vendors:
        return QStringLiteral("rawvender");
    case WarehouseTable::OpeningBalances:
        return QStringLiteral("rawinitbal");
    case WarehouseTable::MonthReport:
        return QStringLiteral("rawrep");
    }
    return QString();
}

inline QString table(WarehouseTable t, WarehouseVariant v)
{
    return tableBase(t) + suffix(v);
}

inline QString procedureBase(WarehouseProcedure p)
{
    switch (p) {
    case WarehouseProcedure::UpdateBalance:
        return QStringLiteral("sp_updaterawbalance");
    case WarehouseProcedure::CopyLastMovement:
        return QStringLiteral("Sp_CopyLastRawRec");
    case WarehouseProcedure::Release:
        return QStringLiteral("Sp_ReleaseRaw");
    case WarehouseProcedure::MonthReport:
        return QStringLiteral("Sp_totalraw");
    case WarehouseProcedure::MonthIssues:
        return QStringLiteral("Sp_totalMonraw");
    case WarehouseProcedure::DeleteItemData:
        return QStringLiteral("sp_deleteRawData");
    case WarehouseProcedure::UpdateItemData:
        return QStringLiteral("sp_updateRawData");
    }
    return QString();
}

inline QString procedure(WarehouseProcedure p, WarehouseVariant v)
{
    return procedureBase(p) + suffix(v);
}

// The goods-only register of returnable items.
inline QString returnablesTable()
{
    return QStringLiteral("rawretn");
}

// "物品" or "材料", for captions.
inline QString noun(WarehouseVariant v)
{
    return v == WarehouseVariant::Materials ? QStringLiteral("材料") : QStringLiteral("物品");
}

}  // namespace Warehouse
