/*
 * Pins the reversible password scrambling: the length is kept, the result depends on a byte's
 * position and on the length, and unscrambling restores the input. Text passwords are scrambled as
 * GBK bytes, and the stored text holds one character for each byte.
 */
#include "kernel/passwordscramble.h"

#include "kernel/gbk.h"

#include <gtest/gtest.h>

namespace testfile_core_passwordscramble_test {

TEST(PasswordScrambleTest, KnownValues)
{
    // In this example the bytes move up by 5, 7 and 9: a to f, b to i, c to l.
    EXPECT_EQ(ScramblePassword(QStringLiteral("abc")), QStringLiteral("fil"));
    EXPECT_EQ(UnscramblePassword(QStringLiteral("fil")), QStringLiteral("abc"));
    EXPECT_EQ(ScramblePassword(QString()), QString());
    EXPECT_EQ(UnscramblePassword(QString()), QString());
    EXPECT_EQ(ScramblePassword(QByteArray()), QByteArray());
}

TEST(PasswordScrambleTest, SameCharacterScramblesByPositionAndLength)
{
    const QByteArray aa = ScramblePassword(QByteArray("aa"));
    ASSERT_EQ(aa.size(), 2);
    EXPECT_NE(aa[0], aa[1]);
    EXPECT_NE(ScramblePassword(QByteArray("a"))[0], aa[0]);
}

TEST(PasswordScrambleTest, EveryByteValueRoundTrips)
{
    for (int length : {1, 2, 7, 200}) {
        for (int value = 0; value < 256; ++value) {
            QByteArray plain(length, char(value));
            // The middle byte always differs from the rest, as value and 255 - value cannot be
            // equal. At length 1 it is the only byte, and the loop still covers all 256 values.
            plain[length / 2] = char(255 - value);
            const QByteArray scrambled = ScramblePassword(plain);
            ASSERT_EQ(scrambled.size(), plain.size());
            ASSERT_EQ(UnscramblePassword(scrambled), plain) << "length " << length << " byte " << value;
        }
    }
}

TEST(PasswordScrambleTest, ChinesePasswordRoundTripsThroughText)
{
    // Scrambled GBK is no longer valid GBK; the text form keeps each byte.
    const QString password = QStringLiteral("密码Ab1");
    const QString stored = ScramblePassword(password);
    // Two Chinese characters of two bytes and three ASCII letters make 7.
    EXPECT_EQ(stored.size(), gbkLength(password));
    EXPECT_EQ(stored.toLatin1(), ScramblePassword(toGbk(password)));
    EXPECT_EQ(UnscramblePassword(stored), password);
}

}  // namespace testfile_core_passwordscramble_test
