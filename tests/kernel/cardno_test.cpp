// The card rule shared by the punch import, the terminal card read and the
// find-by-card dialog.

#include "kernel/cardno.h"

#include <gtest/gtest.h>

namespace testfile_kernel_cardno_test {

namespace {

TEST(CardNoTest, SameCard)
{
    const struct {
        const char *read;
        const char *stored;
        bool same;
    } cases[] = {
        {"000005678", "5678", true},       // a terminal pads to nine digits
        {"000005678", "000005678", true},
        {"5678", "000005678", true},
        {" 5678 ", "05678", true},
        {"000005678", "56780", false},
        {"000005678", "15678", false},
        {"0", "000", true},                 // zeros only are the card 0
        {"A5678", "5678", false},           // not all digits: exact only
        {"0A1", "A1", false},
        {"a1", "A1", false},
        {"A1", " A1", true},
        {"", "", false},                    // no card is nobody's card
        {"  ", "0", false},
        {"5678", "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CardNo::sameCard(QString::fromUtf8(c.read), QString::fromUtf8(c.stored)), c.same)
            << c.read << " / " << c.stored;
    }
    EXPECT_EQ(CardNo::cardKey(QStringLiteral("000005678")), QStringLiteral("5678"));
    EXPECT_EQ(CardNo::cardKey(QStringLiteral("0000")), QStringLiteral("0"));
    EXPECT_EQ(CardNo::cardKey(QStringLiteral(" 0A1 ")), QStringLiteral("0A1"));
}

TEST(CardNoTest, FindCardPrefersTheExactCard)
{
    const QStringList cards{QStringLiteral("0005678"), QStringLiteral("A1"), QStringLiteral("5678"),
                            QStringLiteral("000005678 ")};
    EXPECT_EQ(CardNo::findCard(cards, QStringLiteral("000005678")), 3);  // exact, though another row comes first
    EXPECT_EQ(CardNo::findCard(cards, QStringLiteral("5678")), 2);
    EXPECT_EQ(CardNo::findCard(cards, QStringLiteral("05678")), 0);      // the first of the same number
    EXPECT_EQ(CardNo::findCard(cards, QStringLiteral(" A1")), 1);
    EXPECT_EQ(CardNo::findCard(cards, QStringLiteral("567")), -1);       // whole cards only
    EXPECT_EQ(CardNo::findCard(cards, QString()), -1);
    EXPECT_EQ(CardNo::findCard({}, QStringLiteral("1")), -1);
}

}  // namespace

}  // namespace testfile_kernel_cardno_test
