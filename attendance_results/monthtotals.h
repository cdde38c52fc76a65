#pragma once

// The month totals of the attendance results: the month figure columns of
// the person table summed from the daily result rows, the year-to-date
// "_00" columns, the leave columns and the transferred staff's rows. The B
// books write the "K" twins of every column.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

namespace Attendance {

struct TotalsProgress {
    int personIndex = 0;       // 0-based entry of the list
    int personCount = 0;
    QString empNo;
};

using TotalsProgressFn = std::function<void(const TotalsProgress &)>;

// At_TotalAttend followed by At_TotalWholeYearAtt for each listed person,
// the daily rows read in batches, one transaction per chunk of persons.
// Returns the number of persons totalled; cancel is checked between chunks.
int TotalAttendRange(Database &db, const QString &filename, const QStringList &empNos,
                     const QDate &from, const QDate &to, bool approvedOnly,
                     const TotalsProgressFn &progress = {}, const std::function<bool()> &cancel = {});

}  // namespace Attendance
