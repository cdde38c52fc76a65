// The B books' punch generator on both databases: punches near the work
// calendar's times (two-code days, overtime, next-day times), the share of
// late and early person-days, repeated runs that replace only what an
// earlier run generated and put nothing beside a punch that stands for a
// calendar time (a clerk's correction, a hidden punch, another
// workstation's change), the account term, the recompute of the filled
// days, the log of a run and a run that fails.

#include "attendance_records/calendarpunchstore.h"
#include "attendance_records/calendarpunches.h"
#include "attendance_records/punchstore.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/attendance_records/support/workcalendar.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"
#include "tests/common/secondclerk.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace testfile_attendance_records_calendarpunches_dbtest {

namespace {

const QString kCodeB = QStringLiteral("202612K");  // PunchFixture::kCodeB, the B books of 202612
constexpr int kAhead = 5;  // the installed rules' random range

QDateTime At(const QDate &day, const char *time)
{
    return QDateTime(day, QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm")));
}

class CalendarPunchTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        fixture.install();
        calendar.install();
    }

    // The calendar's shift codes of a December day, or of another day.
    void plan(int day, const QString &codes) { calendar.plan(Dec26(day), codes); }
    void plan(const QDate &day, const QString &codes) { calendar.plan(day, codes); }

    CalendarPunchStore::Outcome run(const QStringList &empNos, const QDate &from, const QDate &to, int late = 0,
                                    int early = 0, quint32 seed = 20261214, int personsPerChunk = 20,
                                    const std::function<void(int, int)> &progress = {})
    {
        CalendarPunchStore store(db(), kCodeB);
        CalendarPunchStore::Request r;
        r.empNos = empNos;
        r.from = from;
        r.to = to;
        r.latePercent = late;
        r.earlyPercent = early;
        r.personsPerChunk = personsPerChunk;
        return store.run(r, seed, false, progress);
    }
    // A run one person a chunk.
    CalendarPunchStore::Outcome runByPerson(const QStringList &empNos, const QDate &from, const QDate &to,
                                            const std::function<void(int, int)> &progress = {})
    {
        return run(empNos, from, to, 0, 0, 20261214, 1, progress);
    }
    // The person's punches of the days, as "MM-dd HH:mm" by time.
    QStringList punchTimes(const QString &empNo)
    {
        QStringList out;
        for (const QString &line : fixture.punchLines(empNo, kCodeB))
            out << line.mid(5, 11);
        return out;
    }

    struct Punch {
        qint64 issue = 0;
        QDateTime at;
        QDate attDate;
        QString attTime;
        int flag = 0;
        int macNo = -1;
        QString calqk;
    };
    // The person's generated punches by time.
    QList<Punch> generated(const QString &empNo)
    {
        QList<Punch> out;
        QSqlQuery q = db().query(QStringLiteral("select issue,attdatetime,att_date,att_time,flag,mac_no,calqk from %1 "
                                                "where emp_no=? and autoqk=1 order by attdatetime, issue")
                                     .arg(fixture.table(kCodeB)),
                                 {empNo});
        while (nextRow(q))
            out << Punch{q.value(0).toLongLong(), Dialect::dateTimeFromDb(q.value(1)), Dialect::dateFromDb(q.value(2)),
                         q.value(3).toString().trimmed(), q.value(4).toInt(), q.value(5).toInt(),
                         q.value(6).toString().trimmed()};
        return out;
    }
    QList<qint64> issues(const QList<Punch> &punches)
    {
        QList<qint64> out;
        for (const Punch &p : punches)
            out << p.issue;
        return out;
    }
    // Minutes of each punch off its calendar time, in the same order.
    static QList<qint64> offsets(const QList<Punch> &punches, const QList<QDateTime> &calendar)
    {
        QList<qint64> out;
        for (int i = 0; i < punches.size() && i < calendar.size(); ++i)
            out << calendar[i].secsTo(punches[i].at) / 60;
        return out;
    }

