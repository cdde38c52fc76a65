// The administration windows driven as a clerk would: 系统初始化, 备份与还原,
// 背景图片 and 数据库工具, opened through their menu commands.

#include "core/backup.h"
#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/sysinit.h"
#include "core/ui/frmattmanage.h"
#include "core/ui/frmbackground.h"
#include "core/ui/frmbackrestore.h"
#include "core/ui/frmdbtool.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmsysinit.h"
#include "database/installimage.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace testfile_core_sysadminwindows_dbtest {

namespace {

// The names that MenuCommandsAreRegistered looks up. TearDown spells them out again in its own
// longer list, so a command added here has to be added there as well.
const char *const kCommands[] = {"N8", "I2", "D4", "B2"};

// Each test begins as the administrator of an installed account that holds exactly one person,
// A001. persons() therefore reads 1 until something clears the table, and that count is how the
// tests tell whether an action really ran.
class AdminWindowsTest : public ProgramDbTest {
protected:
    // The order matters: the base class sets up t first, its connection is closed before the
    // login, and the person is inserted last because the table name is built from AccountCode.
    // After this the tests query through db() and use t for its connection settings.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        t.db().close();
        loginOnInstalledAccount();
        RegisterCoreOpeners();
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name) values ('A001', '张三')").arg(AccountCode));
    }
    void TearDown() override
    {
        // Commands are held behind static calls, not in the fixture, so they are taken out by name
        // here; otherwise they would still be there for the next test in the same process.
        for (const char *name : {"C2", "B1", "NG2", "N10", "N6", "N11", "N8", "I2", "D4", "B2"})
            MenuCommands::remove(QString::fromLatin1(name));
        ClearAccountState();
        ProgramDbTest::TearDown();
    }
    // Changes only the role in the shared dmsys. A test that needs the administrator back calls
    // loginOnInstalledAccount() again.
    void loginAsOperator() { dmsys.UserRole = QStringLiteral("操作员"); }
    int persons() { return db().scalar(QStringLiteral("select count(*) from person%1").arg(AccountCode)).toInt(); }

    QTemporaryDir config;
    // Must stay below config: members are initialised in order of declaration, and this one takes
    // its path from the temporary folder. Being destroyed in reverse order, the switch also ends
    // before the folder is deleted.
    ConfigFolderSwitch configSwitch{config.path()};
    QTemporaryDir backups;
    MessageRecorder messages;
};

TEST_F(AdminWindowsTest, MenuCommandsAreRegistered)
{
    for (const char *name : kCommands)
        EXPECT_TRUE(MenuCommands::has(QString::fromLatin1(name))) << name;
    // The window's class name is compared, so two openers registered under each other's command
    // would fail here even though has() finds both.
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N8")); }), QStringLiteral("TFrmBackRestore"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("I2")); }), QStringLiteral("TFrmSysInit"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("D4")); }), QStringLiteral("TFrmDbTool"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("B2")); }), QStringLiteral("TFrmBackGround"));
}

