#pragma once

// Days of the desktop date encoding: whole days counted from 1899-12-30, so
// 39419 is 2007-12-03. Callers of the stored procedures pass days either as
// such numbers (a fraction is the time of day and is dropped) or as dates.

#include <QDate>
#include <QVariant>

// The number of a day; 0 for an invalid date.
double DayNumber(const QDate &day);

// The day of a number, the fraction dropped (39419.75 is 2007-12-03;
// -0.5 is 1899-12-29). Invalid for a number that names no day.
QDate DateOfDayNumber(double number);

// The day a caller names: a day number, a date, a date-time (its date), or
// the text of one of them ("39419", "2007-12-03", "2007-12-03 08:00:00").
// Invalid for anything else.
QDate DayOfValue(const QVariant &value);
