// The batch's three-way question: a test's handler sees it as such and its
// answer comes back as Yes, All or Cancel; without a handler the windows'
// box answers, and without a box it is Cancel.

#include "core/messages.h"
#include "tests/common/messagerecorder.h"

#include <gtest/gtest.h>

namespace testfile_core_batchquestion_test {

TEST(BatchQuestion, TheHandlersAnswerComesBackAsYesAllOrCancel)
{
    struct Case {
        Msg::Answer given;
        Msg::Answer taken;
    };
    for (const Case &c : {Case{Msg::Answer::Yes, Msg::Answer::Yes}, Case{Msg::Answer::All, Msg::Answer::All},
                          Case{Msg::Answer::Cancel, Msg::Answer::Cancel}, Case{Msg::Answer::No, Msg::Answer::Cancel}}) {
        MessageRecorder messages;
        messages.answers = {c.given};
        EXPECT_EQ(Msg::confirmAll(QStringLiteral("001 张三 调班记录已经存在!, 是否跳过?")), c.taken) << int(c.given);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.first().kind, Msg::Kind::ConfirmAll);
        EXPECT_EQ(messages.last(), QStringLiteral("001 张三 调班记录已经存在!, 是否跳过?"));
    }
}

TEST(BatchQuestion, WithoutAHandlerTheBoxAnswersAndWithoutABoxItIsCancel)
{
    QString asked;
    Msg::setPresenter([&asked](Msg::Kind kind, const QString &title, const QString &text) {
        asked = title + u'|' + text;
        return kind == Msg::Kind::ConfirmAll ? Msg::Answer::All : Msg::Answer::No;
    });
    EXPECT_EQ(Msg::confirmAll(QStringLiteral("是否跳过?")), Msg::Answer::All);
    EXPECT_EQ(asked, QStringLiteral("确认|是否跳过?"));
    Msg::setPresenter(nullptr);
    EXPECT_EQ(Msg::confirmAll(QStringLiteral("是否跳过?")), Msg::Answer::Cancel);
}

}  // namespace testfile_core_batchquestion_test
