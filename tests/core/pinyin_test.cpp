// Pinyin initials of Chinese characters from the compiled-in table.

#include "kernel/gbk.h"
#include "kernel/pinyin.h"

#include <gtest/gtest.h>

namespace testfile_core_pinyin_test {

namespace {

TEST(Pinyin, InitialsOfNames)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"张三", "ZS"},
        {"李四", "LS"},
        {"姓名", "XM"},
        {"长城", "CC"},        // level 1 keeps GB2312's own order: 长 under C
        {"曾", "Z"},           // likewise 曾 under Z
        {"丕鑫", "PX"},        // GB2312 level 2
        {"蔺亓乜", "LQM"},     // level-2 surnames
        {"喆堃", "ZK"},        // GBK beyond GB2312
        {"〇", "L"},
        {"王A1b-2", "WA1b-2"},  // Latin letters, digits and symbols stay as they are
        {"Ｍ，。", "Ｍ，。"},   // full-width forms and punctuation stay
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pinyin::initials(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Pinyin, CharactersOutsideTheBasicPlaneStayWhole)
{
    const QString text = QString::fromUtf8("张😀三");
    EXPECT_EQ(Pinyin::initials(text), QString::fromUtf8("Z😀S"));
}

TEST(Pinyin, Level1RangesOfGbkCodes)
{
    struct Case {
        unsigned code;
        char expected;
    };
    const Case cases[] = {
        {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB9FE, 'H'}, {0xBBF7, 'J'},
        {0xC5B6, 'O'}, {0xD4D1, 'Z'}, {0xD7F9, 'Z'},
        {0xD7FA, 0},  // after the last level-1 character
        {0xD8A1, 0},  // level 2
        {0xB0A0, 0},  // not a GB2312 trail byte
        {0x4142, 0},  // two Latin letters
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pinyin::level1InitialOfGbk(c.code >> 8, c.code & 0xFF), c.expected) << std::hex << c.code;
}

// Every character of GB2312 gets a letter, and the level-1 characters get
// the letter of their code range.
TEST(Pinyin, CoversAllOfGb2312)
{
    int level1 = 0, level2 = 0;
    for (unsigned high = 0xB0; high <= 0xF7; ++high) {
        for (unsigned low = 0xA1; low <= 0xFE; ++low) {
            const unsigned code = high * 256 + low;
            if (code >= 0xD7FA && code <= 0xD7FE)
                continue;  // unused codes
            const QString ch = fromGbk(QByteArray(1, char(high)) + char(low));
            ASSERT_EQ(ch.size(), 1) << std::hex << code;
            const char letter = Pinyin::initialOf(ch.at(0).unicode());
            EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << std::hex << code;
            if (high <= 0xD7) {
                EXPECT_EQ(letter, Pinyin::level1InitialOfGbk(high, low)) << std::hex << code;
                ++level1;
            } else {
                ++level2;
            }
        }
    }
    EXPECT_EQ(level1, 3755);
    EXPECT_EQ(level2, 3008);
}

TEST(Pinyin, NonChineseHasNoInitial)
{
    for (char32_t cp : {U'A', U'z', U'1', U'，', U'Ａ', U'😀'})
        EXPECT_EQ(Pinyin::initialOf(cp), 0) << int(cp);
}

}  // namespace

}  // namespace testfile_core_pinyin_test
