// Evaluating pay formulas: three-valued logic, the NULL rules, the common
// type of blocks, the functions, finishing an item's value, and the worked
// examples of the worker pay account.

#include "payroll/formulaeval.h"

#include "kernel/decimal.h"
#include "payroll/formulanames.h"
#include "payroll/formulaparser.h"
#include "payroll/incometax.h"
#include "tests/payroll/support/evalsheet.h"
#include "tests/payroll/support/taxbrackets.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulaeval_test {

using namespace Payroll;
using EvalTest::Sheet;
using EvalTest::shown;

namespace {

// One table row. Pointers are plain UTF-8 literals and must not be null: a formula with no inputs
// passes "", since runTable builds a std::string from the formula and appends the inputs.
struct Case {
    const char *formula;
    // Pairs of column and value, split by semicolons. A column left out reads as NULL, just as one
    // set to NULL does: [入职日期] with "" satisfies IS NULL, while the numeric [夜补金额] with "" shows
    // 0.00.
    const char *inputs;  // "A=1;性别=NULL"
    // From 0 up, the result is finished like a pay item before it is compared: 1/2 is the INT 0
    // and shows as 0.00 at digit 2, and 10.5 * 7.5 = 78.75 shows as 79 at digit 0 and 78.8 at
    // digit 1.
    int digit;           // -1: the raw value
    // The exact text, so the number of decimals counts: 1.0 and 1.00 are different results. A
    // failure is expected as its message after 错误：, and a NULL as the word NULL.
    const char *result;
};

// Runs one table of formulas. Expectations are non-fatal, so a failing row is reported and the
// rows after it still run.
void runTable(const Case *cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case &c = cases[i];
        // The rows share a single EXPECT line, so its line number cannot tell them apart; the
        // trace adds the formula and its inputs to a failure.
        SCOPED_TRACE(std::string(c.formula) + " | " + c.inputs);
        // A new sheet for each row: inputs set by one row must not be seen by the next, because
        // many rows rely on a column being absent and therefore NULL.
        Sheet sheet;
        sheet.set(QString::fromUtf8(c.inputs));
        // The literals hold Chinese names and messages, so they are decoded as UTF-8 on both sides
        // of the comparison.
        EXPECT_EQ(sheet.result(QString::fromUtf8(c.formula), c.digit), QString::fromUtf8(c.result));
    }
}

// Thresholds and brackets of the worked tax table.
IncomeTaxRule workedTaxRule(bool openEnd = true)
{
    // Arguments are the bracket number, lower bound, upper bound, rate in percent and the amount
    // taken off afterwards. That amount keeps the tax continuous where brackets meet: at 2000, 10%
    // less 25 and 15% less 125 both give 175; at 5000, 15% less 125 and 20% less 375 both give
    // 625. Change a rate or bound and the later deductions must change too.
    QList<TaxBracket> rows = {
        bracket(1, "0", "500", "5", "0"),
        bracket(2, "500", "2000", "10", "25"),
        bracket(3, "2000", "5000", "15", "125"),
        bracket(4, "5000", "20000", "20", "375"),
    };
    // A null upper bound leaves the bracket open, so large incomes find a rate. With openEnd false
    // the table stops at 20000, which is how TaxItem reaches its out-of-range error.
    if (openEnd)
        rows << bracket(5, "20000", nullptr, "25", "1375");
    // 1600 is taken off the income before a bracket is looked up: an income of 3600 is taxed on
    // 2000, which gives 175.
    return IncomeTaxRule(1600, rows);
}

}  // namespace

