// Work age (工龄): whole months since the hire date, in years to one
// decimal, and the exact comparison with what the person file holds.

#include "kernel/workage.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace testfile_kernel_workage_test {

namespace {

TEST(WorkAgeTest, MonthsAndTenths)
{
    const struct
    {
        QDate hired;
        QDate day;
        int months;
        const char *age;
    } cases[] = {
        {{2025, 6, 1}, {2025, 6, 1}, 0, "0.0"},
        {{1990, 6, 30}, {2025, 6, 1}, 419, "34.9"},
        {{2024, 6, 15}, {2025, 6, 14}, 11, "0.9"},     // a day short of the year
        {{2024, 6, 15}, {2025, 6, 15}, 12, "1.0"},
        {{2023, 12, 1}, {2025, 6, 1}, 18, "1.5"},
        {{2024, 1, 1}, {2025, 6, 1}, 17, "1.4"},       // 1.416…
        {{2025, 3, 1}, {2025, 6, 1}, 3, "0.3"},        // 0.25: half up
        {{2024, 9, 1}, {2025, 6, 1}, 9, "0.8"},        // 0.75
        {{2025, 5, 1}, {2025, 6, 1}, 1, "0.1"},
        {{2025, 5, 2}, {2025, 6, 1}, 0, "0.0"},
        // the last day of a short month completes the month
        {{2025, 1, 31}, {2025, 2, 28}, 1, "0.1"},
        {{2025, 1, 31}, {2025, 4, 30}, 3, "0.3"},
        {{2025, 1, 31}, {2025, 4, 29}, 2, "0.2"},
        {{2024, 1, 31}, {2024, 2, 28}, 0, "0.0"},      // a leap year: the 29th is the last day
        {{2024, 1, 31}, {2024, 2, 29}, 1, "0.1"},
        {{2024, 2, 29}, {2025, 2, 28}, 12, "1.0"},
        {{2000, 1, 1}, {2025, 1, 1}, 300, "25.0"},
        // hired after the day: no work age, never a negative one
        {{2025, 7, 15}, {2025, 6, 1}, -2, "0.0"},
    };
    for (const auto &c : cases) {
        const std::string what = (c.hired.toString(Qt::ISODate) + u' ' + c.day.toString(Qt::ISODate)).toStdString();
        EXPECT_EQ(WholeMonths(c.hired, c.day), c.months) << what;
        const auto tenths = WorkAgeTenths(c.hired, c.day);
        ASSERT_TRUE(tenths) << what;
        EXPECT_EQ(WorkAgeText(*tenths), QString::fromUtf8(c.age)) << what;
    }
    EXPECT_FALSE(WorkAgeTenths(QDate(), QDate(2025, 6, 1)));
    EXPECT_EQ(WorkAgeText(0), QStringLiteral("0.0"));
    EXPECT_EQ(WorkAgeText(349), QStringLiteral("34.9"));
}

// Every month count gives the tenth nearest to months / 12, half up.
TEST(WorkAgeTest, TenthsAreMonthsOverTwelveRounded)
{
    const QDate hired(1960, 1, 1);
    for (int months = 0; months <= 12 * 60; ++months) {
        const int tenths = *WorkAgeTenths(hired, hired.addMonths(months));
        // months / 12 - tenths / 10 in 120ths of a year: within half a
        // tenth (6), and a half goes up
        const int diff = months * 10 - tenths * 12;
        ASSERT_TRUE(diff >= -6 && diff < 6) << months;
    }
}

TEST(WorkAgeTest, StoredValuesCompareExactly)
{
    const struct
    {
        const char *what;
        QVariant stored;
        std::optional<int> tenths;
        bool same;
    } cases[] = {
        {"NULL and none", QVariant(), std::nullopt, true},
        {"typed NULL and none", QVariant(QMetaType::fromType<double>()), std::nullopt, true},
        {"NULL and an age", QVariant(), 15, false},
        {"an age and none", QVariant(QStringLiteral("1.5")), std::nullopt, false},
        {"text", QVariant(QStringLiteral("1.5")), 15, true},
        {"text with a trailing zero", QVariant(QStringLiteral("1.50")), 15, true},
        {"REAL", QVariant(1.5), 15, true},
        {"whole years as an integer", QVariant(qlonglong(1)), 10, true},
        {"whole years as text", QVariant(QStringLiteral("1")), 10, true},
        {"zero", QVariant(0.0), 0, true},
        {"another age", QVariant(1.4), 15, false},
        // off the one-decimal grid: no rounding makes these equal
        {"REAL between two tenths", QVariant(1.55), 16, false},
        {"REAL between two tenths, below", QVariant(1.55), 15, false},
        {"half a tenth", QVariant(0.05), 1, false},
        {"text between two tenths", QVariant(QStringLiteral("1.45")), 15, false},
        {"not a number", QVariant(QStringLiteral("abc")), 15, false},
        {"blank text", QVariant(QString()), 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SameWorkAge(c.stored, c.tenths), c.same) << c.what;
}

}  // namespace

}  // namespace testfile_kernel_workage_test
