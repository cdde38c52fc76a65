#pragma once

// After a schedule or a default changes, the results of the changed
// person-days are computed again through the results module's one recompute
// (core/changeddays.h), inside the caller's transaction. Each returns the
// number of approved days left alone.

#include "core/changeddays.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;

namespace Schedule {

// emp_no -> the changed days of the account month (1-based).
using ScheduleChanges = QMap<QString, QList<int>>;

// The changed cells of the account month.
int RecomputeScheduleChanges(Database &db, const AcctCode &code, const ScheduleChanges &changes, bool useFuzzy);

// Every day of the account term for the persons: after a change that holds
// on all their days. A default shift or rest is a column both books read:
// Books::Both.
int RecomputePersonsTerm(Database &db, const AcctCode &code, const QStringList &empNos, bool useFuzzy,
                         ChangedDays::Books books = ChangedDays::Books::This);

}  // namespace Schedule
