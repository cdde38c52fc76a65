/*
 * Checks exact decimal numbers from text or database value, through arithmetic, rounding and
 * column limits, back to text. The tests build their numbers from literals with the helper d and
 * often compare the written text, because equality ignores the number of places and would miss a
 * lost or added zero. The last test compares decimal texts directly as bytes, without building a
 * Decimal.
 */
#include "kernel/decimal.h"

#include <gtest/gtest.h>

namespace testfile_kernel_decimal_test {

namespace {

// Throws on a bad literal, so a typing mistake in a case fails the test instead of being compared
// as some default number.
Decimal d(const char *text)
{
    const auto v = Decimal::parse(QString::fromLatin1(text));
    if (!v)
        throw std::runtime_error(std::string("not a decimal: ") + text);
    return *v;
}

TEST(DecimalTest, ParsesAndWritesBackEveryDigit)
{
    // The places of the input are kept ("12.50" stays so), while leading zeros, a plus and the
    // minus of zero go. An exponent is worked into the digits: 1.5e-2 becomes 0.015. The 18-digit
    // cases have more digits than a double can hold, so a detour through one would show.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"12.50", "12.50"},
        {"-0.5", "-0.5"},
        {"+.5", "0.5"},
        {" 7 ", "7"},
        {"007.10", "7.10"},
        {"1e3", "1000"},
        {"1.5e-2", "0.015"},
        {"1.234567890123457E+15", "1234567890123457"},
        {"1234567890123456.78", "1234567890123456.78"},
        {"9999999999999999.99", "9999999999999999.99"},
        {"-9999999999999999.99", "-9999999999999999.99"},
        {"999999999999.999999", "999999999999.999999"},
        {"0.000001", "0.000001"},
        {"-0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(d(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
}

TEST(DecimalTest, RefusesWhatIsNotANumber)
{
    // The last two are well-formed numbers that are too large, 1e99 and one of 41 digits: they are
    // refused, not cut or rounded.
    for (const char *bad : {"", " ", "abc", "1.2.3", "--1", "1e", ".", "1,5", "12a", "1e99",
                            "12345678901234567890123456789012345678901"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(DecimalTest, ReadsWhatTheDatabasesHandOver)
{
    // The double nearest to 0.1 is not exactly a tenth; the short text that stands for it is
    // taken, not its full binary expansion.
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.1))->toString(), u"0.1");
    EXPECT_EQ(Decimal::fromVariant(QVariant(1234.5))->toString(), u"1234.5");
    EXPECT_EQ(Decimal::fromVariant(QVariant(qint64(-42)))->toString(), u"-42");
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.50")))->toString(), u"12.50");
    EXPECT_EQ(Decimal::fromVariant(QVariant::fromValue(d("3.25")))->toString(), u"3.25");
    EXPECT_FALSE(Decimal::fromVariant(QVariant()).has_value());
    // A variant can have a type and still be null, as an SQL NULL in a text column may arrive; it
    // must not read as an empty text or 0.
    EXPECT_FALSE(Decimal::fromVariant(QVariant(QMetaType::fromType<QString>())).has_value());
    // Unreadable text becomes 0 here, so the caller cannot tell it from a real 0.
    EXPECT_EQ(Decimal::fromVariantOrZero(QVariant(QStringLiteral("x"))).toString(), u"0");
}

TEST(DecimalTest, ArithmeticIsExact)
{
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), u"0.3");
    EXPECT_EQ((d("1234567890123456.78") + d("0.01")).toString(), u"1234567890123456.79");
    // A product carries the places of both factors, 2 + 1 = 3, hence the trailing zero.
    EXPECT_EQ((d("12.50") * d("1.5")).toString(), u"18.750");
    EXPECT_EQ((d("10") - d("0.01")).toString(), u"9.99");
    EXPECT_EQ((-d("2.5")).toString(), u"-2.5");
    // Starts as 0 without places and takes two from the first addend, so the sum is written
    // "10.00". Adding the double 0.01 a thousand times would drift.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += d("0.01");
    EXPECT_EQ(sum.toString(), u"10.00");
}

TEST(DecimalTest, RoundsHalfAwayFromZeroAndDividesToAScale)
{
    const struct {
        const char *value;
        int scale;
        const char *rounded;
        const char *truncated;
    } cases[] = {
        {"2.345", 2, "2.35", "2.34"},
        {"-2.345", 2, "-2.35", "-2.34"},
        {"2.344", 2, "2.34", "2.34"},
        {"0.5", 0, "1", "0"},
        {"-0.5", 0, "-1", "0"},
        {"7.1", 2, "7.10", "7.10"},
    };
    for (const auto &c : cases) {
        // Writing with fewer places rounds halves away from zero on both sides: -2.345 gives
        // -2.35.
        EXPECT_EQ(d(c.value).toString(c.scale), QString::fromLatin1(c.rounded)) << c.value;
        // withScale pads after the cut, so 7.1 compares as "7.10". Truncating -0.5 to no places
        // leaves "0" without a minus.
        EXPECT_EQ(d(c.value).truncated(c.scale).withScale(c.scale).toString(), QString::fromLatin1(c.truncated)) << c.value;
    }
    // The caller names the places of a quotient because it may never end: 10 / 3 gives 3.33 for
    // two.
    EXPECT_EQ(d("10").dividedBy(d("3"), 2).toString(), u"3.33");
    EXPECT_EQ(d("2").dividedBy(d("3"), 2).toString(), u"0.67");
    EXPECT_EQ(d("-2").dividedBy(d("3"), 2).toString(), u"-0.67");
    EXPECT_EQ(d("1.5").dividedBy(d("0.25"), 0).toString(), u"6");
    EXPECT_THROW(d("1").dividedBy(d("0.00"), 2), std::domain_error);
}

TEST(DecimalTest, ComparesByValueWhateverTheScale)
{
    // Equality ignores the places, so it cannot show how a number will be written.
    EXPECT_EQ(d("12.5"), d("12.50"));
    EXPECT_LT(d("9.99"), d("10"));
    EXPECT_LT(d("-10"), d("-9.5"));
    EXPECT_GT(d("0.000001"), d("0"));
    EXPECT_EQ(d("-0.00"), d("0"));
}

TEST(DecimalTest, OverflowThrowsInsteadOfLosingDigits)
{
    const Decimal big = d("99999999999999999999");
    // The square of a 20-digit number has 40 digits; it must throw, since a wrapped or shortened
    // product would look like a valid amount.
    EXPECT_THROW(big * big, DecimalOverflow);
}

// NUMERIC(18,2) keeps 16 digits before the point, after rounding to cents.
TEST(DecimalTest, FitsAColumnAfterRoundingToItsScale)
{
    // Rounding comes first and can carry: 9999999999999999.995 becomes 10000000000000000.00, 17
    // digits before the point where 16 fit. Fitting does not mean nothing is lost: 0.000001 fits
    // four places as 0. With precision equal to scale no digit is left before the point, so 1
    // fails.
    const struct {
        const char *value;
        int precision, scale;
        bool fits;
    } cases[] = {
        {"9999999999999999.99", 18, 2, true},   {"-9999999999999999.99", 18, 2, true},
        {"9999999999999999.995", 18, 2, false}, {"10000000000000000", 18, 2, false},
        {"20000000000000000.00", 18, 2, false}, {"999999999999999.9994", 18, 3, true},
        {"0.000001", 18, 4, true},              {"99999999999999999999", 38, 0, true},
        {"0", 18, 18, true},                    {"1", 18, 18, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(d(c.value).fitsColumn(c.precision, c.scale), c.fits) << c.value << " " << c.precision << "," << c.scale;
}

TEST(DecimalTest, DecimalTextsCompareByValue)
{
    // Plain text order would put "9.00" after "10.00". Texts that are not numbers, the empty one
    // included, come after the numbers, and among themselves "abc" comes before "abd".
    const struct {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"9.00", "10.00", -1},
        {"-5", "3", -1},
        {"-5", "-10", 1},
        {"0.50", "0.5", 0},
        {"-0", "0", 0},
        {"0012.3", "12.30", 0},
        {"1.5e+15", "1500000000000000", 0},
        {"1234567890123456.78", "1234567890123456.79", -1},
        {"abc", "5", 1},
        {"", "0", 1},
        {"abc", "abd", -1},
    };
    for (const auto &c : cases) {
        const QByteArray a(c.a), b(c.b);
        const int r = CompareDecimalTexts(a.constData(), int(a.size()), b.constData(), int(b.size()));
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the texts must flip the sign; a sort relying on this order could go wrong
        // otherwise.
        const int back = CompareDecimalTexts(b.constData(), int(b.size()), a.constData(), int(a.size()));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

}  // namespace

}  // namespace testfile_kernel_decimal_test
