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
    return Intersect({end - minutes, end}, p.span());
}

}  // namespace

int MinutesOfHours(Hundredths hours)
{
    const qint64 scaled = hours * 60;
    return int(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100));
}

int ShiftPlan::firstStart() const
{
    return p[0].go;
}

int ShiftPlan::lastEnd() const
{
    if (p[2].used)
        return p[2].openEnd ? p[2].go : p[2].dn;
    return p[lastRegular()].dn;
}

Span ShiftPlan::window() const
{
    if (special || regularCount == 0)
        return {0, kDayMinutes};
    const PeriodPlan &last = p[2].used ? p[2] : p[lastRegular()];
    return {p[0].rgo, last.rdn + 1};
}

Span ShiftPlan::half(int which) const
{
    if (regularCount == 2)
        return p[which].span();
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
        plan.special = true;
        return plan;
    }
    // Period 2 only for a two-period shift, period 3 only with overtime: the
    // texts of a period not in use do not move the others along the day.
    bool use[3] = {true, def.twoPeriods, def.haveOt};
    int previous = 0;
    bool havePrevious = false;
    auto along = [&](const QString &text) -> std::optional<int> {
        std::optional<int> m = ShiftDayMinutes(text);
        if (!m)
            return std::nullopt;
        while (havePrevious && *m < previous)
            *m += kDayMinutes;
        previous = *m;
        havePrevious = true;
        return m;
    };
    for (int k = 0; k < 3; ++k) {
        if (!use[k])
            continue;
        const std::optional<int> go = along(def.go[k]);
        const std::optional<int> dn = along(def.dn[k]);
        PeriodPlan &p = plan.p[k];
        if (k < 2) {
            if (!go || !dn)
                continue;
            p.used = true;
            p.go = *go;
            p.dn = *dn;
        } else {
            if (!go) {
                plan.autoOvertime = !dn && plan.p[0].used;
                continue;
            }
            p.used = true;
            p.go = *go;
            p.openEnd = !dn;
            // An open end: the window is read from the start.
            p.dn = dn ? *dn : *go;
        }
        p.rgo = PunchWindowFrom(def.rgo[k], p.go);
        p.rdn = PunchWindowUntil(def.rdn[k], p.dn);
        if (k < 2) {
            p.brk = placeBreak(p, def.breakMinutes[k], def.breakEnd[k]);
            p.cap = def.periodHours[k] > 0 ? MinutesOfHours(def.periodHours[k])
                                           : p.span().length() - p.brk.length();
        }
    }
    if (!plan.p[0].used) {
        plan.p[1] = plan.p[2] = PeriodPlan();
        plan.autoOvertime = false;
        return plan;
    }
    plan.regularCount = plan.p[1].used ? 2 : 1;
    if (plan.autoOvertime) {
        // The last regular end punch may come as late as period 3's window.
        PeriodPlan &last = plan.p[plan.lastRegular()];
        last.rdn = std::max(last.rdn, PunchWindowUntil(def.rdn[2], last.dn));
    }
    return plan;
}

void ApplyOvertimeApplication(ShiftPlan &plan, int go, int dn)
{
    PeriodPlan &p = plan.p[2];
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
    p.dn = std::max(dn, go);
    p.rgo = go - before;
    p.rdn = p.dn + after;
    plan.applied = true;
}

}  // namespace Attendance
