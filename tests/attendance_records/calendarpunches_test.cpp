// The rules of the calendar punch generator: the draws of a seeded run,
// the share of late and early rows, the calendar's times as moments, the
// direction of every offset, which earlier generated punches a run replaces
// and the names a generation log may have.

#include "attendance_records/calendarpunches.h"
#include "kernel/clocktime.h"

#include <QSet>
#include <gtest/gtest.h>

namespace testfile_attendance_records_calendarpunches_test {

using namespace CalendarPunches;

namespace {

QDateTime At(int day, const char *time)
{
    return QDateTime(QDate(2026, 12, day), QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm")));
}

std::array<QString, kSlotCount> Times(std::initializer_list<const char *> texts)
{
    std::array<QString, kSlotCount> out;
    int i = 0;
    for (const char *t : texts)
        out[i++] = QString::fromLatin1(t);
    return out;
}

TEST(CalendarPunchDraws, OneSeedGivesOneSequence)
{
    Draws a(42), b(42), c(43);
    QList<int> first, second, other;
    for (int i = 0; i < 20; ++i) {
        first << a.below(1000);
        second << b.below(1000);
        other << c.below(1000);
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST(CalendarPunchDraws, OffsetsAreOneToAheadAndNeverZero)
{
    Draws d(7);
    QSet<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int m = d.offset(3);
        EXPECT_GE(m, 1);
        EXPECT_LE(m, 3);
        seen.insert(m);
    }
    EXPECT_EQ(seen, (QSet<int>{1, 2, 3}));
    // no range at all still moves the punch off its time
    for (int ahead : {0, -4})
        EXPECT_EQ(d.offset(ahead), 1);
}

TEST(CalendarPunchDraws, RowsMayRepeatAndStayWithinTheLog)
{
    Draws d(1);
    EXPECT_EQ(d.rows(3, 1), (QList<int>{1, 1, 1}));
    EXPECT_TRUE(d.rows(3, 0).isEmpty());
    const QList<int> rows = d.rows(200, 9);
    ASSERT_EQ(rows.size(), 200);
    for (int r : rows) {
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 9);
    }
    EXPECT_LT(QSet<int>(rows.begin(), rows.end()).size(), 200);  // repeats
}

TEST(CalendarPunchDraws, ShareIsTheWholePartOfPercentOfRows)
{
    const struct {
        int percent, n, count;
    } cases[] = {
        {50, 9, 4},  // 4.5
        {34, 9, 3},  // 3.06
        {100, 9, 9}, {0, 9, 0}, {1, 99, 0}, {1, 100, 1}, {50, 0, 0},
        {150, 4, 4},  // beyond the spin box: all rows at most
        {-5, 9, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareCount(c.percent, c.n), c.count) << c.percent << "% of " << c.n;
}

TEST(CalendarPunchSlots, NextDayTimesAndOvertimeOnlyOnOvertimeDays)
{
    const QDate day(2026, 12, 15);
    const DaySlots night = SlotsOfDay(day, Times({"20:00", "T04:00", "", "", "T04:30", "T06:30"}), true);
    EXPECT_EQ(night[0], At(15, "20:00"));
    EXPECT_EQ(night[1], At(16, "04:00"));
    EXPECT_FALSE(night[2]);
    EXPECT_FALSE(night[3]);
    EXPECT_EQ(night[4], At(16, "04:30"));
    EXPECT_EQ(night[5], At(16, "06:30"));
    // written without "T", the times still read along the shift
    const DaySlots bare = SlotsOfDay(day, Times({"20:00", "04:00", "", "", "04:30", "06:30"}), true);
    EXPECT_EQ(bare[1], At(16, "04:00"));
    EXPECT_EQ(bare[4], At(16, "04:30"));
    EXPECT_EQ(bare[5], At(16, "06:30"));

    // the third pair is left out of a day without overtime; a text that is
    // no clock time is no slot
    const DaySlots plain = SlotsOfDay(day, Times({"08:00", "12:00", "13:00", "2x:00", "18:00", "20:00"}), false);
    EXPECT_EQ(plain[2], At(15, "13:00"));
    EXPECT_FALSE(plain[3]);
    EXPECT_FALSE(plain[4]);
    EXPECT_FALSE(plain[5]);
}

TEST(CalendarPunchSlots, ChoiceCountFollowsTheGeneratedSlots)
{
    const struct {
        bool first, second, third;
        int count;
    } cases[] = {
        {true, true, true, 3}, {true, true, false, 2}, {true, false, true, 1},
        {true, false, false, 1}, {false, true, true, 1}, {false, false, false, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChoiceCount(c.first, c.second, c.third), c.count) << c.first << c.second << c.third;
}

// A day of the calendar: its six times and, where the shift sets them, its
// valid punch windows (for each time the window text of its side: from for
// a start, until for an end; "" blank), placed as the shift places them.
CalendarDay Day(int day, std::initializer_list<const char *> times, std::initializer_list<const char *> windows = {})
{
    const std::array<QString, kSlotCount> t = Times(times);
    const std::array<QString, kSlotCount> w = Times(windows);
    const QList<int> along = MinutesAlongShift(QStringList(t.begin(), t.end()));
    WindowMinutes minutes;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (ShiftDayMinutes(t[slot]) && !w[slot].isEmpty())
            minutes[slot] = slot % 2 == 0 ? PunchWindowFrom(w[slot], along[slot]) : PunchWindowUntil(w[slot], along[slot]);
    }
    // an open overtime end: its window is read from the start
    if (!ShiftDayMinutes(t[5]) && ShiftDayMinutes(t[4]) && !w[5].isEmpty())
        minutes[5] = PunchWindowUntil(w[5], along[4]);
    return ReadCalendarDay(QDate(2026, 12, day), t, true, minutes);
}

QList<CalendarDay> Cut(QList<CalendarDay> days)
{
    CutNeighbours(days);
    return days;
}

TEST(CalendarPunchSlots, OnDutyEarlierOffDutyLaterUnlessLateOrEarly)
{
    const CalendarDay calendar = Day(14, {"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"});
    const QDate day(2026, 12, 14);
    Draws d(3);
    for (int round = 0; round < 50; ++round) {
        QList<PlannedPunch> punches = PlanDay(calendar, 5, d);
        ASSERT_EQ(punches.size(), kSlotCount);
        for (const PlannedPunch &p : punches) {
            const qint64 off = calendar.calendar[p.slot]->secsTo(p.at(day)) / 60;
            if (IsOnDutySlot(p.slot))
                EXPECT_TRUE(off >= -5 && off <= -1) << p.slot << " " << off;
            else
                EXPECT_TRUE(off >= 1 && off <= 5) << p.slot << " " << off;
        }
        // late at the second on-duty slot (go2), early at the third off-duty one (dn3)
        MakeLate(punches, calendar, 2, 5, d);
        MakeEarly(punches, calendar, 3, 5, d);
        for (const PlannedPunch &p : punches) {
            const qint64 off = calendar.calendar[p.slot]->secsTo(p.at(day)) / 60;
            const bool later = p.slot == 2 || (!IsOnDutySlot(p.slot) && p.slot != 5);
            if (later)
                EXPECT_TRUE(off >= 1 && off <= 5) << p.slot << " " << off;
            else
                EXPECT_TRUE(off >= -5 && off <= -1) << p.slot << " " << off;
        }
    }
    // a slot the day does not have stays as it is
    const CalendarDay single = Day(14, {"08:00", "17:00"});
    QList<PlannedPunch> punches = PlanDay(single, 5, d);
    const QList<PlannedPunch> before = punches;
    MakeLate(punches, single, 3, 5, d);
    MakeEarly(punches, single, 2, 5, d);
    ASSERT_EQ(punches.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(punches[i].minute, before[i].minute);
}

// Each punch lands where the day computation reads it as its time's, drawn
// late or early or not, the minimum interval apart: an end whose window
// closes at it is punched at it, a start whose stretch opens at it (an end
// of the same moment before it) at it, and that end just before; a night
// written without "T" ends on the next day. Minutes of the day.
TEST(CalendarPunchSlots, EveryPunchStaysInItsTimesStretch)
{
    const struct {
        const char *what;
        CalendarDay day;
    } cases[] = {
        {"overtime from period 2's end", Day(15, {"08:00", "12:00", "13:00", "17:00", "17:00", "19:00"})},
        {"an end window closing at the end", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"", "", "", "17:00"})},
        {"a night without T", Day(15, {"20:00", "04:00"})},
        {"two close times", Day(15, {"08:00", "12:00", "12:01", "17:00"})},
        // the overtime's window closes at its start: the end's slot runs up
        // to 17:00, the start has none and no punch
        {"an overtime start without a slot", Day(15, {"08:00", "17:00", "", "", "17:00", ""}, {"", "", "", "", "", "17:00"})},
    };
    Draws d(11);
    for (const auto &c : cases) {
        for (int round = 0; round < 40; ++round) {
            QList<PlannedPunch> punches = PlanDay(c.day, 5, d);
            MakeLate(punches, c.day, d.choice(2), 5, d);
            MakeEarly(punches, c.day, d.choice(2), 5, d);
            KeepApart(punches, c.day, {}, 3);
            int times = 0;
            for (int s = 0; s < kSlotCount; ++s)
                times += c.day.has(s) && !c.day.stretch(s).empty() ? 1 : 0;
            ASSERT_EQ(punches.size(), times) << c.what;
            QList<int> minutes;
            for (const PlannedPunch &p : punches) {
                EXPECT_EQ(c.day.slotAt(p.minute), p.slot) << c.what << " slot " << p.slot << " at " << p.minute;
                minutes << p.minute;
            }
            std::sort(minutes.begin(), minutes.end());
            for (int i = 1; i < minutes.size(); ++i)
                EXPECT_GE(minutes[i] - minutes[i - 1], 3) << c.what;
        }
    }
    // without a draw to the other side: the end whose window closes at 17:00
    // is punched at 17:00, period 2's end before the overtime's start
    Draws plain(5);
    EXPECT_EQ(PlanDay(cases[1].day, 5, plain).at(3).minute, 17 * 60);
    QList<PlannedPunch> shared = PlanDay(cases[0].day, 5, plain);
    KeepApart(shared, cases[0].day, {}, 3);
    EXPECT_EQ(shared.at(4).minute, 17 * 60);
    EXPECT_EQ(shared.at(3).minute, 17 * 60 - 3);
    EXPECT_EQ(PlanDay(cases[2].day, 5, plain).at(1).minute / 60, 28);
    const CalendarDay &noSlot = cases[4].day;
    EXPECT_TRUE(noSlot.has(4));
    EXPECT_TRUE(noSlot.stretch(4).empty());
    for (const PlannedPunch &p : PlanDay(noSlot, 5, plain))
        EXPECT_NE(p.slot, 4) << p.minute;
}

TEST(CalendarPunchReplace, AnEarlierRunsPunchGoesWithTheDayItWasDrawnFor)
{
    // a run over the 15th and 16th (the night 20:00-T04:00); the 14th is a
    // night too, the 17th a day shift from 08:00
    const QList<CalendarDay> days = Cut({Day(14, {"20:00", "T04:00"}), Day(15, {"20:00", "T04:00"}),
                                         Day(16, {"20:00", "T04:00"}), Day(17, {"08:00", "17:00"})});
    const QDate first(2026, 12, 15), last(2026, 12, 16);
    const struct {
        QDateTime at;
        bool replaced;
        const char *why;
    } cases[] = {
        {At(15, "04:03"), false, "the night of the day before, though dated first"},
        {At(15, "19:57"), true, "a run day's own start"},
        {At(17, "04:05"), true, "the next-day end of the last day"},
        {At(17, "07:56"), false, "the start of the day after"},
        {At(15, "12:00"), true, "read by no time and near none (the calendar changed), dated inside"},
        {At(14, "19:58"), false, "the day before's own start"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Replaces(StampOf(c.at), first, last, days, 5), c.replaced) << c.why;

    // the night's end and the next day's start at one moment: the punch goes
    // with the day that reads it, whatever its date
    const QList<CalendarDay> meeting =
        Cut({Day(15, {"20:00", "T08:00"}), Day(16, {"08:00", "12:00", "13:00", "17:00"})});
    EXPECT_FALSE(Replaces(StampOf(At(16, "07:58")), QDate(2026, 12, 16), QDate(2026, 12, 16), meeting, 5));
    EXPECT_TRUE(Replaces(StampOf(At(16, "07:58")), QDate(2026, 12, 15), QDate(2026, 12, 15), meeting, 5));
    EXPECT_TRUE(Replaces(StampOf(At(16, "08:00")), QDate(2026, 12, 16), QDate(2026, 12, 16), meeting, 5));
}

// The run's times a set of standing punches answer, as the moments of the
// times.
QList<QDateTime> Answered(const QList<QDateTime> &standing, const QList<CalendarDay> &days, int first, int last)
{
    QList<QDateTime> out;
    QList<Stamp> stamps;
    for (const QDateTime &at : standing)
        stamps << StampOf(at);
    for (const AnsweredTime &t : AnsweredTimes(stamps, days, QDate(2026, 12, first), QDate(2026, 12, last), 3))
        out << *days[t.day].calendar[t.slot];
    return out;
}

// Which calendar times a standing punch answers: those whose punch the day
// computation would read from it. The day shift 08:00-12:00 13:00-17:00 on
// the 15th with blank windows (two hours before a start, four after an
// end), the night 20:00-T04:00 of the 14th before it and the day shift of
// the 16th after it.
TEST(CalendarPunchReach, APunchAnswersTheTimeWhoseSlotWindowHoldsIt)
{
    const QList<CalendarDay> days = Cut({Day(14, {"20:00", "T04:00"}), Day(15, {"08:00", "12:00", "13:00", "17:00"}),
                                         Day(16, {"08:00", "12:00", "13:00", "17:00"})});
    const struct {
        QDateTime punch;
        const char *answered;  // the run's time, "" for none
        const char *why;
    } cases[] = {
        {At(15, "08:20"), "08:00", "a start corrected late"},
        {At(15, "09:59"), "08:00", "late up to the middle of the period"},
        {At(15, "10:00"), "12:00", "the middle of the period is the end's"},
        {At(15, "16:30"), "17:00", "an end corrected early"},
        {At(15, "12:29"), "12:00", "before the middle of the break"},
        {At(15, "12:30"), "13:00", "the middle of the break is the start's"},
        {At(15, "06:00"), "08:00", "the night's end window meets the start's halfway, the start's minute"},
        {At(15, "05:59"), "", "the night before's end"},
        {At(15, "04:10"), "", "the night before's end"},
        {At(15, "21:00"), "17:00", "four hours after an end, that minute included"},
        {At(15, "21:01"), "", "further after an end"},
        {At(16, "07:58"), "", "the next day's start"},
    };
    for (const auto &c : cases) {
        const QList<QDateTime> want = *c.answered ? QList<QDateTime>{At(15, c.answered)} : QList<QDateTime>{};
        EXPECT_EQ(Answered({c.punch}, days, 15, 15), want) << c.why;
    }

    // one time answered by several punches is listed once
    EXPECT_EQ(Answered({At(15, "07:50"), At(15, "08:20"), At(15, "16:40")}, days, 15, 15),
              (QList<QDateTime>{At(15, "08:00"), At(15, "17:00")}));

    // a lone day: four hours after the end and two before the start, and
    // the night's long period splits at its middle
    const QList<CalendarDay> night = Cut({Day(15, {"20:00", "T04:00"})});
    EXPECT_EQ(Answered({At(16, "00:00")}, night, 15, 15), QList<QDateTime>{At(16, "04:00")});
    EXPECT_EQ(Answered({At(15, "23:59")}, night, 15, 15), QList<QDateTime>{At(15, "20:00")});
    EXPECT_EQ(Answered({At(16, "08:00")}, night, 15, 15), QList<QDateTime>{At(16, "04:00")});
    EXPECT_TRUE(Answered({At(15, "17:59")}, night, 15, 15).isEmpty());
    EXPECT_TRUE(Answered({At(15, "08:00")}, days, 14, 14).isEmpty());
}

// Two times of one moment are two times: a punch answers the one whose
// stretch holds it, and the other still wants its own. Period 2's end and
// the overtime's start at 17:00; a night's end and the next day's start at
// 08:00.
TEST(CalendarPunchReach, TwoTimesOfOneMomentAreAnsweredApart)
{
    const QDate d15(2026, 12, 15), d16(2026, 12, 16);
    const QList<CalendarDay> shared = Cut({Day(15, {"08:00", "12:00", "13:00", "17:00", "17:00", "19:00"})});
    EXPECT_EQ(AnsweredTimes({StampOf(At(15, "17:40"))}, shared, d15, d15, 3), (QList<AnsweredTime>{{0, 4}}));
    EXPECT_EQ(AnsweredTimes({StampOf(At(15, "16:50"))}, shared, d15, d15, 3), (QList<AnsweredTime>{{0, 3}}));

    const QList<CalendarDay> meeting =
        Cut({Day(15, {"20:00", "T08:00"}), Day(16, {"08:00", "12:00", "13:00", "17:00"})});
    EXPECT_EQ(AnsweredTimes({StampOf(At(16, "07:50"))}, meeting, d15, d16, 3), (QList<AnsweredTime>{{0, 1}}));
    EXPECT_TRUE(AnsweredTimes({StampOf(At(16, "07:50"))}, meeting, d16, d16, 3).isEmpty());
}

// The day keeps a punch only the minimum interval after the one it kept
// before: 18:35 beside 18:34 is dropped, and the overtime's end (its slot
// from 18:35, the middle of 17:40-19:30) is answered by no punch.
TEST(CalendarPunchReach, APunchTheDayDropsAnswersNothing)
{
    const QDate d15(2026, 12, 15);
    const QList<CalendarDay> days = Cut({Day(15, {"08:00", "17:00", "", "", "17:40", "19:30"})});
    const QList<Stamp> pair{StampOf(At(15, "18:34")), StampOf(At(15, "18:35"))};
    EXPECT_EQ(AnsweredTimes(pair, days, d15, d15, 3), (QList<AnsweredTime>{{0, 4}}));
    EXPECT_EQ(AnsweredTimes(pair, days, d15, d15, 1), (QList<AnsweredTime>{{0, 4}, {0, 5}}));
    // the order of the standing list does not matter; one minute twice is one punch
    EXPECT_EQ(AnsweredTimes({pair[1], pair[0]}, days, d15, d15, 3), (QList<AnsweredTime>{{0, 4}}));
    EXPECT_EQ(AnsweredTimes({pair[1], pair[1]}, days, d15, d15, 3), (QList<AnsweredTime>{{0, 5}}));
    // three minutes after the one kept, kept
    EXPECT_EQ(AnsweredTimes({pair[0], StampOf(At(15, "18:37"))}, days, d15, d15, 3),
              (QList<AnsweredTime>{{0, 4}, {0, 5}}));
}

// The neighbouring days are cut where the day computation cuts them: an
// open-ended overtime from 20:20 (window to T02:20) before a day from 13:05
// (window from 01:50) parts at 04:42 of the 16th, halfway between the
// overtime's start and the day's; a punch at 03:42 is neither day's time.
TEST(CalendarPunchReach, NeighbouringDaysAreCutWhereTheDayComputationCutsThem)
{
    const QList<CalendarDay> days = Cut({Day(15, {"08:00", "12:00", "13:00", "17:00", "20:20", ""},
                                             {"", "", "", "", "", "T02:20"}),
                                         Day(16, {"13:05", "17:00"}, {"01:50", ""})});
    EXPECT_EQ(days[1].outer.from, 4 * 60 + 42);
    EXPECT_EQ(days[0].outer.to, 24 * 60 + 2 * 60 + 21);  // its own window ends before the cut
    EXPECT_TRUE(Answered({At(16, "03:42")}, days, 15, 16).isEmpty());
    EXPECT_EQ(Answered({At(16, "04:42")}, days, 15, 16), QList<QDateTime>{At(16, "13:05")});
    EXPECT_EQ(Answered({At(15, "20:30")}, days, 15, 16), QList<QDateTime>{At(15, "20:20")});
    // the open end's punch: a time the calendar does not give
    EXPECT_TRUE(Answered({At(16, "02:00")}, days, 15, 16).isEmpty());
}

// The shift's own windows decide, not fixed hours: a punch outside them
// answers nothing, one inside answers its time.
TEST(CalendarPunchReach, TheShiftsOwnWindowsDecide)
{
    const struct {
        const char *shift;
        CalendarDay day;
        QDateTime punch;
        const char *answered;  // "" for none; "T" in front: the 16th
    } cases[] = {
        // A02: the afternoon's end window closes at 19:00
        {"A02", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "13:00", "11:00", "19:00"}), At(15, "19:30"), ""},
        {"A02", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "13:00", "11:00", "19:00"}), At(15, "20:45"), ""},
        {"A02", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"06:00", "13:00", "11:00", "19:00"}), At(15, "19:00"), "17:00"},
        // A03: the morning's start window opens at 07:00
        {"A03", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "13:00", "11:00", "21:00"}), At(15, "06:30"), ""},
        {"A03", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "13:00", "11:00", "21:00"}), At(15, "07:00"), "08:00"},
        // B03: the night's overtime end window closes at T07:30
        {"B03", Day(15, {"20:00", "T04:00", "", "", "T04:30", "T06:30"}, {"18:00", "T05:00", "", "", "T04:00", "T07:30"}),
         At(16, "08:30"), ""},
        {"B03", Day(15, {"20:00", "T04:00", "", "", "T04:30", "T06:30"}, {"18:00", "T05:00", "", "", "T04:00", "T07:30"}),
         At(16, "07:30"), "T06:30"},
        // windows that do not meet: a punch between them belongs to no time
        {"gap", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "12:20", "12:40", "18:00"}), At(15, "12:30"), ""},
        {"gap", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "12:20", "12:40", "18:00"}), At(15, "12:20"), "12:00"},
        {"gap", Day(15, {"08:00", "12:00", "13:00", "17:00"}, {"07:00", "12:20", "12:40", "18:00"}), At(15, "12:40"), "13:00"},
    };
    for (const auto &c : cases) {
        QList<QDateTime> want;
        if (*c.answered == 'T')
            want << At(16, c.answered + 1);
        else if (*c.answered)
            want << At(15, c.answered);
        EXPECT_EQ(Answered({c.punch}, Cut({c.day}), 15, 15), want) << c.shift << " " << c.punch.toString().toStdString();
    }
}

