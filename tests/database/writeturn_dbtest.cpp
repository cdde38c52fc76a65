// SQLite's write lock handed over between two units of work: a long run
// commits and begins again at once, and a clerk waiting for the write lock
// used to find it taken again nearly every time. The clerk waiting holds
// the turn; the run's next unit waits for it until the clerk has begun, so
// the clerk's work comes between two of the run's units.

#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/writeturn.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testfile_database_writeturn_dbtest {

namespace {

int logRows(Database &db, const QString &event)
{
    return db.scalar(QStringLiteral("select count(*) from gathermessage where ftype = ?"), {event}).toInt();
}

void log(Database &db, const QString &event)
{
    db.exec(QStringLiteral("insert into gathermessage (style, ftype) values ('信息', ?)"), {event});
}

}  // namespace

TEST(WriteTurn, AClerkWaitingForTheWriteLockComesBeforeTheRunsNextUnit)
{
    TestDatabase t;
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "PostgreSQL queues the waiting transactions itself";
    Database &run = t.db();
    const QString file = run.handle().databaseName();

    std::optional<Transaction> unit(std::in_place, run);
    log(run, QStringLiteral("第一段"));
    SecondClerk clerk(t.settings(), [](Database &db) {
        Transaction tx(db);
        log(db, QStringLiteral("职员"));
        tx.commit();
    });
    // the clerk is seen holding the turn (polled, never a fixed sleep)
    const QDeadlineTimer bound(120000);
    while (!WriteTurn::isTaken(file) && !bound.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(WriteTurn::isTaken(file)) << "the clerk never waited for the write lock";

    unit->commit();
    unit.emplace(run);  // the run's next unit: begins once the clerk has
    EXPECT_EQ(logRows(run, QStringLiteral("职员")), 1) << "the run took the write lock again before the clerk";
    log(run, QStringLiteral("第二段"));
    unit->commit();
    unit.reset();
    clerk.finish();
    EXPECT_EQ(clerk.failure(), QString());
}

namespace {

// A process of its own that takes the turn of the database file and then
// does nothing: forked, it calls only what is safe after a fork.
class TurnHolder {
public:
    explicit TurnHolder(const QString &databaseFile)
    {
        const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral("-turn"));
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0666);
            struct flock l {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            l.l_len = 1;
            const char taken = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? '1' : '0';
            (void)!::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char taken = '0';
        m_holds = m_pid > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
        ::close(ready[0]);
    }
    ~TurnHolder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool holds() const { return m_holds; }
    void stop() { ::kill(m_pid, SIGSTOP); }

private:
    pid_t m_pid = -1;
    bool m_holds = false;
};

}  // namespace

// A program stopped while it holds the turn (hung, or stopped in a
// debugger) used to stop every other program's saves with no end and no
// word. The wait for the turn now counts toward the lock timeout, and the
// refusal names the turn.
TEST(WriteTurn, AStoppedHolderOfTheTurnIsWaitedForOnlyUntilTheLockTimeout)
{
    TestDatabase t;
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "PostgreSQL queues the waiting transactions itself";
    Database &clerk = t.db();
    const QString file = clerk.handle().databaseName();
    std::optional<TurnHolder> holder(std::in_place, file);
    ASSERT_TRUE(holder->holds());
    holder->stop();

    clerk.setLockTimeout(200);  // the refusal is what is checked, not its moment
    try {
        Transaction tx(clerk);
        ADD_FAILURE() << "the unit of work began while another held the turn";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.reason().startsWith(DbReason::kLockWait)) << e.reason().toStdString();
        EXPECT_TRUE(e.reason().contains(QStringLiteral("写入次序"))) << e.reason().toStdString();
        EXPECT_TRUE(e.reason().contains(file + QStringLiteral("-turn"))) << e.reason().toStdString();
    }
    EXPECT_EQ(clerk.transactionDepth(), 0);

    // the turn goes with its holder
    holder.reset();
    Transaction tx(clerk);
    log(clerk, QStringLiteral("职员"));
    tx.commit();
    EXPECT_EQ(logRows(clerk, QStringLiteral("职员")), 1);
}

