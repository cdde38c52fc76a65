// The B books' punch generator against the day computation, on both
// databases: after a run, every time of the work calendar is read by the
// day computation as that time's punch, and each day's figures are those
// of the same day punched at its times (P002 beside P001: the same shifts,
// the same calendar, punches at the times). Shifts of each kind a factory
// writes: overtime from the end of period 2, an end whose window closes at
// the end, a night written with and without "T", an open-ended overtime
// before a day shift, two close times, a night ending at the next day's
// start; a clerk's punch at one of two times of one moment; random shifts
// and calendars; and 工号 as long as the person file takes them.

#include "attendance_records/calendarpunchstore.h"
#include "attendance_records/calendarpunches.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"

#include <climits>
#include <iostream>
#include "scheduling/calendarstore.h"
#include "scheduling/shiftstore.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/attendance_records/support/workcalendar.h"
#include "tests/common/programdbtest.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_attendance_records_calendarpunchtimes_dbtest {

namespace {

const QString kCodeB = QStringLiteral("202612K");
constexpr int kAhead = 5;     // the installed rules' random range
constexpr int kMinSpace = 3;  // the installed minimum interval
const QString kRun = QStringLiteral("P001");
const QString kExact = QStringLiteral("P002");

const QStringList kSlotColumns{"go1r", "dn1r", "go2r", "dn2r", "go3r", "dn3r"};
const QStringList kFigures{"zbhours",    "teamhours", "over_times", "restover_times", "hover_times", "att_days",
                           "late_times", "early_times", "absent_days", "rwork_days",   "UnrQueka",    "ok"};

struct ShiftLines {
    QString code;
    QStringList times;    // go1, dn1, go2, dn2, go3, dn3 ("" none)
    // Rgo1, Rdn1, Rgo2, Rdn2, Rgo3, Rdn3: "" as the shift editor fills them
    // (two hours before a start, four after an end), "-" blank as older
    // data holds them
    QStringList windows;
};

QString Clock(int minute)
{
    const int m = ((minute % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

class CalendarPunchTimesTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        fixture.install();
        calendar.install();
        // a grace of five minutes, as factories set it: a punch the day
        // keeps the minimum interval from its neighbour may lie that close
        // to its time without counting late or early
        db().exec(QStringLiteral("update AttRules set dlate=5, dlear=5, minspace=%1").arg(kMinSpace));
        // the calendar alone gives the days their shifts
        db().exec(QStringLiteral("update person202612 set team_no=NULL where emp_no in ('P001','P002')"));
    }

    void defineShift(const ShiftLines &planned)
    {
        ShiftRecord s = ShiftRecord::newShift();
        s.code = planned.code;
        s.name = planned.code;
        s.twoPeriods = !planned.times.value(2).isEmpty();
        s.haveOvertime = !planned.times.value(4).isEmpty();
        const QList<int> along = MinutesAlongShift(planned.times);
        QStringList blank;
        for (int k = 0; k < 3; ++k) {
            s.starts[k] = planned.times.value(2 * k);
            s.ends[k] = planned.times.value(2 * k + 1);
            if (s.starts[k].isEmpty())
                continue;
            // an open end's window counts from the start
            const int end = s.ends[k].isEmpty() ? along.value(2 * k) : along.value(2 * k + 1);
            const QString from = planned.windows.value(2 * k), until = planned.windows.value(2 * k + 1);
            s.punchFrom[k] = from.isEmpty() || from == u'-' ? Clock(along.value(2 * k) - 120) : from;
            s.punchUntil[k] = until.isEmpty() || until == u'-' ? Clock(end + 240) : until;
            static const char *columns[] = {"Rgo1", "Rdn1", "Rgo2", "Rdn2", "Rgo3", "Rdn3"};
            if (from == u'-')
                blank << QString::fromLatin1(columns[2 * k]) + QStringLiteral("=''");
            if (until == u'-')
                blank << QString::fromLatin1(columns[2 * k + 1]) + QStringLiteral("=''");
        }
        try {
            ShiftStore(db(), kCodeB).save(s, QString());
        } catch (const ShiftRefused &e) {
            FAIL() << planned.code.toStdString() << ": " << e.failure.message.toStdString();
        }
        if (!blank.isEmpty())
            db().exec(QStringLiteral("update team%1 set %2 where team_no=?").arg(kCodeB, blank.join(u',')), {planned.code});
    }

    // The days' shifts in the calendar and in both persons' schedules; the
    // punches of both persons go.
    void setDays(const QMap<int, QString> &days)
    {
        db().exec(QStringLiteral("delete from %1 where emp_no in ('P001','P002')").arg(fixture.table(kCodeB)));
        for (int day = 8; day <= 18; ++day) {
            const QString code = days.value(day);
            calendar.plan(Dec26(day), code);
            db().exec(QStringLiteral("update person202612 set d%1K=? where emp_no in ('P001','P002')").arg(day),
                      {code});
        }
    }

    // The calendar's times of the days in time order, each as a moment and
    // whether it is an end.
    struct Time {
        QDate day;
        int slot = 0;
        QDateTime at;
    };
    QList<Time> timesOf(const QList<int> &days)
    {
        CalendarPunchStore store(db(), kCodeB);
        QList<Time> out;
        for (int day : days) {
            const CalendarPunches::DaySlots planned = store.calendarSlots(kExact, Dec26(day));
            for (int s = 0; s < CalendarPunches::kSlotCount; ++s)
                if (planned[s])
                    out << Time{Dec26(day), s, *planned[s]};
        }
        std::stable_sort(out.begin(), out.end(), [](const Time &a, const Time &b) {
            return a.at != b.at ? a.at < b.at : (a.slot % 2 == 1 && b.slot % 2 == 0);
        });
        return out;
    }

    // P002 punches at the times. An end that shares its minute with the
    // next start, or lies within the minimum interval before it, is punched
    // that interval before it: the day reads one punch per minute, and an
    // end's punch at the start's minute would be the start's.
    void punchExactly(const QList<Time> &times)
    {
        QList<QDateTime> at;
        for (const Time &t : times)
            at << t.at;
        for (qsizetype i = at.size() - 1; i > 0; --i)
            if (at[i - 1].secsTo(at[i]) < kMinSpace * 60 && times[i - 1].slot % 2 == 1)
                at[i - 1] = at[i].addSecs(-kMinSpace * 60);
        for (const QDateTime &a : at)
            fixture.terminalPunch(kExact, a.date(), a.toString(QStringLiteral("HH:mm")), 1, kCodeB);
        for (const QDate &day : daysOf(times))
            for (int d = -1; d <= 1; ++d)
                executeProcedure(db(), QStringLiteral("exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy"),
                                 {kCodeB, day.addDays(d), kExact, false});
    }
    static QList<QDate> daysOf(const QList<Time> &times)
    {
        QList<QDate> out;
        for (const Time &t : times)
            if (!out.contains(t.day))
                out << t.day;
        return out;
    }

    CalendarPunchStore::Outcome run(const QStringList &empNos, int from, int to, int late = 0, int early = 0,
                                    quint32 seed = 20261215, int chunk = 20)
    {
        CalendarPunchStore store(db(), kCodeB);
        CalendarPunchStore::Request r;
        r.empNos = empNos;
        r.from = Dec26(from);
        r.to = Dec26(to);
        r.latePercent = late;
        r.earlyPercent = early;
        r.personsPerChunk = chunk;
        return store.run(r, seed, false);
    }

    QMap<QString, QString> row(const QString &empNo, const QDate &day)
    {
        const QStringList columns = kSlotColumns + kFigures;
        QSqlQuery q = db().query(QStringLiteral("select %1 from attendrec%2 where emp_no=? and fdate=? and cz=0")
                                     .arg(columns.join(u','), kCodeB),
                                 {empNo, Dialect::dateToDb(db().kind(), day)});
        QMap<QString, QString> out;
        if (nextRow(q))
            for (int i = 0; i < columns.size(); ++i)
                out.insert(columns[i], q.value(i).toString().trimmed());
        return out;
    }
    QList<QDateTime> generated(const QString &empNo)
    {
        QList<QDateTime> out;
        QSqlQuery q = db().query(
            QStringLiteral("select attdatetime from %1 where emp_no=? and autoqk=1").arg(fixture.table(kCodeB)), {empNo});
        while (nextRow(q))
            out << Dialect::dateTimeFromDb(q.value(0));
        return out;
    }
    // A slot text of the day ("HH:MM", "T" for the next day) as a moment.
    static QDateTime momentOf(const QDate &day, const QString &text)
    {
        const bool next = text.startsWith(u'T');
        return QDateTime(day.addDays(next ? 1 : 0), QTime::fromString(next ? text.mid(1) : text, QStringLiteral("HH:mm")));
    }

    // Every time of the calendar is read as that time's punch, a generated
    // one near it; figures: the day punched at its times, where asked.
    void expectReadAsTheirTimes(const QList<Time> &times, bool sameFigures, const QString &what)
    {
        const QList<QDateTime> mine = generated(kRun);
        QMap<QDate, QMap<QString, QString>> rows;
        for (const Time &t : times) {
            if (!rows.contains(t.day))
                rows.insert(t.day, row(kRun, t.day));
            const QString text = rows[t.day].value(kSlotColumns[t.slot]);
            SCOPED_TRACE((what + u' ' + t.day.toString(Qt::ISODate) + u' ' + kSlotColumns[t.slot]).toStdString());
            ASSERT_FALSE(text.isEmpty()) << "the time " << t.at.toString().toStdString() << " reads no punch";
            const QDateTime read = momentOf(t.day, text);
            EXPECT_TRUE(mine.contains(read)) << text.toStdString() << " is no generated punch";
            EXPECT_LE(std::abs(t.at.secsTo(read)), qint64(kAhead + kMinSpace) * 60) << text.toStdString();
        }
        if (!sameFigures)
            return;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QMap<QString, QString> exact = row(kExact, it.key());
            for (const QString &f : kFigures)
                EXPECT_EQ(it.value().value(f), exact.value(f))
                    << what.toStdString() << " " << it.key().toString(Qt::ISODate).toStdString() << " " << f.toStdString();
        }
    }

    PunchFixture fixture{db()};
    WorkCalendar calendar{db()};
};

// Shifts of each kind, the day (or two days) run; the times of the run's
// days are read as theirs and the figures are those of the day punched at
// its times. "clerk": P001's punch before the run, at one of two times of
// one moment (or where the day computation cuts two days); the other time
// still gets its own punch and the day its full hours.
TEST_F(CalendarPunchTimesTest, EveryCalendarTimeIsReadAsItsOwnPunch)
{
    defineShift({"C01", {"08:00", "12:00", "13:00", "17:00", "17:00", "19:00"}, {}});
    defineShift({"C02", {"08:00", "12:00", "13:00", "17:00"}, {"", "", "", "17:00"}});
    defineShift({"C03", {"20:00", "04:00"}, {}});
    defineShift({"C04", {"20:00", "T04:00"}, {}});
    defineShift({"C05", {"08:00", "12:00", "13:00", "17:00", "20:20", ""}, {"", "", "", "", "", "T02:20"}});
    defineShift({"C06", {"13:05", "17:00"}, {"01:50", ""}});
    defineShift({"C07", {"08:00", "12:00", "12:02", "17:00"}, {}});
    defineShift({"C08", {"20:00", "T08:00"}, {}});

    const struct {
        const char *what;
        QMap<int, QString> days;
        QList<int> run;
        const char *clerk;  // P001's punch on the 15th ("T": the 16th), "" none
        const char *clerkSlot;  // where the day reads it: "15 go3r"
    } cases[] = {
        {"overtime from period 2's end", {{15, "C01"}}, {15}, "", ""},
        {"an end window closing at the end", {{15, "C02"}}, {15}, "", ""},
        {"a night without T", {{15, "C03"}, {16, "C03"}}, {15, 16}, "", ""},
        {"a night with T", {{15, "C04"}, {16, "C04"}}, {15, 16}, "", ""},
        {"an open-ended overtime before a day shift", {{15, "C05"}, {16, "C06"}}, {15, 16}, "", ""},
        {"two close times", {{15, "C07"}}, {15}, "", ""},
        {"a night ending at the next day's start", {{15, "C08"}, {16, "A01"}}, {15, 16}, "", ""},
        {"clerk at the overtime's start", {{15, "C01"}}, {15}, "17:40", "15 go3r"},
        {"clerk at the night's end", {{15, "C08"}, {16, "A01"}}, {15, 16}, "T07:50", "15 dn1r"},
        {"clerk between the open overtime and the day", {{15, "C05"}, {16, "C06"}}, {15, 16}, "T03:42", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setDays(c.days);
        const QList<Time> times = timesOf(c.run);
        ASSERT_FALSE(times.isEmpty());
        punchExactly(times);
        QList<Time> own = times;
        if (*c.clerk) {
            const QString text = QString::fromLatin1(c.clerk);
            const QDateTime at = momentOf(Dec26(15), text);
            fixture.terminalPunch(kRun, at.date(), at.toString(QStringLiteral("HH:mm")), 1, kCodeB);
            // the time the clerk's punch answers reads it
            if (*c.clerkSlot) {
                const QStringList where = QString::fromLatin1(c.clerkSlot).split(u' ');
                const int slot = int(kSlotColumns.indexOf(where[1]));
                own.removeIf([&](const Time &t) { return t.day == Dec26(where[0].toInt()) && t.slot == slot; });
            }
        }
        run({kRun}, c.run.first(), c.run.last());
        expectReadAsTheirTimes(own, !*c.clerk, QString::fromLatin1(c.what));
        if (*c.clerkSlot) {
            const QStringList where = QString::fromLatin1(c.clerkSlot).split(u' ');
            EXPECT_EQ(row(kRun, Dec26(where[0].toInt())).value(where[1]), QString::fromLatin1(c.clerk));
        }
        if (*c.clerk) {
            // the day of the time the clerk left to the run has its full hours
            const QDate full = QString::fromLatin1(c.clerkSlot).startsWith(QStringLiteral("15")) && c.run.size() > 1
                                   ? Dec26(16)
                                   : Dec26(c.run.last());
            EXPECT_EQ(row(kRun, full).value("zbhours"), row(kExact, full).value("zbhours")) << full.day();
        }
    }
}

// A punch the run writes is one the day reads as its time's, and a clerk's
// punch stands only where the day reads it. The shift 08:00-17:00 with an
// open-ended overtime from 17:00 whose window closes at its start: the
// overtime's start has no slot (the end's runs up to it), so it gets no
// punch, and the clerk's 16:50 stays the day's end, 早退 10 minutes. The
// overtime 17:40-19:30 splits at 18:35: the clerk's 18:34 and 18:35 are a
// start and, for the day, a duplicate it drops (minimum interval 3), so the
// end still gets its own punch.
TEST_F(CalendarPunchTimesTest, APunchIsWrittenOnlyWhereTheDayReadsOne)
{
    defineShift({"E01", {"08:00", "17:00", "", "", "17:00", ""}, {"", "", "", "", "", "17:00"}});
    defineShift({"E02", {"08:00", "17:00", "", "", "17:40", "19:30"}, {}});
    const struct {
        const char *what;
        const char *shift;
        QStringList clerk;  // P001's punches on the 15th
        QMap<QString, QString> read;  // slot columns and figures of the day
        const char *generatedSlot;  // a slot the day reads a generated punch in, "" none
        int generatedFrom, generatedTo;  // minutes of the day it lies between
    } cases[] = {
        {"an empty slot", "E01", {"16:50"},
         {{"dn1r", "16:50"}, {"early_times", "10"}, {"go3r", ""}}, "go1r", 7 * 60 + 55, 8 * 60},
        {"a duplicate the day drops", "E02", {"18:34", "18:35"},
         {{"go3r", "18:34"}}, "dn3r", 19 * 60 + 31, 19 * 60 + 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setDays({{15, QString::fromLatin1(c.shift)}});
        for (const QString &at : c.clerk)
            fixture.terminalPunch(kRun, Dec26(15), at, 1, kCodeB);
        run({kRun}, 15, 15);
        const QMap<QString, QString> day = row(kRun, Dec26(15));
        for (auto it = c.read.cbegin(); it != c.read.cend(); ++it)
            EXPECT_EQ(day.value(it.key()), it.value()) << it.key().toStdString();
        // every punch the run wrote is read as one of the day's times
        const QList<QDateTime> mine = generated(kRun);
        for (const QDateTime &at : mine) {
            const QString text = at.toString(QStringLiteral("HH:mm"));
            EXPECT_TRUE(std::any_of(kSlotColumns.cbegin(), kSlotColumns.cend(),
                                    [&](const QString &slot) { return day.value(slot) == text; }))
                << text.toStdString() << " is read as no time";
        }
        const QString read = day.value(QString::fromLatin1(c.generatedSlot));
        ASSERT_FALSE(read.isEmpty()) << c.generatedSlot;
        const QDateTime at = momentOf(Dec26(15), read);
        EXPECT_TRUE(mine.contains(at)) << read.toStdString();
        const int minute = at.time().hour() * 60 + at.time().minute();
        EXPECT_GE(minute, c.generatedFrom) << read.toStdString();
        EXPECT_LT(minute, c.generatedTo) << read.toStdString();
    }
}

// The figures of two times at one moment, written out: period 2's
// end and the overtime's start at 17:00 read as 正班 8, 加班 2, nothing late
// or early, on a run with and without the clerk's 17:40.
TEST_F(CalendarPunchTimesTest, TwoTimesOfOneMomentReadAsAFullDay)
{
    defineShift({"C01", {"08:00", "12:00", "13:00", "17:00", "17:00", "19:00"}, {}});
    setDays({{15, "C01"}});
    run({kRun}, 15, 15);
    QMap<QString, QString> day = row(kRun, Dec26(15));
    EXPECT_EQ(day.value("zbhours"), QStringLiteral("8.00"));
    EXPECT_EQ(day.value("over_times"), QStringLiteral("2.00"));
    EXPECT_EQ(day.value("early_times"), QStringLiteral("0"));
    EXPECT_EQ(day.value("late_times"), QStringLiteral("0"));

    // the clerk's 17:40 is the overtime's start; period 2's end still gets
    // its own punch: 正班 8, the overtime from 17:40
    setDays({{15, "C01"}});
    fixture.terminalPunch(kRun, Dec26(15), QStringLiteral("17:40"), 1, kCodeB);
    run({kRun}, 15, 15);
    day = row(kRun, Dec26(15));
    EXPECT_EQ(day.value("go3r"), QStringLiteral("17:40"));
    EXPECT_FALSE(day.value("dn2r").isEmpty());
    EXPECT_EQ(day.value("zbhours"), QStringLiteral("8.00"));
    EXPECT_EQ(day.value("over_times"), QStringLiteral("1.00"));
}

// Random shifts (one or two periods, overtime from a gap or none or open,
// times of one moment or close, windows of their own or blank, nights
// written with or without "T") in a random calendar of four days: every
// time reads as its own punch and the days' figures are those of the days
// punched at their times; with a drawn late and early share every time
// still reads as its own.
TEST_F(CalendarPunchTimesTest, RandomShiftsAndCalendarsReadAsTheirTimes)
{
    // a failure names its seed; ATTEND_TEST_SEED replays it
    const quint32 seed = qEnvironmentVariableIsSet("ATTEND_TEST_SEED")
                             ? qEnvironmentVariable("ATTEND_TEST_SEED").toUInt()
                             : QRandomGenerator::system()->generate();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator rnd(seed);
    auto clock = Clock;
    for (int round = 0; round < 6; ++round) {
        QList<std::pair<int, int>> spans;  // first start, last end of each shift
        QStringList codes;
        for (int i = 0; i < 3; ++i) {
            ShiftLines planned;
            planned.code = QStringLiteral("R%1").arg(round * 3 + i, 2, 10, QLatin1Char('0'));
            QList<int> at;
            int m = int(rnd.bounded(4, 80)) * 15;  // 01:00 .. 19:45
            const int first = m;
            const int periods = int(rnd.bounded(1, 3));
            static const int gaps[] = {0, 1, 2, 30, 60};
            for (int k = 0; k < periods; ++k) {
                if (k > 0)
                    m += gaps[rnd.bounded(5)];
                at << m;
                m += int(rnd.bounded(4, 21)) * 15;
                at << m;
            }
            const int overtime = int(rnd.bounded(3));  // 0 none, 1 with an end, 2 open
            QList<int> all = at;
            if (periods == 1)
                all << -1 << -1;
            if (overtime > 0) {
                m += gaps[rnd.bounded(5)];
                all << m;
                if (overtime == 1) {
                    m += int(rnd.bounded(2, 9)) * 15;
                    all << m;
                } else {
                    all << -1;
                }
            }
            const bool withT = rnd.bounded(2) == 0;
            for (int j = 0; j < all.size(); ++j) {
                const int t = all[j];
                planned.times << (t < 0 ? QString() : withT ? ShiftDayClock(t) : clock(t));
                QString window;  // the editor's, blank, or the shift's own
                const int kind = int(rnd.bounded(3));
                if (t >= 0 && kind == 1)
                    window = QStringLiteral("-");
                if (t >= 0 && kind == 2)
                    window = clock(j % 2 == 0 ? t - int(rnd.bounded(0, 150)) : t + int(rnd.bounded(0, 300)));
                planned.windows << window;
            }
            if (overtime == 2 && rnd.bounded(2) == 0)
                planned.windows[5] = clock(all[4] + int(rnd.bounded(60, 400)));
            defineShift(planned);
            codes << planned.code;
            spans << std::pair{first, overtime == 2 ? all[4] : m};
        }
        // four days from the 10th; a day whose shift would start before the
        // day before has ended (with an hour between) stays empty
        QMap<int, QString> days;
        int lastEnd = INT_MIN;
        for (int day = 10; day <= 13; ++day) {
            const int pick = int(rnd.bounded(4));
            if (pick == 3) {
                lastEnd = INT_MIN;
                continue;
            }
            const int start = (day - 10) * 1440 + spans[pick].first;
            if (lastEnd != INT_MIN && start < lastEnd + 60) {
                lastEnd = INT_MIN;
                continue;
            }
            days.insert(day, codes[pick]);
            lastEnd = (day - 10) * 1440 + spans[pick].second;
        }
        const QString what = QStringLiteral("round %1: ").arg(round)
                             + [&] {
                                   QStringList out;
                                   for (auto it = days.cbegin(); it != days.cend(); ++it)
                                       out << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
                                   return out.join(u',');
                               }();
        setDays(days);
        const QList<Time> times = timesOf({10, 11, 12, 13});
        if (times.isEmpty())
            continue;
        punchExactly(times);
        const bool drawn = round % 2 == 1;
        run({kRun}, 10, 13, drawn ? 50 : 0, drawn ? 50 : 0, seed + quint32(round));
        expectReadAsTheirTimes(times, !drawn, what);
    }
}

// 工号 as long as the person file takes them, in a later chunk: every
// person's punches are generated, on PostgreSQL too (the run's log once
// took ten characters).
TEST_F(CalendarPunchTimesTest, LongNumbersInALaterChunkGetTheirPunches)
{
    setDays({{15, QStringLiteral("A01")}});
    QStringList persons{kRun, kExact};
    for (const char *empNo : {"SZ2026-0001", "SZ2026-0002-ABCDEFGH", "12345678901234567890"}) {
        persons << QString::fromLatin1(empNo);
        db().exec(QStringLiteral("insert into person202612 (emp_no,emp_name,dept_no,deptment,cz,invisible,uncalatt,d15K) "
                                 "values (?,'长号','01','生产部',0,0,'否','A01')"),
                  {persons.last()});
    }
    CalendarStore(db(), kCodeB).assignPersons(persons, CalendarKey{QStringLiteral("标准"), 2026});
    const CalendarPunchStore::Outcome out = run(persons, 15, 15, 50, 50, 7, 2);
    EXPECT_EQ(out.stored, 4 * persons.size());
    for (const QString &empNo : persons)
        EXPECT_EQ(fixture.count(empNo, Dec26(15), kCodeB), 4) << empNo.toStdString();
    EXPECT_EQ(out.log.size(), persons.size());
    EXPECT_EQ(out.log.last().empNo, QStringLiteral("12345678901234567890"));
}

}  // namespace

}  // namespace testfile_attendance_records_calendarpunchtimes_dbtest