TEST(CalendarPunchLog, ARunSaysWhatItWrote)
{
    EXPECT_EQ(RunSummary(12, 0), QStringLiteral("已生成刷卡记录 12 条。"));
    EXPECT_EQ(RunSummary(12, 8), QStringLiteral("已生成刷卡记录 12 条, 替换了原来生成的 8 条。"));
    EXPECT_EQ(RunSummary(0, 4), QStringLiteral("没有生成刷卡记录, 删除了原来生成的刷卡记录 4 条。"));
    EXPECT_EQ(RunSummary(0, 0),
              QStringLiteral("没有生成刷卡记录: 所选日期的工作日历没有刷卡时间, 或这些时间已有刷卡记录。"));
}

TEST(CalendarPunchLog, OnlyLogNamesEnterSql)
{
    EXPECT_EQ(LogTableName(1765850000123), QStringLiteral("tmp_genlog_1765850000123"));
    EXPECT_TRUE(IsLogTableName(LogTableName(7)));
    for (const char *bad : {"gatherrec202612K", "tmp_genlog_", "tmp_genlog_1;drop table person202612",
                            "#I123", "TMP_GENLOG_1x", "tmp_genlog_1 ", ""})
        EXPECT_FALSE(IsLogTableName(QString::fromLatin1(bad))) << bad;
}

}  // namespace

}  // namespace testfile_attendance_records_calendarpunches_test
