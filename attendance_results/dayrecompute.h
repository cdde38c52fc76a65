#pragma once

// The recompute of one person-day (At_ExecCalAtt) and the schedule cell
// write (At_EditCellTeam): the logic behind the two procedures, over the
// reader, ComputeDay and the writer.

#include "attendance_results/daycompute.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Database;

namespace Attendance {

struct AccountContext;
struct PersonRange;

// The day a caller names: a day number of the desktop date encoding (days
// after 1899-12-30, the fraction dropped: 39419.75 is 2007-12-03), a date,
// a date-time (its date), or the text of one of them. Null for anything
// else.
QDate CallDay(const QVariant &value);

// Rewrites the person's row of the day in attendrec<filename> from the
// current inputs, in one transaction (a savepoint inside the caller's).
// Nothing happens for a day outside the account term, a person without a
// live row, or an approved row. Returns whether a row was written.
bool RecomputePersonDay(Database &db, const QString &filename, const QDate &day, const QString &empNo,
                        bool useFuzzy);

// The figures of one day of a person read by DayInputsReader; write is
// false when the stored row must stay as it is (outside the term,
// approved).
DayResult ComputePersonDay(const AccountContext &account, const PersonRange &person, const QDate &day,
                           bool useFuzzy);

// Writes the shift code into the person's schedule cell of the day of the
// month (tday "1".."31"; d<n> in the A books, d<n>K in the B books). Throws
// DbError for a day out of range.
void WriteScheduleCell(Database &db, const QString &filename, const QString &teamNo, const QString &tday,
                       const QString &empNo);

}  // namespace Attendance
