#pragma once

// Spans of minutes of the person-day and small sets of them: the periods,
// breaks, leave and rest halves the day computation cuts against each
// other. Fixed small storage, so a day allocates nothing here.

#include <QVarLengthArray>

namespace Attendance {

constexpr int kDayMinutes = 1440;

// [from, to) in minutes from 00:00 of the person-day.
struct Span {
    int from = 0;
    int to = 0;
    bool empty() const { return to <= from; }
    int length() const { return to > from ? to - from : 0; }
};

Span Intersect(Span a, Span b);

// Disjoint spans in order.
class SpanSet
{
public:
    void add(Span s);
    void subtract(Span s);
    void add(const SpanSet &other);
    void subtract(const SpanSet &other);
    bool isEmpty() const { return m_spans.isEmpty(); }
    int measure() const;
    int measureWithin(Span s) const;
    // Minutes within s, less those inside cut.
    int measureWithinExcept(Span s, Span cut) const;
    SpanSet within(Span s) const;
    int first() const { return m_spans.front().from; }
    int last() const { return m_spans.back().to; }
    bool covers(Span s) const { return measureWithin(s) >= s.length(); }

private:
    QVarLengthArray<Span, 6> m_spans;
};

// m modulo a day, 0..1439 also for negative m.
int ModDay(int m);
// The latest minute at or before t that reads x on the clock (x: 0..1439).
int LatestAtOrBefore(int x, int t);
// The earliest minute at or after t that reads x on the clock.
int EarliestAtOrAfter(int x, int t);

}  // namespace Attendance