    // The person's schedule in the B books gives the day a shift, so the
    // day's results measure against it.
    void work(const QString &empNo, int day, const QString &shift)
    {
        db().exec(QStringLiteral("update person202612 set d%1K=? where emp_no=?").arg(day), {shift, empNo});
    }
    // The clerk moves a punch in the single punch editor, on this
    // workstation or another.
    void correct(qint64 issue, const QDate &day, const QString &time, Database *on = nullptr)
    {
        PunchStore::PunchEdit edit;
        edit.issue = issue;
        edit.day = day;
        edit.time = time;
        edit.reason = QStringLiteral("忘记打卡");
        PunchStore(on ? *on : db(), kCodeB).savePunch(edit, false);
    }
    // P001's punches in the reach of a time of the day shift A01, as "HH:mm"
    // and whose they are: up to the middle of the period or of the break,
    // two hours before a start, four after an end (A01's windows).
    QStringList around(const QDate &day, const char *time)
    {
        static const struct {
            const char *time, *from, *to;
        } reach[] = {{"08:00", "06:00", "09:59"},
                     {"12:00", "10:00", "12:29"},
                     {"13:00", "12:30", "14:59"},
                     {"17:00", "15:00", "21:00"}};
        QDateTime from, to;
        for (const auto &r : reach) {
            if (qstrcmp(r.time, time) == 0) {
                from = At(day, r.from);
                to = At(day, r.to);
            }
        }
        QSqlQuery q = db().query(QStringLiteral("select attdatetime,autoqk,lhide from %1 where emp_no='P001' "
                                                "and attdatetime>=? and attdatetime<=? order by attdatetime, issue")
                                     .arg(fixture.table(kCodeB)),
                                 {Dialect::dateTimeToDb(db().kind(), from), Dialect::dateTimeToDb(db().kind(), to)});
        QStringList out;
        while (nextRow(q)) {
            const QString whose = q.value(2).toInt() == 1   ? QStringLiteral("hidden")
                                  : q.value(1).toInt() == 1 ? QStringLiteral("generated")
                                                            : QStringLiteral("clerk");
            out << Dialect::dateTimeFromDb(q.value(0)).toString(QStringLiteral("HH:mm")) + u' ' + whose;
        }
        return out;
    }
    // The stored day's late and early minutes.
    QString minutes(const QString &empNo, int day)
    {
        QSqlQuery q = db().query(QStringLiteral("select late_times, early_times from attendrec%1 where emp_no=? "
                                                "and fdate=? and cz=0")
                                     .arg(kCodeB),
                                 {empNo, Dialect::dateToDb(db().kind(), Dec26(day))});
        return nextRow(q) ? QStringLiteral("late %1 early %2").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                        : QStringLiteral("no row");
    }
    QString gathers(const QString &empNo, int day)
    {
        return db().scalar(QStringLiteral("select gathers from attendrec%1 where emp_no=? and fdate=? and cz=0")
                               .arg(kCodeB),
                           {empNo, Dialect::dateToDb(db().kind(), Dec26(day))})
            .toString()
            .trimmed();
    }

    PunchFixture fixture{db()};
    WorkCalendar calendar{db()};
};

// 12-14 one code, 12-15 two codes with the later one's overtime after
// midnight, 12-16 the night shift: its end and overtime on the 17th.
TEST_F(CalendarPunchTest, PunchesLieWithinAheadOfTheCalendarsTimes)
{
    plan(14, QStringLiteral("A01"));
    plan(15, QStringLiteral("A01,B02"));
    plan(16, QStringLiteral("B02"));
    RecomputeSpy spy;
    const CalendarPunchStore::Outcome out = run({QStringLiteral("P001")}, Dec26(14), Dec26(16));

    const QList<QDateTime> times = {
        At(Dec26(14), "08:00"), At(Dec26(14), "12:00"), At(Dec26(14), "13:00"), At(Dec26(14), "17:00"),
        At(Dec26(15), "08:00"), At(Dec26(15), "12:00"), At(Dec26(15), "13:00"), At(Dec26(15), "17:00"),
        At(Dec26(16), "04:30"), At(Dec26(16), "06:30"),  // the 15th's overtime
        At(Dec26(16), "20:00"), At(Dec26(17), "04:00"), At(Dec26(17), "04:30"), At(Dec26(17), "06:30"),
    };
    const QList<bool> onDuty = {true, false, true, false, true, false, true, false, true, false,
                                true, false, true, false};
    const QList<Punch> punches = generated(QStringLiteral("P001"));
    ASSERT_EQ(punches.size(), times.size());
    EXPECT_EQ(out.stored, times.size());
    const QList<qint64> off = offsets(punches, times);
    for (int i = 0; i < punches.size(); ++i) {
        const Punch &p = punches[i];
        // 0 %: every on-duty punch earlier, every off-duty one later, never on the minute
        if (onDuty[i])
            EXPECT_TRUE(off[i] >= -kAhead && off[i] <= -1) << i << ": " << off[i];
        else
            EXPECT_TRUE(off[i] >= 1 && off[i] <= kAhead) << i << ": " << off[i];
        // a sign-card with the punch's own calendar day, a next-day time on the next day
        EXPECT_EQ(p.attDate, p.at.date()) << i;
        EXPECT_EQ(p.attTime, p.at.toString(QStringLiteral("HH:mm"))) << i;
        EXPECT_EQ(p.flag, 1);
        EXPECT_EQ(p.macNo, 0);
        EXPECT_EQ(p.calqk, QStringLiteral("否"));
    }
    EXPECT_EQ(punches.last().attDate, Dec26(17));

    // one log row per person-day with the slots generated
    ASSERT_EQ(out.log.size(), 3);
    using Have = std::array<bool, 6>;
    EXPECT_EQ(out.log[0].have, (Have{true, true, true, true, false, false}));
    EXPECT_EQ(out.log[1].have, (Have{true, true, true, true, true, true}));
    EXPECT_EQ(out.log[2].have, (Have{true, true, false, false, true, true}));
    EXPECT_EQ(out.log[2].day, Dec26(16));
    EXPECT_TRUE(out.lateRows.isEmpty());
    EXPECT_TRUE(out.earlyRows.isEmpty());
    for (const GenerationLog::Row &r : out.log)
        EXPECT_FALSE(r.late || r.early) << r.issue;

    // the days filled, in one recompute of the run
    EXPECT_EQ(spy.calls(), 1);
    const QSet<QString> changed = [&] {
        const QStringList lines = DayLines(spy.changed());
        return QSet<QString>(lines.begin(), lines.end());
    }();
    EXPECT_EQ(changed, (QSet<QString>{"P001 2026-12-14", "P001 2026-12-15", "P001 2026-12-16", "P001 2026-12-17"}));
    // the fixture's own punches of the B books are left as they are
    EXPECT_EQ(fixture.count(kCodeB), 3 + int(times.size()));
}

