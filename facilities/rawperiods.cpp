/*
 * Turns typed months and week numbers into date ranges with both ends included. The week functions
 * build on each other: weeksInMonth() counts by asking weekOfMonth() until it gives nothing.
 */
#include "facilities/rawperiods.h"

namespace RawPeriods {

namespace {

// True for an empty text as well; the caller has checked the length.
bool asciiDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The Saturday on or after the day (Qt counts Monday 1 .. Sunday 7).
QDate saturdayFrom(const QDate &day)
{
    // Thursday (4) gives 2 days, Saturday 0 and Sunday (7) gives 6.
    return day.addDays((6 - day.dayOfWeek() + 7) % 7);
}

}  // namespace

std::optional<Range> monthOfText(const QString &text)
{
    // compared as texts, as the clerks know the rule; digits only, so that
    // "19a0" cannot slip between "1900" and "2099"
    if (text.size() != 6 || !asciiDigits(text))
        return std::nullopt;
    const QString year = text.left(4), month = text.right(2);
    if (year < QStringLiteral("1900") || year > QStringLiteral("2099") || month < QStringLiteral("01") ||
        month > QStringLiteral("12"))
        return std::nullopt;
    const QDate first(year.toInt(), month.toInt(), 1);
    // "202402" gives 2024-02-01 to 2024-02-29.
    return Range{first, first.addDays(first.daysInMonth() - 1)};
}

QString lastPartTitle(const QDate &anyDayOfMonth)
{
    return QStringLiteral("21-") + QString::number(anyDayOfMonth.daysInMonth());
}

int partOfMonth(const QDate &day)
{
    return day.day() <= 10 ? 1 : day.day() <= 20 ? 2 : 3;
}

std::optional<Range> weekOfMonth(int year, int month, int week)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || week < 1)
        return std::nullopt;
    const QDate last = first.addDays(first.daysInMonth() - 1);
    QDate start = first;
    // February 2024 begins on a Thursday: week 1 is the 1st to the 3rd, week 2 the 4th to the
    // 10th, and week 5 the 25th to the 29th, cut at the month's end. Week 6 finds nothing.
    for (int w = 1;; ++w) {
        const QDate end = std::min(saturdayFrom(start), last);
        if (w == week)
            return Range{start, end};
        if (end == last)
            return std::nullopt;
        start = end.addDays(1);  // the Sunday after
    }
}

int weeksInMonth(int year, int month)
{
    // An invalid month has 0 weeks.
    int n = 0;
    while (weekOfMonth(year, month, n + 1))
        ++n;
    return n;
}

QString noSuchWeekMessage(const QString &week)
{
    return QStringLiteral("没有第 ") + week + QStringLiteral(" 周");
}

}  // namespace RawPeriods
