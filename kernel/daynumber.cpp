/*
 * Converts between dates and day numbers; DayOfValue picks by the variant's type and sends
 * numbers, numeric text included, through DateOfDayNumber.
 */
#include "kernel/daynumber.h"

#include <QDateTime>
#include <QString>
#include <cmath>

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

double DayNumber(const QDate &day)
{
    return day.isValid() ? double(kDayZero.daysTo(day)) : 0.0;
}

QDate DateOfDayNumber(double number)
{
    // beyond any calendar QDate handles sensibly
    if (!std::isfinite(number) || std::fabs(number) > 3.0e6)
        return QDate();
    // floor, not a plain cast, so that a negative fraction goes to the day before: -0.5 becomes
    // -1.
    return kDayZero.addDays(qint64(std::floor(number)));
}

QDate DayOfValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QDate();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DateOfDayNumber(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return DateOfDayNumber(double(value.toLongLong()));
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    const QString s = value.toString().trimmed();
    bool ok = false;
    // A number is tried before a date, so "20071203" is read as a day number, exceeds 3.0e6 and
    // gives an invalid date.
    const double x = s.toDouble(&ok);
    if (ok)
        return DateOfDayNumber(x);
    return QDate::fromString(s.left(10), Qt::ISODate);
}
