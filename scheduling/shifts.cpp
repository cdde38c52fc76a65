/*
 * Turns the clock texts of a shift into minutes, hours, rests and a night flag, and checks its
 * fields before it is stored. The functions keep no state of their own: they read or change the
 * ShiftRecord they are given. ShiftMinutes is the base; the period splits, CrossesMidnight and
 * DeriveShiftValues work on its six numbers. The Apply functions store a split and then sum the
 * totals. DeriveShiftValues checks nothing itself, so CheckShiftFields and CheckRegularShift
 * belong before it.
 */
#include "scheduling/shifts.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kDay = 1440;
constexpr int kTwoPeriodCap = 4 * 60;  // each period of a two-period shift
constexpr int kOnePeriodCap = 8 * 60;

// With a cap of 240, 270 minutes become 4 hours and 30 minutes of overtime; exactly 240 become 4
// hours and no overtime.
PeriodSplit split(int minutes, int cap)
{
    // a rest longer than the period leaves nothing to count
    minutes = qMax(0, minutes);
    if (minutes < cap)
        return {HoursOfMinutes(minutes), 0};
    return {HoursOfMinutes(cap), HoursOfMinutes(minutes - cap)};
}

std::optional<PeriodSplit> periodSplit(const ShiftRecord &s, int period, int cap)
{
    const QString &go = s.starts[period];
    const QString &dn = s.ends[period];
    if (!ShiftDayMinutes(go) || !ShiftDayMinutes(dn))
        return std::nullopt;
    // The span comes from the minutes along the shift, not from the clock texts, so a period over
    // midnight stays positive: 1320 to 1800 is 480 minutes. Period 0 reads m[0] and m[1], period 1
    // reads m[2] and m[3].
    const std::array<int, 6> m = ShiftMinutes(s);
    const int span = m[2 * period + 1] - m[2 * period];
    return split(span - s.breakMinutes[period], cap);
}

}  // namespace

ShiftRecord ShiftRecord::newShift()
{
    return ShiftRecord();
}

std::array<int, 6> ShiftMinutes(const ShiftRecord &s)
{
    const QList<int> along =
        MinutesAlongShift({s.starts[0], s.ends[0], s.starts[1], s.ends[1], s.starts[2], s.ends[2]});
    // Zero-filled first, so a place the copy does not reach stays 0.
    std::array<int, 6> out{};
    std::copy(along.cbegin(), along.cend(), out.begin());
    return out;
}

bool CrossesMidnight(const ShiftRecord &s)
{
    const std::array<int, 6> m = ShiftMinutes(s);
    // dn1, go2, dn2: go1 is never on the next day, period 3 is overtime
    const int lastRegular = s.twoPeriods ? 3 : 1;
    for (int i = 1; i <= lastRegular; ++i) {
        // kDay itself belongs to the next day, so a period that ends exactly at midnight, 1440,
        // crosses it.
        if (m[i] >= kDay)
            return true;
    }
    return false;
}

std::optional<PeriodSplit> FirstPeriodSplit(const ShiftRecord &s)
{
    // Nine net hours split into 8 and 1 in a one-period shift, but into 4 and 5 in a two-period
    // one.
    return periodSplit(s, 0, s.twoPeriods ? kTwoPeriodCap : kOnePeriodCap);
}

std::optional<PeriodSplit> SecondPeriodSplit(const ShiftRecord &s)
{
    return periodSplit(s, 1, kTwoPeriodCap);
}

void SumShiftTotals(ShiftRecord &s)
{
    s.totalHours = s.periodHours[0] + s.periodHours[1];
    s.totalOvertime = s.periodOvertime[0] + s.periodOvertime[1];
    s.days = s.periodDays[0] + s.periodDays[1];
}

void ApplyFirstPeriodHours(ShiftRecord &s)
{
    // While a time is blank there is no split, and the hours already in the record stay, totals
    // included.
    if (const auto p = FirstPeriodSplit(s)) {
        s.periodHours[0] = p->hours;
        s.periodOvertime[0] = p->overtime;
        SumShiftTotals(s);
    }
}

void ApplySecondPeriodHours(ShiftRecord &s)
{
    if (const auto p = SecondPeriodSplit(s)) {
        s.periodHours[1] = p->hours;
        s.periodOvertime[1] = p->overtime;
        SumShiftTotals(s);
    }
    // Outside the if, so clearing a time of the second period still updates the flag.
    s.nightShift = CrossesMidnight(s);
}

void MakeOnePeriod(ShiftRecord &s)
{
    s.twoPeriods = false;
    s.starts[1].clear();
    s.ends[1].clear();
    s.periodHours[1] = 0;
    s.periodOvertime[1] = 0;
    // Summed after the second period's hours are zeroed, so totalHours and totalOvertime are now
    // the first period's alone.
    SumShiftTotals(s);
}

