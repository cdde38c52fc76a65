// The question a register's batch asks about a row that exists already, as
// the clerk answers it in the message box: Yes skips the person, All skips
// every later one too, Cancel (or closing the box) stops the batch.

#include "attendance_records/registerrows.h"
#include "tests/common/messagerecorder.h"

#include <gtest/gtest.h>

namespace testfile_attendance_records_registerquestion_test {

TEST(RegisterQuestion, TheClerksAnswerDecidesTheBatch)
{
    using RegisterRows::Answer;
    struct Case {
        Msg::Answer clicked;
        Answer batch;
    };
    const QList<Case> cases = {
        {Msg::Answer::Yes, Answer::Skip},
        {Msg::Answer::All, Answer::SkipAll},
        {Msg::Answer::Cancel, Answer::Cancel},
        {Msg::Answer::No, Answer::Cancel},
    };
    for (const Case &c : cases) {
        MessageRecorder messages;
        messages.answers = {c.clicked};
        EXPECT_EQ(RegisterRows::AskClerk()(QStringLiteral("001 张三 已经存在!, 是否跳过?")), c.batch);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::ConfirmAll);
        EXPECT_EQ(messages.shown.at(0).text, QStringLiteral("001 张三 已经存在!, 是否跳过?"));
    }
}

}  // namespace testfile_attendance_records_registerquestion_test
