#pragma once

// Which shift a person-day runs and what kind of day it is: the schedule
// cell, weekly rest and default shift, the swaps of shifts and rest days,
// holidays and registered rest, and the neighbours' primary shifts whose
// windows bound the day's punches.

#include "attendance_results/daycompute.h"

#include <QVarLengthArray>

namespace Attendance {

enum class DayClass { Nothing, Work, Rest, Holiday };

// Halves of a day ("上午" 1, "下午" 2, "全天" both) and the continuous-work
// gaps ("中午" 1, "下午" 2, "全天" both).
constexpr int kFirstHalf = 1;
constexpr int kSecondHalf = 2;
constexpr int kWholeDay = 3;

int HalfBits(const QString &flag);
int FallBits(const QString &flag);
QString HalfText(int bits);
QString FallText(int bits);

struct DayResolution {
    DayClass dayClass = DayClass::Rest;
    int restHalves = 0;           // rest halves of a WORK day
    QVarLengthArray<const ShiftDef *, 4> candidates;
    bool namedShift = false;      // the shift comes from a cell or a swap
    const ShiftDef *previousPrimary = nullptr;  // D-1, D+1
    const ShiftDef *nextPrimary = nullptr;
    int outBits = 0, fallBits = 0, restBits = 0;  // registrations of D
    QString outFlag, fallFlag, restFlag;
};

DayResolution ResolveDay(const DayInputs &in);

}  // namespace Attendance
