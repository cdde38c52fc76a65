// A fingerprint template file is checked before it is stored: base64 text
// of a template's size, nothing else.

#include "personnel/fingertemplates.h"

#include <gtest/gtest.h>

namespace testfile_personnel_fingertemplatefile_test {

using namespace Qt::StringLiterals;

namespace {

// Each case checks two results together: whether text comes back, and that a reason is given
// exactly when it does not.
TEST(FingerTemplateFile, OnlyTemplateTextIsTaken)
{
    // The 26 bytes become 36 characters ending in one "=", so the first case also covers proper
    // padding at the end.
    const QByteArray tmpl = QByteArray("template bytes of a finger").toBase64();
    // The case that is too large adds 4 characters, a whole base64 group, so its size alone is
    // what gets it refused.
    const struct {
        const char *what;
        QByteArray content;
        bool taken;
    } cases[] = {
        {"a template", tmpl, true},
        {"with a line end from an editor", tmpl + "\r\n", true},
        {"padding inside", "QUJD=QUJD", false},
        {"three padding", "QQ===", false},
        {"not whole groups", "QUJDR", false},
        {"other characters", "QUJD-QUJD", false},
        {"text of a letter", "这不是指纹", false},
        {"binary", QByteArray("\x01\x02\x03\x04", 4), false},
        {"empty", "", false},
        {"blank", " \r\n", false},
        {"the largest", QByteArray(FingerTemplates::kMaxTemplateBytes, 'A'), true},
        {"too large", QByteArray(FingerTemplates::kMaxTemplateBytes + 4, 'A'), false},
    };
    for (const auto &k : cases) {
        QString reason;
        const auto text = FingerTemplates::fromFile(k.content, &reason);
        EXPECT_EQ(bool(text), k.taken) << k.what;
        EXPECT_EQ(reason.isEmpty(), k.taken) << k.what;
    }
    // The line end is dropped from the text that comes back, and a caller that wants no reason may
    // pass a null pointer.
    EXPECT_EQ(*FingerTemplates::fromFile(tmpl + "\n", nullptr), QString::fromLatin1(tmpl));
}

TEST(FingerTemplateFile, TheFileHoldsTheTextAlone)
{
    // The text ends in two "=", the most padding that base64 allows.
    const QString text = u"QUJDRA=="_s;
    EXPECT_EQ(FingerTemplates::toFile(text), QByteArray("QUJDRA=="));
    EXPECT_EQ(*FingerTemplates::fromFile(FingerTemplates::toFile(text), nullptr), text);
}

TEST(FingerTemplateFile, FingersAreNumberedZeroToNine)
{
    EXPECT_EQ(FingerTemplates::column(0), u"ZKFinger0"_s);
    EXPECT_EQ(FingerTemplates::column(9), u"ZKFinger9"_s);
    // A number just outside either end throws instead of giving a column name.
    EXPECT_ANY_THROW(FingerTemplates::column(-1));
    EXPECT_ANY_THROW(FingerTemplates::column(10));
}

}  // namespace

}  // namespace testfile_personnel_fingertemplatefile_test
