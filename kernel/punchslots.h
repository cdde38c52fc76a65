#pragma once

// How the day computation reads a shift's punches: the periods of a shift
// as minutes along its day with their valid punch windows, the window of
// each punch slot (go1 .. dn3), and the day's outer window cut against the
// shifts of the day before and the day after. The results module matches
// punches by these rules and the punch generator places its punches by
// them, so a generated punch is read as the time it was made for.
// Minutes count from 00:00 of the shift's day.

#include <QStringView>

namespace PunchSlots {

constexpr int kDayMinutes = 1440;

// [from, to) in minutes.
struct Range {
    int from = 0;
    int to = 0;
    bool empty() const { return to <= from; }
    bool contains(int m) const { return m >= from && m < to; }
};

// The stored texts of a shift: go1..go3, dn1..dn3 ("[T]HH:MM", blank when
// unused) and the window edges Rgo1..Rgo3, Rdn1..Rdn3.
struct ShiftTexts {
    QStringView go[3], dn[3], rgo[3], rdn[3];
    bool twoPeriods = false;  // team_type: period 2 is in use
    bool haveOt = false;      // period 3 (overtime) is in use
};

struct Period {
    bool used = false;
    int go = 0, dn = 0;    // scheduled; an open end has dn = go
    bool openEnd = false;  // period 3 without an end time
    int rgo = 0, rdn = 0;  // valid punch window, rdn included
};

// A shift's periods: period 1, period 2 (team_type) and period 3 (haveot).
// The texts in use count along the shift: a time takes a day more when it
// carries "T", and again while it is earlier than the time before it, so
// "20:00-04:00" ends at 1680. A regular period needs both times; period 3
// without an end is open (its window read from the start); haveot with
// both overtime times blank is automatic overtime, whose last regular end
// window reaches as far as period 3's.
struct Periods {
    Period p[3];
    int regularCount = 0;  // 0 (no period 1: nothing is read), 1 or 2
    bool autoOvertime = false;
};
Periods ReadPeriods(const ShiftTexts &texts);

// One group of periods read as one span (a period, or periods worked
// through): its go slot opens at rgo and runs to the middle between
// goEff and dnEff, its dn slot runs from there to rdn (included). Where a
// group's window reaches back into the previous group's (rgo <= the
// previous rdn) the two slots meet halfway between the previous dn and
// this go, the halfway minute going to the start.
struct Group {
    int go = 0, dn = 0;        // scheduled start of the first period, end of the last
    int goEff = 0, dnEff = 0;  // the span whose middle parts the slots
    int rgo = 0, rdn = 0;
};
// windows[2 * g] and windows[2 * g + 1]: the go and dn slot of group g.
void SlotWindows(const Group *groups, int count, Range *windows);

// What the neighbouring days need of a day's shift: whether it has
// times at all (no shift, or a special shift, has none), its scheduled
// first start and last end (an open end counts at its start), and
// [first window start, last window end).
struct DayShift {
    bool hasTimes = false;
    int firstStart = 0, lastEnd = 0;
    Range window;
};
DayShift DayShiftOf(const Periods &periods);
// The same of a shift whose first period is first and whose last (period 3
// when used) is last; regularCount 0 gives no times.
DayShift DayShiftOf(int regularCount, const Period &first, const Period &last);

// The punches of a day: its shift's window, or the whole day without one,
// cut where the window of the day before reaches into it (halfway between
// that day's last end and this day's first start; without a shift of its
// own, where that window ends), and symmetrically against the day after.
// previous and next in their own days' minutes; null or without times:
// no cut.
Range OuterWindow(const DayShift &own, const DayShift *previous, const DayShift *next);

// floor((a + b) / 2), also for negative sums.
int Halfway(int a, int b);

}  // namespace PunchSlots