// Nine person-days; 50 % late is 4 of them (the whole part of 4.5), 34 %
// early is 3 (of 3.06). A drawn row may come twice, so fewer rows may be
// tagged than were drawn.
TEST_F(CalendarPunchTest, TheAskedShareOfRowsArrivesLateOrLeavesEarly)
{
    for (int day = 14; day <= 22; ++day)
        plan(day, QStringLiteral("A01"));
    const CalendarPunchStore::Outcome out = run({QStringLiteral("P001")}, Dec26(14), Dec26(22), 50, 34, 7);
    ASSERT_EQ(out.log.size(), 9);
    EXPECT_EQ(out.lateRows.size(), 4);
    EXPECT_EQ(out.earlyRows.size(), 3);
    const QSet<int> late(out.lateRows.begin(), out.lateRows.end());
    const QSet<int> early(out.earlyRows.begin(), out.earlyRows.end());
    for (int r : late + early)
        EXPECT_TRUE(r >= 1 && r <= 9) << r;

    const QList<Punch> punches = generated(QStringLiteral("P001"));
    ASSERT_EQ(punches.size(), 36);
    for (const GenerationLog::Row &row : out.log) {
        EXPECT_EQ(row.late, late.contains(row.issue)) << row.issue;
        EXPECT_EQ(row.early, early.contains(row.issue)) << row.issue;
        // the day's four punches against 08:00, 12:00, 13:00, 17:00
        const int first = int(row.day.toJulianDay() - Dec26(14).toJulianDay()) * 4;
        const QList<qint64> off =
            offsets(punches.mid(first, 4), {At(row.day, "08:00"), At(row.day, "12:00"), At(row.day, "13:00"),
                                            At(row.day, "17:00")});
        ASSERT_EQ(off.size(), 4);
        int lateSlots = 0, earlySlots = 0;
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_TRUE(off[slot] != 0 && std::abs(off[slot]) <= kAhead) << row.issue << "/" << slot;
            if (slot % 2 == 0 && off[slot] > 0)
                ++lateSlots;
            if (slot % 2 == 1 && off[slot] < 0)
                ++earlySlots;
        }
        // one of the two periods' starts is late, one of their ends early
        EXPECT_EQ(lateSlots, row.late ? 1 : 0) << row.issue;
        EXPECT_EQ(earlySlots, row.early ? 1 : 0) << row.issue;
    }

    // the draws follow the run's seed
    CalendarPunchStore::Outcome again = run({QStringLiteral("P001")}, Dec26(14), Dec26(22), 50, 34, 7);
    EXPECT_EQ(again.lateRows, out.lateRows);
    EXPECT_EQ(again.earlyRows, out.earlyRows);
}