TEST_F(AdminWindowsTest, InitialisationAndUpgradeToolNeedTheAdministratorAndTheABooks)
{
    // Each case spoils one condition of an otherwise good login and expects the message belonging
    // to that condition.
    const struct {
        const char *who;
        std::function<void(TDMSYS &)> login;
        QString message;
    } cases[] = {
        {"operator", [](TDMSYS &d) { d.UserRole = QStringLiteral("操作员"); }, kAdminOnlyMessage},
        {"B books", [](TDMSYS &d) { d.BBookMode = 1; }, QStringLiteral("只能在A帐中操作!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        // A fresh login undoes the previous case. Without it the B books case would still run as
        // an operator, and the wrong refusal could answer.
        loginOnInstalledAccount();
        c.login(dmsys);
        for (const char *name : {"I2", "D4"}) {
            messages.clear();
            // An empty name means that no modal window came up; the refusal has to happen before
            // the dialog is shown.
            EXPECT_EQ(modalOpenedBy([name] { MenuCommands::run(QString::fromLatin1(name)); }), QString()) << name;
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << name;
        }
    }
    EXPECT_EQ(persons(), 1);
}

TEST_F(AdminWindowsTest, InitialisationAsksAndThenClears)
{
    TFrmSysInit dialog;
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    // No leaves everything
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("你确定现在要进行系统初始化吗?")});
    EXPECT_EQ(persons(), 1);

    messages.clear();
    // Unticked, the base code lists are emptied too, which is why zwcode is expected to have no
    // rows below. No answer is queued this time, and the question then counts as agreed to.
    dialog.CheckBox1->setChecked(false);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("你确定现在要进行系统初始化吗?"), QStringLiteral("系统初始化OK !")}));
    EXPECT_EQ(persons(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zwcode")).toInt(), 0);
}

TEST_F(AdminWindowsTest, BackupAndRestoreThroughTheWindow)
{
    TFrmBackRestore dialog;
    // without a folder
    dialog.edtDir->clear();
    // The question comes before the check of the folder, so both texts are recorded although
    // nothing can be written.
    QTest::mouseClick(dialog.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("确定要备份吗?"), QStringLiteral("请先设定好备份文件存放文件夹！")}));

    // a folder typed without its "/" gets one in the file name
    messages.clear();
    dialog.edtDir->setText(backups.path());
    QTest::mouseClick(dialog.BitBtn3, Qt::LeftButton);
    const QStringList files = QDir(backups.path()).entryList({QStringLiteral("DB*.BAK")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Built with exactly one "/" between folder and name; the success message has to quote this
    // same path.
    const QString file = backups.path() + u'/' + files.first();
    EXPECT_EQ(messages.last(), QStringLiteral("数据库成功备份至\"") + file + u'"');

    // Emptied after the backup was taken, so the count tells the outcomes apart: 0 means nothing
    // was restored, 1 means the backup came back.
    db().exec(QStringLiteral("delete from person%1").arg(AccountCode));

    // an operator may back up but not restore
    loginAsOperator();
    messages.clear();
    // A good file is on offer, so only the role can be what stops the restore.
    dialog.chooseBackupFile = [&](const QString &) { return file; };
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kAdminOnlyMessage});
    EXPECT_EQ(persons(), 0);

    // No to the warning, or no file chosen, restores nothing
    loginOnInstalledAccount();
    messages.clear();
    // One answer serves two clicks. The first click uses up the No while the chooser would still
    // return the good file; the second passes the warning and stops at the empty file name.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    dialog.chooseBackupFile = [](const QString &) { return QString(); };
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("此操作将使上次备份之后的所有数据丢失，是否继续?"),
                                             QStringLiteral("此操作将使上次备份之后的所有数据丢失，是否继续?")}));
    EXPECT_EQ(persons(), 0);

    // a damaged file is refused
    const QString damaged = backups.filePath(QStringLiteral("damaged.BAK"));
    // A copy is cut to half its size, because the whole file is still needed for the successful
    // restore at the end.
    QFile::copy(file, damaged);
    QFile(damaged).resize(QFileInfo(file).size() / 2);
    messages.clear();
    dialog.chooseBackupFile = [&](const QString &) { return damaged; };
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    // Only the start of the message is fixed; what follows it may vary. The count after it also
    // shows that db() still answers queries once a restore has failed.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("数据库还原失败!"))) << messages.last().toStdString();
    EXPECT_EQ(persons(), 0);

    // the backup itself
    messages.clear();
    // The chooser is expected to open in the folder typed in edtDir, which here has no "/" at its
    // end.
    dialog.chooseBackupFile = [&](const QString &start) {
        EXPECT_EQ(start, backups.path());
        return file;
    };
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库还原成功!"));
    EXPECT_EQ(persons(), 1);
}

TEST_F(AdminWindowsTest, BackupFolderIsBrowsedAndSavedOnClose)
{
    {
        TFrmBackRestore dialog;
        dialog.edtDir->setText(QStringLiteral("/srv/old/"));
        // cancelling the browser leaves the folder
        dialog.chooseFolder = [](const QString &) { return QString(); };
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        EXPECT_EQ(dialog.edtDir->text(), QStringLiteral("/srv/old/"));
        // Browsing starts from the folder shown, and the chosen one is given its closing "/":
        // "/srv/new" becomes "/srv/new/".
        dialog.chooseFolder = [](const QString &start) {
            EXPECT_EQ(start, QStringLiteral("/srv/old/"));
            return QStringLiteral("/srv/new");
        };
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        EXPECT_EQ(dialog.edtDir->text(), QStringLiteral("/srv/new/"));
        QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
    }
    // Read from the database first and then through a new window, so that saving and loading are
    // checked separately.
    EXPECT_EQ(Backup::loadFolder(db()), QStringLiteral("/srv/new/"));
    TFrmBackRestore again;
    EXPECT_EQ(again.edtDir->text(), QStringLiteral("/srv/new/"));
}

