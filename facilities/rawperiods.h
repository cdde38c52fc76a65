#pragma once

// The periods the stock reports work on: a month typed as "YYYYMM", the
// three ten-day parts of a month's issues, and the weeks of a month.

#include <QDate>
#include <QString>

#include <optional>

namespace RawPeriods {

inline const QString BadMonthMessage = QStringLiteral("输入格式错误!");

struct Range {
    QDate from;
    QDate to;
    bool operator==(const Range &) const = default;
};

// A month typed "YYYYMM": six ASCII digits, the year 1900 to 2099, the month
// 01 to 12. Nothing for anything else.
std::optional<Range> monthOfText(const QString &text);

// The title of the month report's third issue column: "21-" and the month's
// last day ("21-29" for February 2024).
QString lastPartTitle(const QDate &anyDayOfMonth);
// Which of the three parts a day of the month falls in: 1 (days 1 to 10),
// 2 (11 to 20) or 3 (21 to the end).
int partOfMonth(const QDate &day);

// The weeks of a month: week 1 begins on the 1st, every later week on a
// Sunday; a week ends on the first Saturday from its start or on the month's
// last day, whichever comes first. Nothing for a week beyond the month's.
std::optional<Range> weekOfMonth(int year, int month, int week);
int weeksInMonth(int year, int month);
// "没有第 3 周"
QString noSuchWeekMessage(const QString &week);

}  // namespace RawPeriods
