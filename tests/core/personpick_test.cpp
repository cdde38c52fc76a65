/*
 * Checks the text and list helpers behind the person choosers, without a database or a window.
 * Items are plain strings of number, blank and name; the tests take them through splitting,
 * matching by pinyin initials, sorting and moving between lists. The tests share no state, so they
 * can run in any order.
 */
#include "core/personpick.h"

#include <gtest/gtest.h>

namespace testfile_core_personpick_test {

TEST(PersonPick, ItemTextsSplitAtTheFirstBlank)
{
    EXPECT_EQ(PersonItemText(QStringLiteral("001 "), QStringLiteral(" 张三 ")), QStringLiteral("001 张三"));
    EXPECT_EQ(EmpNoOfItem(QStringLiteral("001 张 三")), QStringLiteral("001"));
    EXPECT_EQ(NameOfItem(QStringLiteral("001 张 三")), QStringLiteral("张 三"));
    EXPECT_EQ(EmpNoOfItem(QStringLiteral("001")), QStringLiteral("001"));
    EXPECT_EQ(NameOfItem(QStringLiteral("001")), QString());
}

TEST(PersonPick, Level1InitialsByCodeRange)
{
    struct Case {
        unsigned code;
        char letter;
    };
    // The codes sit on both sides of the range borders: 0xB0C4 is the last A and 0xB0C5 the first
    // B, 0xD7F9 is the last Z and 0xD7FA has no initial any more, which is reported as 0.
    const Case cases[] = {
        {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xC5BD, 'O'}, {0xD4D0, 'Y'},
        {0xD4D1, 'Z'}, {0xD7F9, 'Z'}, {0xD7FA, 0},   {0xD8A1, 0},   {0xA3C1, 0}, {0x4142, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinyinInitialOf(c.code >> 8, c.code & 0xFF), c.letter) << std::hex << c.code;
}

TEST(PersonPick, TheFullTableKnowsLevel2Characters)
{
    // 亍 (D8A1) is a level-2 character: only "?" matches it in the picker,
    // the finders know its initial as the database function does
    EXPECT_FALSE(MatchesInitials(QStringLiteral("亍三"), QStringLiteral("cs"), InitialTable::Gb2312Level1));
    EXPECT_TRUE(MatchesInitials(QStringLiteral("亍三"), QStringLiteral("?s"), InitialTable::Gb2312Level1));
    EXPECT_TRUE(MatchesInitials(QStringLiteral("亍三"), QStringLiteral("cs"), InitialTable::Full));
    struct Case {
        const char *name;
        const char *typed;
        bool match;
    };
    // Letters match from the start of the name in either case, and a pattern longer than the name
    // fails, as "zsa" does on two characters. A Latin letter has no initial, so "t" misses Tom
    // while "?" takes it. An empty pattern matches.
    const Case cases[] = {
        {"张三", "zs", true}, {"张三", "ZS", true}, {"张三", "z?", true}, {"张三", "zsa", false},
        {"张", "z?", false},  {"Tom", "t", false},  {"Tom", "?", true},   {"Tom", "??", false},
        {"a张", "z", false},  {"", "?", false},     {"李明", "", true},   {"王小红", "w?h", true},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(MatchesInitials(name, typed, InitialTable::Full), c.match) << c.name << " " << c.typed;
        EXPECT_EQ(MatchesInitials(name, typed, InitialTable::Gb2312Level1), c.match) << c.name << " " << c.typed;
    }
}

TEST(PersonPick, InitialsIndexKeepsTheItemsOrder)
{
    const QStringList items{QStringLiteral("009 赵四"), QStringLiteral("001 张三"), QStringLiteral("002 李明")};
    InitialsIndex index(items);
    EXPECT_EQ(index.filter(QStringLiteral("z")), (QStringList{"009 赵四", "001 张三"}));
    EXPECT_EQ(index.filter(QString()), items);
    EXPECT_TRUE(index.filter(QStringLiteral("x")).isEmpty());
}

TEST(PersonPick, ListsKeepTheirOrderAndReselect)
{
    QStringList items{QStringLiteral("b2 x"), QStringLiteral("A1 y"), QStringLiteral("a1 z")};
    SortItems(items);
    // The order ignores case, so B1 is then inserted between a1 and b2, at index 2; plain code
    // order would put it before a1.
    EXPECT_EQ(items, (QStringList{"A1 y", "a1 z", "b2 x"}));
    InsertSorted(items, QStringLiteral("B1 w"));
    EXPECT_EQ(items.at(2), QStringLiteral("B1 w"));

    struct Case {
        int first, count, row;
    };
    // A row past the end falls back to the last one, so 3 of 3 gives 2. No earlier row (-1) gives
    // the first, and an empty list gives -1.
    const Case cases[] = {{-1, 3, 0}, {1, 3, 1}, {3, 3, 2}, {5, 1, 0}, {0, 0, -1}, {-1, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(RowToReselect(c.first, c.count), c.row) << c.first << "/" << c.count;
}

TEST(PersonPick, MoveAllWithDuplicatesWhenAsked)
{
    QStringList source{QStringLiteral("001 张三")};
    QStringList target{QStringLiteral("001 张三")};
    MoveAll(source, target, false);
    EXPECT_EQ(target.size(), 2);
    EXPECT_TRUE(source.isEmpty());
}

}  // namespace testfile_core_personpick_test