TEST_F(AdminWindowsTest, BackgroundPictureIsWrittenOnlyByOk)
{
    // The picture is never created; the test follows its path only.
    const QString picture = config.filePath(QStringLiteral("back.png"));
    {
        TFrmBackGround dialog;
        EXPECT_EQ(dialog.Edit1->text(), QString());
        dialog.choosePicture = [&](const QString &) { return picture; };
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        EXPECT_EQ(dialog.Edit1->text(), picture);
        QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
    }
    // The path was already showing in Edit1, yet leaving by BitBtn2 must not even create the
    // section.
    EXPECT_FALSE(IniFile(KServerIni::path()).sectionExists(QStringLiteral("BackGroundPic")));
    {
        TFrmBackGround dialog;
        dialog.choosePicture = [&](const QString &) { return picture; };
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(IniFile(KServerIni::path()).readString(QStringLiteral("BackGroundPic"), QStringLiteral("PICTURE"), QString()), picture);
    // shown again, and the picture dialog starts in its folder
    TFrmBackGround dialog;
    EXPECT_EQ(dialog.Edit1->text(), picture);
    // The start folder is derived from the stored path: back.png lies in the config folder, so
    // that folder is expected. Returning nothing stands for a cancelled choice and keeps the text.
    dialog.choosePicture = [&](const QString &start) {
        EXPECT_EQ(start, config.path());
        return QString();
    };
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), picture);
}

TEST_F(AdminWindowsTest, UpgradeToolRefusesTheSameDatabaseAndNamesTheTarget)
{
    TFrmDbTool tool;
    const QString own = t.settings().database;
    EXPECT_EQ(tool.cbxSource->currentText(), own);
    EXPECT_EQ(tool.lblStatus->text(), QStringLiteral("就绪"));

    // In capitals, so the comparison of the two names has to ignore case.
    tool.cbxTarget->setEditText(own.toUpper());
    QTest::mouseClick(tool.cmdok, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("确定要升级数据库吗?"),
                                             QStringLiteral("源数据库和目标数据库不能为同一数据库！")}));

    // a real target is named in a second question; No stops before any change
    ConnectionSettings other = t.settings();
    // A database that really exists, so the tool gets as far as its second question.
    other.database = TestDatabase::uniqueName(QStringLiteral("attendnew"));
    InstallImage::createDatabase(other, TestDatabase::imagePath());
    messages.clear();
    messages.answers = {Msg::Answer::Yes, Msg::Answer::No};
    tool.cbxTarget->setEditText(other.database);
    QTest::mouseClick(tool.cmdok, Qt::LeftButton);
    // Stops the test here if the second question is missing, since at(1) below would then be out
    // of range.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(1).contains(QStringLiteral("“") + other.database + QStringLiteral("”")));
    EXPECT_FALSE(tool.succeeded());
    TestDatabase::dropDatabase(other);
}

TEST_F(AdminWindowsTest, ACompleteUpgradeEndsTheProgram)
{
    ConnectionSettings old = t.settings();
    old.database = TestDatabase::uniqueName(QStringLiteral("attendold"));
    InstallImage::createDatabase(old, TestDatabase::imagePath());
    {
        // The connection object lives only in this block, before the upgrade reads the old
        // database and the test drops it. Row 77 is the mark looked for in the target afterwards.
        Database source;
        source.open(old);
        source.exec(QStringLiteral("insert into zwcode (fcode, zw_name) values ('77', '旧职务')"));
    }
    Tfrmmainmenu frm;
    bool ended = false;
    // Replaced by a flag, so that a finished upgrade does not end the test program itself.
    frm.endProgram = [&ended] { ended = true; };
    frmmainmenu = &frm;

    // Has to be arranged before the command runs, because the window is modal and is worked from
    // inside this callback. The log is read here too, while the tool is certain to exist.
    whenModal<TFrmDbTool>([&](TFrmDbTool *tool) {
        tool->cbxSource->setEditText(old.database);
        tool->cbxTarget->setEditText(t.settings().database);
        QTest::mouseClick(tool->cmdok, Qt::LeftButton);
        EXPECT_TRUE(tool->memLog->toPlainText().contains(QStringLiteral("zwcode")));
    });
    MenuCommands::run(QStringLiteral("D4"));
    // Cleared before frm goes out of scope, or the global pointer would be left pointing at a
    // destroyed window.
    frmmainmenu = nullptr;

    EXPECT_EQ(messages.texts().last(), QStringLiteral("升级成功!"));
    EXPECT_EQ(messages.texts().size(), 3);  // the question, the target named, the result
    EXPECT_TRUE(ended);
    EXPECT_EQ(db().scalar(QStringLiteral("select zw_name from zwcode where fcode='77'")).toString(),
              QStringLiteral("旧职务"));
    TestDatabase::dropDatabase(old);
}

}  // namespace

}  // namespace testfile_core_sysadminwindows_dbtest
