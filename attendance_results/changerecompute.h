#pragma once

// The one recompute after a change of a person-day's inputs: punches,
// sign-cards, imports, schedule cells, 改班次, default shift and rest, fuzzy
// candidates, holidays, calendars, a shift's times. A change on day D
// recomputes D-1, D and D+1 of the persons it touches (a day's window is cut
// against both neighbours), within the account term, in the change's own
// transaction. Exempt persons are computed like the others here: their rows
// show on the person node. Approved rows are left alone and counted, so the
// window that made the change can say how many. The persons' locks
// (core/personlock.h) are taken before any input of their days is read, so
// two workstations' changes of one person end as a serial run would.
//
// Other modules reach it through the procedure At_RecalcChanges
// (core/changeddays.h builds the call).

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class Database;

namespace Attendance {

// The days [from, to] of one person were changed.
struct ChangedSpan {
    QString empNo;
    QDate from;
    QDate to;
};

struct ChangeOutcome {
    int written = 0;       // rows inserted or rewritten
    int approvedKept = 0;  // approved days the rule reached and left alone
};

// The days the rule recomputes for each person: every changed day with its
// neighbours, clipped to [termFrom, termTo], in date order. Persons without
// a day inside the term are absent.
QMap<QString, QList<QDate>> DaysAfterChange(const QList<ChangedSpan> &changes, const QDate &termFrom,
                                            const QDate &termTo);

// Recomputes the days DaysAfterChange gives for the account's term, inside
// the caller's transaction (a savepoint of its own). A leaver of the month
// has the days up to resigning computed; other persons without a live row
// are passed over. Throws DbError with nothing of this call written.
ChangeOutcome RecomputeAfterChange(Database &db, const QString &filename, const QList<ChangedSpan> &changes,
                                   bool useFuzzy);

}  // namespace Attendance
