#pragma once

// The days of the leavers of the term (core/employment.h): a resigned
// person row with days of employment inside the account's term keeps its
// days up to the last day worked, computed like anyone's from their own
// rows, which carry cz = 1; a day between two stints is computed as no
// work, the days after the last one are left as they are. The
// calculate-attendance run and the recompute after a change hand their
// persons here after the live ones; a leaver of an earlier month is not
// among them.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class AcctCode;
class Database;

namespace Attendance {

struct LeaverOutcome {
    int persons = 0;       // leavers with a day computed
    int personDays = 0;    // days computed
    int written = 0;       // rows inserted or rewritten
    int approvedKept = 0;  // approved days left alone
};

// The numbers among empNos held by a leaver of the term, in number order.
QStringList LeaversOfMonth(Database &db, const AcctCode &code, const QStringList &empNos);

// Computes the listed days of each leaver of the month among the persons,
// those up to the day of resigning, inside the caller's transaction, which
// holds the persons' locks. Exempt persons (uncalatt "是") are passed over
// when skipExempt (the calculate-attendance run).
LeaverOutcome ComputeLeaverDays(Database &db, const QString &filename, const QMap<QString, QList<QDate>> &days,
                                bool useFuzzy, bool skipExempt);

// The calculate-attendance run's part: the days [first, last] of the
// leavers of the term among the numbers, chunkPersons of them a
// transaction, each taking its persons' locks before reading.
LeaverOutcome CalcLeaverRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &first,
                              const QDate &last, bool useFuzzy, int chunkPersons = 500);

}  // namespace Attendance
