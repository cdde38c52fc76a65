#pragma once

// What covers the regular periods of a work day so that no punches are
// needed there: leave (rounded by the leave unit), field work and rest
// halves. From it come the required remainder of each period and the times
// lateness and early leave are measured against.

#include "attendance_results/dayresolve.h"
#include "attendance_results/dayspans.h"
#include "attendance_results/shiftplan.h"

namespace Attendance {

struct PeriodCoverage {
    SpanSet required;       // the period less everything that covers it
    SpanSet rest;           // rest-half minutes of the period
    SpanSet field;          // field work
    int goEff = 0, dnEff = 0;  // first and last required minute; the schedule when none
    bool isRequired() const { return !required.isEmpty(); }
};

// One leave row's minutes in each regular period (breaks excluded, minutes
// an earlier row already covers left out).
struct LeavePart {
    const LeaveSpan *row = nullptr;
    bool absence = false;   // "旷工"
    int minutes[2] = {0, 0};
    int total() const { return minutes[0] + minutes[1]; }
};

struct DayCoverage {
    PeriodCoverage period[2];
    QVarLengthArray<LeavePart, 4> leaves;   // in fromdate order
    bool leaveCoversDay = false;            // leave_flag
};

DayCoverage BuildCoverage(const ShiftPlan &plan, const DayInputs &in, const DayResolution &day);

// Minutes of the person-day of a date and a minute of that date.
int DayMinute(const QDate &day, const QDate &date, int minute);

}  // namespace Attendance