std::optional<ShiftCheckFailure> CheckShiftFields(const ShiftRecord &s)
{
    if (s.code.trimmed().isEmpty())
        return ShiftCheckFailure{ShiftText::Required, QStringLiteral("team_no")};
    if (s.name.trimmed().isEmpty())
        return ShiftCheckFailure{ShiftText::Required, QStringLiteral("team_name")};

    // A special shift has no periods, so it has no punch windows either.
    if (!s.special) {
        // Windows of a period the shift does not have may stay blank; the first period is not
        // optional.
        const bool needed[3] = {true, s.twoPeriods, s.haveOvertime};
        for (int k = 0; k < 3; ++k) {
            if (!needed[k])
                continue;
            if (IsBlankClock(s.punchFrom[k]))
                return ShiftCheckFailure{ShiftText::PunchWindowRequired, QStringLiteral("Rgo%1").arg(k + 1)};
            if (IsBlankClock(s.punchUntil[k]))
                return ShiftCheckFailure{ShiftText::PunchWindowRequired, QStringLiteral("Rdn%1").arg(k + 1)};
        }
    }

    const QList<std::pair<const QString *, QString>> times = {
        {&s.starts[0], QStringLiteral("go1")},     {&s.starts[1], QStringLiteral("go2")},
        {&s.starts[2], QStringLiteral("go3")},     {&s.ends[0], QStringLiteral("dn1")},
        {&s.ends[1], QStringLiteral("dn2")},       {&s.ends[2], QStringLiteral("dn3")},
        {&s.punchFrom[0], QStringLiteral("Rgo1")}, {&s.punchUntil[0], QStringLiteral("Rdn1")},
        {&s.punchFrom[1], QStringLiteral("Rgo2")}, {&s.punchUntil[1], QStringLiteral("Rdn2")},
        {&s.punchFrom[2], QStringLiteral("Rgo3")}, {&s.punchUntil[2], QStringLiteral("Rdn3")},
        {&s.breakEnds[0], QStringLiteral("break_1")}, {&s.breakEnds[1], QStringLiteral("break_2")},
    };
    // Special shifts pass through this check too, since it stands outside the block above.
    for (const auto &[text, field] : times) {
        if (text->trimmed() == QLatin1String("24:00"))
            return ShiftCheckFailure{ShiftText::No2400, field};
    }
    return std::nullopt;
}

std::optional<ShiftCheckFailure> CheckRegularShift(const ShiftRecord &s)
{
    // The six period times first; then the punch windows and rest ends, which
    // the attendance computation reads just as much.
    const QList<std::pair<const QString *, QString>> times = {
        {&s.starts[0], QStringLiteral("go1")},     {&s.ends[0], QStringLiteral("dn1")},
        {&s.starts[1], QStringLiteral("go2")},     {&s.ends[1], QStringLiteral("dn2")},
        {&s.starts[2], QStringLiteral("go3")},     {&s.ends[2], QStringLiteral("dn3")},
        {&s.punchFrom[0], QStringLiteral("Rgo1")}, {&s.punchUntil[0], QStringLiteral("Rdn1")},
        {&s.punchFrom[1], QStringLiteral("Rgo2")}, {&s.punchUntil[1], QStringLiteral("Rdn2")},
        {&s.punchFrom[2], QStringLiteral("Rgo3")}, {&s.punchUntil[2], QStringLiteral("Rdn3")},
        {&s.breakEnds[0], QStringLiteral("break_1")}, {&s.breakEnds[1], QStringLiteral("break_2")},
    };
    for (const auto &[text, field] : times) {
        if (!IsValidClockText(*text))
            return ShiftCheckFailure{ShiftText::BadTime, field};
    }
    if (s.haveOvertime && IsBlankClock(s.starts[2]))
        return ShiftCheckFailure{ShiftText::OvertimeStartRequired, QStringLiteral("go3")};
    return std::nullopt;
}

void DeriveShiftValues(ShiftRecord &s)
{
    if (s.special)
        return;
    s.minutes = ShiftMinutes(s);
    s.nightShift = CrossesMidnight(s);
    // A blank time counts as 0 minutes, so a rest is taken only when both its ends are filled: 720
    // to 810 gives 90, but 720 to a blank go2 would give -720. A shift without dn2 therefore has
    // no rest before overtime.
    const bool dn1 = !IsBlankClock(s.ends[0]), go2 = !IsBlankClock(s.starts[1]);
    const bool dn2 = !IsBlankClock(s.ends[1]), go3 = !IsBlankClock(s.starts[2]);
    s.restBeforeSecond = dn1 && go2 ? s.minutes[2] - s.minutes[1] : 0;
    s.restBeforeOvertime = dn2 && go3 ? s.minutes[4] - s.minutes[3] : 0;
}
