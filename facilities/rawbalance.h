#pragma once

// The balance rules of the warehouse. A movement's `bal` is its `bf` plus
// `fin` minus `fout`; an item's first movement starts from its opening
// balance (its row in the opening balances, written by the last purge, else
// 0) and each further one, in `issue` order, from the `bal` of the one
// before; the item's `bal` in the item master is the last movement's (the
// opening balance when it has none). Every change of movements ends with
// recompute() in the same transaction.

#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"

#include <QString>

class Database;

namespace RawBalance {

// Makes the item's chain and master balance follow the rules again; returns
// the item's balance. Only rows whose figures change are written.
Decimal recompute(Database &db, WarehouseVariant v, const QString &stNo);

// Takes the item master row for the rest of the caller's transaction, so two
// workstations changing movements of one item wait for each other instead of
// computing from each other's half-written chain. (SQLite's unit of work
// holds the write lock from its start; PostgreSQL locks the row.) An item
// without a master row locks nothing.
void lockItem(Database &db, WarehouseVariant v, const QString &stNo);

// The item's balance at the last purge, 0 when it has none.
Decimal openingBalance(Database &db, WarehouseVariant v, const QString &stNo);

// The purge: every movement numbered up to `issue` moves to the history; the
// items it touched keep the balance of their last purged movement as their
// opening balance, so the remaining chain and the master balances stay as
// they were. Returns the number of movements moved.
int release(Database &db, WarehouseVariant v, qint64 issue);

}  // namespace RawBalance