// UNKNOWN is not TRUE, so a condition that ends UNKNOWN falls to the ELSE branch, and negating it
// changes nothing. With A=3, NOT IN (1, NULL) cannot rule out the NULL, stays UNKNOWN and gives 2,
// while NOT IN (1, 2) is TRUE and gives 1.
TEST(FormulaEval, LogicAndNull)
{
    // Several rows pin the type of a block through what follows it. With A=1, the block of 1 and
    // 2.5 yields a DECIMAL 1, so /2 gives 0.5 with twenty decimals; the block of 1 and 2 stays INT
    // and /2 gives 0. The scale is shared as well: 1 beside 2.50 shows as 1.00. Text beside a
    // number becomes a number, so '7' + 1 is 8, and ISNULL([性别], 0) fails on 男 but accepts 12.
    const Case cases[] = {
        // Kleene logic: FALSE AND UNKNOWN is FALSE, TRUE OR UNKNOWN is TRUE
        {"如果 [性别]='男' 并且 [A]>0 那么 1 否则 2 如果完", "A=0", -1, "2"},
        {"如果 [性别]='男' 或者 [A]>0 那么 1 否则 2 如果完", "A=1", -1, "1"},
        {"如果 [性别]='男' 或者 [A]>0 那么 1 否则 2 如果完", "A=0", -1, "2"},
        {"如果 不是 ([性别]='男') 那么 1 否则 2 如果完", "", -1, "2"},
        {"如果 不是 ([性别]='男') 那么 1 否则 2 如果完", "性别=女", -1, "1"},
        // short circuit: the right side is not evaluated once the left decides
        {"如果 [A]=0 或者 [B]/[A]>1 那么 1 否则 2 如果完", "A=0;B=5", -1, "1"},
        {"如果 [A]<>0 并且 [B]/[A]>1 那么 1 否则 2 如果完", "A=0;B=5", -1, "2"},
        {"如果 [A]=0 那么 1 否则 [B]/[A] 如果完", "A=0;B=5", -1, "1.00000000000000000000"},
        // a NULL numeric column reads 0; text and date columns keep NULL
        {"[夜补金额]", "", -1, "0.00"},
        {"如果 [夜补金额] IS NULL 那么 1 否则 0 如果完", "", -1, "0"},
        {"如果 [入职日期] IS NULL 那么 1 否则 0 如果完", "", -1, "1"},
        {"如果 [入职日期] IS NOT NULL 那么 1 否则 0 如果完", "入职日期=2005-03-15", -1, "1"},
        {"[性别]+'x'", "", -1, "NULL"},
        // no branch holds, no ELSE: 0 when numeric, NULL otherwise
        {"如果 [A]>0 那么 1 如果完", "", -1, "0"},
        {"如果 [A]>0 那么 1.50 如果完", "", -1, "0.00"},
        {"如果 [A]>0 那么 'x' 如果完", "", -1, "NULL"},
        {"如果 [A]>0 那么 1 否则 NULL 如果完", "", -1, "NULL"},
        {"如果 [A]>0 那么 1 否则 NULL 如果完 + 1", "", -1, "NULL"},
        {"CASE [性别] WHEN '男' THEN 1 END", "", -1, "0"},
        // the common type: any DECIMAL makes the block DECIMAL, so no INT division follows
        {"(如果 [A]>0 那么 1 否则 2.5 如果完)/2", "A=1", -1, "0.50000000000000000000"},
        {"(如果 [A]>0 那么 1 否则 2 如果完)/2", "A=1", -1, "0"},
        {"如果 [A]>0 那么 1 否则 2.50 如果完", "A=1", -1, "1.00"},
        {"如果 [A]>0 那么 '7' 否则 2 如果完 + 1", "A=1", -1, "8"},
        {"如果 [A]>0 那么 'x' 否则 'y' 如果完 + 'z'", "A=1", -1, "xz"},
        {"ISNULL([性别], 0)", "", -1, "0"},
        {"ISNULL([性别], 0)", "性别=12", -1, "12"},
        {"ISNULL([性别], 0)", "性别=男", -1, "错误：不能把“男”转换为数值"},
        {"ISNULL([性别], 'x')", "", -1, "x"},
        {"COALESCE([性别], [部门编号], '-')", "部门编号=01", -1, "01"},
        {"COALESCE([性别], NULL, 2.5)", "", -1, "2.5"},
        {"NULLIF([A], 0)", "", -1, "NULL"},
        {"NULLIF([A], 0)", "A=3", -1, "3"},
        // IN with NULL: UNKNOWN when nothing matches
        {"如果 [A] IN (1, NULL) 那么 1 否则 2 如果完", "A=1", -1, "1"},
        {"如果 [A] NOT IN (1, NULL) 那么 1 否则 2 如果完", "A=3", -1, "2"},
        {"如果 [A] NOT IN (1, 2) 那么 1 否则 2 如果完", "A=3", -1, "1"},
        {"如果 [A] NOT BETWEEN 1 AND 3 那么 1 否则 2 如果完", "A=3", -1, "2"},
        {"如果 [性别] NOT LIKE '男%' 那么 1 否则 2 如果完", "", -1, "2"},
        {"如果 [性别] NOT LIKE '男%' 那么 1 否则 2 如果完", "性别=女", -1, "1"},
        {"如果 [A] LIKE '1%' 那么 1 否则 2 如果完", "A=15", -1, "1"},
        // CASE with an operand compares by the text rules
        {"CASE [部门编号] WHEN 'ab' THEN 1 WHEN '02' THEN 2 ELSE 3 END", "部门编号=AB ", -1, "1"},
        {"CASE [A] WHEN 1 THEN 'one' WHEN 2 THEN 'two' END", "A=2", -1, "two"},
        // period variables; a formula's result is never a date, so dates show as texts
        {"CAST([帐套开始日期] AS varchar)", "", -1, "2007-12-01"},
        {"CAST([帐套开始日期] + 1 AS varchar)", "", -1, "2007-12-02"},
        {"如果 [入职日期] < [帐套开始日期] 那么 1 否则 0 如果完", "入职日期=2007-11-30", -1, "1"},
        {"如果 [入职日期] >= '2007-12-01' 那么 1 否则 0 如果完", "入职日期=2007-11-30", -1, "0"},
        // literals too large for their type fail when evaluated
        {"9223372036854775808", "", -1, "错误：数值超出范围"},
        {"-9223372036854775807 - 1", "", -1, "-9223372036854775808"},
    };
    runTable(cases, std::size(cases));
}

