// The database settings dialog, driven through its real widgets.

#include "core/dmsys.h"
#include "core/login.h"
#include "core/ui/frmdbsettings.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/startsettings.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_core_dbsettings_dbtest {

namespace {

// Drives the dialog as a user would: each test fills the line edits, clicks a button or sends a
// key, then judges by the recorded messages, the databases on the server and the ini file in a
// temporary folder. The mode given to the constructor decides the caption of the connect button
// and whether connecting needs the database or the server alone. Tests that may create a database
// first pass its name through remember, so that TearDown can drop it however the test ends.
// Dialogs share the fixture's connection, and a successful connect leaves it open.
class DbSettingsDialogTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too. The list holds names that were announced, not databases
    // known to exist, so dropDatabase is also called for names where the test expected no
    // creation.
    void TearDown() override
    {
        for (const ConnectionSettings &s : made)
            TestDatabase::dropDatabase(s);
    }

    // Fills the dialog with the test server and the given database name.
    void fill(TFrmMain &dlg, const QString &database)
    {
        // Edit1 takes the server, Edit4 the database, Edit3 the login and Edit2 the password. rb2
        // is chosen because rb1 disables the last two. A test that wants another value in one of
        // these edits must set it after this call, which overwrites them.
        const ConnectionSettings s = t.settings();
        dlg.Edit1->setText(s.server);
        dlg.Edit4->setText(database);
        dlg.rb2->setChecked(true);
        dlg.Edit3->setText(s.login);
        dlg.Edit2->setText(s.password);
    }
    // Builds settings for the test server with another database name and notes them for TearDown.
    // It creates nothing itself; call it before the click that may create the database, or a test
    // that stops early leaves the database behind.
    ConnectionSettings remember(const QString &name)
    {
        ConnectionSettings s = t.settings();
        s.database = name;
        made << s;
        return s;
    }

    // Members are constructed in this order and destroyed in reverse, so the folder exists before
    // the settings, connections and recorder are set up and is removed after they are gone.
    TempConfigFolder configDir;
    TestDatabase t;
    // Constructing this does not install it: the login test points the global DMSYS here, and its
    // scope guard resets the pointer before the fixture is destroyed.
    TDMSYS dmsys;
    Database connection;
    MessageRecorder messages;
    QList<ConnectionSettings> made;
};

// Nothing has written a settings file in this test's own folder, so the texts compared here are
// the dialog's built-in ones.
TEST_F(DbSettingsDialogTest, OpensWithTheDefaultsWhenThereIsNoFile)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Attend);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("数据库设置"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("(LOCAL)"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral("sa"));
    EXPECT_EQ(dlg.Edit2->text(), QString());
    EXPECT_TRUE(dlg.rb2->isChecked());
    EXPECT_EQ(dlg.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.BitBtn1->text(), QStringLiteral("连接"));
    // integrated security disables name and password
    dlg.rb1->setChecked(true);
    EXPECT_FALSE(dlg.Edit3->isEnabled());
    EXPECT_FALSE(dlg.Edit2->isEnabled());
}

TEST_F(DbSettingsDialogTest, ConnectReportsSuccessAndFailure)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Attend);
    fill(dlg, t.settings().database);
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("连接成功!"));
    EXPECT_TRUE(connection.isOpen());

    // attend's 连接 needs the database itself
    fill(dlg, TestDatabase::uniqueName(QStringLiteral("absent")));
    // The server is the one that just answered and only the name is unknown, so this failure can
    // come from nothing but the missing database.
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    // the sentence, then the database's reason
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("连接失败!\n"))) << messages.last().toStdString();
    // startsWith would be satisfied by the bare sentence; the longer size proves that a reason
    // follows the line break.
    EXPECT_GT(messages.last().size(), QStringLiteral("连接失败!\n").size());
}

// An absent name like the one that makes attend's button fail must succeed here, because in this
// mode the database is still to be created.
TEST_F(DbSettingsDialogTest, DbsetupTestsTheServerAloneBeforeTheDatabaseExists)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    EXPECT_EQ(dlg.BitBtn1->text(), QStringLiteral("测试连接"));
    fill(dlg, TestDatabase::uniqueName(QStringLiteral("absent")));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("连接成功!"));
}

TEST_F(DbSettingsDialogTest, UnreachableServerFails)
{
    if (t.kind() == DbKind::SQLite)
        GTEST_SKIP() << "the embedded database has no server to miss";
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    fill(dlg, QStringLiteral("x"));
    // Set after fill, which would put the working server back. Port 1 on the local machine
    // normally has no listener, so the connection is refused at once instead of running into a
    // long timeout.
    dlg.Edit1->setText(QStringLiteral("127.0.0.1:1"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    // the sentence, then the database's reason
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("连接失败!\n"))) << messages.last().toStdString();
    EXPECT_GT(messages.last().size(), QStringLiteral("连接失败!\n").size());
}

