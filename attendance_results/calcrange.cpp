#include "attendance_results/calcrange.h"

namespace Attendance {

RangeOutcome CalcAttendanceRange(Database &, const QString &, const QStringList &, const QDate &, const QDate &,
                                 bool, const RangeProgressFn &, const CancelFn &)
{
    return {};
}

}  // namespace Attendance
