// The values of pay formulas: exact arithmetic and its scales, division,
// ranges, number texts, conversions, text comparison and LIKE.

#include "payroll/formulavalue.h"

#include "kernel/decimal.h"
#include "tests/payroll/support/evalsheet.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulavalue_test {

using namespace Payroll;
using EvalTest::shown;

namespace {

// A literal as formulas write it: a number, 'text', {date} or NULL.
Value lit(const char *text)
{
    // Decoded as UTF-8 because the tables hold Chinese, full-width letters and an ideographic
    // blank; the checks for NULL, quote and brace then work on characters, not bytes.
    const QString t = QString::fromUtf8(text);
    if (t == u"NULL")
        return Value();
    // Dropping one character at both ends removes the quotes and keeps blanks inside them, so '01
    // ' stays three characters and '' becomes the empty text, which is not NULL.
    if (t.startsWith(u'\''))
        return Value::text(t.mid(1, t.size() - 2));
    // A date is read by toDateTime, the conversion the Dates test covers, so a literal may carry a
    // time, as {2007-12-01 08:30} does.
    if (t.startsWith(u'{'))
        return toDateTime(Value::text(t.mid(1, t.size() - 2)));
    // The parser picks the type from the writing: "2" gives an INT, while "1." and "2.0" give a
    // DECIMAL. The expected types in the Arithmetic table rest on this.
    if (std::optional<Value> v = Value::tryParseNumber(t))
        return *v;
    // A literal of no known form throws instead of turning into NULL, which would make a mistyped
    // row look like a NULL case. An empty string does not get here, since it parses as 0.
    throw std::invalid_argument(text);
}

// Maps the operator column of the tables to the functions under test. The last return takes "%"
// and whatever else is left, so a new operator needs its own branch above it.
Value apply(const char *op, const Value &a, const Value &b)
{
    // Wrapped in a QByteArray so that == compares the characters; on the bare const char * it
    // would compare addresses.
    const QByteArray o(op);
    if (o == "+")
        return add(a, b);
    if (o == "-")
        return subtract(a, b);
    if (o == "*")
        return multiply(a, b);
    if (o == "/")
        return divide(a, b);
    return remainder(a, b);
}

}  // namespace

