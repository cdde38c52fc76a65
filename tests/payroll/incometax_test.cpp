// Income tax of a taxable amount at and around the bracket boundaries, the
// out-of-range error, and the checks of a bracket set.

#include "payroll/incometax.h"
#include "tests/payroll/support/taxbrackets.h"

#include <gtest/gtest.h>

namespace testfile_payroll_incometax_test {

using namespace Qt::StringLiterals;

namespace {

struct TaxCase {
    const char *income;
    // The income less the threshold of 1600; it is negative when the income lies below the
    // threshold, not raised to 0.
    const char *diff;
    int bracket;          // 0: no bracket used
    const char *exact;    // nullptr: not taxed through a bracket
    const char *result;   // the tax item's value with 2 decimals
};

// Above the threshold the tax is diff × ratio / 100 − sukou of the bracket holding diff, where the
// start belongs to the bracket and the end to the next one. For 3500.00, diff is 1900 and bracket
// 2 gives 190 − 25 = 165. For 3600.00, diff is exactly 2000, so bracket 3 applies: 300 − 125 =
// 175.
const TaxCase kTaxCases[] = {
    {"1000.00", "-600.00", 0, nullptr, "0.00"},
    {"1600.00", "0.00", 0, nullptr, "0.00"},
    {"1600.01", "0.01", 1, "0.0005", "0.00"},
    {"1610.00", "10.00", 1, "0.5", "0.50"},
    {"1610.10", "10.10", 1, "0.505", "0.51"},  // 0.50 in binary floating point
    {"2099.99", "499.99", 1, "24.9995", "25.00"},
    {"2100.00", "500.00", 2, "25", "25.00"},    // sto excluded
    {"3500.00", "1900.00", 2, "165", "165.00"},
    {"3599.99", "1999.99", 2, "174.999", "175.00"},
    {"3600.00", "2000.00", 3, "175", "175.00"},
    {"6600.00", "5000.00", 4, "625", "625.00"},
    {"30000.00", "28400.00", 5, "5725", "5725.00"},
    {"2257.50", "657.50", 2, "40.75", "40.75"},  // the fixture's 应发工资
};

TEST(IncomeTax, TaxOfIncomeAtAndAroundBoundaries)
{
    const IncomeTaxRule rule(1600, ExampleBrackets());
    for (const TaxCase &c : kTaxCases) {
        SCOPED_TRACE(c.income);
        const IncomeTaxResult r = rule.compute(dec(c.income));
        // Ends the test on failure, because the checks below dereference the optional tax.
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(r.diff.toString(), QString::fromUtf8(c.diff));
        EXPECT_EQ(r.bracket, c.bracket);
        // Compares the unrounded tax, so a rule that rounded too early, turning 24.9995 into
        // 25.00, fails here although the rounded check below would still hold.
        if (c.exact)
            EXPECT_EQ(*r.tax, dec(c.exact)) << r.tax->toString().toStdString();
        else
            EXPECT_TRUE(r.tax->isZero());
        EXPECT_EQ(r.tax->rounded(2).toString(2), QString::fromUtf8(c.result));
    }
}

TEST(IncomeTax, ClosedLastBracketTaxesInsideIt)
{
    QList<TaxBracket> brackets = ExampleBrackets();
    // A set may end in a closed bracket; the income is then taxed as before as long as diff stays
    // below this end.
    brackets.last().to = dec("50000");
    const IncomeTaxRule rule(1600, brackets);
    const IncomeTaxResult r = rule.compute(dec("30000.00"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bracket, 5);
    EXPECT_EQ(r.tax->rounded(2).toString(2), u"5725.00"_s);

    // 50000 itself is excluded from the closed bracket
    const IncomeTaxResult above = rule.compute(dec("51600.00"));
    // 51600 less 1600 is exactly 50000, and no further bracket starts there, so the result is an
    // error and not the tax of the bracket below.
    EXPECT_FALSE(above.ok());
    EXPECT_EQ(above.error, u"应纳税所得额50000.00超出个人所得税税率表的范围"_s);
}

TEST(IncomeTax, AmountInNoBracketIsAnErrorNotZero)
{
    QList<TaxBracket> brackets = ExampleBrackets();
    // Leaves a set ending at 20000, so the diff of 28400 finds no bracket.
    brackets.removeLast();
    const IncomeTaxRule rule(1600, brackets);
    const IncomeTaxResult r = rule.compute(dec("30000.00"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.bracket, 0);
    // The diff is filled in even when the calculation fails, and the error text quotes the same
    // amount.
    EXPECT_EQ(r.diff.toString(), u"28400.00"_s);
    EXPECT_EQ(r.error, u"应纳税所得额28400.00超出个人所得税税率表的范围"_s);
    // The reason can also be built on its own from the amount; both ways must give the same words.
    EXPECT_EQ(TaxOutOfRangeReason(dec("28400.00")), r.error);

    // at or below the threshold nothing is looked up, so no error either
    const IncomeTaxRule empty(1600, {});
    // With no brackets at all, a diff of 0 is still fine, while one cent more needs a lookup and
    // fails.
    EXPECT_TRUE(empty.compute(dec("1600.00")).ok());
    EXPECT_FALSE(empty.compute(dec("1600.01")).ok());
}

TEST(IncomeTax, BracketsAreUsedInItemNoOrder)
{
    // overlapping rows given out of order: the lower item_no wins
    const QList<TaxBracket> brackets = {
        bracket(2, "0", nullptr, "20", "0"),
        bracket(1, "0", nullptr, "10", "0"),
    };
    // The amount 100 falls into both rows. Row 1 gives 10 and row 2 would give 20, so the tax
    // shows which row was used as clearly as the bracket number does.
    const IncomeTaxResult r = IncomeTaxRule(0, brackets).compute(dec("100"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bracket, 1);
    EXPECT_EQ(*r.tax, dec("10"));
}

TEST(IncomeTax, FractionalRateAndIncomeStayExact)
{
    // 1234.56 × 3.5 / 100 − 0.01 = 43.1996, no digit lost on the way
    const IncomeTaxRule rule(0, {bracket(1, "0", nullptr, "3.5", "0.01")});
    const IncomeTaxResult r = rule.compute(dec("1234.56"));
    ASSERT_TRUE(r.ok());
    // Trailing zeros are stripped before comparing, so the check fixes the value and not the scale
    // the calculation happens to end with.
    EXPECT_EQ(r.tax->normalized().toString(), u"43.1996"_s);
    EXPECT_EQ(r.tax->rounded(2).toString(), u"43.20"_s);
    // a half cent after the percentage rounds away from zero
    const IncomeTaxResult half = IncomeTaxRule(0, {bracket(1, "0", nullptr, "1", "0")}).compute(dec("0.50"));
    EXPECT_EQ(half.tax->normalized().toString(), u"0.005"_s);
    EXPECT_EQ(half.tax->rounded(2).toString(), u"0.01"_s);
}

struct ValidationCase {
    const char *what;
    QList<TaxBracket> rows;
    const char *message;  // nullptr: valid
};

TEST(IncomeTax, BracketChecksNameTheRowAtFault)
{
    // The index counts from 0: without(2) drops the row from 2000 to 5000. The message then calls
    // the row starting at 5000 第3级, its place among the rows that are left.
    auto without = [](int index) {
        QList<TaxBracket> b = ExampleBrackets();
        b.removeAt(index);
        return b;
    };
    // Edits a fresh copy for one case, so no change carries over into the next. Indexes into b
    // count from 0, so b[4] is the fifth bracket.
    auto changed = [](const std::function<void(QList<TaxBracket> &)> &f) {
        QList<TaxBracket> b = ExampleBrackets();
        f(b);
        return b;
    };
    // Both rate limits are allowed values, so 0 and 100 pass and 100.01 does not. Amounts appear
    // in a message with the decimals they were given, hence 5000 and 4999.99 side by side.
    const ValidationCase cases[] = {
        {"standard set", ExampleBrackets(), nullptr},
        {"closed last bracket", changed([](auto &b) { b[4].to = dec("50000"); }), nullptr},
        {"one open bracket", {bracket(1, "0", nullptr, "10", "0")}, nullptr},
        {"rate 0 and 100 are allowed", {bracket(1, "0", "100", "0", "0"), bracket(2, "100", nullptr, "100", "90")},
         nullptr},
        {"no rows", {}, "个人所得税税率表是空的!"},
        {"first start above 0", changed([](auto &b) { b[0].from = dec("1"); }), "税率表第1级的起始额必须为0"},
        {"first start below 0", changed([](auto &b) { b[0].from = dec("-1"); }), "税率表第1级的起始额必须为0"},
        {"end equal to start", changed([](auto &b) { b[2].to = dec("2000"); }),
         "税率表第3级的结束额必须大于起始额"},
        {"gap", without(2), "税率表第3级的起始额(5000)应等于第2级的结束额(2000)"},
        {"overlap", changed([](auto &b) { b[3].from = dec("4999.99"); }),
         "税率表第4级的起始额(4999.99)应等于第3级的结束额(5000)"},
        {"open end before the last row", changed([](auto &b) { b[1].to.reset(); }),
         "只有最后一级的结束额可以为空"},
        {"rate above 100", changed([](auto &b) { b[1].ratio = dec("100.01"); }),
         "税率表第2级的税率或速算扣除数不正确"},
        {"negative rate", changed([](auto &b) { b[4].ratio = dec("-5"); }),
         "税率表第5级的税率或速算扣除数不正确"},
        {"negative deduction", changed([](auto &b) { b[3].sukou = dec("-0.01"); }),
         "税率表第4级的税率或速算扣除数不正确"},
        // the rows count in item_no order, whatever order they come in
        {"rows out of order", {bracket(2, "500", nullptr, "10", "25"), bracket(1, "0", "500", "5", "0")}, nullptr},
        {"gap found in item_no order",
         {bracket(3, "2000", nullptr, "15", "125"), bracket(1, "0", "500", "5", "0"),
          bracket(2, "600", "2000", "10", "25")},
         "税率表第2级的起始额(600)应等于第1级的结束额(500)"},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Gives just the first fault in row order. In "end equal to start" the changed end of 2000
        // also leaves a gap before the row at 5000, yet the message is the one about row 3.
        const std::optional<QString> error = TaxBracketError(c.rows);
        if (!c.message) {
            EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
            // Both functions must agree on what a valid set is: no single error goes with an empty
            // list.
            EXPECT_TRUE(TaxBracketErrors(c.rows).isEmpty());
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(*error, QString::fromUtf8(c.message));
        }
    }
}

TEST(IncomeTax, EveryFaultIsListedInRowOrder)
{
    // Row 1 fails twice, with its start of 10 and its end of 5 below that start. Row 2 starts at
    // 500 instead of 5, has a negative deduction and is open. Row 3 gets no gap message, because
    // an open end before it leaves nothing to compare its start with.
    const QList<TaxBracket> rows = {
        bracket(1, "10", "5", "5", "0"),
        bracket(2, "500", nullptr, "10", "-1"),
        bracket(3, "2000", nullptr, "15", "125"),
    };
    EXPECT_EQ(TaxBracketErrors(rows), (QStringList{
                                          u"税率表第1级的起始额必须为0"_s,
                                          u"税率表第1级的结束额必须大于起始额"_s,
                                          u"税率表第2级的起始额(500)应等于第1级的结束额(5)"_s,
                                          u"税率表第2级的税率或速算扣除数不正确"_s,
                                          u"只有最后一级的结束额可以为空"_s,
                                      }));
}

TEST(IncomeTax, JumpAtABracketStartIsOnlyAWarning)
{
    // In the example set the deductions make neighbouring brackets meet: at 500 both 5 percent and
    // 10 percent less 25 give 25.
    EXPECT_TRUE(TaxBracketJumpWarnings(ExampleBrackets()).isEmpty());

    QList<TaxBracket> rows = ExampleBrackets();
    // bracket 3 now starts at 180 against 175 and ends at 630 against 625
    rows[2].sukou = dec("120");
    // The changed set still passes the validity check; a jump is reported by its own function and
    // does not make the brackets unusable.
    EXPECT_FALSE(TaxBracketError(rows).has_value());
    EXPECT_EQ(TaxBracketJumpWarnings(rows), (QStringList{
                                                u"第3级起点的税额与第2级终点的税额不相等，请检查速算扣除数"_s,
                                                u"第4级起点的税额与第3级终点的税额不相等，请检查速算扣除数"_s,
                                            }));
}

}  // namespace

}  // namespace testfile_payroll_incometax_test
