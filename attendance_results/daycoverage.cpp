/*
 * Works out which minutes of a work day's regular periods are covered by rest halves, field work
 * and leave, and what is left to be attended. The causes are ranked: rest comes first, then field
 * work, then the leave rows by their start, so BuildCoverage charges a leave row only with what
 * the others left. Everything is counted in minutes from midnight of the person-day, into which
 * DayMinute turns the dates of the leave rows.
 */
#include "attendance_results/daycoverage.h"

#include <algorithm>

namespace Attendance {

namespace {

enum class LeaveUnit { Hours, HalfDays, Days };

LeaveUnit leaveUnit(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t == u"半天")
        return LeaveUnit::HalfDays;
    if (t == u"天")
        return LeaveUnit::Days;
    // Any other text, blank included, counts leave by the hour, so an unknown setting does not
    // round it up.
    return LeaveUnit::Hours;
}

SpanSet halvesOf(const ShiftPlan &plan, int bits)
{
    SpanSet s;
    if (bits & kFirstHalf)
        s.add(plan.half(0));
    if (bits & kSecondHalf)
        s.add(plan.half(1));
    return s;
}

}  // namespace

int DayMinute(const QDate &day, const QDate &date, int minute)
{
    // For the 5th, 22:30 on the 4th is -1440 + 1350 = -90, and 01:00 on the 6th is 1440 + 60 =
    // 1500.
    return int(day.daysTo(date)) * kDayMinutes + minute;
}

DayCoverage BuildCoverage(const ShiftPlan &plan, const DayInputs &in, const DayResolution &day)
{
    DayCoverage out;
    const int n = plan.regularCount;
    for (int k = 0; k < n; ++k) {
        out.period[k].required.add(plan.p[k].span());
        out.period[k].goEff = plan.p[k].go;
        out.period[k].dnEff = plan.p[k].dn;
    }
    // Other days keep their periods whole and list no leave. Returning on n == 0 also keeps
    // plan.p[n - 1] below within bounds.
    if (day.dayClass != DayClass::Work || n == 0)
        return out;

    const SpanSet rest = halvesOf(plan, day.restHalves);
    SpanSet field = halvesOf(plan, day.outBits);

    // Leave rows in fromdate order (ties keep the input order).
    QVarLengthArray<const LeaveSpan *, 4> rows;
    const Span reach{plan.p[0].go, plan.p[n - 1].dn};
    for (const LeaveSpan &l : in.leaves) {
        const Span s{DayMinute(in.day, l.fromDate, l.fromMinute), DayMinute(in.day, l.toDate, l.toMinute)};
        if (!Intersect(s, reach).empty())
            rows.append(&l);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const LeaveSpan *a, const LeaveSpan *b) {
        return DayMinute(in.day, a->fromDate, a->fromMinute) < DayMinute(in.day, b->fromDate, b->fromMinute);
    });

    const LeaveUnit unit = leaveUnit(in.account->settings.leaveUnit);
    SpanSet leaveSoFar;
    for (const LeaveSpan *l : rows) {
        const Span s{DayMinute(in.day, l->fromDate, l->fromMinute), DayMinute(in.day, l->toDate, l->toMinute)};
        SpanSet cover;
        bool touches = false;
        for (int k = 0; k < n; ++k)
            touches = touches || !Intersect(s, plan.p[k].span()).empty();
        // The reach spans the gap between the periods too; a row lying only in that gap is dropped
        // here, before the unit could round it up to a half or a day.
        if (!touches)
            continue;
        switch (unit) {
        case LeaveUnit::Hours:
            for (int k = 0; k < n; ++k)
                cover.add(Intersect(s, plan.p[k].span()));
            break;
        case LeaveUnit::HalfDays:
            for (int h = 0; h < 2; ++h)
                if (!Intersect(s, plan.half(h)).empty())
                    cover.add(plan.half(h));
            break;
        case LeaveUnit::Days:
            for (int k = 0; k < n; ++k)
                cover.add(plan.p[k].span());
            break;
        }
        LeavePart part;
        part.row = l;
        part.absence = l->type.trimmed() == u"旷工";
        // Rest halves consume no leave; where field work and leave meet, the
        // person worked.
        SpanSet fresh = cover;
        fresh.subtract(rest);
        fresh.subtract(field);
        fresh.subtract(leaveSoFar);
        // After leave 08:00-10:00, a second row 09:00-12:00 keeps only 10:00-12:00 and gets 120
        // minutes, less any break in them.
        for (int k = 0; k < n; ++k)
            part.minutes[k] = fresh.measureWithinExcept(plan.p[k].span(), plan.p[k].brk);
        leaveSoFar.add(fresh);
        out.leaves.append(part);
    }

    bool anyLeave = false;
    bool allCovered = true;
    for (int k = 0; k < n; ++k) {
        PeriodCoverage &c = out.period[k];
        const Span I = plan.p[k].span();
        c.rest = rest.within(I);
        c.field = field.within(I);
        c.field.subtract(rest);
        c.required.subtract(rest);
        c.required.subtract(field);
        c.required.subtract(leaveSoFar);
        // With 08:00-10:00 on leave, goEff of a period from 08:00 moves from 480 to 600; a period
        // with nothing left keeps its scheduled times.
        if (c.isRequired()) {
            c.goEff = c.required.first();
            c.dnEff = c.required.last();
        }
        if (c.rest.covers(I))
            continue;
        SpanSet leaveOrRest = leaveSoFar.within(I);
        leaveOrRest.add(c.rest);
        const int need = I.length() - plan.p[k].brk.length();
        if (leaveSoFar.measureWithin(I) > 0)
            anyLeave = true;
        // Field work is not in this sum, so a day split between field work and leave does not
        // count as covered by leave.
        if (leaveOrRest.measureWithinExcept(I, plan.p[k].brk) < need)
            allCovered = false;
    }
    out.leaveCoversDay = anyLeave && allCovered;
    return out;
}

}  // namespace Attendance
