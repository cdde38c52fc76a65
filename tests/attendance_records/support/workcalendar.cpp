#include "tests/attendance_records/support/workcalendar.h"

#include "scheduling/calendarstore.h"
#include "scheduling/shiftstore.h"
#include "tests/attendance_records/support/punchfixture.h"

namespace {

const CalendarKey kCalendar{QStringLiteral("标准"), 2026};

void addShift(Database &db, const QString &code, const QStringList &times, const QString &go3 = QString(),
              const QString &dn3 = QString())
{
    ShiftRecord s = ShiftRecord::newShift();
    s.code = code;
    s.name = code;
    s.twoPeriods = !times.value(2).isEmpty();
    s.haveOvertime = !go3.isEmpty();
    for (int k = 0; k < 3; ++k) {
        s.starts[k] = k < 2 ? times.value(k * 2) : go3;
        s.ends[k] = k < 2 ? times.value(k * 2 + 1) : dn3;
        if (!s.starts[k].isEmpty()) {
            s.punchFrom[k] = QStringLiteral("00:00");
            s.punchUntil[k] = QStringLiteral("T08:00");
        }
    }
    ShiftStore(db, PunchFixture::kCodeB).save(s, QString());
}

}  // namespace

void WorkCalendar::install()
{
    addShift(db, QStringLiteral("A01"), {"08:00", "12:00", "13:00", "17:00"});
    addShift(db, QStringLiteral("B02"), {"20:00", "T04:00"}, QStringLiteral("T04:30"), QStringLiteral("T06:30"));
    CalendarStore calendars(db, PunchFixture::kCodeB);
    calendars.saveHeader(kCalendar);
    calendars.assignPersons({QStringLiteral("P001"), QStringLiteral("P002")}, kCalendar);
}

void WorkCalendar::plan(const QDate &day, const QString &codes)
{
    CalendarStore(db, PunchFixture::kCodeB).writeCell(kCalendar, day.month(), day.day(), codes);
}
