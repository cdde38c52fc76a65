/*
 * Fits a day's clock punches to the go and dn slots of a shift. CollectPunches turns the visible
 * punches of three dates into minutes of the person-day; MatchDay keeps those inside
 * DayOuterWindow, thins them by the minimum interval, joins periods into groups and looks for one
 * punch per active slot. Its match count and distance are what BetterFit compares to choose
 * between two candidate shifts.
 */
#include "attendance_results/punchmatch.h"

#include <algorithm>
#include <cstdlib>

namespace Attendance {

namespace {

bool hasShiftTimes(const ShiftPlan *plan)
{
    return plan && !plan->special && plan->regularCount > 0;
}

}  // namespace

Span DayOuterWindow(const ShiftPlan *plan, const ShiftPlan *previous, const ShiftPlan *next)
{
    // A day whose plan is null, special or without regular periods enters the cut as a default
    // DayShift, so its periods are never read.
    const PunchSlots::DayShift own = hasShiftTimes(plan) ? plan->dayShift() : PunchSlots::DayShift();
    const PunchSlots::DayShift before = hasShiftTimes(previous) ? previous->dayShift() : PunchSlots::DayShift();
    const PunchSlots::DayShift after = hasShiftTimes(next) ? next->dayShift() : PunchSlots::DayShift();
    const PunchSlots::Range w = PunchSlots::OuterWindow(own, &before, &after);
    return {w.from, w.to};
}

DayPunches CollectPunches(const DayInputs &in)
{
    DayPunches out;
    const QDate first = in.day.addDays(-1);
    const QDate last = in.day.addDays(1);
    bool ordered = true;
    // The punches come in time order: a range run's month of punches is
    // entered at the day before.
    auto from = std::lower_bound(in.punches.cbegin(), in.punches.cend(), first,
                                 [](const Punch &p, const QDate &d) { return p.date < d; });
    for (auto it = from; it != in.punches.cend() && it->date <= last; ++it) {
        const Punch &p = *it;
        if (p.hidden)
            continue;
        const int m = DayMinute(in.day, p.date, p.minute);
        if (!out.isEmpty() && m < out.back().minute)
            ordered = false;
        // The entry points into in.punches, so that list must stay alive and unchanged as long as
        // the result is used.
        out.append({m, &p});
    }
    // Sorting is needed only when a minute came before its predecessor; the stable sort leaves
    // equal minutes in their stored order.
    if (!ordered)
        std::stable_sort(out.begin(), out.end(), [](const DayPunch &a, const DayPunch &b) { return a.minute < b.minute; });
    return out;
}

SlotMatch MatchDay(const ShiftPlan *plan, const DayCoverage *coverage, int fallBits, const ShiftPlan *previous,
                   const ShiftPlan *next, const DayPunches &punches, int minSpace)
{
    SlotMatch m;
    m.outer = DayOuterWindow(plan, previous, next);
    for (qsizetype i = 0; i < punches.size(); ++i) {
        const int minute = punches[i].minute;
        if (minute < m.outer.from || minute >= m.outer.to)
            continue;
        // Indexes every punch in the window, including those the interval drops below.
        m.dayPunches.append(int(i));
        // Equal minutes always merge; otherwise keep a punch minSpace after
        // the last one kept.
        if (m.kept.isEmpty() || (minute != m.kept.back() && minute - m.kept.back() >= minSpace))
            m.kept.append(minute);
    }
    if (plan && plan->special) {
        // A special shift fits by the punches it can count.
        m.matchedRegular = int(std::min<qsizetype>(m.kept.size(), std::min(plan->def->nums, 4)));
        return m;
    }
    if (!hasShiftTimes(plan))
        return m;

    // Groups of periods and the slots in use.
    int periods[3];
    int count = 0;
    for (int k = 0; k < 3; ++k)
        if (plan->p[k].used)
            periods[count++] = k;
    // With three periods in use, kFirstHalf alone gives the groups 0-1 and 2, and both bits give
    // the single group 0-2.
    for (int i = 0; i < count; ++i) {
        const int k = periods[i];
        const bool joinNoon = k == 1 && (fallBits & kFirstHalf);
        const bool joinAfternoon = k == 2 && (fallBits & kSecondHalf) && i > 0;
        if (m.groupCount > 0 && (joinNoon || joinAfternoon)) {
            m.groupLast[m.groupCount - 1] = k;
        } else {
            m.groupFirst[m.groupCount] = k;
            m.groupLast[m.groupCount] = k;
            ++m.groupCount;
        }
    }
    auto goEff = [&](int k) {
        return k < 2 && coverage ? coverage->period[k].goEff : plan->p[k].go;
    };
    // An open-ended period 3 has no end of its own to use, so the end of its punch window stands
    // in.
    auto dnEff = [&](int k) {
        if (k == 2)
            return plan->p[2].openEnd ? plan->p[2].rdn : plan->p[2].dn;
        return coverage ? coverage->period[k].dnEff : plan->p[k].dn;
    };

    // Slot windows: each go slot runs to the midpoint of its group, each dn
    // slot from there to its valid end; where a dn window and the next go
    // window overlap they meet halfway between the scheduled times.
    PunchSlots::Group groups[3];
    for (int g = 0; g < m.groupCount; ++g) {
        const int a = m.groupFirst[g], b = m.groupLast[g];
        groups[g] = {plan->p[a].go, plan->p[b].dn, goEff(a), dnEff(b), plan->p[a].rgo, plan->p[b].rdn};
    }
    PunchSlots::Range windows[6];
    PunchSlots::SlotWindows(groups, m.groupCount, windows);
    for (int g = 0; g < m.groupCount; ++g) {
        // Period k owns slots 2k and 2k+1. A group of periods 0-1 activates kGo1 and kDn2, while
        // kDn1 and kGo2 stay inactive and unmatched.
        const int go = 2 * m.groupFirst[g], dn = 2 * m.groupLast[g] + 1;
        m.active[go] = m.active[dn] = true;
        m.window[go] = {windows[2 * g].from, windows[2 * g].to};
        m.window[dn] = {windows[2 * g + 1].from, windows[2 * g + 1].to};
    }
    for (int s = 0; s < kSlotCount; ++s) {
        if (!m.active[s])
            continue;
        const Span w = Intersect(m.window[s], m.outer);
        m.window[s] = w;
        const bool isGo = s % 2 == 0;
        for (int minute : m.kept) {
            if (minute < w.from || minute >= w.to)
                continue;
            // Kept minutes ascend, so a go slot stops at the first one in its window: with 470 and
            // 490 inside, go takes 470 and dn takes 490.
            if (isGo) {
                m.punch[s] = minute;
                break;
            }
            m.punch[s] = minute;  // the latest wins
        }
        // Period 3 is left out of the score. Distance runs to the scheduled time, even where
        // coverage moved the effective one.
        if (s < kGo3 && m.matched(s)) {
            ++m.matchedRegular;
            const int k = s / 2;
            m.distance += std::abs(m.punch[s] - (isGo ? plan->p[k].go : plan->p[k].dn));
        }
    }
    return m;
}

// The match count decides first, so four matches at distance 90 beat two at distance 0. Full
// equality gives false both ways, which keeps this a strict ordering.
bool BetterFit(const SlotMatch &a, const SlotMatch &b)
{
    if (a.matchedRegular != b.matchedRegular)
        return a.matchedRegular > b.matchedRegular;
    return a.distance < b.distance;
}

}  // namespace Attendance
