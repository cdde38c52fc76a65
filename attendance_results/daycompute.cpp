#include "attendance_results/daycompute.h"

namespace Attendance {

QString ShiftKey(const QString &code)
{
    return code.trimmed().toUpper();
}

DayResult ComputeDay(const DayInputs &)
{
    return {};
}

}  // namespace Attendance
