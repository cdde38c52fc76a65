// Clock texts "[T]HH:MM": the strict reading of a shift's times and the
// minutes of the shift day, and the lenient reading of rules and punches.

#include "kernel/clocktime.h"

#include <QRandomGenerator>
#include <QSet>

#include <optional>

#include <gtest/gtest.h>

namespace testfile_kernel_clocktime_test {

// ---- the times of a shift ----

TEST(ShiftClockTest, ValidAndBlankTexts)
{
    // Blank texts pass, with or without a colon, so a valid text need not hold a time:
    // ShiftDayMinutes gives no value for "".
    for (const char *ok : {"", " :  ", "  ", ":", "00:00", "23:59", "T00:00", "T23:59", " 08:00 ", " T08:00"})
        EXPECT_TRUE(IsValidClockText(QString::fromUtf8(ok))) << ok;
    // The form is exact: two ASCII digits, a colon, two ASCII digits, with one upper-case T at
    // most, directly in front. Only outer blanks are trimmed, so "T 01:00" fails. "+1:00" has the
    // right length, and a plain number conversion would read its "+1" as 1, so signs need their
    // own refusal.
    for (const char *bad : {"24:00", "T24:00", "12:60", "1200", "12:0", "8:00", "ab:cd", "TT01:00", "T 01:00",
                            "12:00x", "12.00", "t01:00", "０８:００", "+1:00", "-1:00"})
        EXPECT_FALSE(IsValidClockText(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(IsBlankClock(QStringLiteral(" : ")));
    // A lone T must not pass for an unset time, or a half-typed entry would be dropped silently.
    EXPECT_FALSE(IsBlankClock(QStringLiteral("T")));
    // Qt compares a null and an empty string as equal, so this does not pin which of the two comes
    // back.
    EXPECT_EQ(NormalizedClock(QStringLiteral(" :  ")), QString());
    EXPECT_EQ(NormalizedClock(QStringLiteral(" T01:00 ")), QStringLiteral("T01:00"));
    // a text that is not a time stays for the check to refuse it
    EXPECT_EQ(NormalizedClock(QStringLiteral(" 25:00")), QStringLiteral("25:00"));
}

// T adds a whole day of 1440 minutes: "T02:00" is 1440 + 120 = 1560.
TEST(ShiftClockTest, MinutesOfTheShiftDay)
{
    const struct
    {
        const char *text;
        // No value covers both blank and unreadable texts, and 0 is a real minute, midnight. A
        // caller that must tell blank from wrong needs IsBlankClock or IsValidClockText as well.
        std::optional<int> minutes;
    } cases[] = {
        {"00:00", 0},        {"08:30", 510},          {"23:59", 1439},        {"T00:00", 1440},
        {"T02:00", 1560},    {"T23:59", 2879},        {" T06:00 ", 1800},     {"", std::nullopt},
        {" :  ", std::nullopt}, {"24:00", std::nullopt}, {"T24:00", std::nullopt}, {"8:30", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShiftDayMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;

    // every minute of the two days reads back from its text
    for (int m = 0; m < 2880; ++m)
        ASSERT_EQ(ShiftDayMinutes(ShiftDayClock(m)), m) << m;
    // The round trip above would also pass if both functions shared one mistake, so fixed texts
    // pin the form.
    EXPECT_EQ(ShiftDayClock(0), QStringLiteral("00:00"));
    EXPECT_EQ(ShiftDayClock(1439), QStringLiteral("23:59"));
    EXPECT_EQ(ShiftDayClock(1440), QStringLiteral("T00:00"));
    // 1565 - 1440 = 125 minutes, which is 2:05 on the second day.
    EXPECT_EQ(ShiftDayClock(1565), QStringLiteral("T02:05"));
    // -1 and 2880 are the first minutes outside the two days on either side; they give an empty
    // text instead of wrapping.
    EXPECT_EQ(ShiftDayClock(-1), QString());
    EXPECT_EQ(ShiftDayClock(2880), QString());
}

// Each time is compared with the last readable one before it and moved on by 1440 if it is
// smaller. After 22:00 (1320), "06:00" is 360 and becomes 1800, while "T06:00" is 1800 already and
// gets no second day.
TEST(ShiftClockTest, MinutesIncreaseAlongTheShift)
{
    const struct
    {
        const char *what;
        QStringList times;
        // One entry for each time, at the same index. The 0 of a skipped time is only a
        // placeholder and not the next comparison's base: in 20:00, blank, blank, 02:00 the last
        // time is measured against 1200.
        QList<int> minutes;
    } cases[] = {
        {"day", {"08:00", "12:00", "13:00", "17:00"}, {480, 720, 780, 1020}},
        {"end past midnight without T", {"22:00", "06:00"}, {1320, 1800}},
        {"end past midnight with T", {"22:00", "T06:00"}, {1320, 1800}},
        {"T only on a later time", {"20:00", "23:30", "00:30", "T05:00"}, {1200, 1410, 1470, 1740}},
        {"equal times stay", {"12:00", "12:00"}, {720, 720}},
        {"blanks give 0 and are skipped", {"20:00", "", " :  ", "02:00"}, {1200, 0, 0, 1560}},
        {"an unreadable time is skipped", {"20:00", "25:00", "21:00"}, {1200, 0, 1260}},
        // a T time earlier than a T time before it goes to the day after
        {"T before an earlier T", {"T05:00", "T01:00"}, {1740, 2940}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MinutesAlongShift(c.times), c.minutes) << c.what;
}

// ---- rules and punches ----

TEST(ClockTimeTest, TimeToMinutes)
{
    const struct
    {
        const char *time;
        // Unlike ShiftDayMinutes, this reading ignores the T ("T01:00" is 60, not 1500) and turns
        // a blank into 0, so the result cannot tell a blank from midnight.
        int minutes;
    } cases[] = {
        {"00:00", 0}, {"08:30", 510}, {"23:59", 1439}, {"T01:00", 60}, {"", 0}, {"  ", 0}, {"  :  ", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeToMinutes(QString::fromUtf8(c.time)), c.minutes) << c.time;
}

TEST(ClockTimeTest, NextDayMinutes)
{
    // The day is added once, T or not: 120 + 1440 = 1560.
    EXPECT_EQ(NextDayMinutes(QStringLiteral("02:00")), 1560);
    EXPECT_EQ(NextDayMinutes(QStringLiteral("T02:00")), 1560);
    // A blank stays 0 and does not become 1440, the midnight of the next day.
    EXPECT_EQ(NextDayMinutes(QString()), 0);
}

TEST(ClockTimeTest, MalformedTimesThrow)
{
    // Leniency ends at blanks and the T; any other departure from two digits, colon, two digits
    // throws.
    for (const char *bad : {"ab:cd", "8:30", "08:3", "T1", "０８:００", "0830x"}) {
        EXPECT_THROW(TimeToMinutes(QString::fromUtf8(bad)), ClockTimeError) << bad;
    }
    // Caught by hand because the error's contents are checked too; FAIL ends the test if nothing
    // is thrown.
    try {
        TimeToMinutes(QStringLiteral("xx:yy"));
        FAIL();
    } catch (const ClockTimeError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("时间格式错误!")));
        EXPECT_EQ(error.text(), QStringLiteral("xx:yy"));
    }
}

// An end before the start counts as the next day: 360 - 1320 = -960, plus 1440 gives 480. Equal
// times are 0 minutes, never a full day.
TEST(ClockTimeTest, TimeSpanMinutes)
{
    const struct
    {
        const char *start;
        const char *end;
        int minutes;
    } cases[] = {
        {"08:00", "17:30", 570},
        {"22:00", "06:00", 480},
        {"T01:00", "02:00", 60},
        {"12:00", "12:00", 0},
        {"23:59", "00:00", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeSpanMinutes(QString::fromUtf8(c.start), QString::fromUtf8(c.end)), c.minutes)
            << c.start << "-" << c.end;
}

// The result is a time of day without T, so a change of day is lost. Going back needs care, since
// % keeps the sign in C++: 480 - 3000 = -2520, whose remainder is -1080, and 1440 more gives 360,
// "06:00".
TEST(ClockTimeTest, ShiftTime)
{
    const struct
    {
        const char *time;
        int minutes;
        bool add;
        const char *out;
    } cases[] = {
        {"23:50", 20, true, "00:10"},
        {"00:10", 20, false, "23:50"},
        {"T08:00", 30, true, "08:30"},
        {"08:00", 0, false, "08:00"},
        {"08:00", 1440, true, "08:00"},
        {"08:00", 3000, true, "10:00"}, // more than a day still wraps to the day
        {"08:00", 3000, false, "06:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShiftTime(QString::fromUtf8(c.time), c.minutes, c.add), QString::fromUtf8(c.out))
            << c.time << " " << c.minutes;
}

// The limit itself is not drawn: 5 moves the time by 0 to 4 minutes. The fixed seed makes each run
// see the same draws.
TEST(ClockTimeTest, RandomShiftTimeStaysInRange)
{
    QRandomGenerator random(42);
    EXPECT_EQ(RandomShiftTime(10, QString(), true, &random), QString());
    EXPECT_EQ(RandomShiftTime(0, QStringLiteral("08:00"), true, &random), QStringLiteral("08:00"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        // From 23:58 a move of 2 or more passes midnight, so the distance is measured with
        // TimeSpanMinutes, which wraps likewise.
        const QString later = RandomShiftTime(5, QStringLiteral("23:58"), true, &random);
        const int moved = TimeSpanMinutes(QStringLiteral("23:58"), later);
        EXPECT_GE(moved, 0);
        EXPECT_LE(moved, 4);
        seen.insert(later);
    }
    // All five moves must turn up; the range checks alone would pass if the time never moved.
    EXPECT_EQ(seen.size(), 5);
}

TEST(ClockTimeTest, RandomShiftTimeIsRepeatableWithASeed)
{
    // Two generators with one seed: a single shared one would have advanced between the two calls
    // compared.
    QRandomGenerator first(7);
    QRandomGenerator second(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RandomShiftTime(60, QStringLiteral("08:00"), false, &first),
                  RandomShiftTime(60, QStringLiteral("08:00"), false, &second));
}

// Here the move is 1 to 5 minutes, never 0, unlike RandomShiftTime. The text carries a date, so
// the move crosses into the new year, and its seconds are optional.
TEST(ClockTimeTest, RandomShiftMinutes)
{
    QRandomGenerator random(1);
    for (int i = 0; i < 100; ++i) {
        const QDateTime later = RandomShiftMinutes(5, QStringLiteral("2026-12-31 23:58:30"), true, &random);
        const qint64 seconds = QDateTime(QDate(2026, 12, 31), QTime(23, 58, 30)).secsTo(later);
        EXPECT_GE(seconds, 60);
        EXPECT_LE(seconds, 300);
        const QDateTime earlier = RandomShiftMinutes(5, QStringLiteral("2026-12-31 23:58"), false, &random);
        const qint64 back = earlier.secsTo(QDateTime(QDate(2026, 12, 31), QTime(23, 58)));
        EXPECT_GE(back, 60);
        EXPECT_LE(back, 300);
    }
    // A limit of 0 still moves by one minute, whereas RandomShiftTime leaves the time alone.
    EXPECT_EQ(RandomShiftMinutes(0, QStringLiteral("2027-01-01 00:00"), false, &random),
              QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
}

TEST(ClockTimeTest, RandomShiftMinutesRejectsBadText)
{
    // An empty text throws here, though RandomShiftTime hands it back unchanged.
    for (const char *bad : {"", "2026-13-01 08:00", "2026-12-01", "2026-12-01 8h", "yesterday"})
        EXPECT_THROW(RandomShiftMinutes(5, QString::fromUtf8(bad), true), ClockTimeError) << bad;
}

}  // namespace testfile_kernel_clocktime_test