// Function results are checked raw, so the type and scale a function returns are part of the
// expectation: CEILING(10.01) is 11 without decimals, ABS(-2.50) keeps both of its own, and
// SIGN(-2.50) gives -1.00. GETDATE() can be compared with a fixed text because the sheet supplies
// the time instead of the system clock.
TEST(FormulaEval, Functions)
{
    // STR gives up decimals before it gives up the number. For STR(99.96, 4, 2) the width leaves
    // room for one decimal, rounding to it gives 100.0, which is five characters, so the result is
    // 100 padded to four. SUBSTRING counts positions before the text: start 0 with length 3 covers
    // positions 0 to 2, of which two exist, hence ab. CAST rounds before it checks the range:
    // 99.999 as decimal(4,2) becomes 100.00, which needs five digits, and fails.
    const Case cases[] = {
        {"ABS(-2.50)", "", -1, "2.50"},
        {"ABS(-3)", "", -1, "3"},
        {"ABS([A])", "A=-4", -1, "4"},
        {"SIGN(-2.50)", "", -1, "-1.00"},
        {"SIGN(0)", "", -1, "0"},
        {"CEILING(10.01)", "", -1, "11"},
        {"CEILING(-10.5)", "", -1, "-10"},
        {"FLOOR(10.99)", "", -1, "10"},
        {"FLOOR(-10.5)", "", -1, "-11"},
        {"FLOOR(7)", "", -1, "7"},
        {"ROUND(2.345, 2)", "", -1, "2.35"},
        {"ROUND(1780.294, 2)", "", -1, "1780.29"},
        {"ROUND(1234, -2)", "", -1, "1200"},
        {"ROUND(2.349, 1, 1)", "", -1, "2.3"},
        {"ROUND(NULL, 1)", "", -1, "NULL"},
        {"POWER(2, 10)", "", -1, "1024"},
        {"POWER(1.5, 2)", "", -1, "2.25"},
        {"POWER(7, 0)", "", -1, "1"},
        {"POWER(2, 63)", "", -1, "错误：数值超出范围"},
        {"POWER(2, 65)", "", -1, "错误：函数POWER的第2个参数超出范围"},
        {"POWER(2, -1)", "", -1, "错误：函数POWER的第2个参数超出范围"},
        {"YEAR('2007-12-31') * 10000 + MONTH('2007-12-31') * 100 + DAY('2007-12-31')", "", -1, "20071231"},
        {"YEAR('abc')", "", -1, "错误：不能把“abc”转换为日期"},
        {"CAST(GETDATE() AS varchar)", "", -1, "2008-01-05 09:30:15"},
        // DATEADD: month, quarter and year clamp to the month's end (shown as texts: a
        // formula's result is never a date)
        {"CAST(DATEADD(month, 1, '2007-01-31') AS varchar)", "", -1, "2007-02-28"},
        {"CAST(DATEADD(mm, 1, '2008-01-31') AS varchar)", "", -1, "2008-02-29"},
        {"CAST(DATEADD(quarter, 1, '2007-11-30') AS varchar)", "", -1, "2008-02-29"},
        {"CAST(DATEADD(year, 1, '2008-02-29') AS varchar)", "", -1, "2009-02-28"},
        {"CAST(DATEADD(day, -1, '2008-03-01') AS varchar)", "", -1, "2008-02-29"},
        {"CAST(DATEADD(dd, 2.9, '2008-03-01') AS varchar)", "", -1, "2008-03-03"},   // n truncated
        {"CAST(DATEADD(week, 1, '2007-12-31') AS varchar)", "", -1, "2008-01-07"},
        {"CAST(DATEADD(hour, 25, '2007-12-31') AS varchar)", "", -1, "2008-01-01 01:00:00"},
        {"CAST(DATEADD(minute, -1, '2008-01-01') AS varchar)", "", -1, "2007-12-31 23:59:00"},
        {"CAST(DATEADD(ss, 59, '2008-01-01 00:00:02') AS varchar)", "", -1, "2008-01-01 00:01:01"},
        {"CAST(DATEADD(year, 8000, '2007-01-01') AS varchar)", "", -1, "错误：函数DATEADD的第2个参数超出范围"},
        {"CAST(DATEADD(day, 3000000, '2007-01-01') AS varchar)", "", -1, "错误：函数DATEADD的第2个参数超出范围"},
        // DATEDIFF counts boundaries
        {"DATEDIFF(year, '2006-12-31', '2007-01-01')", "", -1, "1"},
        {"DATEDIFF(year, '2007-01-01', '2007-12-31')", "", -1, "0"},
        {"DATEDIFF(quarter, '2007-03-31', '2007-04-01')", "", -1, "1"},
        {"DATEDIFF(month, '2005-03-15', '2007-12-31')", "", -1, "33"},
        {"DATEDIFF(month, '2007-12-31', '2007-01-01')", "", -1, "-11"},
        {"DATEDIFF(day, '2007-12-31 23:59', '2008-01-01')", "", -1, "1"},
        {"DATEDIFF(week, '2007-12-29', '2007-12-30')", "", -1, "1"},     // Saturday to Sunday
        {"DATEDIFF(week, '2007-12-30', '2008-01-05')", "", -1, "0"},     // Sunday to Saturday
        {"DATEDIFF(wk, '2008-01-05', '2007-12-29')", "", -1, "-1"},
        {"DATEDIFF(hour, '2007-12-31 10:59:59', '2007-12-31 11:00:00')", "", -1, "1"},
        {"DATEDIFF(minute, '2007-12-31', '2008-01-01')", "", -1, "1440"},
        {"DATEDIFF(second, '2007-12-31 23:59:59', '2008-01-01')", "", -1, "1"},
        // DATEPART: Sunday is 1; week 1 holds 1 January, weeks start on Sunday
        {"DATEPART(weekday, '2007-12-30')", "", -1, "1"},
        {"DATEPART(dw, '2007-12-29')", "", -1, "7"},
        {"DATEPART(week, '2007-01-06')", "", -1, "1"},
        {"DATEPART(week, '2007-01-07')", "", -1, "2"},
        {"DATEPART(wk, '2007-12-31')", "", -1, "53"},
        {"DATEPART(quarter, '2007-12-31')", "", -1, "4"},
        {"DATEPART(dayofyear, '2008-12-31')", "", -1, "366"},
        {"DATEPART(hh, '2007-12-31 08:30:15') * 10000 + DATEPART(mi, '2007-12-31 08:30:15') * 100 + DATEPART(ss, '2007-12-31 08:30:15')", "", -1, "83015"},
        {"DATENAME(weekday, '2007-12-30')", "", -1, "星期日"},
        {"DATENAME(dw, '2007-12-31')", "", -1, "星期一"},
        {"DATENAME(dw, '2007-12-29')", "", -1, "星期六"},
        {"DATENAME(month, '2007-03-31')", "", -1, "3"},
        // STR: right-aligned, half away from zero, stars when the integer part does not fit
        {"STR(123.456)", "", -1, "       123"},
        {"STR(123.456, 8, 2)", "", -1, "  123.46"},
        {"STR(-2.5, 4)", "", -1, "  -3"},
        {"STR(123.456, 5, 2)", "", -1, "123.5"},
        {"STR(123.456, 3, 2)", "", -1, "123"},
        {"STR(1234, 3)", "", -1, "***"},
        {"STR(-123, 3)", "", -1, "***"},
        {"STR(99.96, 4, 2)", "", -1, " 100"},
        {"STR(1, 20, 18)", "", -1, "  1.0000000000000000"},
        {"STR('12', 3)", "", -1, " 12"},
        // texts
        {"STUFF('abcdef', 2, 3, 'XY')", "", -1, "aXYef"},
        {"STUFF('abc', 3, 5, 'Z')", "", -1, "abZ"},
        {"STUFF('abc', 0, 1, 'Z')", "", -1, "NULL"},
        {"STUFF('abc', 4, 1, 'Z')", "", -1, "NULL"},
        {"STUFF('abc', 1, -1, 'Z')", "", -1, "NULL"},
        {"LEFT('abc', 2)", "", -1, "ab"},
        {"LEFT('abc', 9)", "", -1, "abc"},
        {"RIGHT('abc', 2)", "", -1, "bc"},
        {"LEFT(12.50, 2)", "", -1, "12"},
        {"LEFT('abc', -1)", "", -1, "错误：函数LEFT的第2个参数超出范围"},
        {"RIGHT('abc', -1)", "", -1, "错误：函数RIGHT的第2个参数超出范围"},
        {"SUBSTRING('abcdef', 2, 3)", "", -1, "bcd"},
        {"SUBSTRING('abcdef', 0, 3)", "", -1, "ab"},
        {"SUBSTRING('abcdef', -5, 3)", "", -1, ""},
        {"SUBSTRING('abcdef', 5, 10)", "", -1, "ef"},
        {"SUBSTRING('abcdef', 2, -1)", "", -1, "错误：函数SUBSTRING的第3个参数超出范围"},
        {"LEN('')", "", -1, "0"},
        {"LEN('  a  ')", "", -1, "3"},
        {"LEN(12.50)", "", -1, "5"},
        {"LEN([性别])", "", -1, "NULL"},
        {"CHARINDEX('B', 'abcb')", "", -1, "2"},
        {"CHARINDEX('b', 'abcb', 3)", "", -1, "4"},
        {"CHARINDEX('x', 'abc')", "", -1, "0"},
        {"CHARINDEX('ｂ', 'abc')", "", -1, "2"},
        {"PATINDEX('%[0-9]%', 'ab3c')", "", -1, "3"},
        {"PATINDEX('%x%', 'abc')", "", -1, "0"},
        {"REPLACE('aXbxc', 'x', '-')", "", -1, "a-b-c"},
        {"REPLACE('abc', '', '-')", "", -1, "abc"},
        {"REPLACE('aaa', 'aa', 'b')", "", -1, "ba"},
        {"LTRIM('  a ') + '|'", "", -1, "a |"},
        {"RTRIM('  a ') + '|'", "", -1, "  a|"},
        {"UPPER('abc') + LOWER('DEF')", "", -1, "ABCdef"},
        {"dbo.GetTotDays('200802')", "", -1, "29"},
        {"dbo.GetTotDays('200712K')", "", -1, "31"},
        {"dbo.GetTotDays('abc')", "", -1, "错误：函数dbo.GetTotDays的第1个参数超出范围"},
        // CAST and CONVERT
        {"CAST(2.7 AS int)", "", -1, "2"},
        {"CAST(-2.7 AS int)", "", -1, "-2"},
        {"CAST('12' AS int) / 5", "", -1, "2"},
        {"CAST(3000000000 AS int)", "", -1, "错误：数值超出范围"},
        {"CAST(3000000000 AS bigint)", "", -1, "3000000000"},
        {"CAST(256 AS tinyint)", "", -1, "错误：数值超出范围"},
        {"CAST(2.5 AS bit)", "", -1, "1"},
        {"CAST(1.005 AS decimal(10,2))", "", -1, "1.01"},
        {"CAST(-1.005 AS numeric(10,2))", "", -1, "-1.01"},
        {"CAST(2 AS decimal(10,2))", "", -1, "2.00"},
        {"CAST(1000 AS decimal(4,2))", "", -1, "错误：数值超出范围"},
        {"CAST(99.999 AS decimal(4,2))", "", -1, "错误：数值超出范围"},
        {"CAST(1.23456 AS money)", "", -1, "1.2346"},
        {"CAST(1 AS float) / 2", "", -1, "0.50000000000000000000"},
        {"CAST(12.5 AS varchar)", "", -1, "12.5"},
        {"CAST('abcdef' AS varchar(3))", "", -1, "abc"},
        {"CAST('ab' AS char(4)) + '|'", "", -1, "ab  |"},
        {"CAST(CAST('2007-12-31' AS datetime) + 1 AS varchar)", "", -1, "2008-01-01"},
        {"CAST(CAST('2007-12-31 08:30' AS date) AS varchar)", "", -1, "2007-12-31"},
        {"CAST(CAST('2007-12-31 08:30:31' AS smalldatetime) AS varchar)", "", -1, "2007-12-31 08:31:00"},
        {"CONVERT(varchar, [帐套结束日期], 112)", "", -1, "20071231"},
        {"CONVERT(varchar(7), [帐套结束日期], 111)", "", -1, "2007/12"},
        {"CONVERT(varchar, [帐套结束日期], 102)", "", -1, "2007.12.31"},
        {"CONVERT(varchar, [帐套结束日期], 23)", "", -1, "2007-12-31"},
        {"CONVERT(varchar, [帐套结束日期])", "", -1, "2007-12-31"},
        {"CONVERT(decimal(18,1), '2.25')", "", -1, "2.3"},
        {"CONVERT(int, 'x')", "", -1, "错误：不能把“x”转换为数值"},
        {"CAST(CONVERT(datetime, 'x') AS varchar)", "", -1, "错误：不能把“x”转换为日期"},
    };
    runTable(cases, std::size(cases));
}

