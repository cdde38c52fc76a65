#pragma once

// Festival names shown beside the days of calendars and schedules.

#include <QDate>
#include <QString>

// Name of the solar festival on the date's month and day, or "".
QString SolarFestival(const QDate &date);

// Name of the festival of a lunar date written as Chinese month and day
// ("八月十五"), or "".
QString LunarFestival(const QString &lunarMonthDay);

// Month-day of Qingming in the date's year: "04-04" or "04-05". An invalid
// date gives "".
QString QingmingDate(const QDate &date);