// A run replaces what an earlier run generated for its days and keeps the
// rest. The original late/early step deleted every punch of a drawn
// person-day, terminal punches and a clerk's sign-cards included, and added
// the regenerated ones to the next-day punches it did not delete: here
// only generated punches go, each with the day it was drawn for.
TEST_F(CalendarPunchTest, ARepeatedRunReplacesOnlyItsOwnPunches)
{
    plan(14, QStringLiteral("A01"));
    plan(15, QStringLiteral("A01,B02"));
    plan(16, QStringLiteral("B02"));
    plan(17, QStringLiteral("A01"));
    const qint64 terminal = fixture.terminalPunch(QStringLiteral("P001"), Dec26(16), QStringLiteral("19:58"), 1, kCodeB);
    const qint64 clerks = fixture.signCardPunch(QStringLiteral("P001"), Dec26(17), QStringLiteral("04:01"),
                                                QStringLiteral("忘记打卡"), kCodeB);

    // the terminal punch stands for the night's start on the 16th and the
    // clerk's sign-card for its end: no run puts a punch beside them
    run({QStringLiteral("P001")}, Dec26(14), Dec26(17));
    const QList<Punch> first = generated(QStringLiteral("P001"));
    ASSERT_EQ(first.size(), 16);

    // all of them again, every day drawn late and early
    run({QStringLiteral("P001")}, Dec26(14), Dec26(17), 100, 100, 99);
    const QList<Punch> second = generated(QStringLiteral("P001"));
    ASSERT_EQ(second.size(), 16);
    const QList<qint64> firstIssues = issues(first), secondIssues = issues(second);
    EXPECT_FALSE(QSet<qint64>(firstIssues.begin(), firstIssues.end())
                     .intersects(QSet<qint64>(secondIssues.begin(), secondIssues.end())));

    // the 16th alone: the 15th's overtime on the morning of the 16th and the
    // 17th's day shift stay; the 16th's overtime, on the 17th, is new
    run({QStringLiteral("P001")}, Dec26(16), Dec26(16));
    const QList<Punch> third = generated(QStringLiteral("P001"));
    ASSERT_EQ(third.size(), 16);
    QList<qint64> kept, renewed;
    for (int i = 0; i < 16; ++i) {
        const bool same = third[i].issue == second[i].issue;
        (same ? kept : renewed) << i;
    }
    // by time: 14th (0-3), 15th (4-7), its overtime (8-9), the 16th's
    // overtime (10-11), 17th (12-15)
    EXPECT_EQ(renewed, (QList<qint64>{10, 11}));
    for (const Punch &p : third) {
        for (const QDateTime &answered : {At(Dec26(16), "20:00"), At(Dec26(17), "04:00")})
            EXPECT_GT(std::abs(answered.secsTo(p.at)), 15 * 60) << p.at.toString(Qt::ISODate).toStdString();
    }

    // the terminal punch and the clerk's sign-card went through all three runs
    EXPECT_TRUE(fixture.exists(terminal, kCodeB));
    EXPECT_TRUE(fixture.exists(clerks, kCodeB));
    EXPECT_EQ(fixture.count(kCodeB), 3 + 2 + 16);
}

// A generated punch the clerk corrects is the clerk's, and a run puts no
// punch of its own beside it: the earliest start and the latest end of a
// slot count, so a fresh 07:57 beside a start corrected to 08:20, or a
// 17:03 beside an end corrected to 16:30, would take the minutes away.
TEST_F(CalendarPunchTest, ACorrectedStartAndEndKeepTheirMinutesThroughAnotherRun)
{
    plan(14, QStringLiteral("A01"));
    work(QStringLiteral("P001"), 14, QStringLiteral("A01"));
    run({QStringLiteral("P001")}, Dec26(14), Dec26(14));
    const QList<Punch> first = generated(QStringLiteral("P001"));
    ASSERT_EQ(first.size(), 4);  // go1 dn1 go2 dn2
    correct(first[0].issue, Dec26(14), QStringLiteral("08:20"));
    correct(first[3].issue, Dec26(14), QStringLiteral("16:30"));
    ASSERT_EQ(minutes(QStringLiteral("P001"), 14), QStringLiteral("late 20 early 30"));

    // again with nothing drawn, and then with every day drawn late and early
    for (int share : {0, 100}) {
        RecomputeSpy spy;
        const CalendarPunchStore::Outcome out = run({QStringLiteral("P001")}, Dec26(14), Dec26(14), share, share, 7);
        EXPECT_EQ(out.stored, 2) << share;
        EXPECT_EQ(out.replaced, 2) << share;
        // the day the run wrote and replaced on, recomputed in its one call
        EXPECT_EQ(spy.calls(), 1) << share;
        EXPECT_EQ(DayLines(spy.changed()), QStringList{"P001 2026-12-14"}) << share;
        // the clerk's two rows as they were, one punch in each slot's reach
        EXPECT_EQ(around(Dec26(14), "08:00"), QStringList{"08:20 clerk"}) << share;
        EXPECT_EQ(around(Dec26(14), "17:00"), QStringList{"16:30 clerk"}) << share;
        EXPECT_EQ(around(Dec26(14), "12:00").size(), 1) << share;
        EXPECT_EQ(around(Dec26(14), "13:00").size(), 1) << share;
        EXPECT_EQ(generated(QStringLiteral("P001")).size(), 2) << share;
    }
    // 100 % drew this day; the slots it could turn were the clerk's, and the
    // end of the morning turned early adds its own minutes to the clerk's 30
    const QString shown = minutes(QStringLiteral("P001"), 14);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("late 20 early "))) << shown.toStdString();
    EXPECT_NE(shown, QStringLiteral("late 20 early 30"));
}

