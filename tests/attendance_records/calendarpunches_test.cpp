// The rules of the calendar punch generator: the draws of a seeded run,
// the share of late and early rows, the calendar's times as moments, the
// direction of every offset, which earlier generated punches a run replaces
// and the names a generation log may have.

#include "attendance_records/calendarpunches.h"
#include "kernel/clocktime.h"

#include <QSet>
#include <gtest/gtest.h>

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

TEST(CalendarPunchSlots, OnDutyEarlierOffDutyLaterUnlessLateOrEarly)
{
    const DaySlots calendar =
        SlotsOfDay(QDate(2026, 12, 14), Times({"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"}), true);
    Draws d(3);
    for (int round = 0; round < 50; ++round) {
        QList<PlannedPunch> day = PlanDay(calendar, 5, d);
        ASSERT_EQ(day.size(), kSlotCount);
        for (const PlannedPunch &p : day) {
            const qint64 off = calendar[p.slot]->secsTo(p.at) / 60;
            if (IsOnDutySlot(p.slot))
                EXPECT_TRUE(off >= -5 && off <= -1) << p.slot << " " << off;
            else
                EXPECT_TRUE(off >= 1 && off <= 5) << p.slot << " " << off;
        }
        // late at the second on-duty slot (go2), early at the third off-duty one (dn3)
        MakeLate(day, calendar, 2, 5, d);
        MakeEarly(day, calendar, 3, 5, d);
        for (const PlannedPunch &p : day) {
            const qint64 off = calendar[p.slot]->secsTo(p.at) / 60;
            const bool later = p.slot == 2 || (!IsOnDutySlot(p.slot) && p.slot != 5);
            if (later)
                EXPECT_TRUE(off >= 1 && off <= 5) << p.slot << " " << off;
            else
                EXPECT_TRUE(off >= -5 && off <= -1) << p.slot << " " << off;
        }
    }
    // a slot the day does not have stays as it is
    const DaySlots single = SlotsOfDay(QDate(2026, 12, 14), Times({"08:00", "17:00"}), false);
    QList<PlannedPunch> day = PlanDay(single, 5, d);
    const QList<PlannedPunch> before = day;
    MakeLate(day, single, 3, 5, d);
    MakeEarly(day, single, 2, 5, d);
    ASSERT_EQ(day.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(day[i].at, before[i].at);
}

TEST(CalendarPunchReplace, AnEarlierRunsPunchGoesWithTheDayItWasDrawnFor)
{
    // a run over the 15th and 16th; the 14th ended at 04:00 of the 15th, the
    // 16th ends at 04:00 of the 17th, and the 17th starts at 08:00
    Reach reach;
    reach.minutes = 5;
    reach.runSlots = {At(15, "20:00"), At(16, "04:00"), At(16, "20:00"), At(17, "04:00")};
    reach.neighbourSlots = {At(14, "20:00"), At(15, "04:00"), At(17, "08:00"), At(17, "17:00")};
    const QDate first(2026, 12, 15), last(2026, 12, 16);
    const struct {
        QDateTime at;
        bool replaced;
        const char *why;
    } cases[] = {
        {At(15, "04:03"), false, "the night of the day before, though dated first"},
        {At(15, "19:57"), true, "a run day's own start"},
        {At(17, "04:05"), true, "the next-day end of the last day"},
        {At(17, "04:06"), false, "beyond reach and dated after last"},
        {At(17, "07:56"), false, "the start of the day after"},
        {At(16, "11:00"), true, "near no slot (the calendar changed), dated inside"},
        {At(14, "19:58"), false, "the day before's own start"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Replaces(c.at, first, last, reach), c.replaced) << c.why;

    // a punch in reach of both a run slot and a neighbour's goes by its date
    Reach both;
    both.minutes = 5;
    both.runSlots = {At(16, "08:00")};
    both.neighbourSlots = {At(15, "20:00"), At(16, "08:00")};
    EXPECT_TRUE(Replaces(At(16, "07:58"), QDate(2026, 12, 16), QDate(2026, 12, 16), both));
    EXPECT_FALSE(Replaces(At(16, "07:58"), QDate(2026, 12, 17), QDate(2026, 12, 17), both));
}

// A day of the calendar: its six times and, where the shift sets them, its
// valid punch windows (for each time the window text of its side: from for
// a start, until for an end; "" blank), placed as the shift places them.
QList<CalendarTime> Day(int day, std::initializer_list<const char *> times, std::initializer_list<const char *> windows = {})
{
    const std::array<QString, kSlotCount> t = Times(times);
    const std::array<QString, kSlotCount> w = Times(windows);
    const DaySlots calendar = SlotsOfDay(QDate(2026, 12, day), t, true);
    WindowMinutes minutes;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::optional<int> at = ShiftDayMinutes(t[slot]);
        if (at && !w[slot].isEmpty())
            minutes[slot] = slot % 2 == 0 ? PunchWindowFrom(w[slot], *at) : PunchWindowUntil(w[slot], *at);
    }
    return TimesOf(calendar, WindowsOfDay(QDate(2026, 12, day), minutes, calendar));
}

// Which calendar times a standing punch answers: those whose punch the day
// computation would read from it. The day shift 08:00-12:00 13:00-17:00 on
// the 15th with blank windows (two hours before a start, four after an
// end), the night 20:00-T04:00 of the 14th before it and the day shift of
// the 16th after it.
TEST(CalendarPunchReach, APunchAnswersTheTimeWhoseSlotWindowHoldsIt)
{
    const QList<CalendarTime> run = Day(15, {"08:00", "12:00", "13:00", "17:00"});
    const QList<CalendarTime> neighbours =
        Day(14, {"20:00", "T04:00"}) + Day(16, {"08:00", "12:00", "13:00", "17:00"});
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
        const QList<QDateTime> got = AnsweredTimes({c.punch}, run, neighbours);
        const QList<QDateTime> want = *c.answered ? QList<QDateTime>{At(15, c.answered)} : QList<QDateTime>{};
        EXPECT_EQ(got, want) << c.why;
    }

    // one time answered by several punches is listed once
    EXPECT_EQ(AnsweredTimes({At(15, "07:50"), At(15, "08:20"), At(15, "16:40")}, run, neighbours),
              (QList<QDateTime>{At(15, "08:00"), At(15, "17:00")}));

    // a lone day: four hours after the end and two before the start, and
    // the night's long period splits at its middle
    const QList<CalendarTime> night = Day(15, {"20:00", "T04:00"});
    EXPECT_EQ(AnsweredTimes({At(16, "00:00")}, night, {}), QList<QDateTime>{At(16, "04:00")});
    EXPECT_EQ(AnsweredTimes({At(15, "23:59")}, night, {}), QList<QDateTime>{At(15, "20:00")});
    EXPECT_EQ(AnsweredTimes({At(16, "08:00")}, night, {}), QList<QDateTime>{At(16, "04:00")});
    EXPECT_TRUE(AnsweredTimes({At(15, "17:59")}, night, {}).isEmpty());
    EXPECT_EQ(AnsweredTimes({At(15, "06:00")}, run, {}), QList<QDateTime>{At(15, "08:00")});
    EXPECT_TRUE(AnsweredTimes({At(15, "05:59")}, run, {}).isEmpty());
    EXPECT_TRUE(AnsweredTimes({At(15, "08:00")}, {}, neighbours).isEmpty());
}

// The shift's own windows decide, not fixed hours: a punch outside them
// answers nothing, one inside answers its time.
TEST(CalendarPunchReach, TheShiftsOwnWindowsDecide)
{
    const struct {
        const char *shift;
        QList<CalendarTime> day;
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
        EXPECT_EQ(AnsweredTimes({c.punch}, c.day, {}), want) << c.shift << " " << c.punch.toString().toStdString();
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
