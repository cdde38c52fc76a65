#pragma once

// The night allowance: the highest step of the account's night rule that
// the day's counted work goes beyond.

#include "attendance_results/daycompute.h"

namespace Attendance {

struct NightAllowance {
    int fee = 0;             // 1 when a step is reached
    Hundredths amount = 0;
};

// end: the latest counted end of work, in minutes of the person-day.
NightAllowance NightAllowanceFor(const QList<NightStep> &steps, int end);

}  // namespace Attendance