// The trailing numbers identify the worked examples; a row without one varies the example above
// it. Rows with digit 2 run the formula and the finishing step together, the others show the
// formula's own value.
TEST(FormulaEval, WorkedExamples)
{
    // Example 27 shows that only the end result is rounded: 3000/31 keeps twenty decimals, times
    // 21.5 is 2080.6451..., finished as 2080.65. Example 28 depends on INT division: 33 months /
    // 12 is 2, times 50 is 100. In example 35 NULLIF turns the divisor 0 into NULL, the quotient
    // is NULL, and finishing makes it 0.00 where example 34 fails. In example 12 不是 covers just
    // the bracketed part, and [C]=1 is joined to it afterwards.
    const Case cases[] = {
        {"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]", "上班天数=22;岗位工资=500", 2, "600.00"},   // 1
        {"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]", "上班天数=21;岗位工资=500", 2, "500.00"},   // 2
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", "A=-5", -1, "-1"},                                          // 3
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", "A=0", -1, "0"},
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", "A=3", -1, "1"},
        {"如果 [A]>0 那么 1 否则 0 如果完 + 如果 [B]>0 那么 1 否则 0 如果完", "A=1;B=1", -1, "2"},                // 4
        {"如果 [上班天数]>=22 那么 如果 [迟到次数]=0 那么 100 否则 50 如果完 否则 0 如果完", "上班天数=22;迟到次数=0", -1, "100"},  // 5
        {"如果 [上班天数]>=22 那么 如果 [迟到次数]=0 那么 100 否则 50 如果完 否则 0 如果完", "上班天数=22;迟到次数=2", -1, "50"},
        {"如果 [上班天数]>=22 那么 如果 [迟到次数]=0 那么 100 否则 50 如果完 否则 0 如果完", "上班天数=20;迟到次数=0", -1, "0"},
        {"WHEN [A]>0 THEN 1 ELSE 0 END", "A=2", -1, "1"},                                                        // 6
        {"CASE WHEN [A]>0 THEN 1 ELSE 0 END", "A=2", -1, "1"},                                                   // 7
        {"CASE [性别] WHEN '男' THEN 50 WHEN '女' THEN 80 ELSE 0 END", "性别=女", -1, "80"},                      // 8
        {"[不是夜班津贴]*2", "不是夜班津贴=30", 2, "60.00"},                                                       // 9
        {"[WEEKEND加班]*1.5", "WEEKEND加班=10", 2, "15.00"},                                                     // 10
        {"如果 [备注]='如果完' 那么 1 否则 0 如果完", "备注=如果完", -1, "1"},                                      // 11
        {"如果 不是 ([A]>0 或者 [B]>0) 并且 [C]=1 那么 5 否则 0 如果完", "A=0;B=0;C=1", -1, "5"},                  // 12
        {"如果 不是 ([A]>0 或者 [B]>0) 并且 [C]=1 那么 5 否则 0 如果完", "A=1;B=0;C=1", -1, "0"},
        {"1/2", "", 2, "0.00"},                                                                                  // 23
        {"1.0/2", "", 2, "0.50"},                                                                                // 24
        {"[A]/[B]", "A=7;B=2", 2, "3.50"},                                                                       // 25
        {"[本月总天数]/2", "", -1, "15"},                                                                          // 26
        {"[基本工资]/[本月总天数]*[上班天数]", "基本工资=3000;上班天数=21.5", 2, "2080.65"},                           // 27
        {"[基本工资]/[本月总天数]", "基本工资=3000", -1, "96.77419354838709677419"},
        {"DATEDIFF(month,[入职日期],[帐套结束日期])/12*50", "入职日期=2005-03-15", 2, "100.00"},                    // 28
        {"ROUND(2.345,2)", "", 2, "2.35"},                                                                       // 29
        {"ROUND(-2.345,2)", "", 2, "-2.35"},
        {"[加班小时]*7.5", "加班小时=10.5", 0, "79"},                                                              // 30
        {"[加班小时]*7.5", "加班小时=10.5", 1, "78.8"},
        {"ROUND(2.349,1,1)", "", 2, "2.30"},                                                                     // 31
        {"ROUND(1234.5,-2)", "", 2, "1200.00"},                                                                  // 32
        {"CEILING([加班小时])", "加班小时=10.5", -1, "11"},                                                        // 33
        {"FLOOR(-10.5)", "", -1, "-11"},
        {"[岗位工资]/[上班天数]", "岗位工资=500;上班天数=0", 2, "错误：除数为零"},                                     // 34
        {"[岗位工资]/NULLIF([上班天数],0)", "岗位工资=500;上班天数=0", 2, "0.00"},                                   // 35
        {"[基本工资]+[夜补金额]", "基本工资=1500;夜补金额=NULL", 2, "1500.00"},                                       // 36
        {"如果 [迟到次数]=0 那么 100 如果完 + [岗位工资]", "迟到次数=2;岗位工资=500", 2, "500.00"},                     // 37
        {"如果 [性别] IS NULL 那么 1 否则 0 如果完", "性别=NULL", -1, "1"},                                          // 38
        {"如果 [性别]='男' 那么 1 否则 2 如果完", "性别=NULL", -1, "2"},
        {"LEN(ISNULL([性别],''))", "性别=NULL", -1, "0"},                                                         // 39
        {"如果 [部门编号]='01 ' 那么 1 否则 0 如果完", "部门编号=01", -1, "1"},                                      // 40
        {"如果 'abc'='ABC' 那么 1 否则 0 如果完", "", -1, "1"},
        {"如果 [部门编号] LIKE '01%' 那么 1 否则 0 如果完", "部门编号=0102", -1, "1"},                                // 41
        {"如果 [部门编号] LIKE '01%' 那么 1 否则 0 如果完", "部门编号=101", -1, "0"},
        {"如果 [上班天数] BETWEEN 20 并且 22 那么 1 否则 0 如果完", "上班天数=22", -1, "1"},                          // 42
        {"如果 [上班天数] BETWEEN 20 并且 22 那么 1 否则 0 如果完", "上班天数=22.5", -1, "0"},
        {"如果 [部门编号] IN ('01','02') 那么 1 否则 0 如果完", "部门编号=02", -1, "1"},                              // 43
        {"如果 [部门编号] IN ('01','02') 那么 1 否则 0 如果完", "部门编号=NULL", -1, "0"},
        {"[部门编号]+1", "部门编号=0101", -1, "102"},                                                              // 44
        {"[部门编号]+1", "部门编号=A1", -1, "错误：不能把“A1”转换为数值"},
        {"[帐套年份]*100+[帐套月份]", "", -1, "200712"},                                                           // 45
        {"DAY([帐套结束日期])", "", -1, "31"},
        {"LEN('张三 ')", "", -1, "2"},                                                                            // 47
        {"CHARINDEX('b','abc')", "", -1, "2"},
        {"SUBSTRING('20071231',5,2)+0", "", -1, "12"},
        {"DAY(DATEADD(month,1,'2007-01-31'))", "", -1, "28"},                                                    // 48
        {"LEFT([帐套开始日期],4)+0", "", -1, "2007"},                                                               // 49
        {"10000000000000000", "", 2, "错误：结果超出该工资项目的数值范围"},                                            // 50
        {"如果 [A]>0 那么 [性别] 否则 0 如果完", "A=1;性别=男", 2, "错误：不能把“男”转换为数值"},                        // 51
    };
    runTable(cases, std::size(cases));
}

