#pragma once

// A lock on a name rather than on a row, for work that must wait for other
// workstations on something that may have no row to lock (a stock item
// typed without a master row). Held to the end of the caller's
// transaction. PostgreSQL takes a transaction-level advisory lock keyed by
// the name, waiting as long as the connection's lock timeout allows (then
// DbError with the lock-wait reason); SQLite takes nothing, its unit of work
// already holds the write lock from its start.

#include <QString>

class Database;

namespace NamedLock {

// Takes the lock of `name` within `space` (a table name, say, so that equal
// names of different kinds do not wait for each other). Call it inside a
// transaction; several names go in one fixed order for every caller.
void lockForTransaction(Database &db, const QString &space, const QString &name);

// The 64-bit key of a space and name: the same on every workstation.
qint64 key(const QString &space, const QString &name);

}  // namespace NamedLock