// A punch the clerk hid keeps its time from the day, and a run puts no
// visible punch beside it: neither beside a hidden terminal punch nor beside
// a generated punch the clerk moved and then hid.
TEST_F(CalendarPunchTest, NoVisiblePunchStandsBesideAHiddenOne)
{
    plan(14, QStringLiteral("A01"));
    work(QStringLiteral("P001"), 14, QStringLiteral("A01"));
    PunchStore punches(db(), kCodeB);
    const qint64 terminal = fixture.terminalPunch(QStringLiteral("P001"), Dec26(14), QStringLiteral("07:58"), 1, kCodeB);
    ASSERT_TRUE(punches.toggleHidden(terminal, false));
    run({QStringLiteral("P001")}, Dec26(14), Dec26(14));
    EXPECT_EQ(around(Dec26(14), "08:00"), QStringList{"07:58 hidden"});

    QList<Punch> gen = generated(QStringLiteral("P001"));
    ASSERT_EQ(gen.size(), 3);  // dn1 go2 dn2
    correct(gen[2].issue, Dec26(14), QStringLiteral("16:40"));
    ASSERT_TRUE(punches.toggleHidden(gen[2].issue, false));

    const CalendarPunchStore::Outcome out = run({QStringLiteral("P001")}, Dec26(14), Dec26(14));
    EXPECT_EQ(out.stored, 2);
    EXPECT_EQ(around(Dec26(14), "08:00"), QStringList{"07:58 hidden"});
    EXPECT_EQ(around(Dec26(14), "17:00"), QStringList{"16:40 hidden"});
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 2);
    // both are out of the day: it has the middle two punches alone
    const QString dayPunches = gathers(QStringLiteral("P001"), 14);
    EXPECT_EQ(dayPunches.split(u' ').size(), 2) << dayPunches.toStdString();

    // with every time answered, a run writes nothing and says so
    ASSERT_FALSE(punches.toggleHidden(terminal, false));
    for (const Punch &p : generated(QStringLiteral("P001")))
        correct(p.issue, Dec26(14), p.attTime);
    RecomputeSpy spy;
    const CalendarPunchStore::Outcome none = run({QStringLiteral("P001")}, Dec26(14), Dec26(14));
    EXPECT_EQ(none.stored, 0);
    EXPECT_EQ(none.replaced, 0);
    EXPECT_TRUE(none.log.isEmpty());
    EXPECT_EQ(spy.calls(), 0);
    EXPECT_EQ(CalendarPunches::RunSummary(none.stored, none.replaced),
              QStringLiteral("没有生成刷卡记录: 所选日期的工作日历没有刷卡时间, 或这些时间已有刷卡记录。"));
}

// Another workstation corrects the start while this one's run for the same
// person is under way. The run waits for the person the other change holds,
// then reads the correction and puts nothing beside it (read before the
// correction committed, the start would have got a punch of its own beside
// it). On SQLite the run waits for the write lock.
TEST_F(CalendarPunchTest, ARunWaitsForAnotherWorkstationsCorrectionAndLeavesItAlone)
{
    plan(14, QStringLiteral("A01"));
    work(QStringLiteral("P001"), 14, QStringLiteral("A01"));
    run({QStringLiteral("P001")}, Dec26(14), Dec26(14));
    const QList<Punch> first = generated(QStringLiteral("P001"));
    ASSERT_EQ(first.size(), 4);

    // the correction is written and its day recomputed, not yet committed
    Database clerk;
    clerk.open(t.settings());
    Transaction held(clerk);
    correct(first[0].issue, Dec26(14), QStringLiteral("08:20"), &clerk);

    std::optional<CalendarPunchStore::Outcome> outcome;
    SecondClerk generator(t.settings(), [&](Database &other) {
        CalendarPunchStore::Request r;
        r.empNos = QStringList{QStringLiteral("P001")};
        r.from = r.to = Dec26(14);
        outcome = CalendarPunchStore(other, kCodeB).run(r, 7, false);
    });
    EXPECT_TRUE(generator.waitsForLock(db())) << "the run did not wait for the other workstation";
    held.commit();
    generator.finish();

    EXPECT_EQ(generator.failure(), QString());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->stored, 3);
    EXPECT_EQ(around(Dec26(14), "08:00"), QStringList{"08:20 clerk"});
    EXPECT_EQ(minutes(QStringLiteral("P001"), 14), QStringLiteral("late 20 early 0"));
}

// Hiding a generated punch, running, and showing it again leaves one punch
// for its time, as does showing it again before the run.
TEST_F(CalendarPunchTest, HideRunAndShowAgainLeavesOnePunchPerTime)
{
    plan(14, QStringLiteral("A01"));
    plan(15, QStringLiteral("A01"));
    run({QStringLiteral("P001")}, Dec26(14), Dec26(15));
    const QList<Punch> first = generated(QStringLiteral("P001"));
    ASSERT_EQ(first.size(), 8);
    PunchStore punches(db(), kCodeB);
    const qint64 start14 = first[0].issue, start15 = first[4].issue;
    ASSERT_TRUE(punches.toggleHidden(start14, false));  // hidden through the run
    ASSERT_TRUE(punches.toggleHidden(start15, false));  // hidden and shown before it
    ASSERT_FALSE(punches.toggleHidden(start15, false));

    run({QStringLiteral("P001")}, Dec26(14), Dec26(15), 100, 100, 3);
    ASSERT_FALSE(punches.toggleHidden(start14, false));
    for (int day : {14, 15}) {
        const QStringList starts = around(Dec26(day), "08:00");
        EXPECT_EQ(starts, QStringList{first[day == 14 ? 0 : 4].attTime + QStringLiteral(" clerk")}) << day;
        for (const char *time : {"12:00", "13:00", "17:00"})
            EXPECT_EQ(around(Dec26(day), time).size(), 1) << day << " " << time;
    }
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 6);
}

