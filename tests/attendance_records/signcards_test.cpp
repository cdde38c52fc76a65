// The rules of the sign-card batch: times moved across midnight, the next
// day marks, a shift's times, the weekend days and the punches planned for
// one person.

#include "attendance_records/signcards.h"

#include <gtest/gtest.h>

namespace testfile_attendance_records_signcards_test {

using namespace SignCards;

namespace {

// December 5 and 6 are therefore the weekend, and 7 to 9 are plain weekdays, which the tests use
// where the weekend boxes must not matter.
QDate Dec26(int day)
{
    return QDate(2026, 12, day);  // 12-04 is a Friday
}

// Always the largest draw the bound allows; records the bounds asked for.
struct MaxRandom {
    QList<int> bounds;
    RandomBelow fn()
    {
        // The returned function holds a pointer to this object, so the object must outlive it. The
        // bounds pile up over all functions handed out, hence the clear() calls between the parts
        // of a test.
        return [this](int bound) {
            bounds << bound;
            return bound - 1;
        };
    }
};

// Nothing is sorted here, so a comparison with this list also pins the order in which PlanPerson
// returns the punches.
QStringList lines(const QList<Punch> &punches)
{
    QStringList out;
    for (const Punch &p : punches)
        out << p.day.toString(Qt::ISODate) + u' ' + p.time;
    return out;
}

// Slots beyond the given times become empty, because QStringList::value() returns an empty string
// past the end. The weekend boxes, next-day marks and count flags keep the defaults of Request; a
// test that needs other values sets them afterwards.
Request request(const QDate &from, const QDate &to, const QStringList &times)
{
    Request r;
    r.empNos = {QStringLiteral("P001")};
    r.from = from;
    r.to = to;
    for (int i = 0; i < kSlotCount; ++i)
        r.punchSlots[i].time = times.value(i);
    r.random = false;
    return r;
}

}  // namespace

TEST(SignCards, ShiftTimeMovesTheDayAcrossMidnight)
{
    struct Case {
        const char *time;
        int minutes;
        const char *expected;
        int dayOffset;
    };
    // The offset counts the midnights crossed: 00:03 less 5 minutes is minute -2 of the day, which
    // wraps to 23:58 with offset -1. Going back a full 1440 minutes keeps the clock time and
    // changes only the offset. Blanks around a valid time are dropped.
    const Case cases[] = {
        {"08:00", 0, "08:00", 0},
        {"12:30", -30, "12:00", 0},
        {"00:03", -5, "23:58", -1},
        {"23:55", 10, "00:05", 1},
        {"23:59", 1, "00:00", 1},
        {"00:00", -1, "23:59", -1},
        {"00:10", -1440, "00:10", -1},
        {" 07:05 ", 12, "07:17", 0},
        {"ab:cd", 5, "ab:cd", 0},  // no clock time: left as it is
    };
    for (const Case &c : cases) {
        const ShiftedTime s = ShiftTime(QString::fromUtf8(c.time), c.minutes);
        EXPECT_EQ(s.time, QString::fromUtf8(c.expected)) << c.time << " " << c.minutes;
        EXPECT_EQ(s.dayOffset, c.dayOffset) << c.time << " " << c.minutes;
    }
}

TEST(SignCards, RandomShiftTimeMovesOnDutyEarlierAndOffDutyLater)
{
    // With the largest draw the shift is the bound less one: a range of 5 takes 4 minutes off
    // 08:00, and the off-duty range of 13 adds 12 to 17:00.
    MaxRandom random;
    EXPECT_EQ(RandomShiftTime(5, QStringLiteral("08:00"), true, random.fn()).time, QStringLiteral("07:56"));
    EXPECT_EQ(RandomShiftTime(kOffDutyRandomRange, QStringLiteral("17:00"), false, random.fn()).time,
              QStringLiteral("17:12"));
    const ShiftedTime early = RandomShiftTime(6, QStringLiteral("00:03"), true, random.fn());
    EXPECT_EQ(early.time, QStringLiteral("23:58"));
    EXPECT_EQ(early.dayOffset, -1);
    EXPECT_EQ(random.bounds, (QList<int>{5, 13, 6}));

    // an empty time and a range of 0 draw nothing
    random.bounds.clear();
    // Blank input comes back as an empty string, not as the blanks that were passed in.
    EXPECT_EQ(RandomShiftTime(5, QStringLiteral("  "), true, random.fn()).time, QString());
    const ShiftedTime same = RandomShiftTime(0, QStringLiteral("08:00"), true, random.fn());
    EXPECT_EQ(same.time, QStringLiteral("08:00"));
    EXPECT_EQ(same.dayOffset, 0);
    EXPECT_TRUE(random.bounds.isEmpty());
}

TEST(SignCards, RunRandomStaysBelowItsBound)
{
    const RandomBelow random = RunRandom();
    // No value lies below a bound of 0, so the answer there is fixed at 0, the same as for a bound
    // of 1.
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(1), 0);
    // The draws are random, so this checks the range over many of them and not any particular
    // value.
    for (int i = 0; i < 200; ++i) {
        const int x = random(13);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 13);
    }
}

