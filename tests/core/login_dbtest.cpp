// The login: the user's password (hash or older scrambled value, any case),
// the reserved B-book login, connection failures, the newest account and the
// book suffixes, the schema version of the database, and the login window
// driven as a user would.

#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/ui/frmlogin.h"
#include "database/dialect.h"
#include "database/schemaupgrade.h"
#include "kernel/passwordhash.h"
#include "kernel/passwordscramble.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/startsettings.h"
#include "tests/common/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_login_dbtest {

namespace {

// Puts the program's global login state on a test database. KServer.ini carries that database's
// settings, DMSYS points at the fixture's own object, and a recorder collects the messages. The
// tests call CheckLogin, ConnectFirst and LoadNewestAccount directly or drive Tfrmlogin, then
// compare the globals, the recorded messages and the rows in the database.
class LoginTest : public ::testing::Test {
protected:
    // KServer.ini must be in place before a test connects, because the login takes server and
    // database from it. LoginFailed starts false, so a test that finds it true knows its own login
    // set it.
    void SetUp() override
    {
        writeKServer(t.settings());
        DMSYS = &dmsys;
        install = InstallSettings::read(m_config.filePath(QStringLiteral("attend.ini")));
        LoginFailed = false;
    }
    // These globals outlive the fixture. DMSYS would be left pointing at a destroyed member, and
    // an account left by one test could satisfy or break the next test's check for a current
    // account.
    void TearDown() override
    {
        DMSYS = nullptr;
        AccountName.clear();
        AccountCode.clear();
        TableSuffix.clear();
        AccountYear = AccountMonth = 0;
        LoginFailed = false;
    }
    static void writeKServer(const ConnectionSettings &s) { WriteStartSettings(s); }
    // Returns the column as it is stored, so a test can tell a hash from a scrambled value. It
    // reads through the test's own handle, not through the connection the login opened.
    QString storedPassword(const QString &login)
    {
        return t.db().scalar(QStringLiteral("select password from loginuser where loginname=?"), {login}).toString();
    }
    // The dates go through Dialect because the test database can be of more than one kind, and
    // each is given the date in its own form.
    void addAccount(const QString &name, const QDate &from, const QDate &to)
    {
        t.db().exec(QStringLiteral("insert into attaccount (accname, termfrom, termto) values (?, ?, ?)"),
                    {name, Dialect::dateToDb(t.kind(), from), Dialect::dateToDb(t.kind(), to)});
    }

    // Members are destroyed in reverse order, so t outlives dmsys and the connection that dmsys
    // holds to the database.
    TestDatabase t;
    TDMSYS dmsys;
    MessageRecorder messages;
    // Handed to CheckLogin and to the window. It carries the hash of the reserved B-book password,
    // which a test can change in a copy.
    InstallSettings install;

private:
    // Constructed with the other members, so the folder is there when SetUp asks it for the path
    // of attend.ini.
    TempConfigFolder m_config;
};

// The password matches in any case, but a shorter or empty one is refused. An unknown user gets
// the same result and the same message as a wrong password.
TEST_F(LoginTest, PasswordOfTheInstalledAdmin)
{
    const struct {
        const char *user;
        const char *password;
        LoginResult result;
    } cases[] = {
        {"admin", "rusto", LoginResult::Ok},
        {"admin", "RUSTO", LoginResult::Ok},
        {"admin", "RuStO", LoginResult::Ok},
        // the user name is compared by the database, without case
        {"ADMIN", "rusto", LoginResult::Ok},
        {"admin", "rust", LoginResult::WrongPassword},
        {"admin", "", LoginResult::WrongPassword},
        {"nobody", "rusto", LoginResult::WrongPassword},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        messages.clear();
        EXPECT_EQ(CheckLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password), install), c.result);
        if (c.result == LoginResult::Ok) {
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(dmsys.UserRole, QStringLiteral("系统管理员"));
            EXPECT_EQ(dmsys.BBookMode, 0);
            // The name is kept as typed: the row with ADMIN leaves ADMIN here, not the admin
            // stored in the database.
            EXPECT_EQ(dmsys.LoginName, QString::fromUtf8(c.user));
            EXPECT_EQ(dmsys.LoginServer, t.settings().server);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{kWrongPasswordMessage});
        }
    }
    // Checked after the loop, whose last three rows were refused, so a wrong password also leaves
    // the connection open and its names filled in.
    EXPECT_TRUE(dmsys.ADOConnection1.isOpen());
    EXPECT_EQ(dmsys.DatabaseName, t.settings().database);
    EXPECT_EQ(dmsys.CatalogName, t.settings().database);
    EXPECT_EQ(dmsys.ServerName, t.settings().server);
}

