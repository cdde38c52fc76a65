/*
 * Scans the steps in whatever order they come, keeping the amount of the latest one that the end
 * of work has passed.
 */
#include "attendance_results/nightallowance.h"

#include "attendance_results/dayspans.h"

#include "kernel/clocktime.h"

namespace Attendance {

NightAllowance NightAllowanceFor(const QList<NightStep> &steps, int end)
{
    NightAllowance out;
    int best = 0;
    bool found = false;
    for (const NightStep &step : steps) {
        const std::optional<int> m = ShiftDayMinutes(step.time);
        if (!m)
            continue;
        // 01:00 with nextDay is 60 + 1440 = 1500, so work must end at 1501 or later.
        const int at = *m % kDayMinutes + (step.nextDay ? kDayMinutes : 0);
        // Beyond the step's time, strictly; only the latest step reached pays.
        if (end > at && (!found || at >= best)) {
            best = at;
            found = true;
            out.fee = 1;
            out.amount = step.amount;
        }
    }
    return out;
}

}  // namespace Attendance
