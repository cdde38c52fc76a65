// The application object's guard, in a program of its own because it needs
// its own application object: an exception out of a slot becomes the
// system's message and the program goes on.

#include "core/ui/attendapplication.h"
#include "database/dberror.h"
#include "platform/report/reportexport.h"
#include "tests/common/messagerecorder.h"
#include "tests/platform/support/reportfixture.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

TEST(AttendApplication, AnExceptionOutOfASlotBecomesTheSystemsMessage)
{
    const struct {
        const char *name;
        std::function<void()> thrower;
        QString shown;  // empty: nothing shown
    } cases[] = {
        {"database", [] { throw DbError(QStringLiteral("另一个用户正在保存"), QStringLiteral("update t set a=1")); },
         QStringLiteral("执行该操作发生错误!\n另一个用户正在保存")},
        {"runtime", [] { throw std::runtime_error("disk full"); }, QStringLiteral("执行该操作发生错误!\ndisk full")},
        {"memory", [] { throw std::bad_alloc(); }, QStringLiteral("执行该操作发生错误!\n内存不足")},
        // what the library or a driver says never reaches the clerk as it stands
        {"library", [] { (void)std::vector<int>(3).at(5); }, QStringLiteral("执行该操作发生错误!\n程序内部错误")},
        {"driver words", [] { throw std::runtime_error("QSQLITE: Unable to fetch row\n(No error)"); },
         QStringLiteral("执行该操作发生错误!\n数据库操作失败")},
        {"anything", [] { throw 42; }, QStringLiteral("执行该操作发生错误!\n未知的错误")},
        {"guard", [] { throw AbortAction(); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages;
        QPushButton button(QStringLiteral("保存"));
        button.show();
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            c.thrower();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        // the button still answers
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
    }
}

TEST(AttendApplication, TheEventLoopRunsOnAfterAThrowingTimer)
{
    MessageRecorder messages;
    bool after = false;
    QTimer::singleShot(0, qApp, [] { throw std::bad_alloc(); });
    QTimer::singleShot(0, qApp, [] { throw DbError(QStringLiteral("连接已断开")); });
    QTimer::singleShot(10, qApp, [&] {
        after = true;
        QCoreApplication::exit(7);
    });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_TRUE(after);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("执行该操作发生错误!\n内存不足"),
                                             QStringLiteral("执行该操作发生错误!\n连接已断开")}));
}

// The application object ignores SIGXFSZ: 导出 past the file-size limit
// (ulimit -f) is refused with the system's sentence for it, nothing is
// left, and the program runs on. (Were the signal not ignored, it would
// end this test program here.)
TEST(AttendApplication, AnExportPastTheFileSizeLimitIsRefusedAndTheProgramRunsOn)
{
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("报表.pdf"));
    const Report::Document doc = ReportFixture::layoutOf(ReportFixture::sheet(40));
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool written = Report::exportDocument(doc, Report::ExportFormat::Pdf, target, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + target + QStringLiteral("\n文件超过了系统允许的大小"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AttendApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