TEST_F(LoginTest, AnOlderScrambledPasswordIsAcceptedOnceAndBecomesAHash)
{
    // ScramblePassword writes the older form, here of Secret9 with a capital S, which the login
    // below must accept as secret9.
    t.db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?, ?, ?)"),
                {QStringLiteral("clerk"), ScramblePassword(QStringLiteral("Secret9")), QStringLiteral("操作员")});

    // A refused attempt must not convert the value; otherwise a wrong password would replace the
    // right one.
    EXPECT_EQ(CheckLogin(QStringLiteral("clerk"), QStringLiteral("wrong"), install), LoginResult::WrongPassword);
    EXPECT_FALSE(PasswordHash::isHash(storedPassword(QStringLiteral("clerk"))));

    EXPECT_EQ(CheckLogin(QStringLiteral("clerk"), QStringLiteral("secret9"), install), LoginResult::Ok);
    EXPECT_EQ(dmsys.UserRole, QStringLiteral("操作员"));
    // Kept for the comparison after the next login. The hash must verify SECRET9, although secret9
    // was typed when it was made.
    const QString stored = storedPassword(QStringLiteral("clerk"));
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("SECRET9")));

    // from now on the hash is checked, in any case
    EXPECT_EQ(CheckLogin(QStringLiteral("clerk"), QStringLiteral("SECRET9"), install), LoginResult::Ok);
    // The text must be identical, so a login that finds a hash leaves it as it is.
    EXPECT_EQ(storedPassword(QStringLiteral("clerk")), stored);
    // Ignoring case does not loosen the rest: Secret8 differs from Secret9 in its last character
    // and is refused.
    EXPECT_EQ(CheckLogin(QStringLiteral("clerk"), QStringLiteral("Secret8"), install), LoginResult::WrongPassword);
}

TEST_F(LoginTest, ReservedBBookLogin)
{
    // it needs no row of its own
    t.db().exec(QStringLiteral("delete from loginuser"));
    // A marker value. An ordinary login overwrites LoginServer with the server of the settings, so
    // finding the marker again proves that this path does not write it.
    dmsys.LoginServer = QStringLiteral("before");
    EXPECT_EQ(CheckLogin(QStringLiteral("Admin"), QStringLiteral("kwple"), install), LoginResult::Ok);
    EXPECT_EQ(dmsys.BBookMode, 1);
    EXPECT_EQ(dmsys.UserRole, QStringLiteral("系统管理员"));
    // the B books leave the login server alone
    EXPECT_EQ(dmsys.LoginServer, QStringLiteral("before"));

    // Needs the login above, which opened the connection and set BBookMode. The mode adds K to
    // AccountCode only; TableSuffix stays without it, so both modes name the same tables.
    ASSERT_EQ(LoadNewestAccount(), AccountLoad::Loaded);
    EXPECT_TRUE(AccountCode.endsWith(u'K'));
    EXPECT_EQ(AccountCode, TableSuffix + u'K');
    EXPECT_FALSE(TableSuffix.endsWith(u'K'));

    // another user with that password is an ordinary login
    EXPECT_EQ(CheckLogin(QStringLiteral("clerk"), QStringLiteral("KWPLE"), install), LoginResult::WrongPassword);
    // Even a refused ordinary attempt takes the program out of the B-book mode that the login
    // before had set.
    EXPECT_EQ(dmsys.BBookMode, 0);
    // and the reserved password is a setting of the installation
    InstallSettings other = install;
    // The hash is made from upper case and the login below types lower case, so the reserved
    // password also matches in any case. With loginuser emptied, kwple has nothing else to match
    // once the setting has changed.
    other.bBookPasswordHash = PasswordHash::hash(QStringLiteral("ANOTHER"));
    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("kwple"), other), LoginResult::WrongPassword);
    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("another"), other), LoginResult::Ok);
    EXPECT_EQ(dmsys.BBookMode, 1);
}

