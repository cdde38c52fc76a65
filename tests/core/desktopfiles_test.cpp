// Offering to open an exported file: only with a desktop program for its
// kind, and a failure to open is said, never silent.

#include "core/ui/desktopfiles.h"
#include "tests/common/messagerecorder.h"

#include <gtest/gtest.h>

namespace testfile_core_desktopfiles_test {

namespace {

class DesktopFilesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DesktopFiles::hasHandler = nullptr;
        DesktopFiles::open = nullptr;
    }
    MessageRecorder messages;
};

TEST_F(DesktopFilesTest, OpensOnlyWhenTheDesktopHasAProgramAndTheClerkSaysYes)
{
    const QString file = QStringLiteral("/tmp/人员.xlsx");
    const QString asked = kExportedMessage + file + kOpenExportedQuestion;
    const struct {
        const char *what;
        bool handler;
        Msg::Answer answer;
        bool opens;       // what the desktop's open reports
        bool tried;       // whether opening was tried
        Msg::Kind kind;   // the last message's kind
        QString last;     // and its text
    } cases[] = {
        {"no program: not offered, the place is said", false, Msg::Answer::Yes, true, false, Msg::Kind::Information,
         kExportedMessage + file + kNoProgramForFile},
        {"offered and taken", true, Msg::Answer::Yes, true, true, Msg::Kind::Confirm, asked},
        {"offered and declined", true, Msg::Answer::No, true, false, Msg::Kind::Confirm, asked},
        {"offered, taken, and the desktop fails", true, Msg::Answer::Yes, false, true, Msg::Kind::Error,
         kFileOpenFailedMessage + file},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        messages.answers = {c.answer};
        QString askedFor;
        bool tried = false;
        DesktopFiles::hasHandler = [&](const QString &path) {
            askedFor = path;
            return c.handler;
        };
        DesktopFiles::open = [&](const QString &path) {
            tried = path == file;
            return c.opens;
        };
        DesktopFiles::OfferToOpen(file);
        EXPECT_EQ(askedFor, file);
        EXPECT_EQ(tried, c.tried);
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().kind, c.kind);
        EXPECT_EQ(messages.last(), c.last);
    }
}

}  // namespace

}  // namespace testfile_core_desktopfiles_test
