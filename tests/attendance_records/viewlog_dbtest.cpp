// The collection log viewer: its rows, the content box, the ascending title
// order and 删除日志 with its right and confirmation.

#include "attendance_records/gatherlog.h"
#include "attendance_records/windows/frmviewlog.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_viewlog_dbtest {

namespace {

// These tests run the collection log window against the test database. Rows go straight into
// gathermessage, and where the window is tested it is built afterwards, so its grid, content box
// and delete button start from those rows. The recorder collects the messages shown and supplies
// the answers to confirmations, and entries() counts what is left in the table, so a deletion is
// checked in the database as well as on screen.
class ViewLogTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }
    // The rows share one date and time, so a test that expects a row order cannot get it from the
    // time.
    void addEntry(const QString &style, const QString &type, const QString &content)
    {
        db().exec(QStringLiteral("insert into gathermessage (style, fdate, ftime, ftype, content) values (?,?,?,?,?)"),
                  {style, QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QStringLiteral("08:00:00"), type, content});
    }
    int entries() { return db().scalar(QStringLiteral("select count(*) from gathermessage")).toInt(); }
    MessageRecorder messages;
};

TEST_F(ViewLogTest, IconIndexFollowsTheKind)
{
    // An empty kind falls back to 2, the icon of 消息, and spaces around the kind are ignored, so "
    // 错误 " still gives 0.
    const std::pair<const char *, int> cases[] = {{"错误", 0}, {"警告", 1}, {"消息", 2}, {"", 2}, {" 错误 ", 0}};
    for (const auto &[style, image] : cases)
        EXPECT_EQ(GatherLog::ImageIndexOfStyle(QString::fromUtf8(style)), image) << style;
}

TEST_F(ViewLogTest, ListsEntriesAndShowsTheCurrentContent)
{
    addEntry(QStringLiteral("警告"), QStringLiteral("导入采集文件"), QStringLiteral("第一条"));
    addEntry(QStringLiteral("错误"), QStringLiteral("导入采集文件"), QStringLiteral("第二条的全文"));
    TFrmViewLog dialog;
    ASSERT_EQ(dialog.model()->rowCount(), 2);
    EXPECT_EQ(dialog.model()->value(0, QStringLiteral("imageindex")).toInt(), 1);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("第一条"));
    // Moving the current row is enough to change the content box; no click or reload is needed.
    dialog.DBGrid1->setCurrentRow(1);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("第二条的全文"));

    // the icon column orders by the kind
    emit dialog.DBGrid1->horizontalHeader()->sectionClicked(0);
    ASSERT_EQ(dialog.model()->sortKeys().size(), 1);
    EXPECT_EQ(dialog.model()->sortKeys().first().field, QStringLiteral("style"));
    EXPECT_FALSE(dialog.model()->sortKeys().first().descending);
    // a second click keeps the order ascending
    emit dialog.DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_FALSE(dialog.model()->sortKeys().first().descending);
}

TEST_F(ViewLogTest, DeleteAsksThenEmptiesTheLog)
{
    addEntry(QStringLiteral("消息"), QStringLiteral("导入采集文件"), QStringLiteral("x"));
    addEntry(QStringLiteral("错误"), QStringLiteral("导入采集文件"), QStringLiteral("y"));
    TFrmViewLog dialog;
    // One No is queued, for the first click. The second click finds no new answer set here and
    // goes through to the deletion.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除所有日志吗?"));
    EXPECT_EQ(entries(), 2);

    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(dialog.model()->rowCount(), 0);
    EXPECT_TRUE(dialog.Memo1->toPlainText().isEmpty());

    // an empty log: asked, nothing to do
    messages.clear();
    QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除所有日志吗?")});
}

TEST_F(ViewLogTest, DeleteNeedsTheEditRight)
{
    addEntry(QStringLiteral("消息"), QStringLiteral("导入采集文件"), QStringLiteral("x"));
    // The user is switched before the dialog is built, because the button is checked right after
    // construction.
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("考勤员");
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'N65', '查看采集日志', 1, 0, 0, 0)"));
    TFrmViewLog dialog;
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    // The handler is called directly, since a disabled button would swallow a mouse click. It has
    // to refuse by itself, without even asking.
    dialog.btnDeleteClick();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(entries(), 1);
}

}  // namespace

}  // namespace testfile_attendance_records_viewlog_dbtest
