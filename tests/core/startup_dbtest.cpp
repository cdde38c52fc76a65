// Starting attend on a database that cannot be opened: a damaged SQLite
// file, an SQLite file of another program, a PostgreSQL database that does
// not exist or a server that cannot be reached. The clerk reads the system's
// sentence and the database's reason (never an SQL statement), and the run
// ends with a failure status.

#include "core/kserverini.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmdbsettings.h"
#include "core/ui/frmlogin.h"
#include "core/ui/startup.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace testfile_core_startup_dbtest {

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldDataDir = qgetenv("ATTEND_DATA_DIR");
        qputenv("ATTEND_DATA_DIR", m_dataDir.path().toLocal8Bit());
        LoginFailed = false;
    }
    void TearDown() override
    {
        qputenv("ATTEND_DATA_DIR", m_oldDataDir);
        // RunAttend installs the real message boxes; later tests must not meet them.
        Msg::setPresenter(nullptr);
        LoginFailed = false;
    }

    QString dataFile(const QString &database) const { return m_dataDir.filePath(database + QStringLiteral(".db")); }

    // Runs attend on KServer.ini naming the settings. The settings dialog
    // (shown when the first connection fails) is left with 退出, and the
    // login is answered with the installed password.
    int start(const ConnectionSettings &s)
    {
        KServerValues v;
        v.server = s.server;
        v.database = s.database;
        v.login = s.login;
        v.password = s.password;
        KServerIni::write(v);

        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *settings = qobject_cast<TFrmMain *>(modal)) {
                ++settingsShown;
                settings->BitBtn2->click();
            } else if (auto *login = qobject_cast<Tfrmlogin *>(modal)) {
                ++loginShown;
                login->Edit2->setText(QStringLiteral("rusto"));
                login->btnOK->click();
            }
        });
        driver.start(20);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the run did not end";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            QCoreApplication::exit(-1);
        });
        watchdog.start(120 * 1000);
        return RunAttend(*qApp);
    }

    // The one message shown: the sentence, then the database's reason
    // without the statement that failed.
    void expectSentenceAndReason(const QString &sentence)
    {
        ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(u"|").toStdString();
        const QString text = messages.last();
        EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
        EXPECT_TRUE(text.startsWith(sentence + u'\n')) << text.toStdString();
        EXPECT_FALSE(text.mid(sentence.size() + 1).trimmed().isEmpty()) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("sqlite_master"))) << text.toStdString();
    }

    TempConfigFolder config;
    MessageRecorder messages;
    int settingsShown = 0;
    int loginShown = 0;

private:
    QTemporaryDir m_dataDir;
    QByteArray m_oldDataDir;
};

TEST_F(StartupTest, DamagedSqliteFile)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::SQLite)
        GTEST_SKIP() << "a file of the embedded database";
    ConnectionSettings s;
    s.database = QStringLiteral("考勤");
    {
        QFile f(dataFile(s.database));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 37 + 11) % 251));
        f.write(garbage);
    }
    const int rc = start(s);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(LoginFailed);
    // the first connection already finds the file unusable
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(loginShown, 1);
    expectSentenceAndReason(kServerLoginMessage);
}

TEST_F(StartupTest, SqliteFileOfAnotherProgram)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::SQLite)
        GTEST_SKIP() << "a file of the embedded database";
    ConnectionSettings s;
    s.database = QStringLiteral("other");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("startup-other"));
        other.setDatabaseName(dataFile(s.database));
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("create table notes (id integer primary key, text varchar(20))"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("startup-other"));
    const int rc = start(s);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(settingsShown, 0);
    EXPECT_EQ(loginShown, 1);
    expectSentenceAndReason(kOpenFailedMessage);
}

TEST_F(StartupTest, MissingOrUnreachablePostgresDatabase)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::PostgreSQL)
        GTEST_SKIP() << "a database server";
    ConnectionSettings missing = TestDatabase::serverSettings(DbKind::PostgreSQL);
    missing.database = TestDatabase::uniqueName(QStringLiteral("nodb"));
    ConnectionSettings unreachable = missing;
    unreachable.server = QStringLiteral("127.0.0.1:1");
    for (const ConnectionSettings &s : {missing, unreachable}) {
        SCOPED_TRACE(s.server.toStdString());
        messages.clear();
        settingsShown = loginShown = 0;
        LoginFailed = false;
        const int rc = start(s);
        EXPECT_NE(rc, 0);
        EXPECT_EQ(settingsShown, 1);
        EXPECT_EQ(loginShown, 1);
        expectSentenceAndReason(kServerLoginMessage);
    }
}

}  // namespace

}  // namespace testfile_core_startup_dbtest
