/*
 * Checks the conversion between Unicode text and GBK bytes, the byte count it yields, and the
 * reversal of such bytes, which must be undone before decoding.
 */
#include "kernel/gbk.h"

#include <gtest/gtest.h>

namespace testfile_core_gbk_test {

TEST(GbkTest, EncodesChineseAsTwoBytesAndAsciiAsOne)
{
    EXPECT_EQ(toGbk(QStringLiteral("部门A")), QByteArray::fromHex("b2bfc3c541"));
    // Two Chinese characters at two bytes each plus one ASCII byte make 5.
    EXPECT_EQ(gbkLength(QStringLiteral("部门A")), 5);
    EXPECT_EQ(gbkLength(QString()), 0);
    EXPECT_EQ(fromGbk(QByteArray::fromHex("b2bfc3c541")), QStringLiteral("部门A"));
}

TEST(GbkTest, ReverseBytes)
{
    EXPECT_EQ(reverseBytes("ABC"), QByteArray("CBA"));
    EXPECT_EQ(reverseBytes(QByteArray()), QByteArray());
    EXPECT_EQ(reverseGbkBytes(QStringLiteral("(LOCAL)")), QStringLiteral(")LACOL("));
}

TEST(GbkTest, ReversedChineseRoundTripsAsBytes)
{
    const QString name = QStringLiteral("深圳某电子厂");
    const QByteArray stored = reverseBytes(toGbk(name));
    // Six characters make 12 bytes; reversal swaps lead and trail bytes too.
    EXPECT_EQ(stored.size(), 12);
    EXPECT_EQ(fromGbk(reverseBytes(stored)), name);
}

}  // namespace testfile_core_gbk_test
