/*
 * Finds the next birthday by placing the birth date in this year and, if that has passed, in the
 * next.
 */
#include "kernel/birthday.h"

namespace {

QDate birthdayIn(const QDate &birth, int year)
{
    // Without this, 29 February 2027 would be an invalid date.
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, birth.month(), birth.day());
}

}  // namespace

QDate NextBirthday(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid())
        return {};
    const QDate thisYear = birthdayIn(birth, today.year());
    return thisYear >= today ? thisYear : birthdayIn(birth, today.year() + 1);
}
