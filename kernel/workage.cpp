/*
 * Counts full calendar months between two dates, turns them into tenths of a year held as an int,
 * and compares such a figure with a stored decimal.
 */
#include "kernel/workage.h"

#include "kernel/fixedpoint.h"

#include <QVariant>

namespace {

constexpr int kWorkAgePlaces = 1;
constexpr int kWorkAgeStoredWholeDigits = 17;  // NUMERIC(18,1)

}  // namespace

int WholeMonths(const QDate &from, const QDate &to)
{
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    if (to.day() < from.day() && to.day() != to.daysInMonth())
        --months;
    return months;
}

std::optional<int> WorkAgeTenths(const QDate &hired, const QDate &day)
{
    if (!hired.isValid())
        return std::nullopt;
    const int months = qMax(0, WholeMonths(hired, day));
    // Adding 6, half the divisor, makes the integer division round half up: 7 months give 76 / 12
    // = 6 tenths.
    return (months * 10 + 6) / 12;  // months / 12 to the tenth, half up
}

QString WorkAgeText(int tenths)
{
    return FixedText(tenths, kWorkAgePlaces);
}

bool SameWorkAge(const QVariant &stored, std::optional<int> tenths)
{
    if (!tenths)
        return stored.isNull();
    const std::optional<QString> text = DecimalTextOf(stored);
    return text && ParseFixed(*text, kWorkAgePlaces, kWorkAgeStoredWholeDigits, ExtraDigits::Zeros) == qint64(*tenths);
}