TEST_F(DbSettingsDialogTest, CreateDatabaseFromTheImage)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    // A space, an apostrophe and Chinese characters in one name: it breaks creation if the name is
    // put unquoted into a statement, or if the apostrophe ends a string literal early.
    const QString name = TestDatabase::uniqueName(QStringLiteral("新库 o'k"));
    const ConnectionSettings s = remember(name);
    fill(dlg, name);

    // No answers Yes to the question and nothing happens.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要建立数据库吗?")});
    EXPECT_FALSE(InstallImage::databaseExists(s));

    // No answer is scripted after this, and the recorder then lets the question pass: the next
    // click goes through to the creation.
    messages.clear();
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库建立成功!"));
    EXPECT_TRUE(InstallImage::databaseExists(s));

    // The same name again is refused before anything is restored.
    messages.clear();
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库已经存在!"));
}

// While another program creates the same database, 建立数据库 waited up to
// three minutes with the window frozen under the answered question, no word
// and no way out. A dialog over the window says that it waits for the other
// program; its 取消 gives the wait up, and nothing is made.
TEST_F(DbSettingsDialogTest, AWaitForAnotherProgramsCreationSaysSoAndCanBeCancelled)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    dlg.show();
    const QString name = TestDatabase::uniqueName(QStringLiteral("等待"));
    const ConnectionSettings s = remember(name);
    fill(dlg, name);
    // Plays the other program from within the test by holding the turn for the same settings. If
    // take failed, the dialog would have nothing to wait for and the test would prove nothing,
    // hence the ASSERT.
    InstallImage::CreationTurn other(s);
    ASSERT_TRUE(other.take(0));

    QString shown;
    QTimer cancel;
    // The click on BitBtn3 does not return until the wait is over, so the cancelling has to come
    // from a timer that fires in the event loop run during the wait. Ticks before the dialog is
    // visible return without doing anything. A failed ASSERT in here leaves the lambda, not the
    // test.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        QProgressDialog *waiting = dlg.waitingDialog();
        if (!waiting || !waiting->isVisible())
            return;
        // Copied while the dialog is up, since it no longer exists when the text is compared.
        shown = waiting->labelText();
        const QList<QPushButton *> buttons = waiting->findChildren<QPushButton *>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.first()->text(), QStringLiteral("取消"));
        buttons.first()->click();
    });
    cancel.start(0);
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    cancel.stop();
    EXPECT_EQ(shown, QStringLiteral("另一个程序正在建立数据库 %1, 正在等它完成...").arg(name));
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("确定要建立数据库吗?"), QStringLiteral("已取消, 没有建立数据库!")}));
    EXPECT_FALSE(InstallImage::databaseExists(s));
    EXPECT_EQ(dlg.waitingDialog(), nullptr) << "the waiting dialog goes with the wait";
}

// On a shared server the clerk's role may not create databases: the DBA
// makes an empty one and hands it over. 建立数据库 answered "数据库已经存在!"
// and the login "数据表不存在: loginuser"; it fills the database, and the
// clerk logs in.
TEST_F(DbSettingsDialogTest, ADatabaseTheDbaMadeEmptyIsFilledAndTheLoginWorks)
{
    if (t.kind() != DbKind::PostgreSQL)
        GTEST_SKIP() << "an embedded database is the program's own file; nobody makes it beforehand";
    Database dba;
    dba.open(t.settings(), false);
    const QString role = TestDatabase::uniqueName(QStringLiteral("clerk")).toLower();
    const QString name = TestDatabase::uniqueName(QStringLiteral("dba"));
    dba.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(Dialect::quoteIdent(role)));
    remember(name);
    // The order matters. PostgreSQL refuses to drop a database with open sessions, so both
    // connections close first, and it refuses to drop a role that still owns a database, so the
    // database goes before the role. Waiting for TearDown to drop the database would be too late
    // for the role. The guard is set up before CREATE DATABASE, so the role is removed even if
    // that statement throws.
    const auto dropRole = qScopeGuard([&] {
        DMSYS = nullptr;
        dmsys.ADOConnection1.close();
        connection.close();
        ConnectionSettings s = t.settings();
        s.database = name;
        TestDatabase::dropDatabase(s);
        dba.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Dialect::quoteIdent(role)));
    });
    // The role owns the database but cannot create one, so filling it is the one way left to the
    // dialog. template0 is used because PostgreSQL accepts an encoding different from the
    // template's only with that template.
    dba.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                 .arg(Dialect::quoteIdent(name), Dialect::quoteIdent(role)));

    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    fill(dlg, name);
    // Replaces the administrator's login that fill entered. The role was created without a
    // password, so the password edit stays empty and the server has to admit it that way.
    dlg.Edit3->setText(role);
    dlg.Edit2->clear();
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库建立成功!"));

    // The login below must use the clerk's role as well; with the administrator's settings it
    // could succeed on tables that the clerk cannot read.
    ConnectionSettings clerk = t.settings();
    clerk.login = role;
    clerk.password.clear();
    clerk.database = name;
    WriteStartSettings(clerk);
    DMSYS = &dmsys;
    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("rusto"),
                         InstallSettings::read(configDir.filePath(QStringLiteral("attend.ini")))),
              LoginResult::Ok);
    EXPECT_EQ(CheckSchemaAtLogin(), SchemaAtLogin::Current);
}