TEST_F(CalendarPunchTest, ARunStaysInsideTheAccountTerm)
{
    // the calendar has days before and after the account's December
    plan(QDate(2026, 11, 30), QStringLiteral("A01"));
    plan(1, QStringLiteral("A01"));
    plan(31, QStringLiteral("B02"));
    plan(QDate(2026, 1, 1), QStringLiteral("A01"));  // read for 2027-01-01 too
    const CalendarPunchStore::Outcome out =
        run({QStringLiteral("P002")}, QDate(2026, 11, 28), QDate(2027, 1, 3));
    EXPECT_EQ(out.first, Dec26(1));
    EXPECT_EQ(out.last, Dec26(31));
    QStringList days;
    for (const Punch &p : generated(QStringLiteral("P002")))
        days << p.attDate.toString(Qt::ISODate);
    // the last night's end and overtime on the morning after, as a night shift's are
    EXPECT_EQ(days, (QStringList{"2026-12-01", "2026-12-01", "2026-12-01", "2026-12-01", "2026-12-31",
                                 "2027-01-01", "2027-01-01", "2027-01-01"}));

    // no day inside the term, or no one picked: refused before writing
    const int before = fixture.count(kCodeB);
    const struct {
        QStringList persons;
        QDate from, to;
        const char *message;
    } refused[] = {
        {{QStringLiteral("P002")}, QDate(2026, 11, 1), QDate(2026, 11, 30), "日期超出本月帐套范围!"},
        {{QStringLiteral("P002")}, QDate(2027, 1, 1), QDate(2027, 1, 2), "日期超出本月帐套范围!"},
        {{}, Dec26(1), Dec26(2), "请选择人员!"},
        {{QStringLiteral(" ")}, Dec26(1), Dec26(2), "请选择人员!"},
    };
    for (const auto &c : refused) {
        try {
            run(c.persons, c.from, c.to);
            ADD_FAILURE() << c.message << " not refused";
        } catch (const PunchRefused &r) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(fixture.count(kCodeB), before);

    // a to before the from generates the from date alone
    run({QStringLiteral("P001")}, Dec26(1), QDate(2026, 11, 30));
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 4);
}

// A chunk that fails stores nothing of its own; the chunks before it stand
// and the message says so; a run again finishes the rest.
TEST_F(CalendarPunchTest, AFailedChunkStoresNothingAndTheChunksBeforeItStand)
{
    plan(14, QStringLiteral("A01"));
    plan(15, QStringLiteral("A01"));
    const ProcedureInfo *real = ProcedureRegistry::instance().find(QStringLiteral("At_RecalcChanges"));
    ASSERT_NE(real, nullptr);
    const ProcFunction recompute = real->run;
    int calls = 0, failing = 1;
    {
        // the punches are written when the chunk's recompute fails
        ProcedureSpy spy(QStringLiteral("At_RecalcChanges"), [&calls, &failing, recompute](ProcContext &ctx) {
            if (++calls == failing)
                throw DbError(QStringLiteral("磁盘已满"));
            recompute(ctx);
        });
        EXPECT_THROW(run({QStringLiteral("P001")}, Dec26(14), Dec26(15)), DbError);
        EXPECT_TRUE(generated(QStringLiteral("P001")).isEmpty());

        // the second chunk fails: the first stands and the message says so
        calls = 0;
        failing = 2;
        try {
            runByPerson({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(14), Dec26(15));
            ADD_FAILURE() << "the failing chunk was not reported";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.reason().startsWith(QStringLiteral("前 1 人的刷卡记录已保存 (生成 8 条, 替换 0 条)")))
                << e.reason().toStdString();
            EXPECT_TRUE(e.reason().contains(QStringLiteral("磁盘已满")));
        }
    }
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 8);
    EXPECT_TRUE(generated(QStringLiteral("P002")).isEmpty());

    // the connection works on, and the next run logs from row 1 again
    const CalendarPunchStore::Outcome out = run({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(14), Dec26(15));
    ASSERT_EQ(out.log.size(), 4);
    EXPECT_EQ(out.log[0].issue, 1);
    EXPECT_EQ(out.stored, 16);
    EXPECT_EQ(out.replaced, 8);
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 8);
    EXPECT_EQ(generated(QStringLiteral("P002")).size(), 8);
}

