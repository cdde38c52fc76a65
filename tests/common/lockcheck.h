#pragma once

// The persons' lock checked by the test databases themselves (PostgreSQL):
// every write of a person's rows in any table of an account keyed by person
// (a column emp_no: day results, punches, registers, transfer rows, charges
// ...) or of a person's month figures, by a transaction that, when it
// commits, holds neither the person's lock (core/personlock.h records what
// Take and TakeResigned locked) nor a partner's (HeldByPartner, verified as
// locked by another transaction), and has not changed a row of the person
// itself (an UPDATE holds the row's lock; not for the month figures, which
// are totalled from days read before), fails its commit with "lock check:
// ...". Leavers are checked as the live are: a leaver's rows need the
// leaver's lock, the lock of his person row, not that of a new hire who
// was given his number (a row's state, cz, tells whose it is). At commit rather than at the write, as a change may write
// its rows first and leave the lock to its recompute. Numbers without any
// person row are passed over, as Take passes them over. Writes outside a
// unit of work of the program's transaction guard (a test's fixture rows)
// are not checked.
//
// Set by set, so that a run of thousands of rows pays next to nothing: each
// statement records the persons it wrote (a statement trigger with the
// statement's rows), and the transaction checks them all once when it
// commits (a deferred trigger on its one record of having written).
//
// Installed into the template the test databases are copied from, with an
// event trigger that puts the check on every such table an account creates
// later. The test programs turn it on (testmain.cpp); the benchmarks run
// without it unless ATTEND_BENCH_LOCKCHECK is set (benchmain.h).

#include <QString>

class Database;

namespace LockCheck {

// The SQL that installs the check into a database, one statement a line
// group; its text names the template, so a changed check makes a new one.
QStringList installStatements();
// What marks a unit of work of the program's transaction guard
// (Database::markUnitsOfWork): the check looks at these alone, so that a
// test's own rows, written outside the guard, need no lock.
QString unitMark();
void install(Database &db);

// The start of the check's refusal.
inline const QString kRefusal = QStringLiteral("lock check:");

}  // namespace LockCheck