TEST_F(LoginTest, ConnectionFailures)
{
    // Only the database name differs from the working settings, and uniqueName keeps it from
    // hitting an existing database.
    ConnectionSettings missing = t.settings();
    missing.database = TestDatabase::uniqueName(QStringLiteral("nodb"));
    writeKServer(missing);

    // the first connection says nothing
    EXPECT_FALSE(ConnectFirst());
    EXPECT_TRUE(messages.shown.isEmpty());
    // The name is filled in although the connection failed, so it tells which database was tried.
    EXPECT_EQ(dmsys.DatabaseName, missing.database);

    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("rusto"), install), LoginResult::ConnectFailed);
    // the sentence, then the database's reason
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kServerLoginMessage + u'\n')) << messages.last().toStdString();
    // Skips the sentence and the line break after it; what remains is the database's own reason,
    // which must not be blank.
    EXPECT_FALSE(messages.last().mid(kServerLoginMessage.size() + 1).trimmed().isEmpty());

    // fixed in the settings dialog: the login reads KServer.ini again
    writeKServer(t.settings());
    EXPECT_TRUE(ConnectFirst());
    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("rusto"), install), LoginResult::Ok);
}

// An embedded database whose turn file this program cannot open (another
// user's file it may not write; here a folder in its place): the login goes
// through, and says that this program's saves take no turns and why.
TEST_F(LoginTest, ATurnFileThatCannotBeOpenedIsNamedAtLogin)
{
    // The file belongs to SQLite databases, so on another kind there is nothing to block.
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "a turn file sits beside an embedded database only";
    // The turn file has the path of the database file with -turn appended. A file already there
    // has to go first, or mkdir could not put a folder in its place.
    const QString turn = t.db().handle().databaseName() + QStringLiteral("-turn");
    QFile::remove(turn);
    ASSERT_TRUE(QDir().mkdir(turn));
    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("rusto"), install), LoginResult::Ok);
    // Exactly one message although the result is Ok: it is a notice and does not refuse the login.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("无法使用写入次序文件 ") + turn)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("不与其他程序轮流"))) << messages.last().toStdString();
    // Takes the folder away again, so that nothing stands in the turn file's place after the test.
    QDir().rmdir(turn);
}

