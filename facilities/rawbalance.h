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
#include <QStringList>

#include <functional>

class Database;

namespace RawBalance {

// Makes the item's chain and master balance follow the rules again; returns
// the item's balance. Only rows whose figures change are written.
Decimal recompute(Database &db, WarehouseVariant v, const QString &stNo);

// Takes the item's lock for the rest of the caller's transaction, so two
// workstations changing movements of one item wait for each other instead of
// computing from each other's half-written chain. The lock is on the item
// number, so an item typed on movements without a master row has one too.
// (SQLite's unit of work holds the write lock from its start.)
void lockItem(Database &db, WarehouseVariant v, const QString &stNo);

// Locks the items `itemsToLock` names, in number order, and asks it again
// under the locks until it names no item beyond them: what a change reads
// to know its items (a movement's present item, the items of the movements
// a purge takes) may change until those items' locks are held. When a later
// answer names more, the locks taken here are given back and all are taken
// again in order, so two clerks never wait for each other crosswise. The
// last answer was read under the locks. Call it inside the caller's
// transaction; returns the items locked.
QStringList lockItemsOf(Database &db, WarehouseVariant v, const std::function<QStringList()> &itemsToLock);

// The item's balance at the last purge, 0 when it has none.
Decimal openingBalance(Database &db, WarehouseVariant v, const QString &stNo);

// The purge: every movement numbered up to `issue` moves to the history; the
// items it touched keep the balance of their last purged movement as their
// opening balance, so the remaining chain and the master balances stay as
// they were. The movements are read once under their items' locks, and
// exactly those are copied and deleted: one saved meanwhile under a lower
// number stays among the current ones. Returns the number of movements
// moved.
int release(Database &db, WarehouseVariant v, qint64 issue);

}  // namespace RawBalance
