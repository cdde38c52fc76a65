/*
 * Turns a shift definition into minutes of the person-day. PlanShift has the texts read by
 * PunchSlots::ReadPeriods, then adds a break and a capacity to the regular periods; the ShiftPlan
 * methods derive windows, halves and day length from the result. ApplyOvertimeApplication alters a
 * finished plan in place. A plan points to its ShiftDef, which must outlive it.
 */
#include "attendance_results/shiftplan.h"

#include "kernel/clocktime.h"

#include <algorithm>

namespace Attendance {

namespace {

constexpr int kDefaultGoWindow = kDefaultPunchWindowBefore;
constexpr int kDefaultDnWindow = kDefaultPunchWindowAfter;

std::optional<int> clockOfDay(const QString &text)
{
    const std::optional<int> m = ShiftDayMinutes(text);
    if (!m)
        return std::nullopt;
    // Folded into one day so that placeBreak can place the clock time afresh from the period's
    // start.
    return *m % kDayMinutes;
}

// The break of a period: breakMinutes ending at the break end text, placed
// inside the period; centred on the period without an end text.
Span placeBreak(const PeriodPlan &p, int minutes, const QString &endText)
{
    if (minutes <= 0)
        return {};
    int end;
    if (const std::optional<int> x = clockOfDay(endText))
        end = EarliestAtOrAfter(*x, p.go);
    else
        end = p.go + (p.dn - p.go) / 2 - minutes / 2 + minutes;
    // For a period 480 to 720 and 31 minutes without an end text, the break is 585 to 616. One of
    // 300 minutes would be 450 to 750 and is cut to the period.
    return Intersect({end - minutes, end}, p.span());
}

}  // namespace

int MinutesOfHours(Hundredths hours)
{
    const qint64 scaled = hours * 60;
    // Integer division truncates towards zero, so negatives are rounded through their magnitude:
    // 751 hundredths give 451 minutes and -751 give -451.
    return int(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100));
}

PunchSlots::DayShift ShiftPlan::dayShift() const
{
    // Must come first: with no regular period, lastRegular() is -1 and would index before the
    // array.
    if (special || regularCount == 0)
        return {};
    return PunchSlots::DayShiftOf(regularCount, p[0], p[2].used ? p[2] : p[lastRegular()]);
}

int ShiftPlan::firstStart() const
{
    return dayShift().firstStart;
}

int ShiftPlan::lastEnd() const
{
    return dayShift().lastEnd;
}

Span ShiftPlan::window() const
{
    if (special || regularCount == 0)
        return {0, kDayMinutes};
    const PunchSlots::Range w = dayShift().window;
    return {w.from, w.to};
}

Span ShiftPlan::half(int which) const
{
    if (regularCount == 2)
        return p[which].span();
    // A single period from 480 to 1020 splits at 750.
    const int split = p[0].go + (p[0].dn - p[0].go) / 2;
    return which == 0 ? Span{p[0].go, split} : Span{split, p[0].dn};
}

int ShiftPlan::dayStdMinutes() const
{
    const Hundredths hours = def ? def->hours : 0;
    return hours > 0 ? MinutesOfHours(hours) : 480;
}

ShiftPlan PlanShift(const ShiftDef &def)
{
    ShiftPlan plan;
    plan.def = &def;
    if (def.special) {
        // Returns with regularCount 0 and no period read, the state that dayShift() and window()
        // test for.
        plan.special = true;
        return plan;
    }
    PunchSlots::ShiftTexts texts;
    for (int k = 0; k < 3; ++k) {
        texts.go[k] = def.go[k];
        texts.dn[k] = def.dn[k];
        texts.rgo[k] = def.rgo[k];
        texts.rdn[k] = def.rdn[k];
    }
    texts.twoPeriods = def.twoPeriods;
    texts.haveOt = def.haveOt;
    const PunchSlots::Periods read = PunchSlots::ReadPeriods(texts);
    plan.autoOvertime = read.autoOvertime;
    plan.regularCount = read.regularCount;
    for (int k = 0; k < 3; ++k) {
        PeriodPlan &p = plan.p[k];
        // Assigns only the shared base part; the break and capacity are filled in below.
        static_cast<PunchSlots::Period &>(p) = read.p[k];
        if (k < 2 && p.used) {
            p.brk = placeBreak(p, def.breakMinutes[k], def.breakEnd[k]);
            // Needs the break placed first: without stated hours, 480 to 720 with a 30-minute
            // break gives 210.
            p.cap = def.periodHours[k] > 0 ? MinutesOfHours(def.periodHours[k])
                                           : p.span().length() - p.brk.length();
        }
    }
    return plan;
}

void ApplyOvertimeApplication(ShiftPlan &plan, int go, int dn)
{
    PeriodPlan &p = plan.p[2];
    // The offsets are read before period 3 is reset below. With go 1080 and rgo 1050, an
    // application starting at 1140 opens its window at 1110.
    const int before = p.used ? p.go - p.rgo : kDefaultGoWindow;
    const int after = p.used && !p.openEnd ? p.rdn - p.dn : kDefaultDnWindow;
    if (plan.autoOvertime) {
        // The application replaces the automatic overtime: the last regular
        // window falls back to its own end.
        PeriodPlan &last = plan.p[plan.lastRegular()];
        last.rdn = PunchWindowUntil(plan.def->rdn[plan.lastRegular()], last.dn);
        plan.autoOvertime = false;
    }
    p = PeriodPlan();
    p.used = true;
    p.go = go;
    // An end before the start is raised to the start, leaving an empty period rather than a
    // negative one.
    p.dn = std::max(dn, go);
    p.rgo = go - before;
    p.rdn = p.dn + after;
    plan.applied = true;
}

}  // namespace Attendance
