// The characters GBK cannot write are found before a file is begun.

#include "kernel/gbk.h"

#include <gtest/gtest.h>

namespace testfile_kernel_gbk_test {

using namespace Qt::StringLiterals;

TEST(Gbk, FirstCharacterNotInGbk)
{
    struct Case {
        QString text;
        QString found;
    };
    const Case cases[] = {
        {u"0001 abc"_s, QString()},
        {u"张三"_s, QString()},
        {u"欧阳喆"_s, QString()},  // 喆 is 86 B4
        {u"〇"_s, QString()},
        {u"刘䶮"_s, u"䶮"_s},
        {u"a😀b䶮"_s, u"😀"_s},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstCharacterNotInGbk(c.text), c.found) << c.text.toStdString();
    EXPECT_EQ(toGbk(u"喆"_s).toHex(), QByteArray("86b4"));
}

}  // namespace testfile_kernel_gbk_test
