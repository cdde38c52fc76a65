/*
 * Merges, cuts and measures half-open minute spans, and finds clock times near a given minute.
 * Each change rebuilds m_spans in one pass that keeps the spans sorted and apart, so the measures
 * can simply add up lengths.
 */
#include "attendance_results/dayspans.h"

#include <algorithm>

namespace Attendance {

// Spans that do not meet give an inverted result: [0, 10) and [20, 30) give {20, 10}, which counts
// as empty with length 0.
Span Intersect(Span a, Span b)
{
    return {std::max(a.from, b.from), std::min(a.to, b.to)};
}

void SpanSet::add(Span s)
{
    if (s.empty())
        return;
    QVarLengthArray<Span, 6> out;
    bool placed = false;
    for (const Span &x : m_spans) {
        if (x.to < s.from) {
            out.append(x);
        } else if (s.to < x.from) {
            if (!placed) {
                out.append(s);
                placed = true;
            }
            out.append(x);
        } else {
            // Touching spans merge too: [480, 720) and [720, 780) become [480, 780). The grown s
            // is placed later, as it may swallow further spans.
            s = {std::min(s.from, x.from), std::max(s.to, x.to)};
        }
    }
    if (!placed)
        out.append(s);
    m_spans = out;
}

void SpanSet::add(const SpanSet &other)
{
    for (const Span &s : other.m_spans)
        add(s);
}

void SpanSet::subtract(Span s)
{
    if (s.empty())
        return;
    QVarLengthArray<Span, 6> out;
    for (const Span &x : m_spans) {
        if (x.to <= s.from || s.to <= x.from) {
            out.append(x);
            continue;
        }
        // A cut inside a span leaves two pieces: [480, 1080) less [720, 780) gives [480, 720) and
        // [780, 1080).
        if (x.from < s.from)
            out.append({x.from, s.from});
        if (s.to < x.to)
            out.append({s.to, x.to});
    }
    m_spans = out;
}

void SpanSet::subtract(const SpanSet &other)
{
    for (const Span &s : other.m_spans)
        subtract(s);
}

int SpanSet::measure() const
{
    int total = 0;
    for (const Span &x : m_spans)
        total += x.length();
    return total;
}

int SpanSet::measureWithin(Span s) const
{
    int total = 0;
    for (const Span &x : m_spans)
        total += Intersect(x, s).length();
    return total;
}

int SpanSet::measureWithinExcept(Span s, Span cut) const
{
    return measureWithin(s) - measureWithin(Intersect(s, cut));
}

SpanSet SpanSet::within(Span s) const
{
    SpanSet out;
    for (const Span &x : m_spans) {
        const Span part = Intersect(x, s);
        if (!part.empty())
            out.m_spans.append(part);
    }
    return out;
}

int ModDay(int m)
{
    const int r = m % kDayMinutes;
    return r < 0 ? r + kDayMinutes : r;
}

int LatestAtOrBefore(int x, int t)
{
    // For x 1320 and t 60, ModDay(-1260) is 180, giving -120: 22:00 of the day before.
    return t - ModDay(t - x);
}

int EarliestAtOrAfter(int x, int t)
{
    return t + ModDay(x - t);
}

}  // namespace Attendance
