#pragma once

// Work age (工龄): how long a person has worked since the hire date, kept
// in the person file in years with one decimal (1.5 = a year and a half).

#include <QDate>
#include <QString>

#include <optional>

class QVariant;

// Whole months from `from` to `to`. A month counts once `to` reaches its
// day of the month, or once `to` is the last day of its month (hired on the
// 31st, a month is full on the 30th of April). Negative when `to` comes
// first.
int WholeMonths(const QDate &from, const QDate &to);

// The work age on `day` of a person hired on `hired`, in tenths of a year:
// whole months over twelve, rounded half up (18 months are 15 tenths, 11
// months 9). A hire date after the day gives 0; an invalid one gives
// nullopt, which the person file keeps as NULL.
std::optional<int> WorkAgeTenths(const QDate &hired, const QDate &day);

// "1.5": the text the person file stores.
QString WorkAgeText(int tenths);

// Whether a work age as the database gives it back is exactly `tenths`:
// NULL matches nullopt, a number matches when its decimal is the same
// ("1.50" and 1.5 match 15; "1.55" matches nothing). No rounding, so a
// value off the one-decimal grid counts as different and gets rewritten.
bool SameWorkAge(const QVariant &stored, std::optional<int> tenths);