TEST_F(LoginTest, NewestAccountAndItsSuffixes)
{
    // LoadNewestAccount works on the program's connection. ConnectFirst opens it without a user
    // logging in.
    ASSERT_TRUE(ConnectFirst());
    // the term starts in the month before: year and month come from the name
    addAccount(QStringLiteral("209912月份帐套"), QDate(2099, 11, 26), QDate(2099, 12, 25));
    // The older account is inserted last, so picking simply the last row added would give 209811
    // and fail.
    addAccount(QStringLiteral("209811月份帐套"), QDate(2098, 11, 1), QDate(2098, 11, 30));

    dmsys.BBookMode = 0;
    ASSERT_EQ(LoadNewestAccount(), AccountLoad::Loaded);
    EXPECT_EQ(AccountName, QStringLiteral("209912月份帐套"));
    EXPECT_EQ(AccountCode, QStringLiteral("209912"));
    EXPECT_EQ(TableSuffix, QStringLiteral("209912"));
    EXPECT_EQ(AccountYear, 2099);
    EXPECT_EQ(AccountMonth, 12);
    EXPECT_EQ(AccountTermFrom, QDate(2099, 11, 26));
    EXPECT_EQ(AccountTermTo, QDate(2099, 12, 25));

    // Set directly instead of through a login. The same account then gives 209912K as its code,
    // while the suffix stays 209912.
    dmsys.BBookMode = 1;
    ASSERT_EQ(LoadNewestAccount(), AccountLoad::Loaded);
    EXPECT_EQ(AccountCode, QStringLiteral("209912K"));
    EXPECT_EQ(TableSuffix, QStringLiteral("209912"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LoginTest, WithoutAnAccountTheStateIsEmptyAndABadNameIsRefused)
{
    // The connection comes first; then a B-book account state is set by hand, so the empty values
    // below prove that LoadNewestAccount cleared it.
    ASSERT_TRUE(ConnectFirst());
    // what an earlier login left must not stay current
    ASSERT_TRUE(SetAccountState(QStringLiteral("202403月份帐套"), QDate(2024, 3, 1), QDate(2024, 3, 31), true));
    t.db().exec(QStringLiteral("delete from attaccount"));
    EXPECT_EQ(LoadNewestAccount(), AccountLoad::NoAccount);
    EXPECT_FALSE(HasCurrentAccount());
    EXPECT_TRUE(AccountName.isEmpty());
    EXPECT_TRUE(AccountCode.isEmpty());
    EXPECT_TRUE(TableSuffix.isEmpty());
    EXPECT_EQ(AccountYear, 0);
    EXPECT_FALSE(AccountTermFrom.isValid());

    // The suffix taken from the name becomes part of table names in SQL text, so a name that does
    // not begin with a year and a month must leave no code behind.
    addAccount(QStringLiteral("x; drop"), QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(LoadNewestAccount(), AccountLoad::BadName);
    EXPECT_TRUE(AccountCode.isEmpty());
    // the callers say what it means
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Having no account is not an error for the window: it accepts the login and leaves no current
// account. A name that cannot be read rejects the login and sets LoginFailed.
TEST_F(LoginTest, WindowWithoutAnAccountLogsInAndABadNameEndsTheRun)
{
    const struct {
        const char *account;  // the only row of attaccount, or none
        bool accepted;
        QStringList messages;
    } cases[] = {
        {nullptr, true, {}},
        {"x; drop", false, {kBadAccountMessage}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account ? c.account : "no account");
        // Each row starts from an empty table, so the account named in the row, if there is one,
        // is the only one to be found.
        t.db().exec(QStringLiteral("delete from attaccount"));
        if (c.account)
            addAccount(QString::fromUtf8(c.account), QDate(2024, 1, 1), QDate(2024, 1, 31));
        messages.clear();
        LoginFailed = false;
        Tfrmlogin login(nullptr, ServerCfg(), install);
        ASSERT_TRUE(login.connectFirst());
        login.show();
        QTest::keyClicks(login.Edit2, QStringLiteral("rusto"));
        QTest::mouseClick(login.btnOK, Qt::LeftButton);
        EXPECT_EQ(login.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(LoginFailed, !c.accepted);
        // Holds for both rows: the accepted login has no account to load, and the refused one must
        // not leave a half-set state.
        EXPECT_FALSE(HasCurrentAccount());
        EXPECT_EQ(messages.texts(), c.messages);
    }
}

TEST_F(LoginTest, AccountStateFromAName)
{
    // The name must begin, after leading blanks, with a four-digit year and a two-digit month.
    // 202612 gives 2026 and 12, 202613 fails on the month, and 2026 alone is too short.
    const struct {
        const char *name;
        bool bBook;
        bool ok;
        const char *code, *suffix;
        int year, month;
    } cases[] = {
        {"202612月份帐套", false, true, "202612", "202612", 2026, 12},
        {"202612月份帐套", true, true, "202612K", "202612", 2026, 12},
        {"  202601月份帐套", false, true, "202601", "202601", 2026, 1},
        {"202613月份帐套", false, false, "", "", 0, 0},
        {"2026", false, false, "", "", 0, 0},
        {"", true, false, "", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so a refused name is compared with empty values and not with what
        // the row before had set.
        AccountCode.clear();
        TableSuffix.clear();
        AccountYear = AccountMonth = 0;
        EXPECT_EQ(SetAccountState(QString::fromUtf8(c.name), QDate(2026, 1, 1), QDate(2026, 1, 31), c.bBook), c.ok);
        EXPECT_EQ(AccountCode, QString::fromUtf8(c.code));
        EXPECT_EQ(TableSuffix, QString::fromUtf8(c.suffix));
        EXPECT_EQ(AccountYear, c.year);
        EXPECT_EQ(AccountMonth, c.month);
    }
}

// ---------------------------------------------------------------- window ---

TEST_F(LoginTest, WindowPreFillsFromServerCfgOnly)
{
    AppTitle = QStringLiteral("PelmarPaywren");
    {
        // With a default ServerCfg the window falls back on its own values: user admin, no
        // password and the default server.
        Tfrmlogin login(nullptr, ServerCfg(), install);
        EXPECT_EQ(login.windowTitle(), AppTitle);
        EXPECT_EQ(login.Edit1->text(), QStringLiteral("admin"));
        EXPECT_EQ(login.Edit2->text(), QString());
        EXPECT_EQ(login.Edit2->echoMode(), QLineEdit::Password);
        // The window is not shown here, so isVisible would be false for every box. isVisibleTo
        // asks whether the box would appear together with the window.
        EXPECT_FALSE(login.Edit3->isVisibleTo(&login));
        EXPECT_EQ(login.Edit3->text(), kDefaultLoginServer);
        EXPECT_TRUE(login.lblHint->text().contains(QStringLiteral("rusto")));
    }
    // With a file that holds a login, server, user and password all come from it and replace the
    // defaults.
    ServerCfg cfg;
    cfg.exists = true;
    cfg.server = QStringLiteral("SRV01");
    cfg.hasLogin = true;
    cfg.user = QStringLiteral("clerk");
    cfg.password = QStringLiteral("pw");
    Tfrmlogin login(nullptr, cfg, install);
    EXPECT_EQ(login.Edit3->text(), QStringLiteral("SRV01"));
    EXPECT_EQ(login.Edit1->text(), QStringLiteral("clerk"));
    EXPECT_EQ(login.Edit2->text(), QStringLiteral("pw"));
}

TEST_F(LoginTest, WindowLogsInAndLoadsTheAccount)
{
    Tfrmlogin login(nullptr, ServerCfg(), install);
    bool settingsShown = false;
    // Stands in for the settings dialog, so the test can see whether the window asked for it.
    login.showSettings = [&] { settingsShown = true; };
    EXPECT_TRUE(login.connectFirst());
    EXPECT_FALSE(settingsShown);
    login.show();
    QTest::keyClicks(login.Edit2, QStringLiteral("Rusto"));
    QTest::mouseClick(login.btnOK, Qt::LeftButton);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(login.okPressed());
    EXPECT_FALSE(LoginFailed);
    EXPECT_FALSE(AccountCode.isEmpty());
    // An ordinary login gets no K, so code and suffix are equal.
    EXPECT_EQ(AccountCode, TableSuffix);
    // the typed password is not kept
    EXPECT_TRUE(login.Edit2->text().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// What a restore of the embedded database killed halfway left beside it (its
// working copy and the copy's journal files) goes once the login succeeds,
// however young it is.
TEST_F(LoginTest, WindowLoginRemovesWhatAKilledRestoreLeft)
{
    // The leftovers lie beside the database file, which only SQLite has.
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "a file of the embedded database";
    const QDir data = QFileInfo(t.db().handle().databaseName()).absoluteDir();
    // The -wal and -shm names are the side files SQLite keeps next to a database in write-ahead
    // mode. They have to go along with the copy they belong to.
    for (const char *name : {".restore_k1ll3d.part", ".restore_k1ll3d.part-wal", ".restore_k1ll3d.part-shm"}) {
        QFile f(data.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }
    Tfrmlogin login(nullptr, ServerCfg(), install);
    // connectFirst is not called, so pressing OK has to open the connection by itself.
    login.show();
    QTest::keyClicks(login.Edit2, QStringLiteral("Rusto"));
    QTest::mouseClick(login.btnOK, Qt::LeftButton);
    ASSERT_EQ(login.result(), QDialog::Accepted);
    // Names that start with a dot are hidden on Unix. Without QDir::Hidden the list would be empty
    // there even if the files had stayed.
    EXPECT_EQ(data.entryList({QStringLiteral(".restore_*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(LoginTest, WindowWithAWrongPasswordEndsTheRun)
{
    Tfrmlogin login(nullptr, ServerCfg(), install);
    login.show();
    QTest::keyClicks(login.Edit2, QStringLiteral("nope"));
    // Return in the password box acts as the OK button does.
    QTest::keyClick(login.Edit2, Qt::Key_Return);
    // One wrong password closes the window; there is no second try in it.
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_TRUE(LoginFailed);
    EXPECT_EQ(messages.texts(), QStringList{kWrongPasswordMessage});
}

TEST_F(LoginTest, WindowCancelledOrEscapedEndsTheRun)
{
    {
        Tfrmlogin login(nullptr, ServerCfg(), install);
        login.show();
        QTest::mouseClick(login.RzButton1, Qt::LeftButton);
        EXPECT_TRUE(LoginFailed);
    }
    // The first window has set the flag. Without this reset the check after Escape would pass even
    // if Escape did nothing.
    LoginFailed = false;
    Tfrmlogin login(nullptr, ServerCfg(), install);
    login.show();
    QTest::keyClick(login.Edit1, Qt::Key_Escape);
    EXPECT_TRUE(LoginFailed);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LoginTest, WindowOpensTheSettingsWhenTheFirstConnectionFails)
{
    ConnectionSettings missing = t.settings();
    missing.database = TestDatabase::uniqueName(QStringLiteral("nodb"));
    writeKServer(missing);
    Tfrmlogin login(nullptr, ServerCfg(), install);
    int settingsShown = 0;
    // Counts instead of only noting the call, so opening the settings twice would also fail the
    // test.
    login.showSettings = [&] { ++settingsShown; };
    EXPECT_FALSE(login.connectFirst());
    EXPECT_EQ(settingsShown, 1);
    // The window adds no message of its own to a failed first connection; opening the settings is
    // the whole response.
    EXPECT_TRUE(messages.shown.isEmpty());
}

}  // namespace

// An older database: a 系统管理员 is asked and, with yes, upgrades it and
// logs in; with no, or as another user, nobody gets in and the database
// stays as it is. A newer database keeps everyone out, untouched.
TEST_F(LoginTest, WindowChecksTheSchemaVersionBeforeTheAccount)
{
    // The clerk is an ordinary user whose password is right, so what refuses this login below is
    // the schema version and not the password.
    t.db().exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?, ?, ?)"),
                {QStringLiteral("clerk"), PasswordHash::hash(QStringLiteral("PW")), QStringLiteral("操作员")});
    using State = SchemaUpgrade::State;
    const QString question = QStringLiteral("数据库需要升级");
    const struct {
        const char *user;
        const char *password;
        int storedVersion;  // 0: a database made before versions were kept
        Msg::Answer answer;
        bool accepted;
        QStringList messages;  // "?" stands for the question
        State after;
    } cases[] = {
        {"admin", "rusto", 0, Msg::Answer::Yes, true, {QStringLiteral("?"), kSchemaUpgradedMessage}, State::Current},
        {"admin", "rusto", 0, Msg::Answer::No, false, {QStringLiteral("?")}, State::Older},
        {"clerk", "pw", 0, Msg::Answer::Yes, false, {kSchemaAskAdminMessage}, State::Older},
        {"clerk", "pw", kSchemaVersion + 1, Msg::Answer::Yes, false,
         {kSchemaNewerMessage.arg(kSchemaVersion + 1).arg(kSchemaVersion)}, State::Newer},
        {"admin", "rusto", kSchemaVersion + 1, Msg::Answer::Yes, false,
         {kSchemaNewerMessage.arg(kSchemaVersion + 1).arg(kSchemaVersion)}, State::Newer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " version " + std::to_string(c.storedVersion));
        // An empty dbversion is what an older database looks like, so version 0 in the table means
        // that no row is written.
        t.db().exec(QStringLiteral("delete from dbversion"));
        if (c.storedVersion > 0)
            t.db().exec(QStringLiteral("insert into dbversion (version, schemahash) values (?, 'later')"),
                        {c.storedVersion});
        messages.clear();
        // The answer waits for a question that may not come: the clerk's rows and the newer
        // database expect a message but no confirmation.
        messages.answers = {c.answer};
        LoginFailed = false;
        Tfrmlogin login(nullptr, ServerCfg(), install);
        ASSERT_TRUE(login.connectFirst());
        login.show();
        login.Edit1->setText(QString::fromLatin1(c.user));
        QTest::keyClicks(login.Edit2, QString::fromLatin1(c.password));
        QTest::mouseClick(login.btnOK, Qt::LeftButton);
        EXPECT_EQ(login.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(LoginFailed, !c.accepted);
        // The database has an account throughout, so a missing one here means that the version
        // check stopped the login before the account was loaded.
        EXPECT_EQ(HasCurrentAccount(), c.accepted);
        QStringList shown = messages.texts();
        // Only the start of the question is fixed here. It is checked on its own and then replaced
        // by the mark, so the first row compares as the mark followed by the upgraded message.
        if (!shown.isEmpty() && messages.shown.first().kind == Msg::Kind::Confirm) {
            EXPECT_TRUE(shown.first().startsWith(question)) << shown.first().toStdString();
            shown.first() = QStringLiteral("?");
        }
        EXPECT_EQ(shown, c.messages);
        // Asks the database itself, so an upgrade that was only reported, or one made after the
        // answer no, would show.
        EXPECT_EQ(SchemaUpgrade(t.db()).state(), c.after);
        if (c.storedVersion > kSchemaVersion) {
            EXPECT_EQ(SchemaUpgrade(t.db()).storedVersion(), c.storedVersion);
        }
        // An accepted row leaves an account in the globals, and the next row, which expects none,
        // would fail on it.
        ClearAccountState();
    }
}

// An older database and an install image zeroed in the current folder: the
// upgrade at login is refused with the image named as such, with its path,
// not as if the clerk's own database were damaged; that one stays as it was.
TEST_F(LoginTest, WindowNamesADamagedInstallImage)
{
    // Without a version row the database counts as older, which makes the login offer the upgrade.
    t.db().exec(QStringLiteral("delete from dbversion"));
    QTemporaryDir here;
    const QString image = QDir(here.path()).filePath(QStringLiteral("安装数据库.db"));
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Zero bytes carry no SQLite file header, so the image has a size but cannot be read as a
    // database.
    f.write(QByteArray(65536, '\0'));
    // Closing writes out what is still buffered; the upgrade must find the full image on disk.
    f.close();
    // The current folder belongs to the whole process, so it is kept here to be put back for the
    // tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    messages.answers = {Msg::Answer::Yes};
    Tfrmlogin login(nullptr, ServerCfg(), install);
    // Kept in a variable because a failing ASSERT leaves the test at once, and the process would
    // stay in a temporary folder that is about to be removed.
    const bool connected = login.connectFirst();
    if (connected) {
        login.show();
        login.Edit1->setText(QStringLiteral("admin"));
        QTest::keyClicks(login.Edit2, QStringLiteral("rusto"));
        QTest::mouseClick(login.btnOK, Qt::LeftButton);
    }
    QDir::setCurrent(before);
    ASSERT_TRUE(connected);
    EXPECT_EQ(login.result(), QDialog::Rejected);
    // First the question, then the failure. The count is asserted because the checks below rely on
    // both.
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.shown.first().kind, Msg::Kind::Confirm);
    // The text ends at the opening bracket: the sentence, the image and its full path are fixed,
    // while the reason inside the brackets is left open.
    const QString expected = kSchemaUpgradeFailedMessage + QStringLiteral("\n安装数据库已损坏: ") + image + QStringLiteral(" (");
    EXPECT_TRUE(messages.last().startsWith(expected)) << messages.last().toStdString();
    // The refused upgrade must leave no version row behind, so the next login would ask again.
    EXPECT_EQ(SchemaUpgrade(t.db()).state(), SchemaUpgrade::State::Older);
    ClearAccountState();
}

}  // namespace testfile_core_login_dbtest
