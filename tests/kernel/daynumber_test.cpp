// Day numbers of the desktop date encoding, as the procedures' callers pass
// days: numbers with or without a time fraction, dates, date-times, texts.

#include "kernel/daynumber.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

namespace testfile_kernel_daynumber_test {

TEST(DayNumber, NumbersAndDaysBothWays)
{
    struct Case {
        double number;
        QDate day;
    };
    const Case cases[] = {
        {0, QDate(1899, 12, 30)},
        {2, QDate(1900, 1, 1)},
        {39419, QDate(2007, 12, 3)},
        {46366, QDate(2026, 12, 10)},
        {-1, QDate(1899, 12, 29)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DayNumber(c.day), c.number) << c.number;
        EXPECT_EQ(DateOfDayNumber(c.number), c.day) << c.number;
        EXPECT_EQ(DateOfDayNumber(c.number + 0.75), c.day) << c.number;  // the time of day is dropped
    }
    EXPECT_EQ(DayNumber(QDate()), 0.0);
    EXPECT_FALSE(DateOfDayNumber(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(DateOfDayNumber(1.0e9).isValid());
}

TEST(DayNumber, ValuesCallersPass)
{
    const QDate day(2026, 12, 10);
    EXPECT_EQ(DayOfValue(46366.5), day);
    EXPECT_EQ(DayOfValue(46366), day);
    EXPECT_EQ(DayOfValue(qint64(46366)), day);
    EXPECT_EQ(DayOfValue(day), day);
    EXPECT_EQ(DayOfValue(QDateTime(day, QTime(23, 59))), day);
    EXPECT_EQ(DayOfValue(QStringLiteral("46366")), day);
    EXPECT_EQ(DayOfValue(QStringLiteral(" 2026-12-10 08:00:00")), day);
    EXPECT_FALSE(DayOfValue(QVariant()).isValid());
    EXPECT_FALSE(DayOfValue(QStringLiteral("x")).isValid());
}

}  // namespace testfile_kernel_daynumber_test
