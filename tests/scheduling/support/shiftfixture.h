#pragma once

// The shifts the schedule tests work with: one-period day shifts as the
// shift editor saves them.

#include "scheduling/shifts.h"

#include <QString>

class Database;

struct DayShiftTimes {
    QString go = QStringLiteral("08:00");
    QString dn = QStringLiteral("17:00");
    QString punchFrom = QStringLiteral("06:00");    // a start punch counts from
    QString punchUntil = QStringLiteral("20:00");   // an end punch counts until
    int breakMinutes = 60;
};

// A one-period shift without overtime, its hours derived from the times.
ShiftRecord DayShift(const QString &code, const QString &name, const DayShiftTimes &times = {});

// Saves it into the shift table of the account and book; the name defaults
// to the code followed by "班".
void AddDayShift(Database &db, const QString &accountCode, const QString &code, const QString &name = QString(),
                 const DayShiftTimes &times = {});
