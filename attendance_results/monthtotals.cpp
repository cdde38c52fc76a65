#include "attendance_results/monthtotals.h"

namespace Attendance {

int TotalAttendRange(Database &, const QString &, const QStringList &, const QDate &, const QDate &, bool,
                     const TotalsProgressFn &, const std::function<bool()> &)
{
    return 0;
}

}  // namespace Attendance