TEST_F(DbSettingsDialogTest, MissingImageAsksAndCanBeAbandoned)
{
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    // The sole candidate is a path in the temporary folder where no file was put, so the search
    // for the image must fail and lead to the question.
    dlg.logic().imageCandidates = {configDir.filePath(QStringLiteral("安装数据库.db"))};
    bool chooserShown = false;
    // Replaces the file chooser, which would otherwise wait for a user. It returns the real image,
    // so the creation can succeed once the chooser is consulted, and the flag records whether it
    // was.
    dlg.logic().chooseImageFile = [&] {
        chooserShown = true;
        return TestDatabase::imagePath();
    };
    const QString name = TestDatabase::uniqueName(QStringLiteral("ask"));
    const ConnectionSettings s = remember(name);
    fill(dlg, name);

    // Answers are used in the order of the questions: Yes to creating the database, then No to
    // looking for the image.
    messages.answers = {Msg::Answer::Yes, Msg::Answer::No};
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("当前目录中没有“安装数据库.db”这个文件，现在查找吗?"));
    EXPECT_FALSE(chooserShown);
    EXPECT_FALSE(InstallImage::databaseExists(s));

    messages.answers = {Msg::Answer::Yes, Msg::Answer::Yes};
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库建立成功!"));
}

// An install image that is no database: the sentence, the image named as
// such with its path, and the reason, without the statement that found it
// out; nothing is left under the name.
TEST_F(DbSettingsDialogTest, ADamagedImageFailsWithTheReasonAlone)
{
    const QString image = configDir.filePath(QStringLiteral("安装数据库.db"));
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 27 bytes repeated 200 times make 5400, well past SQLite's 100-byte file header. An empty
    // file would not do, because SQLite opens one as an empty database.
    f.write(QByteArray("not a database, just words ").repeated(200));
    // Closing flushes the text to disk before the dialog reads the image.
    f.close();
    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    dlg.logic().imageCandidates = {image};
    const QString name = TestDatabase::uniqueName(QStringLiteral("damaged"));
    const ConnectionSettings s = remember(name);
    fill(dlg, name);

    messages.answers = {Msg::Answer::Yes};
    QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("数据库建立失败!\n安装数据库已损坏: %1 (不是数据库文件)").arg(image));
    // Words from SQL statements and from the driver's own error texts; one of them in the message
    // would mean that the raw error was passed through to the user.
    for (const char *raw : {"PRAGMA", "select", "sqlite_master", "QSQLITE", "Unable to", "(No error)"})
        EXPECT_FALSE(messages.last().contains(QLatin1StringView(raw), Qt::CaseInsensitive)) << raw;
    EXPECT_FALSE(InstallImage::databaseExists(s));
}

