#pragma once

// The purge of old movements and the tracking of one item through what the
// purges left: its purged movements, its current ones, its opening balance
// after the last purge and its balance now.

#include "database/sqlpart.h"
#include "facilities/warehousevariant.h"

#include <QString>

class Database;

namespace RawMovePurge {
// Moves every movement up to and including the number into the history;
// the items' opening balances follow. Runs on its own, whole or not at all.
// Throws DbError.
void purgeUpTo(Database &db, WarehouseVariant variant, qint64 issue);
}  // namespace RawMovePurge

namespace RawTrack {
// The item's purged and current movements.
SqlPart purgedRows(WarehouseVariant variant, const QString &itemNo);
SqlPart currentRows(WarehouseVariant variant, const QString &itemNo);
}  // namespace RawTrack
