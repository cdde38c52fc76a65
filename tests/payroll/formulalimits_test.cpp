// Formulas from a hostile or careless hand: nesting and length beyond the
// limits, decimals beyond what a value keeps, texts that grow without end;
// dates never read as numbers; text functions counting characters.

#include "payroll/formulacheck.h"
#include "payroll/formulaparser.h"
#include "tests/payroll/support/evalsheet.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulalimits_test {

using namespace Payroll;
using namespace Qt::StringLiterals;
using EvalTest::Sheet;

namespace {

QString outcome(const QString &text)
{
    const CheckedFormula c = checkFormula(text, FormulaFixture::workedAccount());
    return c.error ? c.error->text() : QStringLiteral("ok");
}

}  // namespace

TEST(FormulaLimits, DeepAndLongFormulasAreRefusedWithAMessage)
{
    const QString tooDeep = QStringLiteral("公式嵌套太深，不能超过256层");
    // 7,000 levels: longer than any formula may be, refused before parsing
    EXPECT_EQ(outcome(QString(u"("_s).repeated(7000) + u"1"_s + QString(u")"_s).repeated(7000)),
              QStringLiteral("公式太长，不能超过8000个字符（第8001个字符）"));
    // a sum of 40,000 terms likewise
    EXPECT_EQ(outcome(u"[岗位工资]"_s + QString(u"+[岗位工资]"_s).repeated(39999)),
              QStringLiteral("公式太长，不能超过8000个字符（第8001个字符）"));
    // within the length, each kind of nesting counts
    struct Case {
        QString text;
        int pos;  // where the 257th level starts
    };
    const Case deep[] = {
        {QString(u"("_s).repeated(300) + u"1"_s + QString(u")"_s).repeated(300), 257},
        {QString(u"- "_s).repeated(299) + u"1"_s, 2 * 255 + 1},
        // after the first, each "+(-" is three levels: a sign, a parenthesis, a sign
        {u"1"_s + QString(u"+(-"_s).repeated(300) + u"1"_s + QString(u")"_s).repeated(300), 259},
        {QString(u"ABS("_s).repeated(300) + u"1"_s + QString(u")"_s).repeated(300), 4 * 256 + 1},
        {QString(u"如果 1=1 那么 "_s).repeated(300) + u"1"_s + QString(u" 如果完"_s).repeated(300), 2554},
        {u"如果 "_s + QString(u"不是 "_s).repeated(300) + u"1=1 那么 1 否则 0 如果完"_s, 4 + 3 * 254},
    };
    for (const Case &c : deep)
        EXPECT_EQ(outcome(c.text).toStdString(), (tooDeep + u"（第%1个字符）"_s.arg(c.pos)).toStdString())
            << c.text.left(40).toStdString();
    // the limits themselves still pass
    EXPECT_EQ(outcome(QString(u"("_s).repeated(255) + u"1"_s + QString(u")"_s).repeated(255)), u"ok"_s);
    // a run of operators deepens the tree as nesting does: 500 levels in all
    EXPECT_EQ(outcome(u"1"_s + QString(u"+1"_s).repeated(600)), u"公式太复杂，运算不能超过500层（第1000个字符）"_s);
    const QString longest = u"1"_s + QString(u"+1"_s).repeated(kMaxFormulaHeight - 1);
    EXPECT_EQ(Sheet().result(longest), QString::number(kMaxFormulaHeight));
}

// More decimals than a value keeps once made the evaluator read past its
// table of powers of ten; such a literal is refused where it is written.
TEST(FormulaLimits, DecimalLiteralsKeepAtMostTwentyDecimals)
{
    EXPECT_EQ(outcome(u"[岗位工资]*0.12345678901234567890"_s), u"ok"_s);
    EXPECT_EQ(outcome(u"[岗位工资]*0.123456789012345678901"_s), u"小数位数不能超过20位（第8个字符）"_s);
    EXPECT_EQ(outcome(u"1.0000000000000000000000000000000000000000000001+0"_s), u"小数位数不能超过20位（第1个字符）"_s);
    EXPECT_EQ(Sheet().result(u"0.12345678901234567890*10"_s), u"1.23456789012345678900"_s);
}

TEST(FormulaLimits, TextsAreCappedAtEightThousandCharacters)
{
    const Sheet sheet;
    const QString full = u"REPLACE(STR(1, 8000), ' ', 'x')"_s;
    EXPECT_EQ(sheet.result(u"LEN("_s + full + u")"_s), u"8000"_s);
    EXPECT_EQ(sheet.result(u"LEN("_s + full + u" + 'y')"_s), u"错误：文本超过8000个字符"_s);
    EXPECT_EQ(sheet.result(u"LEN(REPLACE(STR(1, 100), ' ', STR(1, 100)))"_s), u"错误：文本超过8000个字符"_s);
    EXPECT_EQ(sheet.result(u"LEN(REPLACE(REPLACE(STR(1, 100), ' ', STR(1, 80)), ' ', STR(1, 80)))"_s),
              u"错误：文本超过8000个字符"_s);
}

// A date where a number stands is refused: the original turned it into a
// day count silently.
TEST(FormulaLimits, DatesAreNeverNumbers)
{
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"100-[入职日期]", "日期不能当作数值使用（第5个字符）"},
        {"CAST([入职日期] AS int)", "日期不能当作数值使用（第6个字符）"},
        {"CONVERT(decimal(18,2), [帐套开始日期])", "日期不能当作数值使用（第24个字符）"},
        {"NULLIF(1,[入职日期])", "日期不能与数值比较（第10个字符）"},
        {"[岗位工资]*[入职日期]", "日期不能当作数值使用（第8个字符）"},
        {"[帐套开始日期]/2", "日期不能当作数值使用（第1个字符）"},
        {"-[入职日期]", "日期不能当作数值使用（第2个字符）"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outcome(QString::fromUtf8(c.text)), QString::fromUtf8(c.error)) << c.text;
    // what stays allowed: date arithmetic in days, dates as text, day counts by DATEDIFF
    EXPECT_EQ(outcome(u"DATEDIFF(day,[入职日期],[帐套结束日期])"_s), u"ok"_s);
    EXPECT_EQ(outcome(u"LEN(CAST([入职日期]-1 AS varchar))"_s), u"ok"_s);
}

TEST(FormulaLimits, DateTextsAndCharacterCounts)
{
    Sheet sheet;
    sheet.set(u"性别=𠀀𠀁男"_s);
    const struct {
        const char *formula;
        const char *result;
    } cases[] = {
        // a style gives the date alone, whatever the time
        {"CONVERT(varchar, [帐套结束日期], 120)", "2007-12-31"},
        {"CONVERT(varchar, GETDATE(), 120)", "2008-01-05"},
        {"CONVERT(varchar, GETDATE(), 121)", "2008-01-05"},
        {"CONVERT(varchar, GETDATE())", "2008-01-05"},
        {"CAST(GETDATE() AS varchar)", "2008-01-05 09:30:15"},
        // characters beyond the basic plane count once
        {"LEN([性别])", "3"},
        {"LEFT([性别], 2)", "𠀀𠀁"},
        {"RIGHT([性别], 1)", "男"},
        {"SUBSTRING([性别], 2, 1)", "𠀁"},
        {"STUFF([性别], 2, 1, '-')", "𠀀-男"},
        {"CHARINDEX('男', [性别])", "3"},
        {"CAST([性别] AS varchar(1))", "𠀀"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sheet.result(QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
}

}  // namespace testfile_payroll_formulalimits_test