TEST_F(DbSettingsDialogTest, ClosingWithAnEmptyNameSaysSoWritesNothingAndCloses)
{
    // The first start of dbsetup: no file yet, and the user leaves at once.
    const QString ini = configDir.filePath(QStringLiteral("KServer.ini"));
    // The ways out of the dialog, which must behave alike; the first field serves the trace of a
    // failure.
    const struct {
        const char *how;
        std::function<void(TFrmMain &)> close;
    } ways[] = {
        {"退出", [](TFrmMain &d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); }},
        {"Esc", [](TFrmMain &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TFrmMain &d) { d.close(); }},
    };
    // A null server keeps the one from fill. Blanks count as empty for both names, and the last
    // row has a proper database name, so its message can concern only the server.
    const struct {
        const char *server;
        const char *database;
        const char *message;
    } names[] = {
        {nullptr, "", "数据库名称不能为空!"},
        {nullptr, "  ", "数据库名称不能为空!"},
        {"  ", "考勤库", "数据库服务器不能为空!"},
    };
    // 2 modes, 3 ways and 3 rows give 18 rounds, each with a fresh dialog. None may write the
    // file, or the rounds after it would no longer be a first start.
    for (const auto mode : {DbSettingsLogic::Mode::Dbsetup, DbSettingsLogic::Mode::Attend}) {
        for (const auto &way : ways) {
            for (const auto &n : names) {
                SCOPED_TRACE(std::string(way.how) + " / [" + n.database + "]");
                messages.clear();
                TFrmMain dlg(connection, mode);
                dlg.show();
                fill(dlg, QString::fromUtf8(n.database));
                if (n.server)
                    dlg.Edit1->setText(QString::fromUtf8(n.server));
                way.close(dlg);
                // Comparing the whole list also rules out a second message while the dialog
                // closes.
                EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(n.message)});
                EXPECT_FALSE(dlg.isVisible());
                EXPECT_EQ(dlg.result(), QDialog::Rejected);
                EXPECT_FALSE(QFile::exists(ini));
            }
        }
    }
}

TEST_F(DbSettingsDialogTest, TestAndCreateKeepTheDialogOpenWithAnEmptyName)
{
    for (const auto mode : {DbSettingsLogic::Mode::Dbsetup, DbSettingsLogic::Mode::Attend}) {
        TFrmMain dlg(connection, mode);
        dlg.show();
        fill(dlg, QString());
        messages.clear();
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        // Only the number of messages is checked, because the modes differ here: one tests the
        // server alone, the other needs a database name.
        EXPECT_EQ(messages.shown.size(), 1);

        messages.clear();
        QTest::mouseClick(dlg.BitBtn3, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("数据库名称不能为空!"));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(QFile::exists(configDir.filePath(QStringLiteral("KServer.ini"))));
    }
}

TEST_F(DbSettingsDialogTest, ClosingWithBothNamesWritesTheFile)
{
    const QString ini = configDir.filePath(QStringLiteral("KServer.ini"));
    {
        TFrmMain dlg(connection, DbSettingsLogic::Mode::Attend);
        dlg.show();
        fill(dlg, QStringLiteral("考勤库"));
        // Escape saves here although it is a rejecting key; attend's dialog must write the file
        // without a word.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(messages.shown.isEmpty());
    }
    const KServerValues v = KServerIni::read(ini);
    EXPECT_EQ(v.database, QStringLiteral("考勤库"));
    EXPECT_EQ(v.server, t.settings().server);

    // The next dialog shows what was written, and leaving it with a name
    // emptied keeps the file as it was.
    TFrmMain again(connection, DbSettingsLogic::Mode::Dbsetup);
    again.show();
    EXPECT_EQ(again.Edit4->text(), QStringLiteral("考勤库"));
    again.Edit4->clear();
    QTest::mouseClick(again.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(KServerIni::read(ini).database, QStringLiteral("考勤库"));
}

TEST_F(DbSettingsDialogTest, APasswordThatCannotBeReadIsSaidWhenTheDialogOpens)
{
    const QString ini = configDir.filePath(QStringLiteral("KServer.ini"));
    KServerValues v;
    v.server = t.settings().server;
    v.database = QStringLiteral("考勤库");
    v.password = QStringLiteral("secret");
    KServerIni::write(v, ini);
    // The removal succeeding shows that write put a key file beside the ini. Without it the stored
    // password cannot be recovered, while the server and database names still can.
    ASSERT_TRUE(QFile::remove(configDir.filePath(QStringLiteral("KServer.key"))));

    TFrmMain dlg(connection, DbSettingsLogic::Mode::Dbsetup);
    // Counted before show is called: the constructor itself reads the file and reports the
    // problem.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("数据库密码无法读出，请在数据库设置中重新输入密码!\n")))
        << messages.last().toStdString();
    EXPECT_EQ(dlg.Edit2->text(), QString());
    EXPECT_EQ(dlg.Edit4->text(), QStringLiteral("考勤库"));

    // typed again, the password is kept with a new key
    dlg.show();
    dlg.Edit2->setText(QStringLiteral("again"));
    // Leaving with both names filled writes the file, this time with a password that can be read
    // back.
    QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
    const KServerValues back = KServerIni::read(ini);
    EXPECT_EQ(back.password, QStringLiteral("again"));
    EXPECT_TRUE(back.passwordProblem.isEmpty());
}

}  // namespace

}  // namespace testfile_core_dbsettings_dbtest
