// Taking bed node texts apart and putting them together.

#include "facilities/dormtree.h"

#include <gtest/gtest.h>

namespace testfile_facilities_dormtext_test {

TEST(DormText, BedNodeTextsApart)
{
    // The style is what stands between the brackets, so "3[]" and a plain "3" both give an empty
    // one. A resident counts as shown when a name in parentheses follows the brackets.
    const struct {
        const char *text;
        const char *number;
        const char *style;
        bool resident;
    } cases[] = {
        {"3[上]", "3", "上", false},
        {"3", "3", "", false},
        {"3[下](张三)", "3", "下", true},
        {"12A[单]", "12A", "单", false},
        {"3[]", "3", "", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(DormText::bedNumber(text), QString::fromUtf8(c.number)) << c.text;
        EXPECT_EQ(DormText::bedStyle(text), QString::fromUtf8(c.style)) << c.text;
        EXPECT_EQ(DormText::showsResident(text), c.resident) << c.text;
    }
}

TEST(DormText, NodeTextsAndPlaces)
{
    // Brackets come with the type and parentheses with the resident's name: the bed shows first
    // the one, then both, and the room, where both are empty, shows its bare number.
    DormNode bed{7, 5, 3, QStringLiteral("1"), QStringLiteral("上"), QString(), {}};
    EXPECT_EQ(bed.text(), QStringLiteral("1[上]"));
    bed.residentName = QStringLiteral("张三");
    EXPECT_EQ(bed.text(), QStringLiteral("1[上](张三)"));
    const DormNode room{5, 3, 2, QStringLiteral("101"), QString(), QString(), {}};
    EXPECT_EQ(room.text(), QStringLiteral("101"));

    const BedPlace p{QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("上")};
    // The two forms differ in the blank before the bracket.
    EXPECT_EQ(p.spaced(), QStringLiteral("A栋 101 1 [上]"));
    EXPECT_EQ(p.compact(), QStringLiteral("A栋 101 1[上]"));
}

}  // namespace testfile_facilities_dormtext_test
