#pragma once

// After a schedule changes, the results of the changed person-days are
// computed again, so that no window shows results of an old schedule. The
// daily results module does the computing; we reach it through its
// procedure, inside the caller's transaction.

#include "kernel/accountcode.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;

namespace Schedule {

// emp_no -> the changed days of the account month (1-based).
using ScheduleChanges = QMap<QString, QList<int>>;

// Recomputes, for each person, the days from the first changed day to the
// day after the last one (a day's result depends on the shift of the day
// before). Persons with the same range go in one call. Nothing happens
// without changes.
void RecomputeScheduleChanges(Database &db, const AcctCode &code, const ScheduleChanges &changes, bool useFuzzy);

// Recomputes every day of the account term for the persons, in one call:
// after a change that holds on all their days (a default shift or rest).
// Nothing happens without persons.
void RecomputePersonsTerm(Database &db, const AcctCode &code, const QStringList &empNos, bool useFuzzy);


}  // namespace Schedule