// [本月总天数] of the account code, "K" ignored.
TEST(FormulaEval, MonthDaysOfTheAccount)
{
    // An account code and the day count of its month. The rows include February of a leap year
    // (2008, 29 days) and of a common year (2009, 28 days), so a fixed month table would not pass.
    struct Row {
        const char *code;
        int days;
    };
    for (const Row r : {Row{"200802", 29}, Row{"200712K", 31}, Row{"200712", 31}, Row{"200902", 28}}) {
        FormulaNames names;
        // The code is the one field set here; the rest of the names keep their defaults, so the
        // day count has to come from the code.
        names.accountCode = QString::fromLatin1(r.code);
        Sheet sheet;
        // Replaces the context the sheet was built with, whose period is December 2007; otherwise
        // the February rows would see 31 days. The current time may stay invalid because this
        // formula does not read it.
        sheet.ctx = EvalContext::fromNames(names, QDateTime());
        EXPECT_EQ(sheet.result("[本月总天数]"), QString::number(r.days)) << r.code;
    }
}

// Finishing takes a formula's raw value to what the pay item stores: NULL and blank text become 0,
// other text must convert to a number, the number is rounded half away from zero to the item's
// digits, and the optional 扣零 unit is cut off. A value outside the column's range is an error
// instead of being clipped.
TEST(FormulaEval, FinishingAnItem)
{
    struct Row {
        const char *value;  // "NULL", a number or 'text'
        int digit;
        // The 扣零 unit, 10 or 100 in these rows; 0 leaves the rounded value alone.
        int roundOff;
        const char *result;
    };
    // The range is tested on the rounded value. At digit 2 the limit is 10^16: 9999999999999999.99
    // fits, but 9999999999999999.995 rounds up to exactly 10^16 and fails. At digit 0 the limit is
    // 10^18, so 9223372036854775807 fails although it fits a 64-bit integer. 扣零 cuts toward zero
    // for both signs: 3057.80 becomes 3050.00 and -35 becomes -30.00.
    const Row rows[] = {
        {"NULL", 2, 0, "0.00"},
        {"'12.345'", 2, 0, "12.35"},
        {"' '", 2, 0, "0.00"},
        {"'男'", 2, 0, "错误：不能把“男”转换为数值"},
        {"2.345", 2, 0, "2.35"},
        {"-2.345", 2, 0, "-2.35"},
        {"7", 2, 0, "7.00"},
        {"78.75", 0, 0, "79"},
        {"0.00000000000000000001", 2, 0, "0.00"},
        // 扣零 toward zero after rounding
        {"3057.80", 2, 10, "3050.00"},
        {"-35", 2, 10, "-30.00"},
        {"2216.75", 2, 10, "2210.00"},
        {"2299.995", 2, 100, "2300.00"},   // rounds to 2300.00 first
        {"99.99", 2, 100, "0.00"},
        {"1234.5", 0, 10, "1230"},
        // the column's range: |v| < 10^(18 - digit)
        {"9999999999999999.99", 2, 0, "9999999999999999.99"},
        {"9999999999999999.995", 2, 0, "错误：结果超出该工资项目的数值范围"},
        {"10000000000000000", 2, 0, "错误：结果超出该工资项目的数值范围"},
        {"-10000000000000000", 2, 0, "错误：结果超出该工资项目的数值范围"},
        {"999999999999999999.9", 0, 0, "错误：结果超出该工资项目的数值范围"},
        {"9223372036854775807", 0, 0, "错误：结果超出该工资项目的数值范围"},
        {"99999999999999.9999", 4, 0, "99999999999999.9999"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.value) + " digit " + std::to_string(r.digit));
        const QString text = QString::fromUtf8(r.value);
        // Builds the raw value from the row: a default Value is NULL, quotes mark a text and are
        // stripped, so "' '" is a single blank, and the rest is parsed as a number. The parse
        // result is dereferenced without a check, so a new unquoted row has to be a valid number.
        const Value v = text == u"NULL"         ? Value()
            : text.startsWith(u'\'')            ? Value::text(text.mid(1, text.size() - 2))
                                                : *Value::tryParseNumber(text);
        // The call is passed as a lambda so that shown runs it and can turn a failure into its 错误：
        // text; calling finishPayValue directly as the argument would fail before shown was
        // entered.
        EXPECT_EQ(shown([&] { return finishPayValue(v, r.digit, r.roundOff); }), QString::fromUtf8(r.result));
    }
    // finishPayItem is checked through toString() here, at digit 2 and without a 扣零 unit: the
    // third decimal, 4, is dropped by rounding.
    EXPECT_EQ(finishPayItem(*Value::tryParseNumber(u"1780.294"), 2).toString(), "1780.29");
    // The unit comes from the option's text. Empty text and 1元 have no unit, which the function
    // reports as an empty optional and not as 0.
    EXPECT_EQ(roundOffUnit("10元"), 10);
    EXPECT_EQ(roundOffUnit("100元"), 100);
    EXPECT_FALSE(roundOffUnit("").has_value());
    EXPECT_FALSE(roundOffUnit("1元").has_value());
}