// A run ended after its first chunk (the program closed, the machine
// stopped) leaves that chunk whole; run again, it finishes the rest and
// every calendar time has one punch.
TEST_F(CalendarPunchTest, ARunCancelledAfterItsFirstChunkThenRunAgainGivesOnePunchPerTime)
{
    for (int day = 14; day <= 16; ++day)
        plan(day, QStringLiteral("A01"));
    const QStringList persons{QStringLiteral("P001"), QStringLiteral("P002")};
    struct Cancelled {};
    EXPECT_THROW(runByPerson(persons, Dec26(14), Dec26(16), [](int done, int) {
                     if (done == 1)
                         throw Cancelled{};
                 }),
                 Cancelled);
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 12);
    EXPECT_TRUE(generated(QStringLiteral("P002")).isEmpty());
    // the first chunk's days were computed with it
    EXPECT_EQ(minutes(QStringLiteral("P001"), 15), QStringLiteral("late 0 early 0"));

    const CalendarPunchStore::Outcome again = runByPerson(persons, Dec26(14), Dec26(16));
    EXPECT_EQ(again.stored, 24);
    EXPECT_EQ(again.replaced, 12);
    EXPECT_EQ(CalendarPunches::RunSummary(again.stored, again.replaced),
              QStringLiteral("已生成刷卡记录 24 条, 替换了原来生成的 12 条。"));
    for (const QString &empNo : persons) {
        const QList<Punch> punches = generated(empNo);
        ASSERT_EQ(punches.size(), 12) << empNo.toStdString();
        for (int day = 14; day <= 16; ++day) {
            const QList<QDateTime> times = {At(Dec26(day), "08:00"), At(Dec26(day), "12:00"), At(Dec26(day), "13:00"),
                                            At(Dec26(day), "17:00")};
            for (int i = 0; i < 4; ++i) {
                const qint64 off = times[i].secsTo(punches[(day - 14) * 4 + i].at) / 60;
                EXPECT_TRUE(off != 0 && std::abs(off) <= kAhead) << empNo.toStdString() << " " << day << " " << i;
            }
        }
    }
}

