// The periods of the stock reports: the typed month, the ten-day parts and
// the weeks of a month.

#include "facilities/rawperiods.h"

#include <gtest/gtest.h>

namespace testfile_facilities_rawperiods_test {

using RawPeriods::Range;

TEST(RawPeriods, TypedMonths)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"202402", true},  {"209912", true},  {"190001", true},
        {"202413", false},  // month 13
        {"202400", false}, {"210001", false},  // year after 2099
        {"189912", false}, {"20240", false},  {"2024021", false}, {"", false},
        {"19a001", false},  // between "1900" and "2099" as text, yet no year
        {"2024 2", false}, {"２０２４０２", false},  // wide digits are no digits here
    };
    for (const auto &c : cases)
        EXPECT_EQ(RawPeriods::monthOfText(QString::fromUtf8(c.text)).has_value(), c.valid) << c.text;
    EXPECT_EQ(*RawPeriods::monthOfText(QStringLiteral("202402")), (Range{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    EXPECT_EQ(*RawPeriods::monthOfText(QStringLiteral("209912")), (Range{QDate(2099, 12, 1), QDate(2099, 12, 31)}));
    EXPECT_EQ(RawPeriods::BadMonthMessage, QStringLiteral("输入格式错误!"));
}

TEST(RawPeriods, TheLastPartIsTitledByTheMonthsLength)
{
    EXPECT_EQ(RawPeriods::lastPartTitle(QDate(2024, 2, 10)), QStringLiteral("21-29"));
    EXPECT_EQ(RawPeriods::lastPartTitle(QDate(2025, 2, 1)), QStringLiteral("21-28"));
    EXPECT_EQ(RawPeriods::lastPartTitle(QDate(2024, 3, 1)), QStringLiteral("21-31"));
    EXPECT_EQ(RawPeriods::lastPartTitle(QDate(2024, 4, 30)), QStringLiteral("21-30"));
    EXPECT_EQ(RawPeriods::partOfMonth(QDate(2024, 3, 10)), 1);
    EXPECT_EQ(RawPeriods::partOfMonth(QDate(2024, 3, 11)), 2);
    EXPECT_EQ(RawPeriods::partOfMonth(QDate(2024, 3, 20)), 2);
    EXPECT_EQ(RawPeriods::partOfMonth(QDate(2024, 3, 21)), 3);
    EXPECT_EQ(RawPeriods::partOfMonth(QDate(2024, 3, 31)), 3);
}

TEST(RawPeriods, WeeksOfAMonth)
{
    const struct {
        int year, month, week;
        QDate from, to;  // invalid: no such week
    } cases[] = {
        // February 2025 begins on a Saturday: week 1 is that day alone
        {2025, 2, 1, QDate(2025, 2, 1), QDate(2025, 2, 1)},
        {2025, 2, 2, QDate(2025, 2, 2), QDate(2025, 2, 8)},
        {2025, 2, 5, QDate(2025, 2, 23), QDate(2025, 2, 28)},
        {2025, 2, 6, {}, {}},
        // March 2026 begins on a Sunday: week 1 is a whole week
        {2026, 3, 1, QDate(2026, 3, 1), QDate(2026, 3, 7)},
        {2026, 3, 5, QDate(2026, 3, 29), QDate(2026, 3, 31)},
        // a month of six weeks (August 2026: Saturday the 1st, Monday the 31st)
        {2026, 8, 6, QDate(2026, 8, 30), QDate(2026, 8, 31)},
        {2024, 2, 1, QDate(2024, 2, 1), QDate(2024, 2, 3)},
        {2024, 2, 0, {}, {}},
    };
    for (const auto &c : cases) {
        const auto w = RawPeriods::weekOfMonth(c.year, c.month, c.week);
        if (!c.from.isValid()) {
            EXPECT_FALSE(w.has_value()) << c.year << '-' << c.month << " week " << c.week;
            continue;
        }
        ASSERT_TRUE(w.has_value()) << c.year << '-' << c.month << " week " << c.week;
        EXPECT_EQ(w->from, c.from) << c.year << '-' << c.month << " week " << c.week;
        EXPECT_EQ(w->to, c.to) << c.year << '-' << c.month << " week " << c.week;
    }
    EXPECT_EQ(RawPeriods::weeksInMonth(2025, 2), 5);
    EXPECT_EQ(RawPeriods::weeksInMonth(2026, 8), 6);
    EXPECT_EQ(RawPeriods::weeksInMonth(2026, 2), 4);  // Sunday the 1st, 28 days
    EXPECT_EQ(RawPeriods::noSuchWeekMessage(QStringLiteral("6")), QStringLiteral("没有第 6 周"));
}

}  // namespace testfile_facilities_rawperiods_test