// Tax is (income - 1600) * rate - deduction, rounded and cut like another item. For 2257.50 the
// taxable part is 657.50, in the 10% bracket: 65.75 - 25 = 40.75.
TEST(FormulaEval, TaxItem)
{
    struct Row {
        const char *income;
        int digit;
        int roundOff;
        const char *tax;
    };
    // The rows sit on and beside the bounds. 1600.01 gives 0.0005 and rounds to 0.00; 1610.10
    // gives 0.505 and rounds up to 0.51. At 2099.99 the tax is 24.9995, so it shows the same 25.00
    // as 2100.00, where the next bracket begins. For 30000.00 the taxable 28400 gives 7100 - 1375
    // = 5725, and a unit of 100 cuts that to 5700.
    const Row rows[] = {
        {"1000.00", 2, 0, "0.00"},
        {"1600.00", 2, 0, "0.00"},
        {"1600.01", 2, 0, "0.00"},
        {"1610.00", 2, 0, "0.50"},
        {"1610.10", 2, 0, "0.51"},
        {"2099.99", 2, 0, "25.00"},
        {"2100.00", 2, 0, "25.00"},
        {"3500.00", 2, 0, "165.00"},
        {"3599.99", 2, 0, "175.00"},
        {"3600.00", 2, 0, "175.00"},
        {"2257.50", 2, 0, "40.75"},
        {"6600.00", 2, 0, "625.00"},
        {"30000.00", 2, 0, "5725.00"},
        {"30000.00", 0, 100, "5700"},     // the tax item's own digit and 扣零
        {"1610.10", 0, 0, "1"},
    };
    const IncomeTaxRule rule = workedTaxRule();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.income);
        EXPECT_EQ(shown([&] { return finishTaxValue(*Value::tryParseNumber(QString::fromUtf8(r.income)), rule, r.digit, r.roundOff); }),
                  QString::fromUtf8(r.tax));
    }
    // the last bracket closed at 50000 still holds 28400; without it nothing does
    QList<TaxBracket> closed = workedTaxRule(false).brackets();
    // Same lower bound, rate and deduction as the open bracket, so the expected tax is again
    // 5725.00; what differs is that the upper bound must now be compared.
    closed << bracket(5, "20000", "50000", "25", "1375");
    EXPECT_EQ(shown([&] { return finishTaxValue(*Value::tryParseNumber(u"30000.00"), IncomeTaxRule(1600, closed), 2); }),
              "5725.00");
    // An income above the last bound must raise an error. Returning 0 or the rate of the last
    // bracket would pay a wrong amount unnoticed. The message names the taxable amount, 28400.00,
    // not the income.
    EXPECT_EQ(shown([&] { return finishTaxValue(*Value::tryParseNumber(u"30000.00"), workedTaxRule(false), 2); }),
              "错误：应纳税所得额28400.00超出个人所得税税率表的范围");
    // a NULL income is 0: below the threshold
    EXPECT_EQ(shown([&] { return finishTaxValue(Value(), rule, 2); }), "0.00");
}