// Checks the text and the type of each result. The text shows the scale as well, so "3.50" and
// "3.5" count as different results although they are equal as numbers.
TEST(FormulaValue, Arithmetic)
{
    struct Case {
        // type is "Int" or "Decimal", and empty where there is no number to look at, that is for
        // errors and NULL.
        const char *a, *op, *b, *result, *type;
    };
    // Rounding at 20 decimals, traced: 0.00000000000000000002 / 3 is 0.67 units of the last place
    // and becomes 1 unit, while 0.00000000000000000001 / 3 is 0.33 units and becomes 0. The ranges
    // differ by type: an INT uses all 64 bits, a DECIMAL must stay below 10^18, so 1000000000 *
    // 1000000000.0 fails. The lowest INT % -1 must give 0 although its quotient does not fit, and
    // NULL / 0 is NULL because NULL is settled before the divisor is looked at.
    const Case cases[] = {
        // + and -: exact, scale max(s1, s2); INT+INT is INT
        {"1", "+", "2", "3", "Int"},
        {"1.5", "+", "2.25", "3.75", "Decimal"},
        {"1", "+", "2.50", "3.50", "Decimal"},
        {"0.1", "-", "0.1", "0.0", "Decimal"},        // never "-0"
        {"-0.50", "+", "0", "-0.50", "Decimal"},
        {"1.", "+", "1", "2", "Decimal"},             // "1." is DECIMAL with scale 0
        // an INT beyond 10^18 next to 20 decimals still adds exactly
        {"1500000000000000000", "-", "900000000000000000.00000000000000000001",
         "599999999999999999.99999999999999999999", "Decimal"},
        // *: scale s1+s2, above 20 rounded half away from zero
        {"1.5", "*", "1.5", "2.25", "Decimal"},
        {"2", "*", "3", "6", "Int"},
        {"0.00000000000000000001", "*", "0.5", "0.00000000000000000001", "Decimal"},
        {"-0.00000000000000000001", "*", "0.5", "-0.00000000000000000001", "Decimal"},
        {"123456789012.12345678901234567890", "*", "0.00000000000000000001", "0.00000000123456789012", "Decimal"},
        {"12345678.12345678901234567890", "*", "98765432.1234567890123456789",
         "1219326234720316.87943911083952141575", "Decimal"},
        // a product beyond 128 bits whose rounded result is in range
        {"999999999999999999.99999999999999999999", "*", "0.5", "500000000000000000.00000000000000000000", "Decimal"},
        // /: INT/INT truncates toward zero, everything else has 20 decimals
        {"1", "/", "2", "0", "Int"},
        {"-7", "/", "2", "-3", "Int"},
        {"7", "/", "-2", "-3", "Int"},
        {"1.0", "/", "2", "0.50000000000000000000", "Decimal"},
        {"3000.00", "/", "31", "96.77419354838709677419", "Decimal"},
        {"2", "/", "3.0", "0.66666666666666666667", "Decimal"},
        {"-7", "/", "0.3", "-23.33333333333333333333", "Decimal"},
        {"0.00000000000000000002", "/", "3", "0.00000000000000000001", "Decimal"},
        {"0.00000000000000000001", "/", "3", "0.00000000000000000000", "Decimal"},
        // %: the sign of the dividend
        {"7", "%", "3", "1", "Int"},
        {"-7", "%", "3", "-1", "Int"},
        {"7", "%", "-3", "1", "Int"},
        {"7.5", "%", "2", "1.5", "Decimal"},
        {"-7.5", "%", "2", "-1.5", "Decimal"},
        {"7.25", "%", "0.5", "0.25", "Decimal"},
        {"-9223372036854775808", "%", "-1", "0", "Int"},
        // divisor zero
        {"1", "/", "0", "错误：除数为零", ""},
        {"1.5", "/", "0.00", "错误：除数为零", ""},
        {"1", "%", "0", "错误：除数为零", ""},
        {"1.5", "%", "0.0", "错误：除数为零", ""},
        // only a result out of range fails
        {"9223372036854775807", "+", "1", "错误：数值超出范围", ""},
        {"-9223372036854775808", "-", "1", "错误：数值超出范围", ""},
        {"100000000000", "*", "100000000000", "错误：数值超出范围", ""},
        {"-9223372036854775808", "/", "-1", "错误：数值超出范围", ""},
        {"999999999999999999.9", "+", "0.1", "错误：数值超出范围", ""},
        {"1000000000", "*", "1000000000.0", "错误：数值超出范围", ""},
        {"999999999.99", "*", "1000000000", "999999999990000000.00", "Decimal"},
        {"1.23456789", "/", "0.00000000000000000007", "错误：数值超出范围", ""},
        {"1", "/", "0.00000000000000000003", "错误：数值超出范围", ""},
        // NULL operands give NULL
        {"NULL", "+", "1", "NULL", ""},
        {"1", "/", "NULL", "NULL", ""},
        {"NULL", "/", "0", "NULL", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        // Filled inside the lambda below, because shown hands back just a text and the type check
        // needs the value itself.
        Value r;
        const QString text = shown([&] { return r = apply(c.op, lit(c.a), lit(c.b)); });
        EXPECT_EQ(text, QString::fromUtf8(c.result));
        // Tests the first character, so an empty type skips the check; a type other than "Int" is
        // taken to mean DECIMAL.
        if (*c.type) {
            EXPECT_EQ(r.type(), QByteArray(c.type) == "Int" ? ValueType::Int : ValueType::Decimal);
        }
    }
}

// The operand types decide what an operator means: + joins two texts, or a date and a text, but
// adds when a number is involved, and - between a date and a text counts days.
TEST(FormulaValue, TextsAndDatesInArithmetic)
{
    struct Case {
        const char *a, *op, *b, *result;
    };
    // A blank text counts as 0 in arithmetic, so '' + 5 is 5. For {2007-12-31} + -1.25, one day
    // back is 2007-12-30 00:00 and a further quarter day, 6 hours, gives 2007-12-29 18:00:00. A
    // result at midnight shows no time, which is why adding 1 prints a bare date and adding 0.5
    // does not. NULL + 'x' is NULL, so the text is not required to be a number there.
    const Case cases[] = {
        // a text meeting a number becomes a number
        {"'0101'", "+", "1", "102"},
        {"' 12 '", "+", "0", "12"},
        {"''", "+", "5", "5"},
        {"'   '", "*", "5", "0"},
        {"'1.50'", "*", "2", "3.00"},
        {"'-.5'", "+", "0", "-0.5"},
        {"'+7'", "-", "1", "6"},
        {"'A1'", "+", "1", "错误：不能把“A1”转换为数值"},
        {"'1e5'", "+", "0", "错误：不能把“1e5”转换为数值"},
        {"'.'", "+", "0", "错误：不能把“.”转换为数值"},
        {"'1.2.3'", "*", "1", "错误：不能把“1.2.3”转换为数值"},
        {"'-'", "+", "0", "错误：不能把“-”转换为数值"},
        {"'99999999999999999999'", "+", "0", "错误：数值超出范围"},
        {"NULL", "+", "'x'", "NULL"},
        // + of two texts concatenates, a date meeting a text with + is text
        {"'ab'", "+", "'cd'", "abcd"},
        {"{2007-12-01}", "+", "'x'", "2007-12-01x"},
        {"'x'", "+", "{2007-12-01 08:30}", "x2007-12-01 08:30:00"},
        // date ± number adds days; a fraction adds time
        {"{2007-12-31}", "+", "1", "2008-01-01"},
        {"1", "+", "{2007-12-31}", "2008-01-01"},
        {"{2007-12-31}", "+", "0.5", "2007-12-31 12:00:00"},
        {"{2007-03-01}", "-", "1", "2007-02-28"},
        {"{2007-12-31}", "+", "-1.25", "2007-12-29 18:00:00"},
        {"{2007-12-31}", "-", "'2007-12-01'", "30"},
        {"{9999-12-31}", "+", "1", "错误：数值超出范围"},
        {"{2007-12-31}", "-", "'2007-13-01'", "错误：不能把“2007-13-01”转换为日期"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        // Errors are compared as text too, so the expected column fixes their exact wording,
        // including the operand quoted in it.
        EXPECT_EQ(shown([&] { return apply(c.op, lit(c.a), lit(c.b)); }), QString::fromUtf8(c.result));
    }
}

TEST(FormulaValue, RoundingAndScales)
{
    struct Case {
        const char *n;
        // Decimals to keep; a negative value counts places left of the point, so -2 rounds to
        // hundreds: 1250 becomes 1300.
        int len;
        // True cuts the digits off instead of rounding: 2.349 to one decimal is 2.3, and 1249 to
        // hundreds is 1200.
        bool cut;
        const char *result;
    };
    // Rounding is half away from zero on both sides, so -0.5 gives -1 and -1250 gives -1300. The
    // range applies to the rounded result: 999999999999999999.5 would become 10^18, and the
    // largest INT rounded to tens would end in 810 instead of 807, so both fail. A length past the
    // leading digit, as with 5 and -30, gives 0 and no error.
    const Case cases[] = {
        {"2.345", 2, false, "2.35"},
        {"-2.345", 2, false, "-2.35"},
        {"2.349", 1, true, "2.3"},
        {"-2.349", 1, true, "-2.3"},
        {"1780.294", 2, false, "1780.29"},   // scale min(s, n): not "1780.290"
        {"1.5", 3, false, "1.5"},
        {"1234.5", -2, false, "1200"},
        {"1250", -2, false, "1300"},
        {"-1250", -2, false, "-1300"},
        {"1249", -2, true, "1200"},
        {"0.4", 0, false, "0"},
        {"-0.4", 0, false, "0"},             // never "-0"
        {"-0.5", 0, false, "-1"},
        {"5", -30, false, "0"},
        {"999999999999999999.5", 0, false, "错误：数值超出范围"},
        {"9223372036854775807", -1, false, "错误：数值超出范围"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.n) + " " + std::to_string(c.len));
        EXPECT_EQ(shown([&] { return roundNumber(lit(c.n), c.len, c.cut); }), QString::fromUtf8(c.result));
    }
    // Unlike roundNumber, which leaves 1.5 alone when asked for 3 decimals, rescaled sets exactly
    // the scale given and pads with zeros; it still rounds when the scale shrinks.
    EXPECT_EQ(rescaled(lit("2"), 3).toText(), "2.000");
    EXPECT_EQ(rescaled(lit("2.3456"), 2).toText(), "2.35");
    // A negated zero keeps its scale but gets no minus sign, so it prints like any other zero.
    EXPECT_EQ(negate(lit("0.00")).toText(), "0.00");
}

TEST(FormulaValue, NumberTextsAndDecimals)
{
    struct Case {
        const char *text;
        const char *shown;  // nothing: not a number
    };
    // Blanks around the number and zeros before it are dropped, while zeros after the point are
    // kept because they carry the scale. Full-width digits are not read as a number, although text
    // comparison treats them like half-width ones.
    const Case cases[] = {
        {"7", "7"}, {"-0", "0"}, {"-0.000", "0.000"}, {"  -12.50 ", "-12.50"}, {"+.5", "0.5"}, {"12.", "12"},
        {"007.10", "7.10"}, {"", "0"},
        // past 20 decimals: rounded half away from zero
        {"0.123456789012345678905", "0.12345678901234567891"},
        {"-0.000000000000000000005", "-0.00000000000000000001"},
        {"1,5", nullptr}, {"12a", nullptr}, {"--1", nullptr}, {"１２", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Value> v = Value::tryParseNumber(QString::fromUtf8(c.text));
        // A null expectation means the parser must return no value; it signals a bad text that way
        // and not through an error.
        if (!c.shown) {
            EXPECT_FALSE(v.has_value());
            continue;
        }
        // An assertion that ends the test, since the next line dereferences the optional.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->toText(), QString::fromUtf8(c.shown));
    }
    // the kernel's decimals both ways
    EXPECT_EQ(Value::fromDecimal(*Decimal::parse(u"-1234.50")).toText(), "-1234.50");
    EXPECT_EQ(lit("1234567890123456.78").toDecimal().toString(), "1234567890123456.78");
    // The kernel's decimal receives 18 decimals, so the last two of the 20 are rounded away:
    // ...567890 becomes ...5679. Going through toDecimal can therefore lose digits that a formula
    // value still had.
    EXPECT_EQ(lit("0.12345678901234567890").toDecimal().toString(), "0.123456789012345679");
    EXPECT_EQ(lit("42").toDecimal().toString(), "42");
}

TEST(FormulaValue, Dates)
{
    struct Case {
        const char *text;
        const char *shown;
    };
    // Month and day may have one digit, but both separators must be the same character, so
    // 2007-12/31 is refused. A time follows a blank, not a T, may leave out its seconds, and ends
    // before 24:00. The day has to exist in that year: 02-29 is read for 2008 and refused for
    // 2007.
    const Case cases[] = {
        {"2007-12-31", "2007-12-31"},
        {"2007/12/31", "2007-12-31"},
        {"2007.12.31", "2007-12-31"},
        {"20071231", "2007-12-31"},
        {"2007-1-5", "2007-01-05"},
        {" 2007-12-31 08:30 ", "2007-12-31 08:30:00"},
        {"2007-12-31 8:30:15", "2007-12-31 08:30:15"},
        {"2008-02-29", "2008-02-29"},
        {"2007-02-29", "错误：不能把“2007-02-29”转换为日期"},
        {"2007-13-01", "错误：不能把“2007-13-01”转换为日期"},
        {"2007-12/31", "错误：不能把“2007-12/31”转换为日期"},
        {"2007-12", "错误：不能把“2007-12”转换为日期"},
        {"2007-12-31T08:00", "错误：不能把“2007-12-31T08:00”转换为日期"},
        {"2007-12-31 24:00", "错误：不能把“2007-12-31 24:00”转换为日期"},
        {"0000-01-01", "错误：不能把“0000-01-01”转换为日期"},
        {"abc", "错误：不能把“abc”转换为日期"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown([&] { return toDateTime(Value::text(QString::fromUtf8(c.text))); }), QString::fromUtf8(c.shown));
    }
    // The time is deliberately not midnight, so the styled texts can be told from the plain one,
    // which appends it.
    const Value d = toDateTime(Value::text("2007-03-05 14:07:09"));
    EXPECT_EQ(dateText(d, 112), "20070305");
    EXPECT_EQ(dateText(d, 111), "2007/03/05");
    EXPECT_EQ(dateText(d, 102), "2007.03.05");
    EXPECT_EQ(dateText(d, 23), "2007-03-05");
    EXPECT_EQ(dateText(d, 120), "2007-03-05");  // a style gives the date alone
    EXPECT_EQ(dateText(d, 121), "2007-03-05");
    EXPECT_EQ(dateText(d), "2007-03-05 14:07:09");
    // The year is padded to four digits. Year 1 is accepted, whereas the table above has year 0
    // refused.
    EXPECT_EQ(dateText(toDateTime(Value::text("0001-01-01"))), "0001-01-01");
}

TEST(FormulaValue, Comparisons)
{
    struct Case {
        const char *a, *b;
        int order;  // 2: UNKNOWN
    };
    // Mixed types are brought to one type first: as texts '10' would sort before '9', but against
    // the number 9 it is the larger. An INT above the DECIMAL range must still compare correctly,
    // so neither side may be forced into the other's limits. NULL on either side gives UNKNOWN,
    // even against a text.
    const Case cases[] = {
        {"1", "1.00", 0},
        {"-0.5", "0", -1},
        {"2.50", "2.5", 0},
        {"9223372036854775807", "999999999999999999.99999999999999999999", 1},
        {"-9223372036854775807", "-999999999999999999.99999999999999999999", -1},
        {"'abc'", "'ABC'", 0},
        {"'01 '", "'01'", 0},            // trailing blanks ignored
        {"' 01'", "'01'", -1},           // leading ones are not
        {"'ａｂｃ１'", "'abc1'", 0},       // full-width as half-width
        {"'a　'", "'a'", 0},              // an ideographic blank trails too
        {"'a'", "'b'", -1},
        {"'B'", "'a'", 1},               // folded before ordering
        {"'10'", "9", 1},                // a text meeting a number compares as a number
        {"'2007-12-01'", "{2007-12-01}", 0},
        {"{2007-12-01 00:00:01}", "'2007-12-01'", 1},
        {"NULL", "1", 2},
        {"'x'", "NULL", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const std::optional<int> r = compareValues(lit(c.a), lit(c.b));
        // Reduces the result to its sign, so the test does not depend on compareValues returning
        // exactly -1 or 1, and maps a missing result to the table's 2.
        EXPECT_EQ(r.has_value() ? (*r < 0 ? -1 : *r > 0 ? 1 : 0) : 2, c.order);
    }
    // A text that is no number raises the conversion error here instead of giving UNKNOWN; that
    // outcome is kept for NULL.
    EXPECT_EQ(shown([] { return Value::integer(*compareValues(lit("'x1'"), lit("1"))); }),
              "错误：不能把“x1”转换为数值");
}

TEST(FormulaValue, Like)
{
    struct Case {
        const char *text, *pattern;
        bool match;
    };
    // The pattern must cover the whole text, so "%b" fails on "abc". In "abcabd" LIKE "%ab_" the
    // first "ab" takes "c" for the underscore and leaves "abd" over, so the matcher has to go back
    // and let % take "abc" before it succeeds. The underscore stands for one character, not one
    // byte, as the Chinese rows show.
    const Case cases[] = {
        {"0102", "01%", true},
        {"101", "01%", false},
        {"abc", "a_c", true},
        {"ac", "a_c", false},
        {"abc", "A%", true},
        {"ＡＢＣ", "abc", true},
        {"b", "[abc]", true},
        {"d", "[abc]", false},
        {"B", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[^a-c]", true},
        {"b", "[^a-c]", false},
        {"a[b", "a[b", true},      // an unclosed '[' is itself
        {"abc", "%c", true},
        {"abc", "%b", false},
        {"abcabd", "%ab_", true},
        {"aXbXc", "a%b%c", true},
        {"", "%", true},
        {"", "", true},
        {"x", "", false},
        {"50%", "50%", true},
        {"张三丰", "张%", true},
        {"张三", "_三", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match);
    }
    // Positions count from 1, with 0 for no match. A pattern without a leading % is tied to the
    // start of the text, so "b%" does not find the b in "abc" while "%b%" finds it at 2.
    EXPECT_EQ(patternIndex(u"%b%", u"abc"), 2);
    EXPECT_EQ(patternIndex(u"%x%", u"abc"), 0);
    EXPECT_EQ(patternIndex(u"a%", u"abc"), 1);
    EXPECT_EQ(patternIndex(u"b%", u"abc"), 0);
    EXPECT_EQ(patternIndex(u"%[0-9]%", u"ab3c"), 3);
    EXPECT_EQ(patternIndex(u"%C", u"abc"), 3);
    // Here positions count from 0 and -1 means not found, unlike patternIndex, so a caller using
    // both must convert.
    EXPECT_EQ(findFolded(u"aXbx", u"x"), 1);
    // The third argument is where the search starts: from 2 the X at 1 is passed over and the x at
    // 3 is found, still counted from the start of the text.
    EXPECT_EQ(findFolded(u"aXbx", u"x", 2), 3);
    // An empty needle is not found at all, whereas QString::indexOf would report 0 for it.
    EXPECT_EQ(findFolded(u"abc", u""), -1);
}

}  // namespace testfile_payroll_formulavalue_test
