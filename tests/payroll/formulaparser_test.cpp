// Parsing pay formulas into trees, the first syntax error with its place,
// and the translation of the Chinese keywords.

#include "payroll/formulaparser.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulaparser_test {

using namespace Payroll;

namespace {

// Folds both outcomes of a parse into one string, so a single table column can hold either a tree
// or a message. The "error: " prefix keeps a message from passing as a tree.
QString parsedText(const QString &text)
{
    const ParsedFormula p = parseFormula(text);
    // The error has to be looked at first: the dump below dereferences the root, which is only
    // done when no error was reported.
    if (p.error)
        return QStringLiteral("error: ") + p.error->text();
    // The dump is in prefix form with one pair of parentheses per operation, so precedence and
    // grouping show up in the text: "(（[A]＋１）＊２" written with its parentheses comes out as "(* (+
    // [A] 1) 2)".
    return dumpFormula(*p.root);
}

}  // namespace

// Compares the whole dumped tree for each formula, so a change in binding strength, in block
// nesting or in how a literal is kept shows up as a different string.
TEST(FormulaParser, AcceptedFormulas)
{
    struct Case {
        const char *text;
        const char *tree;
    };
    // In 1+2*3-4/5%6 the operators * / % bind before + and -, and equal ones group from the left,
    // giving (4/5)%6 as the right side of the minus. The first AND after BETWEEN belongs to the
    // range and only a second one joins conditions. One row expects an error: "--" is refused at
    // character 8, while "- -" with a blank parses as subtracting a negated 3.
    const Case cases[] = {
        {"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]",
         "(+ (CASE (WHEN (>= [上班天数] 22) 100) (ELSE 0)) [岗位工资])"},
        // the branch value ends at the next 如果: one block with two branches
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", "(CASE (WHEN (> [A] 0) 1) (WHEN (< [A] 0) (- 1)) (ELSE 0))"},
        {"如果 [A]>0 那么 1 否则 0 如果完 + 如果 [B]>0 那么 1 否则 0 如果完",
         "(+ (CASE (WHEN (> [A] 0) 1) (ELSE 0)) (CASE (WHEN (> [B] 0) 1) (ELSE 0)))"},
        // a 如果 in operand position opens a nested block
        {"如果 [上班天数]>=22 那么 如果 [迟到次数]=0 那么 100 否则 50 如果完 否则 0 如果完",
         "(CASE (WHEN (>= [上班天数] 22) (CASE (WHEN (= [迟到次数] 0) 100) (ELSE 50))) (ELSE 0))"},
        {"如果 [A]>0 那么 1 否则 如果 [B]>0 那么 2 否则 如果 [C]>0 那么 3 如果完 如果完 如果完",
         "(CASE (WHEN (> [A] 0) 1) (ELSE (CASE (WHEN (> [B] 0) 2) (ELSE (CASE (WHEN (> [C] 0) 3))))))"},
        {"如果[A]>0那么如果[B]>0那么1如果完如果完", "(CASE (WHEN (> [A] 0) (CASE (WHEN (> [B] 0) 1))))"},
        {"(如果 [A]>0 那么 1 如果完)*2", "(* (CASE (WHEN (> [A] 0) 1)) 2)"},
        {"WHEN [A]>0 THEN 1 ELSE 0 END", "(CASE (WHEN (> [A] 0) 1) (ELSE 0))"},
        {"如果 [A]>0 THEN 1 END", "(CASE (WHEN (> [A] 0) 1))"},
        {"CASE WHEN [A]>0 THEN 1 ELSE 0 END", "(CASE (WHEN (> [A] 0) 1) (ELSE 0))"},
        {"CASE [性别] WHEN '男' THEN 50 WHEN '女' THEN 80 ELSE 0 END",
         "(CASE [性别] (WHEN '男' 50) (WHEN '女' 80) (ELSE 0))"},
        // keyword texts inside names and quotes stay names and texts
        {"[不是夜班津贴]*2", "(* [不是夜班津贴] 2)"},
        {"[WEEKEND加班]*1.5", "(* [WEEKEND加班] 1.5)"},
        {"如果 [备注]='如果完' 那么 1 否则 0 如果完", "(CASE (WHEN (= [备注] '如果完') 1) (ELSE 0))"},
        // NOT binds tighter than AND, AND than OR
        {"如果 不是 ([A]>0 或者 [B]>0) 并且 [C]=1 那么 5 否则 0 如果完",
         "(CASE (WHEN (AND (NOT (OR (> [A] 0) (> [B] 0))) (= [C] 1)) 5) (ELSE 0))"},
        {"WHEN not 1=1 and 2=2 or 3<>3 THEN 1 END", "(CASE (WHEN (OR (AND (NOT (= 1 1)) (= 2 2)) (<> 3 3)) 1))"},
        {"1+2*3-4/5%6", "(- (+ 1 (* 2 3)) (% (/ 4 5) 6))"},
        {"-[A]*+2--3", "error: 公式中不能出现“--”（第8个字符）"},
        {"-[A]*+2- -3", "(- (* (- [A]) (+ 2)) (- 3))"},
        {"（[A]＋１）＊２", "(* (+ [A] 1) 2)"},
        {"如果 [性别] IS NULL 那么 1 否则 0 如果完", "(CASE (WHEN (IS-NULL [性别]) 1) (ELSE 0))"},
        {"如果 [性别] is not null 那么 1 如果完", "(CASE (WHEN (IS-NOT-NULL [性别]) 1))"},
        {"如果 [上班天数] BETWEEN 20 并且 22 那么 1 否则 0 如果完", "(CASE (WHEN (BETWEEN [上班天数] 20 22) 1) (ELSE 0))"},
        {"如果 [A] NOT BETWEEN 1+1 AND 3 AND [B]=1 那么 1 如果完",
         "(CASE (WHEN (AND (NOT-BETWEEN [A] (+ 1 1) 3) (= [B] 1)) 1))"},
        {"如果 [部门编号] NOT IN ('01','02') 或者 [A] NOT LIKE '0%' 那么 1 如果完",
         "(CASE (WHEN (OR (NOT-IN [部门编号] '01' '02') (NOT-LIKE [A] '0%')) 1))"},
        {"如果 [部门编号] IN ('01') 或者 [部门编号] LIKE '01%' 那么 1 如果完",
         "(CASE (WHEN (OR (IN [部门编号] '01') (LIKE [部门编号] '01%')) 1))"},
        {"DATEDIFF(month,[入职日期],[帐套结束日期])/12*50",
         "(* (/ (DATEDIFF month [入职日期] [帐套结束日期]) 12) 50)"},
        {"DAY(DATEADD(MM,1,'2007-01-31'))", "(DAY (DATEADD mm 1 '2007-01-31'))"},
        {"ROUND(2.349,1,1)+round(-2.345,2)", "(+ (ROUND 2.349 1 1) (ROUND (- 2.345) 2))"},
        {"[岗位工资]/NULLIF([上班天数],0)", "(/ [岗位工资] (NULLIF [上班天数] 0))"},
        {"LEN(ISNULL([性别],''))+COALESCE([A],[B],0)", "(+ (LEN (ISNULL [性别] '')) (COALESCE [A] [B] 0))"},
        {"YEAR(GETDATE())", "(YEAR (GETDATE))"},
        {"LEN('it''s')", "(LEN 'it''s')"},
        {"CAST([A] AS decimal(18,2))+CAST([B] as INT)", "(+ (CAST [A] decimal(18,2)) (CAST [B] int))"},
        {"CONVERT(varchar(10),[入职日期],120)", "(CONVERT varchar(10) [入职日期] 120)"},
        {"dbo.GetTotDays('200712K')", "(GETTOTDAYS '200712K')"},
        {"GWGZ*2+NULL", "(+ (* GWGZ 2) NULL)"},
        {"N'男'", "N'男'"},
        {"1.", "1."},
    };
    // The literals hold UTF-8, so both columns are converted before comparing. EXPECT_EQ lets the
    // remaining rows run after a mismatch, and the streamed formula names the row that failed.
    for (const Case &c : cases)
        EXPECT_EQ(parsedText(QString::fromUtf8(c.text)), QString::fromUtf8(c.tree)) << c.text;
}