// The worker pay account's items in dependency order for P1: each finished
// value lands in its slot before the items that read it.
TEST(FormulaEval, WorkedPaySheet)
{
    // One sheet serves all items here, unlike in the tables above: later formulas read the slots
    // that earlier items have filled.
    Sheet sheet;
    sheet.set("基本工资=1500;岗位工资=500;加班小时=10.5;上班天数=22;迟到次数=0;夜补金额=NULL");
    struct Item {
        const char *name;
        const char *formula;  // nullptr: the tax item
        int digit;
        int roundOff;
        const char *value;
    };
    // The order matters, since a formula reads whatever its slots hold at that moment. 1500 + 500
    // + 157.50 + 100 + 0 is 2257.50, the NULL 夜补金额 counting as 0; the tax on it is 40.75; the net
    // 2216.75 is cut to 2210.00 by the unit of 10; and 零头 recovers the 6.75 that was cut. Moving
    // 零头 before 实发工资 would lose that difference.
    const Item items[] = {
        {"加班费", "[加班小时]*15", 2, 0, "157.50"},
        {"全勤奖", "如果 [上班天数]>=22 并且 [迟到次数]=0 那么 100 否则 0 如果完", 0, 0, "100"},
        {"应发工资", "[基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]", 2, 0, "2257.50"},
        {"个税", nullptr, 2, 0, "40.75"},
        {"实发工资", "[应发工资]-[个税]", 2, 10, "2210.00"},
        {"零头", "[应发工资]-[个税]-[实发工资]", 2, 0, "6.75"},
    };
    const IncomeTaxRule rule = workedTaxRule();
    for (const Item &item : items) {
        SCOPED_TRACE(item.name);
        const int slot = sheet.slotOf(QString::fromUtf8(item.name));
        // The tax item has no formula of its own: its income is taken straight from the finished
        // 应发工资 slot, so that item must already have been stored.
        const Value v = item.formula
            ? finishPayValue(sheet.run(QString::fromUtf8(item.formula)), item.digit, item.roundOff)
            : finishTaxValue(sheet.values[size_t(sheet.slotOf("应发工资"))], rule, item.digit, item.roundOff);
        // Stores the finished value, not the raw one. Were the raw net 2216.75 kept for 实发工资, 零头
        // would come out as 0.00.
        sheet.values[size_t(slot)] = v;
        EXPECT_EQ(v.toText(), QString::fromUtf8(item.value));
    }
    // dependants read the finished value: A (digit 0) = 10/3.0, B = [A]*3
    sheet.values[size_t(sheet.slotOf("A"))] = finishPayValue(sheet.run("10/3.0"), 0);
    EXPECT_EQ(sheet.values[size_t(sheet.slotOf("A"))].toText(), "3");
    // 3 * 3 is 9.00; reading the unrounded 10/3.0 would have given 10.00.
    EXPECT_EQ(sheet.result("[A]*3", 2), "9.00");
}

