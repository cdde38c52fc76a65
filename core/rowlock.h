#pragma once

// The rows a change reads and then writes, other than persons' (a bed of
// the dormitory tree, a vehicle, a register's row, a room's readings, a
// day's approval), stay locked as they are read: a select ends in
// "for update" here and nowhere else. A person row is never locked this
// way: its lock is taken through core/personlock.h, in the one order every
// writer keeps, and a select of the person table is refused here.
//
// On SQLite the select is returned as it is: a transaction holds the
// database's write lock once it writes, and the program writes at its
// start (Transaction begins immediate).

#include <QString>

class Database;

namespace RowLock {

// The select with its rows locked for the caller's transaction (PostgreSQL).
// Throws DbError when the select reads a person table.
QString forUpdate(const Database &db, const QString &select);

}  // namespace RowLock
