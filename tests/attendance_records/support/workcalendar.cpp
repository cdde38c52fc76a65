#include "tests/attendance_records/support/workcalendar.h"

#include "scheduling/calendarstore.h"
#include "scheduling/shiftstore.h"
#include "database/database.h"
#include "tests/attendance_records/support/punchfixture.h"

namespace {

const CalendarKey kCalendar{QStringLiteral("标准"), 2026};

// times: go1, dn1, go2, dn2 (two for a one-period shift); windows: Rgo1,
// Rdn1, Rgo2, Rdn2, Rgo3, Rdn3 in that order.
void addShift(Database &db, const QString &code, const QStringList &times, const QStringList &windows,
              const QString &go3 = QString(), const QString &dn3 = QString())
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
            s.punchFrom[k] = windows.value(k * 2);
            s.punchUntil[k] = windows.value(k * 2 + 1);
        }
    }
    ShiftStore(db, PunchFixture::kCodeB).save(s, QString());
}

}  // namespace

void WorkCalendar::install()
{
    // the windows of a shift that sets none: two hours before a start, four
    // after an end, meeting halfway where they overlap
    addShift(db, QStringLiteral("A01"), {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "16:00", "11:00", "21:00"});
    addShift(db, QStringLiteral("B02"), {"20:00", "T04:00"}, {"18:00", "T08:00", "", "", "T02:30", "T10:30"},
             QStringLiteral("T04:30"), QStringLiteral("T06:30"));
    // shifts with narrower windows of their own
    addShift(db, QStringLiteral("A02"), {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "13:00", "11:00", "19:00"});
    addShift(db, QStringLiteral("A03"), {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "13:00", "11:00", "21:00"});
    addShift(db, QStringLiteral("B03"), {"20:00", "T04:00"}, {"18:00", "T05:00", "", "", "T04:00", "T07:30"},
             QStringLiteral("T04:30"), QStringLiteral("T06:30"));
    // older data: a shift whose windows were left blank
    addShift(db, QStringLiteral("A04"), {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "16:00", "11:00", "21:00"});
    db.exec(QStringLiteral("update team%1 set Rgo1='', Rdn1='', Rgo2='', Rdn2='' where team_no='A04'")
                .arg(PunchFixture::kCodeB));
    CalendarStore calendars(db, PunchFixture::kCodeB);
    calendars.saveHeader(kCalendar);
    calendars.assignPersons({QStringLiteral("P001"), QStringLiteral("P002")}, kCalendar);
}

void WorkCalendar::plan(const QDate &day, const QString &codes)
{
    CalendarStore(db, PunchFixture::kCodeB).writeCell(kCalendar, day.month(), day.day(), codes);
}