// A compiled formula is evaluated for many persons; its literals are parsed
// once and nothing of one person leaks into the next.
TEST(FormulaEval, CompiledOnceForManyPersons)
{
    // This sheet compiles the formula and lends its context to the evaluations; the values come
    // from a separate sheet per person.
    Sheet sheet;
    const NodePtr root = sheet.compile("如果 [上班天数] >= 22 那么 100.5 否则 [A] / 2 如果完 + LEN([性别])");
    const CompiledFormula formula(*root);
    struct Person {
        const char *inputs;
        const char *result;
    };
    // The three rows take different paths through the same compiled formula. 100.5 + 1 is 101.5,
    // with twenty decimals because the other branch is a division and the block shares its type.
    // 5/2 + 2 is 4.5. In the last row LEN of NULL is NULL and makes the whole sum NULL, though the
    // person before had a text there.
    const Person persons[] = {
        {"上班天数=22;性别=男", "101.50000000000000000000"},
        {"上班天数=0;A=5;性别=女士", "4.50000000000000000000"},
        {"上班天数=0;A=5;性别=NULL", "NULL"},
    };
    for (const Person &p : persons) {
        // The compiled formula finds values by slot, not by name, so this sheet must number its
        // columns like the one that compiled it.
        Sheet person;
        person.set(QString::fromUtf8(p.inputs));
        EXPECT_EQ(shown([&] { return formula.evaluate(sheet.ctx, person.values); }), QString::fromUtf8(p.result))
            << p.inputs;
    }
}

// A tree whose references carry no type (not through the checker) takes
// the slot types given to the compiler: the NULL numeric slot reads 0, the
// NULL text slot stays NULL.
TEST(FormulaEval, SlotTypesForUntypedReferences)
{
    // Parsing alone leaves the references unresolved, so the test binds them to slots by hand
    // below.
    ParsedFormula parsed = parseFormula("如果 [t] IS NULL 那么 [n] + 1 否则 0 如果完");
    // Fatal on purpose: the lines below dereference the root, so a failed parse has to end the
    // test here.
    ASSERT_TRUE(parsed.root);
    // References into the parsed tree, so parsed must outlive them. The condition is the IS NULL
    // test with [t] as its first argument; the value is the addition with [n] as its first
    // argument.
    Node &when = *parsed.root->whens[0].condition;
    Node &plus = *parsed.root->whens[0].value;
    // The slot numbers index both vectors below: slot 0 is the text, slot 1 the integer.
    when.args[0]->refKind = RefKind::Slot;
    when.args[0]->slot = 0;
    plus.args[0]->refKind = RefKind::Slot;
    plus.args[0]->slot = 1;
    // Passed by pointer because the types are optional: the second evaluation below leaves them
    // out.
    const std::vector<ValueType> types = {ValueType::Text, ValueType::Int};
    // Two default Values, that is, both slots NULL.
    const std::vector<Value> nulls(2);
    // The result 1 needs both rules at once. Slot 0 must stay NULL for the branch to be taken, or
    // the ELSE would give 0; slot 1 must read as 0, so that the sum is 0 + 1 and not NULL.
    EXPECT_EQ(CompiledFormula(*parsed.root, &types).evaluate(EvalContext(), nulls).toText(), "1");
    // without the types the NULL stays NULL
    EXPECT_TRUE(CompiledFormula(*parsed.root).evaluate(EvalContext(), nulls).isNull());
}

}  // namespace testfile_payroll_formulaeval_test
