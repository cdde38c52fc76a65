#pragma once

// Two workstations that change one person take turns. A change takes the
// lock of the person's live row for its transaction before it reads
// anything the person's days are computed from, or anything its own checks
// compare with (a register's duplicate or overlap check, a card in use);
// the second change waits there and reads only what the first committed. The
// days, and the registers, then end as a serial run of the two would leave
// them.
//
// The results module's recompute (core/changeddays.h) takes the lock of
// every person it recomputes before it reads a day's inputs, so a change
// that only writes and then recomputes is serialized by its recompute alone.
// A change that reads the person's rows before it writes calls Take at the
// start of its transaction, before that read.
//
// Several persons are locked in number order, so two changes over the same
// persons never wait for each other crosswise. On SQLite nothing is needed:
// a transaction takes the database's write lock when it begins.

#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace PersonLock {

// Locks the live rows (cz=0) of the account's person table for the caller's
// transaction, in number order; numbers without a live row are passed over.
// Throws DbError (a lock not granted within the connection's lock timeout
// included); outside a transaction on PostgreSQL it throws, as the lock
// would end with the statement.
// The transaction records the persons it locked, for its own end; the test
// databases refuse a write of a person's rows by a transaction that holds
// neither the person's lock nor a partner's (HeldByPartner).
void Take(Database &db, const AcctCode &code, const QStringList &empNos);

// The leavers' rows: for each number its last resigned row, locked and
// recorded as Take does, also while a new hire holds the number. A leaver
// of the month's days up to resigning are computed under it; taken after
// the live persons' locks.
void TakeResigned(Database &db, const AcctCode &code, const QStringList &empNos);

// The persons of the person rows a condition picks (the person table's
// columns without a prefix, values bound), live or resigned: each number's
// live row by Take and its last resigned row by TakeResigned, the live ones
// first, in the one order whatever order the rows or the clerk's pick come
// in. Once held, the condition is read again, and a person it picks only now
// (moved into it by another clerk meanwhile) is locked too, until a reading
// finds nobody new. Returns the numbers picked at the last reading, sorted
// and without repeats; on SQLite the numbers are read and nothing is locked.
// Inside a transaction, as Take.
QStringList TakeWhere(Database &db, const AcctCode &code, const SqlPart &condition);
// The persons any of the conditions picks (a long list of numbers read a
// chunk at a time), all of them locked in the one order, as TakeWhere.
QStringList TakeWhere(Database &db, const AcctCode &code, const QList<SqlPart> &conditions);
// The persons of the given person rows (issue), as TakeWhere.
QStringList TakeRows(Database &db, const AcctCode &code, const QList<qint64> &issues);

// The persons whose locks a second connection of the same work holds for
// this transaction until it has committed (the computation's read-ahead
// locks a chunk's persons on its own connection; the run writes the chunk):
// recorded as such, nothing is locked here. Inside a transaction, as Take.
void HeldByPartner(Database &db, const AcctCode &code, const QStringList &empNos);

// A card about to be given to a person: a second transaction giving the same
// card (by the card rule of kernel/cardno.h) waits here until the first has
// committed, so that its "card in use" check sees the first's holder. Taken
// before the person's lock. No-op for an empty card.
void TakeCard(Database &db, const QString &card);

}  // namespace PersonLock
