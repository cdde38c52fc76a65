/*
 * Checks the text helpers row by row: an input goes through one function and the result is
 * compared with a written expectation. The helpers split a code from its name, pad to a width
 * counted in GBK bytes, find the table in an SQL text, count matches and pick list items.
 * Malformed and empty inputs have fixed results too, so a change in those is a change of
 * behaviour. Failed rows do not stop the loop.
 */
#include "kernel/texthelpers.h"

#include "kernel/gbk.h"

#include <gtest/gtest.h>

namespace testfile_core_texthelpers_test {

namespace {

struct TextCase
{
    const char *in;
    const char *out;
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextHelpersTest, BracketCode)
{
    const TextCase cases[] = {
        {"生产部[01]", "01"},
        {"部门[A]1]", "A]1"}, // a code holding "]" keeps all up to the last character
        {"总公司", "总公"},     // no "[": the text without its last character
        {"abc[", ""},
        {"[x]", "x"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BracketCode(u(c.in)), u(c.out)) << c.in;
}

// Takes what stands before the first "[". Without one the name is empty, whereas BracketCode still
// returns text.
TEST(TextHelpersTest, BracketName)
{
    const TextCase cases[] = {
        {"生产部[01]", "生产部"}, {"a[b[c]", "a"}, {"总公司", ""}, {"[01]", ""}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BracketName(u(c.in)), u(c.out)) << c.in;
}

TEST(TextHelpersTest, ParenCodeAndName)
{
    // The split is at the first "(" and the code loses its last character whatever that is:
    // "李四(小)(E002)" gives 李四 and "小)(E002", and "王五" gives 王 with no name.
    const struct
    {
        const char *in;
        const char *code;
        const char *name;
    } cases[] = {
        {"张三(E001)", "E001", "张三"},
        {"李四(小)(E002)", "小)(E002", "李四"},
        {"王五", "王", ""},
        {"(", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParenCode(u(c.in)), u(c.code)) << c.in;
        EXPECT_EQ(ParenName(u(c.in)), u(c.name)) << c.in;
    }
}

TEST(TextHelpersTest, StripBrackets)
{
    // Once both brackets occur anywhere, the first and last characters go, whatever they are:
    // "a]b[c" becomes "]b[". With only one kind the text stays whole.
    const TextCase cases[] = {
        {"[abc]", "abc"}, {"abc", "abc"}, {"[abc", "[abc"}, {"a]b[c", "]b["}, {"[]", ""}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripBrackets(u(c.in)), u(c.out)) << c.in;
}

TEST(TextHelpersTest, PadRightCountsGbkBytes)
{
    EXPECT_EQ(PadRight(u("ab"), 5), u("ab   "));
    // Each of these characters takes two bytes, so 张三 fills 4 of 6 and gets two blanks. A width of
    // 4 or 3 adds nothing and cuts nothing.
    EXPECT_EQ(PadRight(u("张三"), 6), u("张三  "));
    EXPECT_EQ(gbkLength(PadRight(u("张三A"), 8)), 8);
    EXPECT_EQ(PadRight(u("张三"), 4), u("张三"));
    EXPECT_EQ(PadRight(u("张三"), 3), u("张三"));
    EXPECT_EQ(PadRight(QString(), 0), QString());
}

TEST(TextHelpersTest, PadText)
{
    const struct
    {
        const char *text;
        // 1 fills before the text; the other values tried, 0 and 2, fill after it.
        int left;
        const char *fill;
        int width;
        const char *out;
    } cases[] = {
        {"12", 1, "0", 5, "00012"},
        {"12", 0, "0", 5, "12000"},
        {"12", 2, "*", 4, "12**"},
        {"工资", 1, " ", 6, "  工资"},
        {"工资", 1, "0", 4, "工资"},
        {"工资", 1, "0", 2, "工资"},
        {"x", 1, "ab", 4, "abax"},  // the last copy is cut to the width
        {"x", 0, "零", 5, "x零零"}, // two-byte fill
        {"x", 0, "零", 4, "x零"},   // half a character does not fit
        {"x", 1, "", 5, "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PadText(u(c.text), c.left, u(c.fill), c.width), u(c.out)) << c.text << " " << c.fill;
}

TEST(TextHelpersTest, TableNameOfSql)
{
    // The name ends at a blank, a line break or a comma, and comes back in capitals. The "from"
    // inside fromdate does not count as the keyword.
    const TextCase cases[] = {
        {"select * from person where a=1", "PERSON"},
        {"SELECT a FROM  Perdet order by nkey", "PERDET"},
        {"select * From gatherrec202612\nwhere x", "GATHERREC202612"},
        {"select * from person", "PERSON"},
        {"select fromdate from shift where 1", "SHIFT"},
        {"select * from a,b where 1", "A"},
        {"select 1", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableNameOfSql(u(c.in)), u(c.out)) << c.in;
}

TEST(TextHelpersTest, CountOccurrences)
{
    EXPECT_EQ(CountOccurrences(u(","), u("a,b,c")), 2);
    // Matches do not overlap: "aaaa" holds two, "aaa" one. An empty search text counts as 0.
    EXPECT_EQ(CountOccurrences(u("aa"), u("aaaa")), 2);
    EXPECT_EQ(CountOccurrences(u("aa"), u("aaa")), 1);
    EXPECT_EQ(CountOccurrences(u("部"), u("部门部")), 2);
    EXPECT_EQ(CountOccurrences(u(","), u("")), 0);
    EXPECT_EQ(CountOccurrences(u(""), u("abc")), 0);
}

TEST(TextHelpersTest, NthCommaItem)
{
    const struct
    {
        // Counted from 0 and held within the list: -1 gives the first item, 5 the last. Blanks
        // around an item are kept.
        int n;
        const char *text;
        const char *out;
    } cases[] = {
        {0, "a,b", "a"},   {1, "a,b", "b"},      {5, "a,b", "b"},   {1, "a, b ,c", " b "},
        {0, "", ""},       {3, "", ""},          {2, "a,b,", ""},   {0, "abc", "abc"},
        {-1, "a,b", "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NthCommaItem(c.n, u(c.text)), u(c.out)) << c.n << " " << c.text;
}

}  // namespace testfile_core_texthelpers_test
