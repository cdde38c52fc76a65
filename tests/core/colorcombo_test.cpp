// The colour drop-down: Windows colour numbers, the listed entries, the
// custom entry and what the box tells when its colour changes.

#include "core/ui/colorcombo.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_colorcombo_test {

namespace {

// The picker is static and shared by all boxes. It is removed after each test because the one set
// below captures local variables by reference, and they are gone once the test body ends.
class ColorComboTest : public ::testing::Test {
protected:
    void TearDown() override { ColorComboBox::setPicker(nullptr); }
};

// In 0x563412 the low byte 0x12 is red, 0x34 green and 0x56 blue, the reverse of the usual RRGGBB
// reading.
TEST(ColorValues, WindowsColourNumbersKeepRedInTheLowByte)
{
    EXPECT_EQ(ColorOfValue(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorOfValue(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorOfValue(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(ValueOfColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    for (const ColorComboBox::NamedColor &c : ColorComboBox::namedColors())
        EXPECT_EQ(ValueOfColor(ColorOfValue(c.value)), c.value) << c.name;
}

TEST_F(ColorComboTest, AValueSelectsItsListedEntryElseTheCustomOne)
{
    struct Case {
        int value;
        const char *name;
        bool custom;
    };
    const Case cases[] = {
        {0x0000FF, "Red", false},
        {0x808080, "Gray", false},
        {0xC0DCC0, "Money Green", false},
        {0x563412, "Custom...", true},
        {0x000000, "Black", false},
        {0x01000000 | 0xFFFFFF, "White", false},  // the top byte is no part of the colour
    };
    ColorComboBox box;
    // One box goes through all the cases, so a listed colour must also replace the custom one
    // chosen before it.
    for (const Case &c : cases) {
        box.setColorValue(c.value);
        EXPECT_EQ(box.colorName(), QString::fromLatin1(c.name)) << c.value;
        EXPECT_EQ(box.isCustom(), c.custom) << c.value;
        EXPECT_EQ(box.colorValue(), c.value & 0xFFFFFF) << c.value;
    }
}

// Blanks around the name are ignored as well. An unknown name returns false and leaves the
// selection as it was.
TEST_F(ColorComboTest, NamesAreFoundWhateverTheirCase)
{
    ColorComboBox box;
    EXPECT_TRUE(box.selectName(QStringLiteral(" sky blue ")));
    EXPECT_EQ(box.colorName(), QStringLiteral("Sky Blue"));
    EXPECT_EQ(box.colorValue(), 0xF0CAA6);
    EXPECT_FALSE(box.selectName(QStringLiteral("Orange")));
    EXPECT_EQ(box.colorName(), QStringLiteral("Sky Blue"));
}

TEST_F(ColorComboTest, ChangesAreToldOnceWithTheNewValue)
{
    ColorComboBox box;
    QSignalSpy told(&box, &ColorComboBox::colorChanged);
    // A new box starts on Black, so this changes nothing and must not send the signal.
    box.setColorValue(0x000000);  // already Black
    EXPECT_EQ(told.count(), 0);
    QTest::keyClick(&box, Qt::Key_Down);  // Maroon
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).toInt(), 0x000080);
}

TEST_F(ColorComboTest, TheCustomEntryAsksForItsColour)
{
    QList<QColor> asked;
    // Captured by reference, so assigning to it later changes what the picker returns.
    QColor answer(0x12, 0x34, 0x56);
    ColorComboBox::setPicker([&](QWidget *, const QColor &initial) {
        asked << initial;
        return answer;
    });
    ColorComboBox box;
    box.setColorValue(0x0000FF);
    // Attached after the colour is set, so it records only what the key press causes.
    QSignalSpy told(&box, &ColorComboBox::colorChanged);
    // Home goes to the first entry, which is the custom one, and selecting it calls the picker.
    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(asked, QList<QColor>{QColor(255, 0, 0)});  // starting from the current colour
    EXPECT_TRUE(box.isCustom());
    EXPECT_EQ(box.colorValue(), 0x563412);
    ASSERT_EQ(told.count(), 1);  // no stale custom value is told on the way
    EXPECT_EQ(told.at(0).at(0).toInt(), 0x563412);

    // cancelled: the earlier choice stays
    box.setColorValue(0x808080);
    // An invalid colour is also what QColorDialog::getColor returns when the user cancels.
    answer = QColor();
    // Drops whatever setting the gray told, so the count covers the cancelled choice alone.
    told.clear();
    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(box.colorName(), QStringLiteral("Gray"));
    EXPECT_EQ(box.colorValue(), 0x808080);
    EXPECT_EQ(told.count(), 0);
}

}  // namespace

}  // namespace testfile_core_colorcombo_test
