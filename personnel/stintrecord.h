#pragma once

// The one writer of employment stints (core/employment.h): a hire, a
// resignation (also dated back, or its day changed), a 复职 and a
// resignation revoked. Each write records the row's stints first where the
// row had none recorded yet (taken from its columns), changes them, and
// then sets the person row's cz, rz_date and cz_date (and lastrz_date,
// lastcz_date, the stint before, which an older program reads) from them.
// Everything runs in the caller's transaction, under the person row's lock
// (core/personlock.h: the caller's change holds it already, or waits here
// for it); throws DbError.

#include "kernel/accountcode.h"

#include <QDate>

class Database;

namespace StintRecord {

// A new person row: its one stint is open from the hire day.
void hire(Database &db, const AcctCode &code, qint64 issue, const QDate &from);

// The hire day as the person editor changed it: the row's last stint
// begins on it.
void setHireDate(Database &db, const AcctCode &code, qint64 issue, const QDate &from);

// Ends the open stint on its last day worked (null: a day not given). A
// resigned row gets the day of its last stint changed instead: two
// resignations never share one stint, and an earlier stint is never
// touched.
void resign(Database &db, const AcctCode &code, qint64 issue, const QDate &lastDay);

// 复职 from the day given. A day after the day following the last stint's
// end opens a new stint, and the days between stay nobody's work; a day up
// to the day after it (or no day) continues the last stint, as if the
// resignation had not been. Throws DbError when the row is not resigned.
void reinstate(Database &db, const AcctCode &code, qint64 issue, const QDate &from);

// The last resignation did not happen: the last stint is open again.
// Throws DbError when the row is not resigned.
void revokeResignation(Database &db, const AcctCode &code, qint64 issue);

}  // namespace StintRecord
