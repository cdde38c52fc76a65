#pragma once

// The periods of a person-day measured against its punches: lateness, early
// leave, absence and missing punches, the minutes worked inside and beyond
// each period's regular capacity, leave served within the capacity, and
// overtime of period 3, automatic overtime and continuous work. The figures
// are still unclassified: the day class decides where worked time goes.

#include "attendance_results/daycoverage.h"
#include "attendance_results/punchmatch.h"

namespace Attendance {

struct DayTally {
    int regularMin = 0;            // inside the regular capacity (field work included)
    int periodOvertimeMin = 0;     // beyond the capacity inside regular periods
    int extraOvertimeMin = 0;      // period 3, automatic overtime, continuous-work gains
    int restPartMin = 0;           // work in rest halves of a work day, rest-day overtime
    Hundredths regularFixed = 0;   // a special shift's hours
    Hundredths overtimeFixed = 0;  // fixed overtime, a special shift's overtime
    int lateMin = 0, lateCount = 0, earlyMin = 0, earlyCount = 0;
    int absentMin = 0;
    Hundredths absentFixed = 0;
    bool missingPunch = false;     // "缺卡"
    QVarLengthArray<int, 4> lateSlots, earlySlots;   // punch minutes listed
    QVarLengthArray<int, 4> leaveTaken;              // minutes per DayCoverage::leaves entry
    int countedEnd = kNoPunch;     // latest counted end of work
    bool worked() const
    {
        return regularMin + periodOvertimeMin + extraOvertimeMin + restPartMin > 0 || regularFixed > 0
               || overtimeFixed > 0;
    }
};

struct DayResolution;

// plan null: a day without a shift (first and last punch pair up).
DayTally EvaluateDay(const ShiftPlan *plan, const DayCoverage &coverage, const SlotMatch &match,
                     const DayResolution &day, const DayInputs &in);

}  // namespace Attendance
