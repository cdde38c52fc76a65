// Exact decimals as scaled integers: reading texts digit by digit, writing
// them back, and the decimal text of what a database returns.

#include "kernel/fixedpoint.h"

#include <QVariant>

#include <limits>
#include <gtest/gtest.h>

namespace testfile_kernel_fixedpoint_test {

namespace {

// The value is the decimal times ten to the power of the places: "7.5" with 2 places is 750. The
// grammar is narrower than that of Decimal::parse: ".5", "+1" and "1e3" are refused, though "7."
// passes.
TEST(FixedPointTest, Parse)
{
    using E = ExtraDigits;
    const struct
    {
        const char *text;
        int places;
        // Limits the digits before the point in the text, not the size of the result. Rounding may
        // carry past it: "9999999999999999.995" has the 16 digits allowed and gives 10 to the
        // 18th, which still fits a qint64.
        int whole;
        // Refuse counts digits, so even "7.500" fails for 2 places. Zeros lets surplus digits pass
        // if they are all 0. Round takes halves away from zero: 7.505 gives 751 and -7.505 gives
        // -751.
        ExtraDigits extra;
        std::optional<qint64> value;
    } cases[] = {
        {"7.5", 2, 9, E::Refuse, 750},
        {"7.50", 2, 9, E::Refuse, 750},
        {"7", 2, 9, E::Refuse, 700},
        {"7.", 2, 9, E::Refuse, 700},
        {" -1.25 ", 2, 9, E::Refuse, -125},
        {"\u30001.25\t", 2, 9, E::Refuse, 125},  // an ideographic blank is trimmed too
        {"-0.5", 2, 9, E::Refuse, -50},
        {"007.5", 1, 3, E::Refuse, 75},
        {"12", 0, 9, E::Refuse, 12},
        {"12.", 0, 9, E::Refuse, 12},
        // digits beyond the places
        {"7.505", 2, 9, E::Refuse, std::nullopt},
        {"7.500", 2, 9, E::Refuse, std::nullopt},
        {"7.500", 2, 9, E::Zeros, 750},
        {"7.501", 2, 9, E::Zeros, std::nullopt},
        {"7.505", 2, 9, E::Round, 751},
        {"7.5049999", 2, 9, E::Round, 750},
        {"-7.505", 2, 9, E::Round, -751},
        {"-0.004", 2, 9, E::Round, 0},
        {"9.995", 2, 9, E::Round, 1000},
        {"12.5", 0, 9, E::Round, 13},
        {"12.4", 0, 9, E::Round, 12},
        // the digits before the point
        {"123456789", 2, 9, E::Refuse, 12345678900},
        {"1234567890", 2, 9, E::Refuse, std::nullopt},
        {"999999999999999999", 0, 18, E::Refuse, 999999999999999999},
        {"9999999999999999.995", 2, 16, E::Round, 1000000000000000000},
        // not a decimal
        {"", 2, 9, E::Round, std::nullopt},
        {"  ", 2, 9, E::Round, std::nullopt},
        {"-", 2, 9, E::Round, std::nullopt},
        {".5", 2, 9, E::Round, std::nullopt},
        {"+1", 2, 9, E::Round, std::nullopt},
        {"1e3", 2, 9, E::Round, std::nullopt},
        {"1,5", 2, 9, E::Round, std::nullopt},
        {"1.2.3", 2, 9, E::Round, std::nullopt},
        {"1 5", 2, 9, E::Round, std::nullopt},
        {"1.-5", 2, 9, E::Round, std::nullopt},
        {"--1", 2, 9, E::Round, std::nullopt},
        {"0x10", 2, 9, E::Round, std::nullopt},
        {"１", 2, 9, E::Round, std::nullopt},
        {"١", 2, 9, E::Round, std::nullopt},  // an Arabic-Indic one is a digit to Unicode
    };
    for (const auto &c : cases) {
        // Both overloads run over every case. The bytes are UTF-8, so the ideographic blank, three
        // bytes long, must be trimmed there as well.
        EXPECT_EQ(ParseFixed(QString::fromUtf8(c.text), c.places, c.whole, c.extra), c.value)
            << c.text << " places " << c.places;
        // the bytes a database hands out read alike
        EXPECT_EQ(ParseFixed(QByteArrayView(c.text), c.places, c.whole, c.extra), c.value)
            << c.text << " as bytes, places " << c.places;
    }
}

TEST(FixedPointTest, Text)
{
    const struct
    {
        // The smallest qint64 has no positive counterpart, so simply negating the value before
        // writing its digits would overflow.
        qint64 value;
        int places;
        // The fraction is padded to the full places (7 gives "0.07"). For -5 with one place the
        // whole part is 0 and carries no sign, so the minus has to come from the value itself.
        const char *text;
    } cases[] = {
        {750, 2, "7.50"},
        {7, 2, "0.07"},
        {0, 2, "0.00"},
        {-125, 2, "-1.25"},
        {-5, 1, "-0.5"},
        {12, 0, "12"},
        {-12, 0, "-12"},
        {std::numeric_limits<qint64>::min(), 2, "-92233720368547758.08"},
        {std::numeric_limits<qint64>::max(), 0, "9223372036854775807"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixedText(c.value, c.places), QString::fromUtf8(c.text)) << c.value;
    // Refuse makes this a check on the length too: a text with more digits than the places would
    // not read back. The range covers values below one on both sides, such as -5 with 3 places,
    // "-0.005".
    for (int places = 0; places <= 3; ++places)
        for (qint64 v = -2000; v <= 2000; ++v)
            ASSERT_EQ(ParseFixed(FixedText(v, places), places, 9, ExtraDigits::Refuse), v) << v << " " << places;
}

TEST(FixedPointTest, DecimalTextOfDatabaseValues)
{
    // Numbers are written without an exponent, which ParseFixed would refuse: 1e-7 gives
    // "0.0000001". Text goes through untouched, blanks included, so it is not yet proved to be a
    // decimal.
    const struct
    {
        const char *what;
        QVariant value;
        // No value for NULL, infinity and a flag; a false must not turn into the amount 0.
        std::optional<QString> text;
    } cases[] = {
        {"text as it is", QVariant(QStringLiteral(" 8.50")), QStringLiteral(" 8.50")},
        {"integer", QVariant(qlonglong(-8)), QStringLiteral("-8")},
        {"large integer", QVariant(std::numeric_limits<qlonglong>::max()), QStringLiteral("9223372036854775807")},
        {"REAL", QVariant(8.5), QStringLiteral("8.5")},
        {"REAL 7.83", QVariant(7.83), QStringLiteral("7.83")},
        {"REAL 1.005", QVariant(1.005), QStringLiteral("1.005")},
        {"REAL sum", QVariant(0.1 + 0.2), QStringLiteral("0.30000000000000004")},
        {"small REAL", QVariant(1e-7), QStringLiteral("0.0000001")},
        {"large REAL", QVariant(1e20), QStringLiteral("100000000000000000000")},
        {"whole REAL", QVariant(3.0), QStringLiteral("3")},
        {"NULL", QVariant(), std::nullopt},
        {"typed NULL", QVariant(QMetaType::fromType<QString>()), std::nullopt},
        {"infinity", QVariant(-std::numeric_limits<double>::infinity()), std::nullopt},
        {"flag", QVariant(false), std::nullopt},
    };
    // A double gives the shortest text that reads back to it, with no rounding to places. So
    // 1.005, stored slightly below that value, still gives "1.005", which ParseFixed rounds to 101
    // for 2 places, while rounding the double itself would give 1.00.
    for (const auto &c : cases)
        EXPECT_EQ(DecimalTextOf(c.value), c.text) << c.what;
}

}  // namespace

}  // namespace testfile_kernel_fixedpoint_test
