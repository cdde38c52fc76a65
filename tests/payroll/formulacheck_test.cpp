// Resolving and typing pay formulas against the worked pay account: the
// formulas accepted, the ones refused with their full messages, and the
// warnings of 检验公式.

#include "payroll/formulacheck.h"
#include "payroll/formulaeval.h"
#include "payroll/formulavalue.h"
#include "tests/payroll/support/formulafixture.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulacheck_test {

using namespace Payroll;
using namespace FormulaFixture;

namespace {

QString outcome(const QString &text, const FormulaNames &names)
{
    const CheckedFormula c = checkFormula(text, names);
    if (c.error)
        return QStringLiteral("error: ") + c.error->text();
    return QStringLiteral("ok");
}

const char *typeName(ValueType t)
{
    switch (t) {
    case ValueType::Unknown: return "Unknown";
    case ValueType::Null: return "Null";
    case ValueType::Int: return "Int";
    case ValueType::Decimal: return "Decimal";
    case ValueType::Text: return "Text";
    case ValueType::DateTime: return "DateTime";
    case ValueType::Bool: return "Bool";
    }
    return "?";
}

}  // namespace

TEST(FormulaCheck, AcceptedFormulasAndTheirTypes)
{
    struct Case {
        const char *text;
        ValueType type;
        int scale;
    };
    const Case cases[] = {
        {"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]", ValueType::Decimal, 2},
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", ValueType::Int, 0},
        {"如果 [A]>0 那么 1 否则 0 如果完 + 如果 [B]>0 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"如果 [上班天数]>=22 那么 如果 [迟到次数]=0 那么 100 否则 50 如果完 否则 0 如果完", ValueType::Int, 0},
        {"WHEN [A]>0 THEN 1 ELSE 0 END", ValueType::Int, 0},
        {"CASE WHEN [A]>0 THEN 1 ELSE 0.5 END", ValueType::Decimal, 1},
        {"如果 [A]>0 THEN 1.25 否则 0 END", ValueType::Decimal, 2},
        {"CASE [性别] WHEN '男' THEN 50 WHEN '女' THEN 80 ELSE 0 END", ValueType::Int, 0},
        // keyword texts inside names and quotes are names and texts
        {"[不是夜班津贴]*2", ValueType::Decimal, 0},
        {"[WEEKEND加班]*1.5", ValueType::Decimal, 1},
        {"如果 [备注]='如果完' 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"如果 不是 ([A]>0 或者 [B]>0) 并且 [C]=1 那么 5 否则 0 如果完", ValueType::Int, 0},
        {"[A]/[B]", ValueType::Decimal, 20},
        {"[本月总天数]/2", ValueType::Int, 0},
        {"[基本工资]/[本月总天数]*[上班天数]", ValueType::Decimal, 20},
        {"DATEDIFF(month,[入职日期],[帐套结束日期])/12*50", ValueType::Int, 0},
        {"ROUND(2.345,2)", ValueType::Decimal, 2},
        {"ROUND(-2.345,1)", ValueType::Decimal, 1},
        {"ROUND(1234.5,-2)", ValueType::Decimal, 0},
        {"CEILING([加班小时])", ValueType::Decimal, 0},
        {"FLOOR(-10)", ValueType::Int, 0},
        {"[岗位工资]/NULLIF([上班天数],0)", ValueType::Decimal, 20},
        {"[基本工资]+[夜补金额]", ValueType::Decimal, 2},
        {"如果 [性别] IS NULL 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"LEN(ISNULL([性别],''))", ValueType::Int, 0},
        {"如果 [部门编号] LIKE '01%' 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"如果 [上班天数] BETWEEN 20 并且 22 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"如果 [部门编号] IN ('01','02') 那么 1 否则 0 如果完", ValueType::Int, 0},
        // a text the same for everybody meets a number: converted when the
        // pay sheet is computed; a text column compared with texts or joined
        {"SUBSTRING('20071231',5,2)+0", ValueType::Decimal, 0},
        {"' 12 '*2", ValueType::Decimal, 0},
        {"[性别]+'先生'", ValueType::Text, 0},
        {"如果 [扣冷水费]='是' 那么 10 否则 0 如果完 + 如果 [扣电费]='是' 那么 20 否则 0 如果完", ValueType::Int, 0},
        // a text of a date's digits may be cast; a text column may not (below)
        {"CAST(LEFT([入职日期],4) AS int)+1", ValueType::Int, 0},
        // period variables, dates given as texts, functions on dates
        {"[帐套年份]*100+[帐套月份]", ValueType::Int, 0},
        {"DAY([帐套结束日期])", ValueType::Int, 0},
        {"DAY(DATEADD(month,1,'2007-01-31'))", ValueType::Int, 0},
        {"LEFT([帐套开始日期],4)+0", ValueType::Decimal, 0},
        {"DATEDIFF(day,[帐套开始日期],[帐套结束日期]+1)", ValueType::Int, 0},
        {"如果 [入职日期] < '2007-01-01' 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"如果 [入职日期] BETWEEN [帐套开始日期] AND [帐套结束日期] 那么 1 否则 0 如果完", ValueType::Int, 0},
        {"YEAR([帐套开始日期]-30)", ValueType::Int, 0},
        {"LEN('张三 ')+CHARINDEX('b','abc')", ValueType::Int, 0},
        {"dbo.GetTotDays('200712K')", ValueType::Int, 0},
        {"CAST([A] AS decimal(18,3))", ValueType::Decimal, 3},
        {"CONVERT(varchar(8),[入职日期],112)+'x'", ValueType::Text, 0},
        {"COALESCE(NULL,[A],1)", ValueType::Decimal, 0},
        {"ISNULL(NULL,1)", ValueType::Int, 0},
        {"[按所得税设置自动计算]*0+[个税]", ValueType::Decimal, 2},
        // names are trimmed, without case, full-width ASCII folded
        {"[ 岗位工资 ]+[ａ]+[weekend加班]+［Ｂ］", ValueType::Decimal, 2},
        // codes, bracketed or not, and the catalogue's column codes
        {"[GWGZ]*2+gwgz+[rwork_days]+LATE_CS", ValueType::Decimal, 2},
        {"NULL", ValueType::Null, 0},
    };
    const FormulaNames names = workedAccount();
    for (const Case &c : cases) {
        // a text is not a pay item's value: its type as an expression
        const CheckedFormula r = checkFormula(QString::fromUtf8(c.text), names,
                                              c.type == ValueType::Text ? TextNumbers::LeftToRun : TextNumbers::Refused);
        ASSERT_TRUE(r.ok()) << c.text << ": " << qPrintable(r.error->text());
        ASSERT_TRUE(r.root) << c.text;
        EXPECT_STREQ(typeName(r.type), typeName(c.type)) << c.text;
        EXPECT_EQ(r.root->valueType, r.type) << c.text;
        EXPECT_EQ(r.root->valueScale, c.scale) << c.text;
    }
}

TEST(FormulaCheck, RefusedFormulasWithTheirMessages)
{
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        // syntax comes first: the parse stops at its first error
        {"如果 [A]>0 100 如果完", "缺少“那么”（第10个字符）"},
        {"如果 [A]>0 那么 1", "“如果”没有对应的“如果完”（第1个字符）"},
        {"0,0) --", "多余的“,”（第2个字符）"},
        {"[岗位工资]--1", "公式中不能出现“--”（第7个字符）"},
        {"SELECT 1", "不支持的语法：SELECT（第1个字符）"},
        {"IIF([A]>0,1,0)", "不支持的函数：IIF（第1个字符）"},
        // names
        {"[奖金]*2", "不认识的项目[奖金]（第1个字符）"},
        {"基本工资*2", "不认识的文字“基本工资”，项目名称要放在方括号内，如[基本工资]（第1个字符）"},
        {"[A]+GWGZX*2", "不认识的文字“GWGZX”，项目名称要放在方括号内，如[GWGZX]（第5个字符）"},
        {"1+[ 管理津贴 ]", "[管理津贴]是其他工资帐套的工资项目，不能引用（第3个字符）"},
        {"如果 [A]>0 那么 [帐套年] 如果完", "不认识的项目[帐套年]（第13个字符）"},
        // conditions and values in their places
        {"[A]>0", "比较式不能当作数值使用（第1个字符）"},
        {"如果 [A] 那么 1 如果完", "条件必须是比较式（第4个字符）"},
        {"ROUND([A]>0,2)", "比较式不能当作数值使用（第7个字符）"},
        // dates
        {"[入职日期]-[帐套开始日期]", "日期相减请用 DATEDIFF（第1个字符）"},
        {"1+([帐套结束日期]-'2007-01-01')", "日期相减请用 DATEDIFF（第4个字符）"},
        {"[入职日期]+[帐套开始日期]", "日期不能相加（第1个字符）"},
        {"如果 [入职日期]>0 那么 1 否则 0 如果完", "日期不能与数值比较（第4个字符）"},
        {"如果 [A] BETWEEN 1 AND [帐套结束日期] 那么 1 否则 0 如果完", "日期不能与数值比较（第22个字符）"},
        {"CASE [入职日期] WHEN 1 THEN 2 ELSE 0 END", "日期不能与数值比较（第18个字符）"},
        {"如果 [A]>0 那么 [入职日期] 否则 0 如果完", "日期不能与数值比较（第23个字符）"},
        {"ISNULL([入职日期],0)", "日期不能与数值比较（第15个字符）"},
        {"[入职日期]", "公式的结果不能是日期（第1个字符）"},
        {"[帐套开始日期]+1", "公式的结果不能是日期（第1个字符）"},
        {"GETDATE()", "公式的结果不能是日期（第1个字符）"},
        // function arguments
        {"ABS([入职日期])", "函数ABS的第1个参数应为数值（第5个字符）"},
        {"ROUND([A],[帐套开始日期])", "函数ROUND的第2个参数应为数值（第11个字符）"},
        {"YEAR(2007)", "函数YEAR的第1个参数应为日期（第6个字符）"},
        {"DATEDIFF(day,[入职日期],[A])", "函数DATEDIFF的第3个参数应为日期（第21个字符）"},
        {"LEFT([性别],GETDATE())", "函数LEFT的第2个参数应为数值（第11个字符）"},
        {"dbo.GetTotDays([帐套开始日期])", "函数dbo.GetTotDays的第1个参数应为文本（第16个字符）"},
        {"DAY(DATEADD('month',1,[入职日期]))", "函数DATEADD的第1个参数应为日期部分（第13个字符）"},
        // the first in text order, a name before a misplaced comparison at one place
        {"[奖金] + ([A]>0)", "不认识的项目[奖金]（第1个字符）"},
        {"([A]>0) + [奖金]", "比较式不能当作数值使用（第2个字符）"},
        {"[入职日期]-[帐套开始日期] + [奖金]", "日期相减请用 DATEDIFF（第1个字符）"},
        {"如果 [奖金] 那么 1 如果完", "不认识的项目[奖金]（第4个字符）"},
        // a text column (yes/no: "是"/"否") where a number is wanted: the run
        // would refuse it for the persons whose text is not a number
        {"[扣冷水费]*10+[扣电费]*20", "[扣冷水费]是文本项目，不能当作数值计算（可以比较，如 [扣冷水费]='是'）（第1个字符）"},
        {"[扣冷水费]+[扣电费]", "[扣冷水费]是文本项目，不能当作数值计算（可以比较，如 [扣冷水费]='是'）（第1个字符）"},
        {"[部门编号]+1", "[部门编号]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第1个字符）"},
        {"-[扣电费]", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第2个字符）"},
        {"ROUND([扣电费],2)", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第7个字符）"},
        {"[扣电费]", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第1个字符）"},
        {"如果 [A]>0 那么 [性别] 否则 0 如果完", "[性别]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第13个字符）"},
        {"ISNULL([扣电费],0)", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第8个字符）"},
        {"LEFT([部门编号],2)*1", "[部门编号]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第6个字符）"},
        {"[性别]+'先生'", "[性别]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第1个字符）"},
        // a date made text keeps its layout: its first five characters are
        // no number for anybody
        {"LEFT([入职日期],5)*1", "[入职日期]转换成的文本（如“2005-”）不是数值，不能转换为数值（第1个字符）"},
        {"CAST(CONVERT(varchar(10),[入职日期],120) AS int)",
         "[入职日期]转换成的文本（如“2005-03-15”）不是数值，不能转换为数值（第6个字符）"},
        // a number's first character may be its sign alone, a cut of it may
        // end at its point, STR's blanks may stand before the sign
        {"CAST(LEFT(CAST([A] AS varchar(20)),1) AS int)", "[A]转换成的文本（如“-”）不是数值，不能转换为数值（第6个字符）"},
        {"RIGHT(CONVERT(varchar(5),[基本工资]),1)*1", "[基本工资]转换成的文本（如“.”）不是数值，不能转换为数值（第1个字符）"},
        {"SUBSTRING(STR([加班小时],6,1),1,3)*1", "[加班小时]转换成的文本（如“  -”）不是数值，不能转换为数值（第1个字符）"},
        {"LEFT(LTRIM(STR([迟到次数])),1)*1", "[迟到次数]转换成的文本（如“-”）不是数值，不能转换为数值（第1个字符）"},
        // named by the column whose text is cut, not the first one named
        {"CASE WHEN [A]>0 THEN RIGHT(CONVERT(varchar(5),[基本工资]),1) ELSE '1' END*1",
         "[基本工资]转换成的文本（如“.”）不是数值，不能转换为数值（第1个字符）"},
        // compared with a number or cast to one, the run reads the text as a
        // number just the same: refused as in arithmetic
        {"如果 [扣电费]>0 那么 1 否则 0 如果完", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第4个字符）"},
        {"如果 0<[扣电费] 那么 1 否则 0 如果完", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第6个字符）"},
        {"CAST([扣电费] AS INT)*20", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第6个字符）"},
        {"CONVERT(decimal(18,2),[扣冷水费])", "[扣冷水费]是文本项目，不能当作数值计算（可以比较，如 [扣冷水费]='是'）（第23个字符）"},
        {"CASE [扣电费] WHEN 1 THEN 20 ELSE 0 END", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第6个字符）"},
        {"如果 [扣电费] IN (0,1) 那么 1 否则 0 如果完", "[扣电费]是文本项目，不能当作数值计算（可以比较，如 [扣电费]='是'）（第4个字符）"},
        {"如果 [部门编号] BETWEEN 1 并且 5 那么 1 否则 0 如果完", "[部门编号]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第4个字符）"},
        {"CAST(LEFT([部门编号],2) AS INT)", "[部门编号]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第11个字符）"},
        {"ISNULL(NULLIF([性别],0),1)", "[性别]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）（第15个字符）"},
        {"如果 '是'=1 那么 1 否则 0 如果完", "不能把“是”转换为数值（第4个字符）"},
        {"'是'*2", "不能把“是”转换为数值（第1个字符）"},
    };
    const FormulaNames names = workedAccount();
    for (const Case &c : cases)
        EXPECT_EQ(outcome(QString::fromUtf8(c.text), names), QStringLiteral("error: ") + QString::fromUtf8(c.message))
            << c.text;
}

// A text that reads no column is the same for everybody, yet the run turns
// it into a number for every person: the check takes its value as the run
// would (the term's dates, the clock) and refuses it unless it reads as a
// number, rather than let every person's pay fail with "不能把“2007-12-01”
// 转换为数值" at the run.
TEST(FormulaCheck, ATextOfNoColumnMustReadAsANumber)
{
    const FormulaNames names = workedAccount();
    struct Case {
        const char *text;
        const char *message;  // "" when it passes
    };
    const Case cases[] = {
        {"CONVERT(varchar(20), [帐套开始日期], 121) * [A]", "不能把“2007-12-01”转换为数值（第1个字符）"},
        {"CONVERT(varchar, [帐套结束日期], 23) - 1", "不能把“2007-12-31”转换为数值（第1个字符）"},
        {"[A] + CAST([帐套结束日期] AS varchar(10))", "不能把“2007-12-31”转换为数值（第7个字符）"},
        {"如果 [A] > LEFT([帐套开始日期],7) 那么 1 否则 0 如果完", "不能把“2007-12”转换为数值（第10个字符）"},
        // the digits of the term's dates and texts of digits pass
        {"CONVERT(varchar(8), [帐套结束日期], 112) * 1", ""},
        {"LEFT([帐套开始日期],4)+0", ""},
        {"SUBSTRING('20071231',5,2)+[A]", ""},
        {"LEFT(CONVERT(varchar, GETDATE(), 108), 2) + 0", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outcome(QString::fromUtf8(c.text), names),
                  *c.message ? QStringLiteral("error: ") + QString::fromUtf8(c.message) : QStringLiteral("ok"))
            << c.text;

    // the clock's time of day is never a number, whenever the check runs
    const QString clock = outcome(QStringLiteral("CONVERT(varchar, GETDATE(), 108) - floor([A]) * [B]"), names);
    EXPECT_TRUE(clock.startsWith(QStringLiteral("error: 不能把“"))) << qPrintable(clock);
    EXPECT_TRUE(clock.endsWith(QStringLiteral("”转换为数值（第1个字符）"))) << qPrintable(clock);
}

TEST(FormulaCheck, NamesTheAccountCannotTell)
{
    FormulaNames names = workedAccount();
    names.entries.push_back(column(QStringLiteral("工号"), QStringLiteral("gh1"), QStringLiteral("PERSON"), ValueType::Text));
    names.entries.push_back(column(QStringLiteral("工号"), QStringLiteral("gh2"), QStringLiteral("USERDEF"), ValueType::Text));
    EXPECT_EQ(outcome(QStringLiteral("LEN([工号])"), names),
              QStringLiteral("error: 名称[工号]在项目目录中不唯一（第5个字符）"));
    // by its code each column is still one
    EXPECT_EQ(outcome(QStringLiteral("LEN([gh2])"), names), QStringLiteral("ok"));

    // a pay item wins over a column of its name, a name over a code
    FormulaNames clash = workedAccount();
    clash.entries.push_back(column(QStringLiteral("岗位工资"), QStringLiteral("gwgz_col"), QStringLiteral("USERDEF"), ValueType::Text));
    clash.entries.push_back(column(QStringLiteral("JBF"), QStringLiteral("jbf_col"), QStringLiteral("USERDEF"), ValueType::Text));
    CheckedFormula r = checkFormula(QStringLiteral("[岗位工资]+[JBF]"), clash, TextNumbers::LeftToRun);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.root->args[0]->slot, slotOf(clash, QStringLiteral("岗位工资")));
    EXPECT_EQ(r.root->args[1]->slot, int(clash.entries.size()) - 1);

    // another pay account's item of the same name is no concern of this one
    clash.otherPayItemNames << QStringLiteral("岗位工资") << QStringLiteral("性别");
    EXPECT_EQ(outcome(QStringLiteral("[岗位工资]+LEN([性别])"), clash), QStringLiteral("ok"));

    FormulaNames noTax = workedAccount();
    noTax.entries.erase(noTax.entries.begin() + slotOf(noTax, QStringLiteral("个税")));
    EXPECT_EQ(outcome(QStringLiteral("[岗位工资]-[按所得税设置自动计算]"), noTax),
              QStringLiteral("error: 本工资帐套没有所得税项目（第8个字符）"));
}

TEST(FormulaCheck, ReferencesKnowTheirSlots)
{
    const FormulaNames names = workedAccount();
    const CheckedFormula r = checkFormula(
        QStringLiteral("如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资] + [本月总天数] + [按所得税设置自动计算] + [岗位工资]"),
        names);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error->text());
    const std::vector<int> expected{slotOf(names, QStringLiteral("上班天数")), slotOf(names, QStringLiteral("岗位工资")),
                                    slotOf(names, QStringLiteral("个税"))};
    EXPECT_EQ(r.referencedSlots, expected);

    // (+ (+ (+ (+ CASE [岗位工资]) [本月总天数]) [tax]) [岗位工资])
    const Node *sum = r.root.get();
    const Node &tax = *sum->args[0]->args[1];
    EXPECT_EQ(tax.refKind, RefKind::Slot);
    EXPECT_EQ(tax.slot, names.taxItemSlot());
    const Node &days = *sum->args[0]->args[0]->args[1];
    EXPECT_EQ(days.refKind, RefKind::Period);
    EXPECT_EQ(days.slot, int(PeriodVar::MonthDays));
    EXPECT_EQ(days.valueType, ValueType::Int);
    const Node &block = *sum->args[0]->args[0]->args[0]->args[0];
    ASSERT_EQ(block.kind, NodeKind::Case);
    EXPECT_EQ(block.valueType, ValueType::Int);
    const Node &condition = *block.whens[0].condition;
    EXPECT_EQ(condition.valueType, ValueType::Bool);
    EXPECT_EQ(condition.args[0]->refKind, RefKind::Slot);
    EXPECT_EQ(condition.args[0]->valueType, ValueType::Decimal);
    EXPECT_EQ(condition.args[0]->valueScale, 1);

    const CheckedFormula dates = checkFormula(QStringLiteral("DATEDIFF(day,[帐套开始日期],[帐套结束日期])"), names);
    ASSERT_TRUE(dates.ok());
    EXPECT_EQ(dates.root->args[1]->slot, int(PeriodVar::TermFrom));
    EXPECT_EQ(dates.root->args[1]->valueType, ValueType::DateTime);
    EXPECT_EQ(dates.root->args[2]->slot, int(PeriodVar::TermTo));
    EXPECT_TRUE(dates.referencedSlots.empty());
}

TEST(FormulaCheck, WarningsOncePerCauseInTextOrder)
{
    struct Case {
        const char *text;
        QStringList warnings;
    };
    const QString intDivision = QStringLiteral("注意：整数除以整数时结果取整（如 1/2 = 0），需要小数时请写成 1.0/2。");
    const QString nightNull = QStringLiteral("注意：[夜补金额]为空时按0计算。");
    const Case cases[] = {
        {"1/2", {intDivision}},
        {"1.0/2", {}},
        {"[本月总天数]/2 + 7/[迟到次数]", {intDivision}},
        {"[A]/[B]", {}},
        {"[基本工资]+[夜补金额]", {nightNull}},
        {"[夜补金额]+ISNULL([夜补金额],0)", {nightNull}},
        {"如果 [迟到次数]=0 那么 100 如果完 + [岗位工资]",
         {QStringLiteral("注意：第1个字符处的条件块没有“否则”，条件都不成立时结果为0。")}},
        {"[A]+CASE WHEN [A]>0 THEN 1 END", {QStringLiteral("注意：第5个字符处的条件块没有“否则”，条件都不成立时结果为0。")}},
        {"如果 [A]>0 那么 1 否则 NULL 如果完", {}},
        // a text block without 否则 gives NULL, no 0 to warn of
        {"LEN(如果 [A]>0 那么 '是' 如果完)", {}},
        {"如果 [A] IS NULL 那么 1 否则 0 如果完",
         {QStringLiteral("注意：[A]是数值项目，为空时按0计算，IS NULL对它永远不成立。")}},
        {"如果 [夜补金额] IS NOT NULL 那么 1 否则 0 如果完",
         {QStringLiteral("注意：[夜补金额]是数值项目，为空时按0计算，IS NULL对它永远不成立。")}},
        {"如果 [性别] IS NULL 那么 1 否则 0 如果完", {}},
        {"如果 [A]>0 那么 [夜补金额]/2 如果完 + 1/2 + 如果 [B]>0 那么 1 如果完",
         {QStringLiteral("注意：第1个字符处的条件块没有“否则”，条件都不成立时结果为0。"), nightNull, intDivision,
          QStringLiteral("注意：第34个字符处的条件块没有“否则”，条件都不成立时结果为0。")}},
    };
    const FormulaNames names = workedAccount();
    for (const Case &c : cases) {
        const CheckedFormula r = checkFormula(QString::fromUtf8(c.text), names);
        ASSERT_TRUE(r.ok()) << c.text << ": " << qPrintable(r.error->text());
        EXPECT_EQ(r.warnings, c.warnings) << c.text << "\n" << qPrintable(r.warnings.join(QLatin1Char('\n')));
    }
}

TEST(FormulaWithCodes, ReferencesBecomeCodes)
{
    struct Case {
        const char *translated;
        const char *eformula;
    };
    const Case cases[] = {
        {"CASE WHEN [上班天数] >= 22 THEN 100 ELSE 0 END + [岗位工资]",
         "CASE WHEN [rwork_days] >= 22 THEN 100 ELSE 0 END + [GWGZ]"},
        // period variables and the tax token stay as written
        {"[按所得税设置自动计算]*0+[帐套年份]+[ 本月总天数 ]", "[按所得税设置自动计算]*0+[帐套年份]+[ 本月总天数 ]"},
        // codes are codes again, written with brackets
        {"GWGZ*2+[gwgz]+rwork_days", "[GWGZ]*2+[GWGZ]+[rwork_days]"},
        // texts, keywords in names, blanks and full-width characters copied
        {"'[岗位工资]'+[性别]", "'[岗位工资]'+[sex]"},
        {"［ 不是夜班津贴 ］＊２　+ [WEEKEND加班]", "[BSYBJT]＊２　+ [WEEKENDJB]"},
        {"CASE WHEN [备注]='END' THEN [基本工资] END", "CASE WHEN [beizhu]='END' THEN [salary] END"},
    };
    const FormulaNames names = workedAccount();
    for (const Case &c : cases)
        EXPECT_EQ(formulaWithCodes(QString::fromUtf8(c.translated), names), QString::fromUtf8(c.eformula)) << c.translated;
}

TEST(FormulaWithCodes, UnknownNamesStoreNothing)
{
    const FormulaNames names = workedAccount();
    struct Case {
        const char *translated;
        const char *message;
    };
    const Case cases[] = {
        {"[岗位工资]+[奖金]*2", "不认识的项目[奖金]（第8个字符）"},
        {"[管理津贴]", "[管理津贴]是其他工资帐套的工资项目，不能引用（第1个字符）"},
        {"[岗位工资] +", "缺少数值或项目（第9个字符）"},
    };
    for (const Case &c : cases) {
        try {
            formulaWithCodes(QString::fromUtf8(c.translated), names);
            ADD_FAILURE() << c.translated;
        } catch (const FormulaException &e) {
            EXPECT_EQ(e.error.text(), QString::fromUtf8(c.message));
        }
    }
}

// The run reads a number column that holds NULL as 0: an ISNULL or
// COALESCE fallback after it, or a branch under "IS NULL" of it, is never
// reached, and its text is no reason to refuse the formula. The check
// still refuses a fallback that a NULL can reach, and what it passes the
// run computes with every column NULL.
TEST(FormulaCheck, ANullTheRunNeverSeesIsNoReasonToRefuse)
{
    const FormulaNames names = workedAccount();
    struct Case {
        const char *text;
        const char *message;  // "" when it passes
    };
    const Case cases[] = {
        {"ISNULL([A],'x')*2", ""},
        {"COALESCE([夜补金额],[A],'x')+1", ""},
        {"ISNULL([A]+[B],'x')-1", ""},
        {"ISNULL(CAST([迟到次数] AS varchar(10)),'x')*1", ""},
        {"如果 [A] IS NULL 那么 'x' 否则 CAST([A] AS varchar(20)) 如果完 * 1", ""},
        {"CASE WHEN [夜补金额] IS NOT NULL THEN LTRIM(STR([夜补金额],10,2)) ELSE 'x' END * 1", ""},
        // a NULL can reach these fallbacks: NULLIF's, a text column's
        {"ISNULL(NULLIF([A],0),'x')*2", "不能把“x”转换为数值（第22个字符）"},
        {"如果 [A] IS NULL OR [A]>1 那么 'x' 否则 '1' 如果完 * 1", "[A]转换成的文本（如“x”）不是数值，不能转换为数值（第1个字符）"},
    };
    const EvalContext context = EvalContext::fromNames(names, QDateTime(QDate(2007, 12, 31), QTime(8, 5, 9)));
    const std::vector<Value> allNull(names.entries.size());
    for (const Case &c : cases) {
        EXPECT_EQ(outcome(QString::fromUtf8(c.text), names).toStdString(),
                  *c.message ? std::string("error: ") + c.message : std::string("ok"))
            << c.text;
        const CheckedFormula checked = checkFormula(QString::fromUtf8(c.text), names);
        if (checked.ok()) {
            const Value v = CompiledFormula(*checked.root).evaluate(context, allNull);
            EXPECT_TRUE(v.isNumber()) << c.text;
        }
    }
}

}  // namespace testfile_payroll_formulacheck_test