// Between the chunks of a run a clerk on another workstation saves a
// punch of a person of a later chunk: the save goes through at once (the
// run holds nobody outside its chunk), and the run then leaves the clerk's
// punch standing for its time.
TEST_F(CalendarPunchTest, AClerkSavesAPersonOfALaterChunkWhileTheRunGoesOn)
{
    plan(14, QStringLiteral("A01"));
    work(QStringLiteral("P002"), 14, QStringLiteral("A01"));
    std::optional<QString> clerkFailure;
    const CalendarPunchStore::Outcome out =
        runByPerson({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(14), Dec26(14), [&](int done, int) {
            if (done != 1)
                return;
            SecondClerk clerk(t.settings(), [](Database &other) {
                PunchStore::PunchEdit edit;
                edit.empNo = QStringLiteral("P002");
                edit.day = Dec26(14);
                edit.time = QStringLiteral("08:20");
                edit.reason = QStringLiteral("忘记打卡");
                PunchStore(other, kCodeB).savePunch(edit, false);
            });
            clerk.finish();
            clerkFailure = clerk.failure();
        });
    ASSERT_TRUE(clerkFailure.has_value()) << "the run told no chunk";
    EXPECT_EQ(*clerkFailure, QString());
    EXPECT_EQ(out.stored, 7);
    EXPECT_EQ(generated(QStringLiteral("P001")).size(), 4);
    const QList<Punch> p002 = generated(QStringLiteral("P002"));
    ASSERT_EQ(p002.size(), 3);
    EXPECT_EQ(p002[0].at.time().hour(), 12);  // 12:00's punch first: none beside the clerk's 08:20
    EXPECT_EQ(minutes(QStringLiteral("P002"), 14), QStringLiteral("late 20 early 0"));
}

// Shifts with punch windows of their own, and one with blank windows read
// as two hours before a start and four after an end. A stray punch outside
// the windows blocks nothing: the day's figures are those of a day with the
// generator's punch alone (P002's). A punch inside them is the time's punch:
// the run puts none beside it and the day reads it.
TEST_F(CalendarPunchTest, TheShiftsOwnPunchWindowsDecideWhatAPunchBlocks)
{
    const struct {
        const char *shift;
        QDate day;            // of the punch
        const char *punch;    // P001's punch, before the run
        const char *slot;     // the slot it is read as, "" for none
    } cases[] = {
        {"A02", Dec26(15), "19:30", ""},
        {"A02", Dec26(15), "20:45", ""},
        {"A02", Dec26(15), "18:30", "dn2r"},
        {"A03", Dec26(15), "06:30", ""},
        {"A03", Dec26(15), "07:10", "go1r"},
        {"B03", Dec26(16), "08:30", ""},
        {"B03", Dec26(16), "07:00", "dn3r"},
        {"A04", Dec26(15), "05:50", ""},
        {"A04", Dec26(15), "21:30", ""},
        {"A04", Dec26(15), "06:10", "go1r"},
        {"A04", Dec26(15), "20:50", "dn2r"},
    };
    const QStringList figures{"zbhours", "over_times", "late_times", "early_times", "go1r", "dn1r", "go2r", "dn2r",
                              "go3r", "dn3r"};
    auto figuresOf = [&](const QString &empNo) {
        QSqlQuery q = db().query(QStringLiteral("select %1 from attendrec%2 where emp_no=? and fdate=? and cz=0")
                                     .arg(figures.join(u','), kCodeB),
                                 {empNo, Dialect::dateToDb(db().kind(), Dec26(15))});
        QMap<QString, QString> out;
        if (nextRow(q))
            for (int i = 0; i < figures.size(); ++i)
                out.insert(figures[i], q.value(i).toString().trimmed());
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shift) + " " + c.punch);
        db().exec(QStringLiteral("delete from %1 where emp_no in ('P001','P002')").arg(fixture.table(kCodeB)));
        plan(15, QString::fromLatin1(c.shift));
        for (const QString &empNo : {QStringLiteral("P001"), QStringLiteral("P002")})
            work(empNo, 15, QString::fromLatin1(c.shift));
        const qint64 clerk =
            fixture.terminalPunch(QStringLiteral("P001"), c.day, QString::fromLatin1(c.punch), 1, kCodeB);
        const CalendarPunchStore::Outcome out =
            run({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(15), Dec26(15));
        const int times = int(generated(QStringLiteral("P002")).size());
        ASSERT_EQ(times, 4);
        const QMap<QString, QString> mine = figuresOf(QStringLiteral("P001"));
        const QMap<QString, QString> reference = figuresOf(QStringLiteral("P002"));
        if (!*c.slot) {
            // every time has its generated punch; the stray punch is read as none
            EXPECT_EQ(generated(QStringLiteral("P001")).size(), times);
            for (const char *figure : {"zbhours", "over_times", "late_times", "early_times"})
                EXPECT_EQ(mine.value(figure), reference.value(figure)) << figure;
        } else {
            EXPECT_EQ(generated(QStringLiteral("P001")).size(), times - 1);
            const QString text = (c.day > Dec26(15) ? QStringLiteral("T") : QString()) + QString::fromLatin1(c.punch);
            EXPECT_EQ(mine.value(QString::fromLatin1(c.slot)), text);
        }
        EXPECT_EQ(out.stored, int(generated(QStringLiteral("P001")).size()) + times);
        EXPECT_TRUE(fixture.exists(clerk, kCodeB));
    }
}

TEST_F(CalendarPunchTest, TheLogProcedureTakesOnlyALogTableOfTheConnection)
{
    const QString call = QStringLiteral("exec At_CalendarGatherGenLateEarly :tmptable, :emp_no, :att_date, :GoDn");
    const QString log = CalendarPunches::LogTableName(42);
    GenerationLog::Create(db(), log);
    executeProcedure(db(), call, {log, QStringLiteral("P001"), Dec26(14), 1});
    executeProcedure(db(), call, {log, QStringLiteral("P001"), Dec26(14), 6});
    executeProcedure(db(), call, {log, QStringLiteral("P002"), Dec26(14), 2});
    const QList<GenerationLog::Row> rows = GenerationLog::Rows(db(), log);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].empNo, QStringLiteral("P001"));
    EXPECT_EQ(rows[0].have, (std::array<bool, 6>{true, false, false, false, false, true}));
    EXPECT_EQ(rows[1].have, (std::array<bool, 6>{false, true, false, false, false, false}));

    // another workstation does not see the log
    Database other;
    other.open(t.settings());
    EXPECT_THROW(other.scalar(QStringLiteral("select count(*) from %1").arg(log)), DbError);

    // a name that is no log name never reaches the SQL text, nor does a slot beyond six
    const int punches = fixture.count(kCodeB);
    for (const QString &bad : {fixture.table(kCodeB), QStringLiteral("%1; delete from %2").arg(log, fixture.table(kCodeB))})
        EXPECT_THROW(executeProcedure(db(), call, {bad, QStringLiteral("P001"), Dec26(14), 1}), DbError) << bad.toStdString();
    for (int slot : {0, 7})
        EXPECT_THROW(executeProcedure(db(), call, {log, QStringLiteral("P001"), Dec26(14), slot}), DbError) << slot;
    EXPECT_EQ(fixture.count(kCodeB), punches);
    EXPECT_EQ(GenerationLog::Rows(db(), log).size(), 2);
    GenerationLog::Drop(db(), log);
}

}  // namespace

}  // namespace testfile_attendance_records_calendarpunches_dbtest
