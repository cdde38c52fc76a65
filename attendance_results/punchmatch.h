#pragma once

// The punches of a person-day and the slots they fill: the day's outer
// window cut against the neighbouring days' shifts, the punches kept after
// the minimum interval, the window of each slot and its punch.

#include "attendance_results/daycoverage.h"
#include "attendance_results/shiftplan.h"

#include <climits>

namespace Attendance {

constexpr int kNoPunch = INT_MIN;

enum SlotIndex { kGo1, kDn1, kGo2, kDn2, kGo3, kDn3, kSlotCount };

struct DayPunch {
    int minute = 0;              // of the person-day
    const Punch *punch = nullptr;
};
using DayPunches = QVarLengthArray<DayPunch, 24>;

// The visible punches of D-1..D+1 in time order.
DayPunches CollectPunches(const DayInputs &in);

struct SlotMatch {
    Span outer;                              // the punches of the day
    QVarLengthArray<int, 24> dayPunches;     // indices into DayPunches
    QVarLengthArray<int, 24> kept;           // minutes after the minimum interval
    bool active[kSlotCount] = {};
    Span window[kSlotCount];
    int punch[kSlotCount] = {kNoPunch, kNoPunch, kNoPunch, kNoPunch, kNoPunch, kNoPunch};
    // Periods worked as one ("直落"): group g runs from period groupFirst[g]
    // to groupLast[g]; its go slot is the first period's, its dn slot the
    // last period's.
    int groupFirst[3] = {}, groupLast[3] = {};
    int groupCount = 0;
    int matchedRegular = 0;                  // fit score: regular slots matched
    int distance = 0;                        // ... and their distance from the schedule
    bool matched(int slot) const { return punch[slot] != kNoPunch; }
};

// The minutes of the day whose punches the day reads: its shift's window
// (the whole day without one) cut against the neighbours' shifts. plan
// null: no shift.
Span DayOuterWindow(const ShiftPlan *plan, const ShiftPlan *previous, const ShiftPlan *next);

// plan null: no shift. The neighbours' plans are their primary shifts.
SlotMatch MatchDay(const ShiftPlan *plan, const DayCoverage *coverage, int fallBits, const ShiftPlan *previous,
                   const ShiftPlan *next, const DayPunches &punches, int minSpace);

// Better fit first: more regular slots, then closer to the schedule.
bool BetterFit(const SlotMatch &a, const SlotMatch &b);

}  // namespace Attendance
