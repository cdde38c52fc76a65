/*
 * Checks the clock time helpers, which read times as HH:MM text and reckon in minutes.
 * TimeToMinutes gives the minutes since midnight, and text it cannot read raises ClockTimeError.
 * Spans and shifts of a bare time wrap round midnight, while RandomShiftMinutes works on a full
 * date and time and carries into the next or previous day. The random helpers draw from the
 * generator passed to them, and the tests seed it so that each run repeats.
 */
#include "kernel/clocktime.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

// 08:30 is 8 * 60 + 30 = 510. A leading T is skipped, and empty text, blanks or blanks around a
// colon count as 0 instead of an error.
TEST(ClockTimeTest, TimeToMinutes)
{
    const struct
    {
        const char *time;
        int minutes;
    } cases[] = {
        {"00:00", 0}, {"08:30", 510}, {"23:59", 1439}, {"T01:00", 60}, {"", 0}, {"  ", 0}, {"  :  ", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeToMinutes(QString::fromUtf8(c.time)), c.minutes) << c.time;
}

// Adds a day of 1440 minutes: 02:00 is 120 + 1440 = 1560. Empty text stays 0 and does not become
// 1440.
TEST(ClockTimeTest, NextDayMinutes)
{
    EXPECT_EQ(NextDayMinutes(QStringLiteral("02:00")), 1560);
    EXPECT_EQ(NextDayMinutes(QStringLiteral("T02:00")), 1560);
    EXPECT_EQ(NextDayMinutes(QString()), 0);
}

// Hours and minutes need two digits each and nothing after them. Full-width digits are refused
// too, although Unicode classes them as digits.
TEST(ClockTimeTest, MalformedTimesThrow)
{
    for (const char *bad : {"ab:cd", "8:30", "08:3", "T1", "０８:００", "0830x"}) {
        EXPECT_THROW(TimeToMinutes(QString::fromUtf8(bad)), ClockTimeError) << bad;
    }
    try {
        TimeToMinutes(QStringLiteral("xx:yy"));
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const ClockTimeError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("时间格式错误!")));
        EXPECT_EQ(error.text(), QStringLiteral("xx:yy"));
    }
}

// An end before the start belongs to the next day: 22:00 to 06:00 is 360 - 1320 + 1440 = 480.
// Equal times are 0 minutes, not a whole day.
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

// The result is taken modulo 1440: 480 + 3000 = 3480 leaves 600, which is 10:00, and 480 - 3000 =
// -2520 comes to 360, which is 06:00. A leading T is gone from the result.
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

// A limit of 5 moves the time by 0 to 4 minutes, so the limit itself is never reached. Empty text
// and a limit of 0 come back unchanged.
TEST(ClockTimeTest, RandomShiftTimeStaysInRange)
{
    QRandomGenerator random(42);
    EXPECT_EQ(RandomShiftTime(10, QString(), true, &random), QString());
    EXPECT_EQ(RandomShiftTime(0, QStringLiteral("08:00"), true, &random), QStringLiteral("08:00"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString later = RandomShiftTime(5, QStringLiteral("23:58"), true, &random);
        // The span handles the step over midnight: 23:58 to 00:02 is 4.
        const int moved = TimeSpanMinutes(QStringLiteral("23:58"), later);
        EXPECT_GE(moved, 0);
        EXPECT_LE(moved, 4);
        seen.insert(later);
    }
    // Each of the five possible results has turned up in the 200 draws.
    EXPECT_EQ(seen.size(), 5);
}

TEST(ClockTimeTest, RandomShiftTimeIsRepeatableWithASeed)
{
    QRandomGenerator first(7);
    QRandomGenerator second(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RandomShiftTime(60, QStringLiteral("08:00"), false, &first),
                  RandomShiftTime(60, QStringLiteral("08:00"), false, &second));
}

// Unlike RandomShiftTime, this one moves by at least a minute and may reach the limit: 1 to 5
// minutes here. The seconds in the text are optional.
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
    // A limit of 0 still moves one minute, here back across the turn of the year.
    EXPECT_EQ(RandomShiftMinutes(0, QStringLiteral("2027-01-01 00:00"), false, &random),
              QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
}

// Empty text is an error here, while RandomShiftTime hands it back.
TEST(ClockTimeTest, RandomShiftMinutesRejectsBadText)
{
    for (const char *bad : {"", "2026-13-01 08:00", "2026-12-01", "2026-12-01 8h", "yesterday"})
        EXPECT_THROW(RandomShiftMinutes(5, QString::fromUtf8(bad), true), ClockTimeError) << bad;
}
