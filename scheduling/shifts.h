#pragma once

// A shift (班次): up to two regular periods and an overtime period, their
// punch windows and rests, the hours each period counts, and the values the
// editor derives from the times. Pure logic: no widgets, no database.

// The clock texts and hours follow the rules every module shares
// (kernel/clocktime.h, kernel/hours.h).

#include "kernel/clocktime.h"
#include "kernel/hours.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// One row of the shift table, in the terms of the editor.
struct ShiftRecord {
    QString code;                    // team_no, at most 3 characters
    QString name;                    // team_name, at most 20 characters
    bool special = false;            // special: a count of punches makes the day
    bool twoPeriods = true;          // team_type: 二段班
    std::array<QString, 3> starts;   // go1, go2, go3 ("[T]HH:MM"; period 3 is overtime)
    std::array<QString, 3> ends;     // dn1, dn2, dn3
    std::array<QString, 3> punchFrom;   // Rgo1..Rgo3: a start punch counts from
    std::array<QString, 3> punchUntil;  // Rdn1..Rdn3: an end punch counts until
    std::array<int, 2> breakMinutes{0, 0};  // breaktimes_1, breaktimes_2
    std::array<QString, 2> breakEnds;       // break_1, break_2
    int noonDeduction = 0;           // noon: 直落 at noon, minutes
    int afternoonDeduction = 0;      // afternoon
    bool noonFloat = false;          // noonfloat
    bool floatNoLateEarly = false;   // fCalLateEly: kept, never edited
    bool floatFixedGap = false;      // fLongFix: kept, never edited
    std::array<Hundredths, 2> periodHours{0, 0};     // teamhours_1, teamhours_2
    std::array<Hundredths, 2> periodOvertime{0, 0};  // teamovertimes_1, teamovertimes_2
    Hundredths totalHours = 0;       // teamhours
    Hundredths totalOvertime = 0;    // teamovertimes
    Hundredths days = 0;             // teamday = teamday_1 + teamday_2
    std::array<Hundredths, 2> periodDays{0, 0};  // teamday_1, teamday_2
    bool haveOvertime = true;        // haveot
    bool overtimeLate = false;       // cal_late
    bool overtimeEarly = false;      // cal_early
    Hundredths fixedOvertime = 0;    // fixovertimes, 0 = not fixed
    bool nightShift = false;         // nighteam
    int punchesPerDay = 1;           // nums, special shifts: 1..6
    std::array<int, 6> minutes{};    // go1m, dn1m, go2m, dn2m, go3m, dn3m
    int restBeforeSecond = 0;        // rest_times_am: dn1 to go2
    int restBeforeOvertime = 0;      // rest_times_pm: dn2 to go3

    // The values of a new shift.
    static ShiftRecord newShift();
};

// ---- the times along the shift ----

// The six times go1, dn1, go2, dn2, go3, dn3 as MinutesAlongShift counts
// them: minutes that increase along the shift, 0 for a blank time.
std::array<int, 6> ShiftMinutes(const ShiftRecord &shift);

// A regular period of the shift runs past midnight: an end or second start
// lies on the next day. The overtime period does not count.
bool CrossesMidnight(const ShiftRecord &shift);

// ---- hours of the periods ----

struct PeriodSplit {
    Hundredths hours = 0;     // counted as work, up to the cap
    Hundredths overtime = 0;  // beyond the cap
};

// Period 1 (go1-dn1 less breaktimes_1): up to 4 hours in a two-period
// shift, 8 in a one-period one. nullopt while either time is blank.
std::optional<PeriodSplit> FirstPeriodSplit(const ShiftRecord &shift);
// Period 2 (go2-dn2 less breaktimes_2): up to 4 hours.
std::optional<PeriodSplit> SecondPeriodSplit(const ShiftRecord &shift);

// Leaving a first-period field: the first period's hours and the totals.
void ApplyFirstPeriodHours(ShiftRecord &shift);
// Leaving a second-period field: the second period's hours, the totals and
// the night flag.
void ApplySecondPeriodHours(ShiftRecord &shift);
// teamhours, teamovertimes and teamday from their parts.
void SumShiftTotals(ShiftRecord &shift);
// 一段班: the second period goes away with its hours.
void MakeOnePeriod(ShiftRecord &shift);

// ---- the checks of a save, in the order the user meets them ----

namespace ShiftText {
inline const QString Required = QStringLiteral("该值不能为空!");
inline const QString PunchWindowRequired = QStringLiteral("打卡有效时间不能为空!");
inline const QString No2400 = QStringLiteral("时间不能为24:00，请改为T00:00!");
inline const QString Exists = QStringLiteral("记录已经存在!");
inline const QString BadTime = QStringLiteral("时间格式错误!");
inline const QString OvertimeStartRequired = QStringLiteral("有加班时，加班的上班时间不能为空!");
inline const QString NoSuchShift = QStringLiteral("没有这样的班次!");
}  // namespace ShiftText

// A refused save: the message and the column of the field to focus.
struct ShiftCheckFailure {
    QString message;
    QString field;
};

// Code and name, punch windows, "24:00": the checks before the code's
// uniqueness is looked up.
std::optional<ShiftCheckFailure> CheckShiftFields(const ShiftRecord &shift);
// Regular shifts only: readable times and an overtime start when there is
// overtime.
std::optional<ShiftCheckFailure> CheckRegularShift(const ShiftRecord &shift);
// Regular shifts: minutes, rests and night flag from the times; missing
// hours stay 0. A special shift keeps what it has.
void DeriveShiftValues(ShiftRecord &shift);
