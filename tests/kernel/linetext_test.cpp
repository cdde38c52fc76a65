// What would break a value's line: control characters of every range and
// the separator, named so that a clerk can find them in the value.

#include "kernel/linetext.h"

#include <gtest/gtest.h>

namespace testfile_kernel_linetext_test {

using namespace Qt::StringLiterals;

TEST(LineText, TheFirstCharacterThatBreaksTheLineAndItsName)
{
    struct Case {
        QString text;
        QString separator;
        QString found;
        QString named;
    };
    const Case cases[] = {
        {u"张三"_s, u","_s, QString(), QString()},
        {u"John Smith"_s, u","_s, QString(), QString()},
        {u"张 三"_s, u" "_s, u" "_s, u"分隔符“ ”"_s},
        {u"李四\r\n9999,假人"_s, u","_s, u"\r"_s, u"回车符"_s},  // the first one found
        {u"9999,假人\n"_s, u","_s, u","_s, u"分隔符“,”"_s},
        {u"a\nb"_s, QString(), u"\n"_s, u"换行符"_s},
        {u"a\tb"_s, QString(), u"\t"_s, u"制表符"_s},
        {u"a\u0001b"_s, QString(), u"\u0001"_s, u"控制字符U+0001"_s},
        {u"a\u007fb"_s, QString(), u"\u007f"_s, u"控制字符U+007F"_s},
        {u"a\u0085b"_s, QString(), u"\u0085"_s, u"控制字符U+0085"_s},  // NEL, a line break of C1
        {u"a\u2028b"_s, QString(), u"\u2028"_s, u"控制字符U+2028"_s},
        {u"a##b#"_s, u"##"_s, u"##"_s, u"分隔符“##”"_s},
        {u"a#b#"_s, u"##"_s, QString(), QString()},
        {u"a|b"_s, QString(), QString(), QString()},  // no separator: only control characters
        {QString(), u","_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString found = firstLineBreakingText(c.text, c.separator);
        EXPECT_EQ(found, c.found) << c.text.toStdString();
        if (!found.isEmpty())
            EXPECT_EQ(describeLineBreakingText(found, c.separator), c.named) << c.text.toStdString();
    }
}

}  // namespace testfile_kernel_linetext_test