namespace {

// An embedded database in a folder every user may write, as several OS
// users share one.
struct SharedFolder {
    QTemporaryDir dir;
    QString database;
    explicit SharedFolder(mode_t databaseMode)
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        database = dir.filePath(QStringLiteral("shared.db"));
        {
            Database db;
            db.openSqliteFile(database);
            db.exec(QStringLiteral("create table t (x integer)"));
        }
        ::chmod(QFile::encodeName(database).constData(), databaseMode);
    }
    QString turn() const { return database + QStringLiteral("-turn"); }
    mode_t turnMode() const
    {
        struct stat st {};
        ::stat(QFile::encodeName(turn()).constData(), &st);
        return st.st_mode & 0777;
    }
};

}  // namespace

// The turn file used to be made 0666 less the umask: with the usual 022 every
// user but the first could not open it and worked without turns, silently.
// It now takes the database file's permissions, and one made before by the
// same user gets them when that user's program opens it again.
TEST(WriteTurn, TheTurnFileTakesTheDatabaseFilesPermissions)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::SQLite)
        GTEST_SKIP() << "a turn file sits beside an embedded database only";
    const struct {
        mode_t database;
        mode_t leftBefore;  // a turn file already there (0: none)
    } cases[] = {{0666, 0}, {0660, 0}, {0600, 0}, {0666, 0644}, {0660, 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("database %1, turn file before %2").arg(c.database, 0, 8).arg(c.leftBefore, 0, 8).toStdString());
        SharedFolder shared(c.database);
        if (c.leftBefore) {
            QFile old(shared.turn());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ::chmod(QFile::encodeName(shared.turn()).constData(), c.leftBefore);
        }
        const mode_t before = ::umask(077);
        WriteTurn turn(shared.database);
        ::umask(before);
        EXPECT_EQ(turn.problem(), QString());
        EXPECT_EQ(shared.turnMode(), c.database);
    }
}

// The other user's side of the next test: run as that user by the test
// program itself, prints what it finds.
TEST(WriteTurn, DISABLED_SideOfAnotherUser)
{
    const QString file = qEnvironmentVariable("ATTEND_TURN_SIDE");
    if (file.isEmpty())
        GTEST_SKIP();
    WriteTurn turn(file);
    const WriteTurn::Outcome outcome = turn.take(QDeadlineTimer(300));
    const char *word = outcome == WriteTurn::Outcome::Taken      ? "taken"
                       : outcome == WriteTurn::Outcome::TimedOut ? "waited"
                                                                 : "none";
    std::printf("\nturn: %s\nproblem: %s\n", word, turn.problem().isEmpty() ? "" : "told");
    std::fflush(stdout);
}

// Two OS users of one embedded database: while the first holds the turn, the
// second waits for it, as a second program of the first user does. A turn
// file the second cannot open (an older program's, 0644) leaves it without
// turns, and it says so.
TEST(WriteTurn, ASecondOSUserTakesTurnsWithTheFirst)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::SQLite)
        GTEST_SKIP() << "a turn file sits beside an embedded database only";
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const struct {
        const char *name;
        bool madeByAnOlderProgram;
        const char *expected;
    } cases[] = {
        {"made by this program", false, "turn: waited\nproblem: \n"},
        {"left 0644 by an older program", true, "turn: none\nproblem: told\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder shared(0666);
        const mode_t before = ::umask(022);
        std::optional<WriteTurn> first;
        if (c.madeByAnOlderProgram) {
            QFile old(shared.turn());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));  // 0644 under the umask
        } else {
            first.emplace(shared.database);
            ASSERT_EQ(first->take(QDeadlineTimer(QDeadlineTimer::Forever)), WriteTurn::Outcome::Taken);
        }
        ::umask(before);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ATTEND_TURN_SIDE"), shared.database);
        second.setProcessEnvironment(env);
        second.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        });
        second.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=WriteTurn.DISABLED_SideOfAnotherUser"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(second.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(second.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.expected))) << out.toStdString();
    }
}

}  // namespace testfile_database_writeturn_dbtest
