/*
 * Builds one-period shift records from clock times and saves them through ShiftStore, so a stored
 * shift equals what DayShift returns for the same values.
 */
#include "tests/scheduling/support/shiftfixture.h"

#include "scheduling/shiftstore.h"

ShiftRecord DayShift(const QString &code, const QString &name, const DayShiftTimes &times)
{
    ShiftRecord s = ShiftRecord::newShift();
    s.code = code;
    s.name = name;
    s.twoPeriods = false;
    s.haveOvertime = false;
    s.starts[0] = times.go;
    s.ends[0] = times.dn;
    s.punchFrom[0] = times.punchFrom;
    s.punchUntil[0] = times.punchUntil;
    s.breakMinutes[0] = times.breakMinutes;
    // Runs once the times and break are set, since the hours derive from them.
    ApplyFirstPeriodHours(s);
    return s;
}

void AddDayShift(Database &db, const QString &accountCode, const QString &code, const QString &name,
                 const DayShiftTimes &times)
{
    ShiftStore(db, accountCode).save(DayShift(code, name.isEmpty() ? code + QStringLiteral("班") : name, times), QString());
}
