#pragma once

#include <QDate>

// The next birthday of a person born on `birth`, counted from `today`: this
// year's when it has not passed yet (today itself included), else next
// year's. A 29 February birthday falls on 28 February in a year without a
// 29 February. An invalid date gives an invalid date.
QDate NextBirthday(const QDate &birth, const QDate &today);
