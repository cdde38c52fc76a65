// Hours in hundredths: from minutes, typed, shown and read back from the
// database, all without binary floating point.

#include "kernel/hours.h"

#include <QDate>
#include <QVariant>

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace testfile_kernel_hours_test {

namespace {

// A minute is 5/3 of a hundredth, so the remainder is a third or two thirds: 1 gives 1.67 and so
// 2, 50 gives 83.33 and so 83. Negative minutes mirror the positive ones; cutting toward zero
// would turn -1 into -1 instead of -2.
TEST(HoursTest, OfMinutesRoundsHalfAwayFromZero)
{
    const struct
    {
        int minutes;
        Hundredths hours;
    } cases[] = {
        {0, 0},     {1, 2},       {3, 5},       {9, 15},   {50, 83},   {60, 100}, {90, 150},
        {100, 167}, {480, 800},   {1439, 2398}, {-1, -2},  {-3, -5},   {-50, -83},
    };
    // The way back works because rounding is off by at most a third of a hundredth, 0.2 minutes.
    // For 50: 83 * 60 = 4980, plus 50 is 5030, and / 100 gives 50. Division truncates toward zero,
    // so negative minutes need -50.
    for (const auto &c : cases)
        EXPECT_EQ(HoursOfMinutes(c.minutes), c.hours) << c.minutes;
    // the hundredths give the minutes back exactly
    for (int m = -1440; m <= 2880; ++m)
        ASSERT_EQ((HoursOfMinutes(m) * 60 + (m < 0 ? -50 : 50)) / 100, m) << m;
}

TEST(HoursTest, TextAndTyping)
{
    EXPECT_EQ(HoursText(850), QStringLiteral("8.50"));
    EXPECT_EQ(HoursText(7), QStringLiteral("0.07"));
    EXPECT_EQ(HoursText(0), QStringLiteral("0.00"));
    EXPECT_EQ(HoursText(-125), QStringLiteral("-1.25"));
    // The whole part of -5 / 100 is 0 and carries no sign, so the minus must come from the value
    // itself.
    EXPECT_EQ(HoursText(-5), QStringLiteral("-0.05"));

    // Typing is strict: outer blanks, a leading minus and a bare trailing point pass, but a third
    // decimal is refused even when it is zero, and so is a tenth whole digit.
    const struct
    {
        const char *text;
        // nullopt marks refused text, which keeps it apart from a typed zero such as "-0".
        std::optional<Hundredths> hours;
    } cases[] = {
        {"8", 800},           {" 8.5 ", 850},           {"7.83", 783},          {"8.", 800},
        {"-1.25", -125},      {"0.07", 7},              {"-0", 0},              {"123456789.99", 12345678999},
        {"8.125", std::nullopt}, {"8.500", std::nullopt}, {"1234567890", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},       {".5", std::nullopt},   {"+8", std::nullopt},
        {"8,5", std::nullopt}, {"1e2", std::nullopt},    {"- 8", std::nullopt},  {"８", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseHours(QString::fromUtf8(c.text)), c.hours) << c.text;
    // The range includes -99 to -1, where only the sign tells the text from its positive twin.
    for (Hundredths h = -3000; h <= 3000; ++h)
        ASSERT_EQ(ParseHours(HoursText(h)), h) << h;
}

// SQLite hands NUMERIC back as a binary REAL, PostgreSQL as exact text (or a
// double in low precision): each reads as the decimal that was stored.
TEST(HoursTest, StoredValues)
{
    // Unlike typed text, a stored third decimal is rounded, not refused. It is rounded once, from
    // all digits: 1.0049 gives 100, while going through 1.005 first would give 101.
    const struct
    {
        const char *what;
        // The variant's type matters as well as its value: true is refused although it converts to
        // 1.
        QVariant value;
        std::optional<Hundredths> hours;
    } cases[] = {
        {"exact text", QVariant(QStringLiteral("8.50")), 850},
        {"text with one decimal", QVariant(QStringLiteral("8.5")), 850},
        {"negative text", QVariant(QStringLiteral("-0.50")), -50},
        {"integer", QVariant(qlonglong(8)), 800},
        {"int", QVariant(int(-3)), -300},
        {"REAL", QVariant(7.83), 783},
        // times 100 in binary these fall short of the half: 28.4999… and 100.4999…
        {"REAL 0.285", QVariant(0.285), 29},
        {"REAL 1.005", QVariant(1.005), 101},
        {"REAL 8.555", QVariant(8.555), 856},
        {"negative REAL", QVariant(-1.005), -101},
        {"third decimal in text", QVariant(QStringLiteral("1.005")), 101},
        {"third decimal below the half", QVariant(QStringLiteral("1.0049")), 100},
        {"rounding carries", QVariant(QStringLiteral("9.995")), 1000},
        {"largest of NUMERIC(18,2)", QVariant(QStringLiteral("9999999999999999.99")), Hundredths(999999999999999999)},
        {"tiny REAL, never an exponent", QVariant(1e-7), 0},
        {"too large", QVariant(1e20), std::nullopt},
        {"NULL", QVariant(), std::nullopt},
        {"typed NULL", QVariant(QMetaType::fromType<double>()), std::nullopt},
        {"infinity", QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {"NaN", QVariant(std::nan("")), std::nullopt},
        {"not a number", QVariant(QStringLiteral("abc")), std::nullopt},
        {"exponent text", QVariant(QStringLiteral("1.0e+2")), std::nullopt},
        {"a date", QVariant(QDate(2026, 1, 1)), std::nullopt},
        {"a flag", QVariant(true), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredHours(c.value), c.hours) << c.what;
    // every hundredth up to 2000 hours survives a binary REAL
    for (Hundredths h = 0; h <= 200000; ++h)
        ASSERT_EQ(StoredHours(QVariant(HoursText(h).toDouble())), h) << h;
}

}  // namespace

}  // namespace testfile_kernel_hours_test
