/*
 * Turns a shift's texts into minutes along its day and derives the windows in which punches count.
 * ReadPeriods() puts the times in sequence, SlotWindows() parts the windows of neighbouring
 * groups, and DayShiftOf() reduces a day to what OuterWindow() needs to cut it against the days
 * around it. Scheduled windows keep their last minute included (rdn), while a Range excludes its
 * end, hence the + 1 at each change from one to the other.
 */
#include "kernel/punchslots.h"

#include "kernel/clocktime.h"

#include <algorithm>
#include <optional>

namespace PunchSlots {

// Plain division rounds toward zero: a sum of -3 would give -1, where the floor is -2. The
// negative branch computes -((3 + 1) / 2) = -2.
int Halfway(int a, int b)
{
    const int sum = a + b;
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

Periods ReadPeriods(const ShiftTexts &texts)
{
    Periods out;
    // period 2 only for a two-period shift, period 3 only with overtime: the
    // texts of a period not in use do not move the others along the day
    const bool use[3] = {true, texts.twoPeriods, texts.haveOt};
    // Shared by all calls of along(), which must therefore run in the order of the day: go before
    // dn, period by period. A text that gives no time leaves it unchanged.
    std::optional<int> previous;
    auto along = [&](QStringView text) -> std::optional<int> {
        std::optional<int> m = ShiftDayMinutes(text);
        if (!m)
            return std::nullopt;
        // Only an earlier time moves on a day; one equal to the time before it stays where it is.
        while (previous && *m < *previous)
            *m += kDayMinutes;
        previous = m;
        return m;
    };
    for (int k = 0; k < 3; ++k) {
        if (!use[k])
            continue;
        const std::optional<int> go = along(texts.go[k]);
        const std::optional<int> dn = along(texts.dn[k]);
        Period &p = out.p[k];
        if (k < 2) {
            if (!go || !dn)
                continue;
            p.used = true;
            p.go = *go;
            p.dn = *dn;
        } else {
            if (!go) {
                // An end time without a start is neither a period 3 nor automatic overtime.
                out.autoOvertime = !dn && out.p[0].used;
                continue;
            }
            p.used = true;
            p.go = *go;
            p.openEnd = !dn;
            // an open end: the window is read from the start
            p.dn = dn ? *dn : *go;
        }
        p.rgo = PunchWindowFrom(texts.rgo[k], p.go);
        p.rdn = PunchWindowUntil(texts.rdn[k], p.dn);
    }
    if (!out.p[0].used) {
        out.p[1] = out.p[2] = Period();
        out.autoOvertime = false;
        return out;
    }
    out.regularCount = out.p[1].used ? 2 : 1;
    if (out.autoOvertime) {
        // the last regular end punch may come as late as period 3's window
        Period &last = out.p[out.regularCount - 1];
        // The maximum means that period 3's edge can only lengthen the window, never shorten it.
        last.rdn = std::max(last.rdn, PunchWindowUntil(texts.rdn[2], last.dn));
    }
    return out;
}

// The caller provides room for 2 * count ranges and passes the groups in the order of the day, as
// each is compared only with the one before it.
void SlotWindows(const Group *groups, int count, Range *windows)
{
    for (int g = 0; g < count; ++g) {
        const Group &group = groups[g];
        const int middle = Halfway(group.goEff, group.dnEff);
        Range &go = windows[2 * g];
        go = {group.rgo, middle};
        windows[2 * g + 1] = {middle, group.rdn + 1};
        if (g > 0 && group.rgo <= groups[g - 1].rdn) {
            // With the previous dn at 720 and this go at 780 the cut is 750: the dn slot ends
            // before minute 750 and the go slot starts with it.
            const int cut = Halfway(groups[g - 1].dn, group.go);
            Range &previousDn = windows[2 * g - 1];
            previousDn.to = std::min(previousDn.to, cut);
            go.from = std::max(go.from, cut);
        }
    }
}

DayShift DayShiftOf(int regularCount, const Period &first, const Period &last)
{
    DayShift out;
    if (regularCount <= 0)
        return out;
    out.hasTimes = true;
    out.firstStart = first.go;
    out.lastEnd = last.dn;
    out.window = {first.rgo, last.rdn + 1};
    return out;
}

DayShift DayShiftOf(const Periods &periods)
{
    if (periods.regularCount <= 0)
        return {};
    // Automatic overtime leaves period 3 unused, so the last regular period is taken, with its
    // window already extended.
    const Period &last = periods.p[2].used ? periods.p[2] : periods.p[periods.regularCount - 1];
    return DayShiftOf(periods.regularCount, periods.p[0], last);
}

Range OuterWindow(const DayShift &own, const DayShift *previous, const DayShift *next)
{
    Range w = own.hasTimes ? own.window : Range{0, kDayMinutes};
    if (previous && previous->hasTimes) {
        const int previousEnd = previous->window.to - kDayMinutes;
        // Example: the previous window ends at 1800, which is 360 today, and today's opens at 330.
        // With the last end at 1680 (240 today) and the first start at 480, today's window now
        // opens at 360.
        if (previousEnd > w.from)
            w.from = own.hasTimes ? std::max(w.from, Halfway(previous->lastEnd - kDayMinutes, own.firstStart))
                                  : std::max(w.from, previousEnd);
    }
    if (next && next->hasTimes) {
        const int nextStart = next->window.from + kDayMinutes;
        if (nextStart < w.to)
            w.to = own.hasTimes ? std::min(w.to, Halfway(own.lastEnd, next->firstStart + kDayMinutes))
                                : std::min(w.to, nextStart);
    }
    return w;
}

}  // namespace PunchSlots
