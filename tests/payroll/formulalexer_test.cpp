// The tokens of pay formulas: keywords, names, texts, numbers, full-width
// characters and the characters a formula may not hold.

#include "payroll/formulalexer.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulalexer_test {

using namespace Payroll;

namespace {

// "value@pos" per token; names in brackets, texts in quotes, numbers with
// their scale ("2.50/2", "7/int")
QString dumpTokens(const QString &text, FormulaError *error = nullptr)
{
    QStringList out;
    for (const Token &t : FormulaLexer::tokenize(text, error)) {
        QString v;
        switch (t.kind) {
        case TokenKind::End: continue;
        case TokenKind::Reference: v = QLatin1Char('[') + t.value + QLatin1Char(']'); break;
        case TokenKind::String: v = (t.nPrefix ? QStringLiteral("N'") : QStringLiteral("'")) + t.value + QLatin1Char('\''); break;
        case TokenKind::Number:
            v = t.value + QLatin1Char('/') + (t.scale < 0 ? QStringLiteral("int") : QString::number(t.scale));
            break;
        default: v = t.value;
        }
        out << v + QLatin1Char('@') + QString::number(t.pos);
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(FormulaLexer, TokensAndPositions)
{
    struct Case {
        const char *text;
        const char *tokens;
    };
    const Case cases[] = {
        // keywords need no blanks; longest first
        {"如果[A]>0那么1否则0如果完", "WHEN@1 [A]@3 >@6 0/int@7 THEN@8 1/int@10 ELSE@11 0/int@13 END@14"},
        {"如果完如果", "END@1 WHEN@4"},
        {"并且 或者 不是", "AND@1 OR@4 NOT@7"},
        // keywords inside names and texts are left alone; names are trimmed
        {"[ 不是夜班 ]*2", "[不是夜班]@1 *@9 2/int@10"},
        {"[WEEKEND加班]", "[WEEKEND加班]@1"},
        {"'如果'+'或者'", "'如果'@1 +@5 '或者'@6"},
        {"'it''s'", "'it's'@1"},
        {"N'男' n'女'", "N'男'@1 N'女'@6"},
        {"''", "''@1"},
        // numbers keep the decimals as written
        {"12 1. 2.50 .5 007", "12/int@1 1./0@4 2.50/2@7 .5/1@12 007/int@15"},
        {"1e 1abc", "1/int@1 E@2 1/int@4 ABC@5"},
        // words without case
        {"Case when Then eLse end _x1", "CASE@1 WHEN@6 THEN@11 ELSE@16 END@21 _X1@25"},
        {"dbo.GetTotDays('200712K')", "DBO@1 .@4 GETTOTDAYS@5 (@15 '200712K'@16 )@25"},
        {"<> != <= >= < > = % / * - + ,", "<>@1 !=@4 <=@7 >=@10 <@13 >@15 =@17 %@19 /@21 *@23 -@25 +@27 ,@29"},
        // full-width ASCII folds outside names and texts, which keep it
        {"（１＋２．５）＞＝３", "(@1 1/int@2 +@3 2.5/1@4 )@7 >=@8 3/int@10"},
        {"［Ａ］＊'ａ'", "[Ａ]@1 *@4 'ａ'@5"},
        {"ＣＡＳＥ　ｗｈｅｎ", "CASE@1 WHEN@6"},
        // U+3000, tab and line breaks are blanks
        {"1\t+\r\n　[A]", "1/int@1 +@3 [A]@7"},
        // positions count characters, not UTF-16 units
        {"'𠀀'+[A]", "'𠀀'@1 +@4 [A]@5"},
    };
    for (const Case &c : cases) {
        FormulaError error;
        EXPECT_EQ(dumpTokens(QString::fromUtf8(c.text), &error), QString::fromUtf8(c.tokens)) << c.text;
        EXPECT_TRUE(error.reason.isEmpty()) << c.text << " " << qPrintable(error.text());
    }
}

TEST(FormulaLexer, RefusedText)
{
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"[A", "“[”没有对应的“]”（第1个字符）"},
        {"1+[A]*[B", "“[”没有对应的“]”（第7个字符）"},
        {"1+'abc", "引号没有结束（第3个字符）"},
        {"'it''", "引号没有结束（第1个字符）"},
        {"N'abc", "引号没有结束（第1个字符）"},
        {"[岗位工资]--1", "公式中不能出现“--”（第7个字符）"},
        {"1－－2", "公式中不能出现“－－”（第2个字符）"},
        {"1/*x*/", "公式中不能出现“/*”（第2个字符）"},
        {"1;", "公式中不能出现“;”（第2个字符）"},
        {"1；", "公式中不能出现“；”（第2个字符）"},
        {"@a", "公式中不能出现“@”（第1个字符）"},
        {"#t", "公式中不能出现“#”（第1个字符）"},
        {"$1", "公式中不能出现“$”（第1个字符）"},
        {"1 !< 2", "公式中不能出现“!<”（第3个字符）"},
        {"1 !> 2", "公式中不能出现“!>”（第3个字符）"},
        {"1&2", "公式中不能出现“&”（第2个字符）"},
        {"1|2", "公式中不能出现“|”（第2个字符）"},
        {"1^2", "公式中不能出现“^”（第2个字符）"},
        {"~1", "公式中不能出现“~”（第1个字符）"},
        {"{1}", "公式中不能出现“{”（第1个字符）"},
        {"1}", "公式中不能出现“}”（第2个字符）"},
        {"\"a\"", "公式中不能出现“\"”（第1个字符）"},
        {"1 ? 2", "公式中不能出现“?”（第3个字符）"},
        {"基本工资*2", "不认识的文字“基本工资”，项目名称要放在方括号内，如[基本工资]（第1个字符）"},
        {"如果 基本工资>0", "不认识的文字“基本工资”，项目名称要放在方括号内，如[基本工资]（第4个字符）"},
        {"1+WEEKEND加班", "不认识的文字“WEEKEND加班”，项目名称要放在方括号内，如[WEEKEND加班]（第3个字符）"},
        {"工资如果", "不认识的文字“工资”，项目名称要放在方括号内，如[工资]（第1个字符）"},
        {"1e5", "不支持的语法：1e5（第1个字符）"},
        {"2+2.5E10", "不支持的语法：2.5E10（第3个字符）"},
        {"1 ; 'x", "公式中不能出现“;”（第3个字符）"},  // the first error met
    };
    for (const Case &c : cases) {
        FormulaError error;
        FormulaLexer::tokenize(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(error.text(), QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(FormulaLexer, ErrorsComeOnlyWhenReached)
{
    // the tokens before a bad character are read normally
    FormulaLexer lexer(QStringLiteral("1+2 ;"));
    EXPECT_EQ(lexer.next().value, QStringLiteral("1"));
    EXPECT_EQ(lexer.next().value, QStringLiteral("+"));
    EXPECT_EQ(lexer.next().value, QStringLiteral("2"));
    EXPECT_THROW(lexer.next(), FormulaException);
}

TEST(FormulaLexer, EndPositionIsLengthPlusOne)
{
    FormulaLexer lexer(QStringLiteral("[甲] "));
    EXPECT_EQ(lexer.next().kind, TokenKind::Reference);
    const Token end = lexer.next();
    EXPECT_EQ(end.kind, TokenKind::End);
    EXPECT_EQ(end.pos, 5);
}

}  // namespace testfile_payroll_formulalexer_test
