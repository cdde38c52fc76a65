#pragma once

// A shift's times as minutes of the person-day: the periods, their valid
// punch windows, breaks and regular capacities. Built from the stored
// texts each time (a handful of five-character parses), never from the
// stored minute columns.

#include "attendance_results/daycompute.h"
#include "attendance_results/dayspans.h"
#include "kernel/punchslots.h"

namespace Attendance {

// The times and windows as the shared reading gives them (used, go, dn,
// openEnd, rgo, rdn), with what the figures need besides.
struct PeriodPlan : PunchSlots::Period {
    Span brk;               // the break inside the period, empty when none
    int cap = 0;            // regular capacity in minutes (regular periods)
    Span span() const { return {go, dn}; }
};

struct ShiftPlan {
    const ShiftDef *def = nullptr;
    bool special = false;
    bool autoOvertime = false;     // haveot with blank go3 and dn3
    bool applied = false;          // period 3 comes from an overtime application
    PeriodPlan p[3];               // periods 1, 2 and 3 (overtime)
    int regularCount = 0;          // 1 or 2; 0 for a special shift
    int lastRegular() const { return regularCount - 1; }
    // Scheduled first start and last end (period 3 included).
    int firstStart() const;
    int lastEnd() const;
    // [first window start, last window end): the punches the shift can use.
    Span window() const;
    // What the neighbouring days' cuts read of the shift.
    PunchSlots::DayShift dayShift() const;
    // "上午" and "下午": the periods of a two-period shift, the halves of a
    // one-period one.
    Span half(int which) const;
    // Standard day length in minutes: teamhours, else 8 hours.
    int dayStdMinutes() const;
};

ShiftPlan PlanShift(const ShiftDef &def);

// Period 3 becomes the applied span [go, dn], its windows keeping the
// shift's own period-3 offsets when it has them.
void ApplyOvertimeApplication(ShiftPlan &plan, int go, int dn);

// Minutes of hours held in hundredths, rounded half away from zero.
int MinutesOfHours(Hundredths hours);

}  // namespace Attendance