// Each row pins the wording and the place of the one error reported. Places are counted in
// characters from 1, and an error at the end of the text points one past its last character.
TEST(FormulaParser, RefusedFormulas)
{
    struct Case {
        const char *text;
        // Written without the "error: " prefix, which the comparison below adds.
        const char *message;
    };
    // When the text ends inside a 如果 or CASE block, the message points at the word that opened the
    // innermost open block: in the row with the nested 如果 at character 15, that one is named and
    // not the one at 3. A different token where the closing word belongs is reported at that token
    // instead. Bad characters count only once the parser reaches them, so "0,0) --" stops at the
    // comma, but "(1 --" fails on the dashes because the token after 1 must be read.
    const Case cases[] = {
        {"如果 [A]>0 100 如果完", "缺少“那么”（第10个字符）"},
        {"如果 [A]>0 那么 1", "“如果”没有对应的“如果完”（第1个字符）"},
        {"如果 [A]>0", "“如果”没有对应的“如果完”（第1个字符）"},
        {"如果 [A]>0 那么 1 否则 如果 [B]>0 那么 2 如果完", "“如果”没有对应的“如果完”（第1个字符）"},
        {"1+如果 [A]>0 那么 如果 [B]>0 那么 2", "“如果”没有对应的“如果完”（第15个字符）"},
        {"如果 [A]>0 那么 1 否则 2 如果 [B]>0 那么 3 如果完", "缺少“如果完”（第20个字符）"},
        {"如果 [A]>0 那么 1 )", "缺少“如果完”（第15个字符）"},
        {"CASE WHEN [A]>0 THEN 1", "“CASE”没有对应的“END”（第1个字符）"},
        {"CASE [A] 1 END", "缺少“WHEN”（第10个字符）"},
        {"CASE WHEN [A]>0 1 END", "缺少“THEN”（第17个字符）"},
        {"WHEN [A]>0 THEN 1", "缺少“END”（第18个字符）"},
        {"如果 那么 1 如果完", "缺少数值或项目（第4个字符）"},
        {"0,0) --", "多余的“,”（第2个字符）"},
        {"1+2)", "多余的“)”（第4个字符）"},
        {"1 2", "多余的“2”（第3个字符）"},
        {"[A] [B]", "多余的“[B]”（第5个字符）"},
        {"[A] < [B] < [C]", "多余的“<”（第11个字符）"},
        {"[A] = [B] = [C]", "多余的“=”（第11个字符）"},
        {"如果 1 < 2 < 3 那么 1 如果完", "缺少“那么”（第10个字符）"},
        {"[A] NOT 1", "多余的“NOT”（第5个字符）"},
        {"[A] 不是 ;", "多余的“不是”（第5个字符）"},
        {"[A] IS 1", "缺少“NULL”（第8个字符）"},
        {"[A] BETWEEN 1 OR 2", "缺少“AND”（第15个字符）"},
        {"[A] IN 1", "缺少“(”（第8个字符）"},
        {"[A] IN (1,2", "缺少“)”（第12个字符）"},
        {"1 +", "缺少数值或项目（第4个字符）"},
        {"", "缺少数值或项目（第1个字符）"},
        {"()", "缺少数值或项目（第2个字符）"},
        {"1*/2", "缺少数值或项目（第3个字符）"},
        {"如果完", "缺少数值或项目（第1个字符）"},
        {"(1+2", "缺少“)”（第5个字符）"},
        {"(1 --", "公式中不能出现“--”（第4个字符）"},
        {"SELECT 1", "不支持的语法：SELECT（第1个字符）"},
        {"1+(select [A])", "不支持的语法：select（第4个字符）"},
        {"EXISTS(1)", "不支持的语法：EXISTS（第1个字符）"},
        {"[A] COLLATE Chinese_PRC_CI_AS", "不支持的语法：COLLATE（第5个字符）"},
        {"如果 [A] LIKE 'x!%' ESCAPE '!' 那么 1 如果完", "不支持的语法：ESCAPE（第19个字符）"},
        {"IIF([A]>0,1,0)", "不支持的函数：IIF（第1个字符）"},
        {"1+SUM([A])", "不支持的函数：SUM（第3个字符）"},
        {"sqrt(4)", "不支持的函数：sqrt（第1个字符）"},
        {"dbo.Foo(1)", "不支持的函数：Foo（第5个字符）"},
        {"ROUND(1)", "函数ROUND的参数个数不对（第1个字符）"},
        {"1+GETDATE(1)", "函数GETDATE的参数个数不对（第3个字符）"},
        {"COALESCE([A])", "函数COALESCE的参数个数不对（第1个字符）"},
        {"dbo.GetTotDays()", "函数dbo.GetTotDays的参数个数不对（第1个字符）"},
        {"ABS(1,)", "缺少数值或项目（第7个字符）"},
        {"CAST([A] decimal)", "缺少“AS”（第10个字符）"},
        {"CAST([A] AS text)", "不支持的语法：text（第13个字符）"},
        {"CAST([A] AS decimal(18.5,2))", "多余的“18.5”（第21个字符）"},
        {"CONVERT(int [A])", "缺少“,”（第13个字符）"},
        {"1e5+[A]", "不支持的语法：1e5（第1个字符）"},
        {"基本工资*2", "不认识的文字“基本工资”，项目名称要放在方括号内，如[基本工资]（第1个字符）"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsedText(QString::fromUtf8(c.text)), QStringLiteral("error: ") + QString::fromUtf8(c.message))
            << c.text;
}

// Checks the tree directly for what the dump does not show: start positions, the flags of a block
// and the scale of numbers.
TEST(FormulaParser, NodesKnowWhereTheyStart)
{
    // The blank after the first keyword is U+3000 and counts as one character, which puts [A] at
    // 4, the minus at 13 and ROUND at 24.
    const ParsedFormula p = parseFormula(QStringLiteral("如果　[A]>0 那么 -[B] 如果完 + ROUND([C],2)"));
    // ASSERT and not EXPECT, because the lines below dereference the root. The message reads the
    // error only when the root is missing.
    ASSERT_TRUE(p.root) << qPrintable(p.error->text());
    const Node &sum = *p.root;
    // An operation starts where its left operand starts, not at its operator: the sum is at 1
    // although the + stands at 22.
    EXPECT_EQ(sum.pos, 1);
    const Node &block = *sum.args[0];
    EXPECT_EQ(block.kind, NodeKind::Case);
    // Set for a block opened by 如果; the test after this one shows it unset for a block written
    // with CASE.
    EXPECT_TRUE(block.block);
    EXPECT_TRUE(block.chinese);
    // Without a 否则 branch the else value stays empty, so code walking the tree must test it before
    // use.
    EXPECT_FALSE(block.elseValue);
    // The comparison takes the place of [A], its left operand, while the > itself is at 7.
    EXPECT_EQ(block.whens[0].condition->pos, 4);
    EXPECT_EQ(block.whens[0].condition->args[1]->pos, 8);
    EXPECT_EQ(block.whens[0].value->pos, 13);
    // A sign makes a node of its own at 13, with the signed item as its only listed argument here
    // at 14.
    EXPECT_EQ(block.whens[0].value->args[0]->pos, 14);
    const Node &call = *sum.args[1];
    EXPECT_EQ(call.pos, 24);
    EXPECT_EQ(call.args[0]->pos, 30);
    EXPECT_EQ(call.args[1]->scale, -1);

    // Sums group from the left, so this is (2.50+1.)+7 and the first two numbers sit one level
    // deeper than the 7.
    const ParsedFormula numbers = parseFormula(QStringLiteral("2.50+1.+7"));
    ASSERT_TRUE(numbers.root);
    // The scale counts the decimals as written, the trailing zero included. It is 0 for "1." and
    // -1 for a number without a point, which keeps 1. and 1 apart.
    EXPECT_EQ(numbers.root->args[0]->args[0]->scale, 2);
    EXPECT_EQ(numbers.root->args[0]->args[1]->scale, 0);
    EXPECT_EQ(numbers.root->args[1]->scale, -1);
}

// A CASE followed by a value keeps that value as the operand that the WHEN values are compared
// with, and the node is not marked as a block.
TEST(FormulaParser, CaseWrittenWithCaseIsNoBlock)
{
    const ParsedFormula p = parseFormula(QStringLiteral("CASE [A] WHEN 1 THEN 2 END"));
    ASSERT_TRUE(p.root);
    EXPECT_FALSE(p.root->block);
    EXPECT_TRUE(p.root->operand);
}

// Compares the translated text character by character, because blanks matter as much as the words.
TEST(CompileFormula, ChineseKeywordsBecomeEnglish)
{
    struct Case {
        const char *text;
        const char *translated;
    };
    // A translated keyword gets a blank only where it would touch its neighbour: "1+如果[A]" becomes
    // "1+ CASE WHEN [A]", while a blank already there, even a full-width one, is kept and not
    // doubled. Whether 如果 becomes WHEN or CASE WHEN depends on what precedes it: after a finished
    // branch value it continues the block, after an operator or 那么 it opens a new one.
    const Case cases[] = {
        {"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]",
         "CASE WHEN [上班天数] >= 22 THEN 100 ELSE 0 END + [岗位工资]"},
        {"如果 [出勤天数] >= 22 那么 100 否则 0 如果完 + [基本工资]",
         "CASE WHEN [出勤天数] >= 22 THEN 100 ELSE 0 END + [基本工资]"},
        {"如果[A]>0那么1如果[A]<0那么-1否则0如果完", "CASE WHEN [A]>0 THEN 1 WHEN [A]<0 THEN -1 ELSE 0 END"},
        {"如果 [A]>0 那么 1 否则 0 如果完 + 如果 [B]>0 那么 1 否则 0 如果完",
         "CASE WHEN [A]>0 THEN 1 ELSE 0 END + CASE WHEN [B]>0 THEN 1 ELSE 0 END"},
        {"如果 [A]>0 那么 如果 [B]>0 那么 1 否则 2 如果完 否则 3 如果完",
         "CASE WHEN [A]>0 THEN CASE WHEN [B]>0 THEN 1 ELSE 2 END ELSE 3 END"},
        // one blank between adjacent keywords, none at the ends
        {"如果[A]>0那么如果[B]>0那么1如果完如果完", "CASE WHEN [A]>0 THEN CASE WHEN [B]>0 THEN 1 END END"},
        {"1+如果[A]>0那么1如果完*2", "1+ CASE WHEN [A]>0 THEN 1 END *2"},
        {"如果 不是 ([A]>0 或者 [B]>0) 并且 [C]=1 那么 5 否则 0 如果完",
         "CASE WHEN NOT ([A]>0 OR [B]>0) AND [C]=1 THEN 5 ELSE 0 END"},
        {"如果 [上班天数] BETWEEN 20 并且 22 那么 1 否则 0 如果完",
         "CASE WHEN [上班天数] BETWEEN 20 AND 22 THEN 1 ELSE 0 END"},
        // keyword texts in names and quotes stay
        {"[不是夜班津贴]*2", "[不是夜班津贴]*2"},
        {"如果 [备注]='如果完' 那么 1 否则 0 如果完", "CASE WHEN [备注]='如果完' THEN 1 ELSE 0 END"},
        // English blocks: CASE only before a WHEN that opens one
        {"WHEN [A]>0 THEN 1 ELSE 0 END", "CASE WHEN [A]>0 THEN 1 ELSE 0 END"},
        {"(WHEN [A]>0 THEN 1 END)", "(CASE WHEN [A]>0 THEN 1 END)"},
        {"CASE WHEN [A]>0 THEN 1 WHEN [A]<0 THEN 2 END", "CASE WHEN [A]>0 THEN 1 WHEN [A]<0 THEN 2 END"},
        {"CASE [性别] WHEN '男' THEN 50 WHEN '女' THEN 80 ELSE 0 END",
         "CASE [性别] WHEN '男' THEN 50 WHEN '女' THEN 80 ELSE 0 END"},
        {"如果 [A] IS NULL 那么 1 如果 [B] IS NULL 那么 2 如果完", "CASE WHEN [A] IS NULL THEN 1 WHEN [B] IS NULL THEN 2 END"},
        // other characters as typed, full-width and blanks included
        {"如果　[A]＞０ 那么\t1 如果完", "CASE WHEN　[A]＞０ THEN\t1 END"},
        {"[A]*2", "[A]*2"},
        // a text the lexer stops on keeps its rest as typed
        {"如果 [A 那么 1", "CASE WHEN [A 那么 1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompileFormula(QString::fromUtf8(c.text)), QString::fromUtf8(c.translated)) << c.text;
}

// Builds the expected text by a second, simpler route and compares it with the translation. This
// works only for texts whose words are parted by single blanks and whose names and quotes hold no
// keywords.
TEST(CompileFormula, SimpleFormsAreAPlainReplacement)
{
    // keywords between blanks, one block after another: each keyword is
    // replaced in place and every block gets its CASE, nothing else moves
    const char *texts[] = {
        "如果 [A] > 0 那么 1 否则 0 如果完",
        "[B] * 如果 [A] = 1 并且 [C] <> 2 那么 1.5 如果 [A] = 2 或者 不是 [C] = 1 那么 2 否则 0 如果完 + 3",
        "如果 [A] > 0 那么 [B] 如果完 - 如果 [C] > 0 那么 [D] 否则 0 如果完",
    };
    for (const char *t : texts) {
        QString expected = QString::fromUtf8(t);
        // 如果完 begins with 如果, so it is turned into END as a whole here. The bare 如果 is left for
        // the word loop, since its translation depends on the word before it.
        expected.replace(QStringLiteral("如果完"), QStringLiteral("END"));
        expected.replace(QStringLiteral("那么"), QStringLiteral("THEN"));
        expected.replace(QStringLiteral("否则"), QStringLiteral("ELSE"));
        expected.replace(QStringLiteral("并且"), QStringLiteral("AND"));
        expected.replace(QStringLiteral("或者"), QStringLiteral("OR"));
        expected.replace(QStringLiteral("不是"), QStringLiteral("NOT"));
        // a WHEN right after an operand continues its block; otherwise it opens one
        QStringList words = expected.split(QLatin1Char(' '));
        // Tells whether the word before the current one finished a value. It starts false, so a
        // leading 如果 opens a block.
        bool operand = false;
        // Taken by reference, because the changed words are joined again for the comparison.
        for (QString &w : words) {
            if (w == QStringLiteral("如果")) {
                // In the second text the 如果 after * becomes CASE WHEN, but the one after 1.5
                // becomes WHEN and stays in the same block.
                w = operand ? QStringLiteral("WHEN") : QStringLiteral("CASE WHEN");
                operand = false;
                continue;
            }
            // A name, a number or END finishes a value; operators and the other keywords do not.
            // In the third text END sets the flag and the minus clears it, so the second 如果 gets
            // its own CASE. Reading the first character needs a word that is not empty, which
            // single blanks guarantee.
            operand = w.startsWith(QLatin1Char('[')) || w == QStringLiteral("END") || w.front().isDigit();
        }
        EXPECT_EQ(CompileFormula(QString::fromUtf8(t)), words.join(QLatin1Char(' '))) << t;
    }
}

// Conditions and values are told apart in a separate pass over the finished tree, so every formula
// here must parse, even "[A]>0" standing alone.
TEST(FormulaParser, ConditionsAndValuesStandInTheirPlaces)
{
    struct Case {
        const char *text;
        const char *message;  // empty: all in place
    };
    // Parentheses leave no node, so "([A]>0)" is reported at 2, where the comparison starts. 不是
    // needs a condition after it, and the error points at that operand, at 7, not at the keyword.
    // After CASE with an operand the WHEN parts are values, so there [B]>1 is the misplaced one.
    const Case cases[] = {
        {"[A]>0", "比较式不能当作数值使用（第1个字符）"},
        {"([A]>0)", "比较式不能当作数值使用（第2个字符）"},
        {"如果 [A] 那么 1 如果完", "条件必须是比较式（第4个字符）"},
        {"如果 ([A]>0) 那么 1 否则 0 如果完", ""},
        {"如果 [A]>0 并且 [B] 那么 1 如果完", "条件必须是比较式（第13个字符）"},
        {"如果 不是 [A] 那么 1 如果完", "条件必须是比较式（第7个字符）"},
        {"如果 [A]>0 那么 [B]=1 如果完", "比较式不能当作数值使用（第13个字符）"},
        {"如果 [A]>0 那么 1 否则 [B] IS NULL 如果完", "比较式不能当作数值使用（第18个字符）"},
        {"1+([A] BETWEEN 1 AND 2)", "比较式不能当作数值使用（第4个字符）"},
        {"ROUND([A]>0,2)", "比较式不能当作数值使用（第7个字符）"},
        // the operand form compares values with values
        {"CASE [A] WHEN 1 THEN 2 END", ""},
        {"CASE [A] WHEN [B]>1 THEN 2 END", "比较式不能当作数值使用（第15个字符）"},
        {"CASE WHEN [A] THEN 2 END", "条件必须是比较式（第11个字符）"},
        // the first misplaced one in text order
        {"如果 [A] 那么 [B]>0 如果完", "条件必须是比较式（第4个字符）"},
        {"如果 [A]>0 那么 如果 [B] 那么 1 如果完 否则 0 如果完", "条件必须是比较式（第16个字符）"},
    };
    for (const Case &c : cases) {
        const ParsedFormula p = parseFormula(QString::fromUtf8(c.text));
        // A row that does not parse ends the test here, since the check needs a tree to walk.
        ASSERT_TRUE(p.root) << c.text;
        const std::optional<FormulaError> error = checkConditionPlaces(*p.root);
        // No error is mapped to an empty string, which equals the empty message of the rows that
        // are in order.
        EXPECT_EQ(error ? error->text() : QString(), QString::fromUtf8(c.message)) << c.text;
    }
}

}  // namespace testfile_payroll_formulaparser_test