TEST(SignCards, ClockTimesAndReasons)
{
    for (const char *ok : {"08:00", "00:00", "23:59", " 08:00 "})
        EXPECT_TRUE(IsClockTime(QString::fromUtf8(ok))) << ok;
    // Both parts need two digits and nothing may follow them. The leading T that shift times can
    // carry is refused as well; SlotTimesOfShift strips it.
    for (const char *bad : {"", " :  ", "24:00", "08:60", "8:00", "08.00", "T08:00", "08:001"})
        EXPECT_FALSE(IsClockTime(QString::fromUtf8(bad))) << bad;

    struct Case {
        const char *text;
        const char *code;
        const char *reason;
    };
    // Only the first blank separates code from reason, so a later blank stays inside the reason.
    const Case cases[] = {
        {"01 忘记打卡", "01", "忘记打卡"},
        {"忘记打卡", "", "忘记打卡"},  // no blank: all reason, no code
        {"05 其他 事由", "05", "其他 事由"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        const Reason r = SplitReason(QString::fromUtf8(c.text));
        EXPECT_EQ(r.code, QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(r.text, QString::fromUtf8(c.reason)) << c.text;
    }
}

TEST(SignCards, NextDayMarkComparesWithGo1)
{
    struct Case {
        const char *time;
        const char *go1;
        bool marked;
    };
    // A time is marked only when it is earlier than go1; an equal time belongs to the same day.
    // The empty masks need their own cases because a blank sorts before a digit: compared as plain
    // text, " :  " would count as earlier than 08:00.
    const Case cases[] = {
        {"02:00", "20:00", true},
        {" 07:59", "08:00 ", true},
        {"08:00", "08:00", false},
        {"17:00", "08:00", false},
        {"", "08:00", false},
        {"02:00", "", false},
        {" :  ", "08:00", false},  // empty masked edits
        {"02:00", " :  ", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextDayMark(QString::fromUtf8(c.time), QString::fromUtf8(c.go1)), c.marked) << c.time << " " << c.go1;
}

TEST(SignCards, ShiftTimesLoseTheirTAndMarkTheNextDay)
{
    // The three T times are also earlier than the 20:00 start, so the marks agree with
    // NextDayMark. The empty slots stay unmarked.
    const SlotTimes night = SlotTimesOfShift({QStringLiteral("20:00"), QStringLiteral("T02:00"),
                                              QStringLiteral("T03:00"), QStringLiteral("T06:00"), QString(),
                                              QString()});
    EXPECT_EQ(night.times, (std::array<QString, kSlotCount>{"20:00", "02:00", "03:00", "06:00", "", ""}));
    EXPECT_EQ(night.nextDay, (std::array<bool, kSlotCount>{false, true, true, true, false, false}));

    const SlotTimes day = SlotTimesOfShift({QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                                            QStringLiteral("17:00"), QString(), QString()});
    EXPECT_EQ(day.times, (std::array<QString, kSlotCount>{"08:00", "12:00", "13:00", "17:00", "", ""}));
    EXPECT_EQ(day.nextDay, (std::array<bool, kSlotCount>{}));
}

// The flags are passed as Saturday, then Sunday. Each box opens its own day only, and a weekday
// needs neither.
TEST(SignCards, WeekendDaysOnlyWithTheirBoxes)
{
    EXPECT_TRUE(IsPunchedDay(Dec26(4), false, false));  // Friday
    EXPECT_TRUE(IsPunchedDay(Dec26(5), true, false));
    EXPECT_FALSE(IsPunchedDay(Dec26(5), false, true));
    EXPECT_TRUE(IsPunchedDay(Dec26(6), false, true));
    EXPECT_FALSE(IsPunchedDay(Dec26(6), true, false));
}

TEST(SignCards, PlanOverAWeekendFollowsTheBoxes)
{
    struct Case {
        bool saturday;
        bool sunday;
        QStringList expected;
    };
    const Case cases[] = {
        {true, false, {"2026-12-04 08:00", "2026-12-04 17:00", "2026-12-05 08:00", "2026-12-05 17:00"}},
        {false, false, {"2026-12-04 08:00", "2026-12-04 17:00"}},
        {true, true,
         {"2026-12-04 08:00", "2026-12-04 17:00", "2026-12-05 08:00", "2026-12-05 17:00", "2026-12-06 08:00",
          "2026-12-06 17:00"}},
    };
    for (const Case &c : cases) {
        Request r = request(Dec26(4), Dec26(6), {QStringLiteral("08:00"), QStringLiteral("17:00")});
        r.saturday = c.saturday;
        r.sunday = c.sunday;
        // The 5 and the empty generator have no effect, since request() leaves random off.
        EXPECT_EQ(lines(PlanPerson(r, QStringLiteral("P001"), 5, {})), c.expected) << c.saturday << c.sunday;
    }
}

TEST(SignCards, NextDaySlotsLandOnTheFollowingDayEvenAfterASaturday)
{
    // The boxes are left at their defaults, Saturday on and Sunday off. The box is tested against
    // the day the shift starts, and the mark moves the date afterwards, so 02:00 of Saturday's
    // shift lands on 12-06.
    Request r = request(Dec26(4), Dec26(6), {QStringLiteral("20:00"), QStringLiteral("02:00")});
    r.punchSlots[1].nextDay = true;
    // Saturday's night ends on Sunday although Sunday itself is not punched
    EXPECT_EQ(lines(PlanPerson(r, QStringLiteral("P001"), 5, {})),
              (QStringList{"2026-12-04 20:00", "2026-12-05 02:00", "2026-12-05 20:00", "2026-12-06 02:00"}));

    // go1 has no next-day box: a mark there is ignored
    Request first = request(Dec26(7), Dec26(7), {QStringLiteral("08:00")});
    first.punchSlots[0].nextDay = true;
    EXPECT_EQ(lines(PlanPerson(first, QStringLiteral("P001"), 5, {})), QStringList{"2026-12-07 08:00"});
}

TEST(SignCards, RandomPlanMovesTimesAndDates)
{
    Request r = request(Dec26(7), Dec26(7),
                        {QStringLiteral("00:03"), QStringLiteral("23:55"), QString(), QString(), QString(),
                         QStringLiteral("17:00")});
    r.random = true;
    MaxRandom random;
    // go1 5 minutes earlier (ahead 6), the others 12 minutes later
    EXPECT_EQ(lines(PlanPerson(r, QStringLiteral("P001"), 6, random.fn())),
              (QStringList{"2026-12-06 23:58", "2026-12-08 00:07", "2026-12-07 17:12"}));
    // One draw per filled slot, in slot order; the three empty slots draw nothing. The punches
    // keep slot order too, which is why 12-08 00:07 stands before 12-07 17:12.
    EXPECT_EQ(random.bounds, (QList<int>{6, 13, 13}));

    // ahead 0 leaves the on-duty times where they are
    random.bounds.clear();
    Request plain = request(Dec26(7), Dec26(7), {QStringLiteral("08:00"), QStringLiteral("17:00")});
    plain.random = true;
    EXPECT_EQ(lines(PlanPerson(plain, QStringLiteral("P001"), 0, random.fn())),
              (QStringList{"2026-12-07 08:00", "2026-12-07 17:12"}));

    // without random nothing is drawn
    random.bounds.clear();
    plain.random = false;
    EXPECT_EQ(lines(PlanPerson(plain, QStringLiteral("P001"), 5, random.fn())),
              (QStringList{"2026-12-07 08:00", "2026-12-07 17:00"}));
    EXPECT_TRUE(random.bounds.isEmpty());
}

TEST(SignCards, EveryDayDrawsItsOwnValues)
{
    Request r = request(Dec26(7), Dec26(9), {QStringLiteral("08:00")});
    r.random = true;
    int next = 0;
    // Successive draws give 0, 1 and 2, so 08:00 moves back by a different amount each day. A
    // single draw reused for the whole range would give three equal times.
    const RandomBelow counting = [&](int bound) { return next++ % bound; };
    EXPECT_EQ(lines(PlanPerson(r, QStringLiteral("P001"), 5, counting)),
              (QStringList{"2026-12-07 08:00", "2026-12-08 07:59", "2026-12-09 07:58"}));
}

TEST(SignCards, PlannedPunchesCarryTheRequestsValues)
{
    // The empty second slot yields no punch, so punches[1] comes from punchSlots[2] and must carry
    // that slot's count flag.
    Request r = request(Dec26(7), Dec26(7), {QStringLiteral("08:00"), QString(), QStringLiteral(" 13:00 ")});
    r.reasonText = QStringLiteral("02 卡片遗失");
    r.itemNo = 42;
    r.punchSlots[2].counts = false;
    const QList<Punch> punches = PlanPerson(r, QStringLiteral("P009"), 5, {});
    // This has to stop the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(punches.size(), 2);
    // The number comes from the argument, not from the request's own list, which holds P001.
    EXPECT_EQ(punches[0].empNo, QStringLiteral("P009"));
    EXPECT_EQ(punches[0].qkNo, QStringLiteral("02"));
    EXPECT_EQ(punches[0].reason, QStringLiteral("卡片遗失"));
    EXPECT_EQ(punches[0].itemNo, 42);
    EXPECT_TRUE(punches[0].counts);
    EXPECT_EQ(punches[1].time, QStringLiteral("13:00"));
    EXPECT_FALSE(punches[1].counts);
    EXPECT_EQ(punches[1].at(), QDateTime(Dec26(7), QTime(13, 0)));
}

TEST(SignCards, EmptyMaskedEditsPlanNothing)
{
    // The masks are blank apart from the colon, so only 17:00 is planned. The single recorded
    // bound shows that the blank slots are skipped before any draw.
    Request r = request(Dec26(7), Dec26(7), {QStringLiteral(" :  "), QStringLiteral("17:00"), QStringLiteral(":")});
    r.random = true;
    MaxRandom random;
    EXPECT_EQ(lines(PlanPerson(r, QStringLiteral("P001"), 5, random.fn())), QStringList{"2026-12-07 17:12"});
    EXPECT_EQ(random.bounds, QList<int>{13});
}

TEST(SignCards, FromAfterToPlansNothing)
{
    // Both dates are weekdays, so the empty result comes from the reversed range and not from the
    // weekend boxes.
    EXPECT_TRUE(PlanPerson(request(Dec26(8), Dec26(7), {QStringLiteral("08:00")}), QStringLiteral("P001"), 5, {})
                    .isEmpty());
}

}  // namespace testfile_attendance_records_signcards_test
