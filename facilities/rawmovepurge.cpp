/*
 * Starts the variant's release procedure for a purge, and builds the queries that list one item's
 * rows in the history and in the movement table.
 */
#include "facilities/rawmovepurge.h"

#include "database/database.h"
#include "database/procedures.h"

namespace RawMovePurge {

void purgeUpTo(Database &db, WarehouseVariant variant, qint64 issue)
{
    executeProcedure(db, QStringLiteral("execute %1 :issue").arg(Warehouse::procedure(WarehouseProcedure::Release, variant)),
                     {issue});
}

}  // namespace RawMovePurge

namespace RawTrack {

namespace {

// The item number is bound as given, without trimming or upper-casing; the rows come in no
// promised order.
SqlPart rowsOf(const QString &table, const QString &itemNo)
{
    return {QStringLiteral("select * from %1 where st_no=?").arg(table), {itemNo}};
}

}  // namespace

SqlPart purgedRows(WarehouseVariant variant, const QString &itemNo)
{
    return rowsOf(Warehouse::table(WarehouseTable::History, variant), itemNo);
}

SqlPart currentRows(WarehouseVariant variant, const QString &itemNo)
{
    return rowsOf(Warehouse::table(WarehouseTable::Movements, variant), itemNo);
}

}  // namespace RawTrack
