// Backup and restore of the whole database: a restore gives back exactly
// what the backup held, a damaged or foreign file changes nothing, and
// backups never overwrite each other.

#include "core/accounts.h"
#include "core/backup.h"
#include "database/dialect.h"
#include "tests/common/programdbtest.h"
#include "tests/core/support/dbsnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace testfile_core_backup_dbtest {

namespace {

class BackupTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // The program's connection is the only one, as in a real run (a
        // PostgreSQL restore needs the database to itself for the swap).
        t.db().close();
        loginOnInstalledAccount();
    }
    void TearDown() override
    {
        ClearAccountState();
        ProgramDbTest::TearDown();
    }
    QString table(const char *base) { return QString::fromLatin1(base) + AccountCode; }
    void addPerson(const QString &empNo, const QString &name)
    {
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name) values (?, ?)").arg(table("person")), {empNo, name});
    }
    static QByteArray checksum(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    const QDateTime kNow{QDate(2026, 12, 15), QTime(9, 5, 7)};
    QTemporaryDir folder;
};

TEST_F(BackupTest, RestoreGivesBackExactlyTheBackedUpRows)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
    db().exec(QStringLiteral("insert into zwcode (fcode, zw_name) values ('90', '质检员')"));
    db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz) values ('A001', '张三', 0)").arg(table("gatherrec")));
    const DbSnapshot before = TakeSnapshot(db());

    const QString file = Backup::backupDatabase(db(), folder.path(), kNow);
    EXPECT_EQ(file, folder.path() + QStringLiteral("/DB20261215_090507.BAK"));
    const QByteArray fileSum = checksum(file);

    // Changes of every kind after the backup: rows changed, added and
    // deleted, a new account with its own tables.
    db().exec(QStringLiteral("update %1 set emp_name='王五' where emp_no='A001'").arg(table("person")));
    addPerson(QStringLiteral("A003"), QStringLiteral("赵六"));
    db().exec(QStringLiteral("delete from zwcode"));
    db().exec(QStringLiteral("delete from %1").arg(table("gatherrec")));
    CreatePeriodTables(QStringLiteral("209901"), QStringLiteral("209901月份帐套"), QDate(2099, 1, 1), QDate(2099, 1, 31));
    ASSERT_FALSE(SnapshotDifference(before, TakeSnapshot(db())).isEmpty());

    Backup::restoreDatabase(db(), file);
    EXPECT_EQ(SnapshotDifference(before, TakeSnapshot(db())), QString());
    EXPECT_EQ(TakeSnapshot(db()), before);
    // the file itself is left as it was, and the connection writes again
    EXPECT_EQ(checksum(file), fileSum);
    addPerson(QStringLiteral("A004"), QStringLiteral("孙七"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table("person"))).toInt(), 3);
}

TEST_F(BackupTest, DamagedOrForeignFileIsRefusedAndNothingChanges)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    const QString good = Backup::backupDatabase(db(), folder.path(), kNow);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
    const DbSnapshot before = TakeSnapshot(db());

    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    const struct {
        const char *name;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"cut in half", [&](const QString &p) { write(p, bytes.left(bytes.size() / 2)); }},
        {"only its first bytes", [&](const QString &p) { write(p, bytes.left(100)); }},
        {"empty", [&](const QString &p) { write(p, QByteArray()); }},
        {"text", [&](const QString &p) { write(p, "not a backup at all\n"); }},
        {"missing", [](const QString &) {}},
        {"another program's database",
         [](const QString &p) {
             Database other;
             other.openSqliteFile(p);
             other.exec(QStringLiteral("create table notes (a text)"));
             other.exec(QStringLiteral("insert into notes values ('x')"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = folder.filePath(QStringLiteral("bad_%1.BAK").arg(QString::fromUtf8(c.name).replace(u' ', u'_')));
        c.make(bad);
        EXPECT_THROW(Backup::restoreDatabase(db(), bad), BackupError);
        EXPECT_EQ(SnapshotDifference(before, TakeSnapshot(db())), QString());
    }
    // the good file still restores
    Backup::restoreDatabase(db(), good);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table("person"))).toInt(), 1);
}

// A backup that cannot be made says whose fault it is: SQLite copies the
// database page for page, so a damaged page of the database itself is named
// as the database's damage, not the backup file's; a pg_dump that fails
// shows its own English text under the system's sentence. Neither leaves a
// file in the folder.
TEST_F(BackupTest, AFailedBackupSaysWhatFailed)
{
    QString reason;
    if (t.kind() == DbKind::SQLite) {
        // enough rows for the table to span several pages; its last leaf
        // page gets a type no b-tree page has
        db().exec(QStringLiteral("create table filler (x varchar(200))"));
        for (int i = 0; i < 400; ++i)
            db().exec(QStringLiteral("insert into filler values (?)"), {QString(150, QChar(u'a' + i % 26))});
        const QString file = db().handle().databaseName();
        const int pageSize = db().scalar(QStringLiteral("pragma page_size")).toInt();
        qint64 page = db().scalar(QStringLiteral("select rootpage from sqlite_master where name='filler'")).toLongLong();
        db().scalar(QStringLiteral("pragma wal_checkpoint(truncate)"));
        db().close();
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            for (;;) {
                ASSERT_TRUE(f.seek((page - 1) * pageSize));
                const QByteArray head = f.read(12);
                ASSERT_EQ(head.size(), 12);
                if (quint8(head.at(0)) == 0x0d)
                    break;
                ASSERT_EQ(quint8(head.at(0)), 0x05) << "the table spans one page only";
                page = (quint32(quint8(head.at(8))) << 24) | (quint32(quint8(head.at(9))) << 16)
                       | (quint32(quint8(head.at(10))) << 8) | quint32(quint8(head.at(11)));
            }
            ASSERT_TRUE(f.seek((page - 1) * pageSize));
            ASSERT_EQ(f.write(QByteArray(1, char(0x42))), 1);
        }
        db().reopenIfClosed();
        try {
            Backup::backupDatabase(db(), folder.path(), kNow);
        } catch (const BackupError &e) {
            reason = e.reason();
        }
        EXPECT_TRUE(reason.startsWith(QStringLiteral("当前数据库已损坏, 无法备份: "))) << reason.toStdString();
    } else {
        // a pg_dump that cannot reach the server, as a wrong password makes it
        QTemporaryDir tools;
        const QString dump = tools.filePath(QStringLiteral("pg_dump"));
        {
            QFile f(dump);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho 'pg_dump: error: connection to server failed: FATAL:  password authentication "
                    "failed for user \"clerk\"' >&2\nexit 1\n");
        }
        QFile::setPermissions(dump, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("ATTEND_PG_BINDIR");
        qputenv("ATTEND_PG_BINDIR", QFile::encodeName(tools.path()));
        try {
            Backup::backupDatabase(db(), folder.path(), kNow);
        } catch (const BackupError &e) {
            reason = e.reason();
        }
        if (saved.isNull())
            qunsetenv("ATTEND_PG_BINDIR");
        else
            qputenv("ATTEND_PG_BINDIR", saved);
        EXPECT_EQ(reason, QStringLiteral("无法导出数据库, 备份没有完成:\npg_dump: error: connection to server failed: FATAL:  "
                                         "password authentication failed for user \"clerk\""));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BackupTest, AnotherConnectionAtWork)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    const QString file = Backup::backupDatabase(db(), folder.path(), kNow);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
    Database other;
    other.open(t.settings());
    const QString count = QStringLiteral("select count(*) from %1").arg(table("person"));
    ASSERT_EQ(other.scalar(count).toInt(), 2);

    if (t.kind() == DbKind::PostgreSQL) {
        // PostgreSQL replaces a database only when nobody else is on it: the
        // restore fails and the program goes on with the database as it was.
        EXPECT_THROW(Backup::restoreDatabase(db(), file), BackupError);
        EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(db().scalar(count).toInt(), 2);
        EXPECT_EQ(other.scalar(count).toInt(), 2);
        // no half-restored database is left on the server
        Database server;
        server.open(t.settings(), false);
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from pg_database where datname like ?"),
                                {t.settings().database + QStringLiteral("_%")})
                      .toInt(),
                  0);
    } else {
        // SQLite writes the pages into the file in one transaction; the other
        // connection reads the restored rows.
        Backup::restoreDatabase(db(), file);
        EXPECT_EQ(db().scalar(count).toInt(), 1);
        EXPECT_EQ(other.scalar(count).toInt(), 1);
    }
}

TEST_F(BackupTest, TwoBackupsInTheSameSecondAreBothKept)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    const QString first = Backup::backupDatabase(db(), folder.path(), kNow);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
    const QString second = Backup::backupDatabase(db(), folder.path() + u'/', kNow);
    EXPECT_EQ(first, folder.path() + QStringLiteral("/DB20261215_090507.BAK"));
    EXPECT_EQ(second, folder.path() + QStringLiteral("/DB20261215_090507_2.BAK"));
    // nothing half-made is left beside them
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("DB20261215_090507.BAK"), QStringLiteral("DB20261215_090507_2.BAK")}));

    // each holds its own moment
    Backup::restoreDatabase(db(), first);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table("person"))).toInt(), 1);
    Backup::restoreDatabase(db(), second);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table("person"))).toInt(), 2);
}

TEST_F(BackupTest, BackupIntoAFolderThatCannotBeWrittenFailsWithoutAFile)
{
    const QString file = folder.filePath(QStringLiteral("plainfile"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // a file where the folder should be
    EXPECT_THROW(Backup::backupDatabase(db(), file, kNow), BackupError);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plainfile")});
}

// A restore cut off at any of its steps (the program killed, the server
// gone) leaves the configured database reachable: with its old rows before
// the swap, with the restored rows once the swap has committed.
TEST_F(BackupTest, ARestoreCutOffAtEachStepLeavesTheDatabaseReachable)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    const QString file = Backup::backupDatabase(db(), folder.path(), kNow);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
    const QString count = QStringLiteral("select count(*) from %1").arg(table("person"));

    const bool sqlite = t.kind() == DbKind::SQLite;
    const struct {
        const char *step;
        bool restored;
    } sqliteSteps[] = {{"restore.copy", false}, {"restore.checked", false}},
      postgresSteps[] = {{"restore.create", false}, {"restore.load", false},   {"restore.loaded", false},
                         {"restore.swap", false},   {"restore.commit", false}, {"restore.drop", true}};
    const auto *steps = sqlite ? sqliteSteps : postgresSteps;
    const int n = sqlite ? int(std::size(sqliteSteps)) : int(std::size(postgresSteps));
    for (int i = 0; i < n; ++i) {
        const auto &c = steps[i];
        SCOPED_TRACE(c.step);
        Backup::setStepHook([&c](const QString &step) {
            if (step == QLatin1StringView(c.step))
                throw std::runtime_error("cut off");
        });
        EXPECT_THROW(Backup::restoreDatabase(db(), file), std::runtime_error);
        Backup::setStepHook(nullptr);
        db().reopenIfClosed();
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().scalar(count).toInt(), c.restored ? 1 : 2);
        if (c.restored)
            addPerson(QStringLiteral("A002"), QStringLiteral("李四"));
        // nothing half-made stays once the leftovers are cleared
        Backup::removeLeftovers(db(), folder.path());
        if (!sqlite) {
            Database server;
            server.open(t.settings(), false);
            EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from pg_database where datname like ?"),
                                    {t.settings().database + QStringLiteral("\\_%")})
                          .toInt(),
                      0);
        }
    }
    // and the restore then goes through
    Backup::restoreDatabase(db(), file);
    EXPECT_EQ(db().scalar(count).toInt(), 1);
}

// What a backup or restore killed halfway left behind goes at the next
// backup: old copies in progress and scratch databases. A copy still being
// written (young) stays.
TEST_F(BackupTest, LeftoversOfACutOffRunGoAtTheNextBackup)
{
    auto touch = [](const QString &path, const QDateTime &at) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
        f.flush();
        f.setFileTime(at, QFileDevice::FileModificationTime);
    };
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    touch(folder.filePath(QStringLiteral(".DB_abc123.part")), old);
    touch(folder.filePath(QStringLiteral(".DB_young1.part")), QDateTime::currentDateTime());
    QString scratch;
    if (t.kind() == DbKind::PostgreSQL) {
        Database server;
        server.open(t.settings(), false);
        scratch = t.settings().database + QStringLiteral("_restore_4711");
        server.exec(QStringLiteral("CREATE DATABASE %1").arg(Dialect::quoteIdent(scratch)));
    }
    const QString file = Backup::backupDatabase(db(), folder.path(), kNow);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".DB_young1.part"), QFileInfo(file).fileName()}));
    if (!scratch.isEmpty()) {
        Database server;
        server.open(t.settings(), false);
        EXPECT_FALSE(server.hasRows(QStringLiteral("select 1 from pg_database where datname = ?"), {scratch}));
    }
}

// A restore of the embedded database killed after its check leaves its
// working copy beside the database, with the copy's journal files: the next
// backup takes them away, and so does the clean-up the program runs at its
// start, however young they are. A copy a restore is still working on stays.
TEST_F(BackupTest, ARestoreCopyLeftByAKilledRestoreGoesAtTheNextBackupOrStart)
{
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "a PostgreSQL restore works in a scratch database (see the test above)";
    const QDir data = QFileInfo(db().handle().databaseName()).absoluteDir();
    const auto restoreFiles = [&] {
        return data.entryList({QStringLiteral(".restore_*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    const auto leaveKilledRestore = [&] {
        for (const char *name : {".restore_k1ll3d.part", ".restore_k1ll3d.part-wal", ".restore_k1ll3d.part-shm",
                                 ".restore_0rphan.part-wal"}) {
            QFile f(data.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("partial");
        }
        ASSERT_EQ(restoreFiles().size(), 4);
    };

    leaveKilledRestore();
    Backup::backupDatabase(db(), folder.path(), kNow);
    EXPECT_EQ(restoreFiles(), QStringList());

    leaveKilledRestore();
    Backup::removeLeftovers(db(), folder.path());
    EXPECT_EQ(restoreFiles(), QStringList());

    // another start while a restore checks its copy
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"));
    const QString file = Backup::backupDatabase(db(), folder.path(), kNow.addSecs(1));
    QStringList whileRestoring;
    Backup::setStepHook([&](const QString &step) {
        if (step == QLatin1StringView("restore.checked")) {
            Backup::removeLeftovers(db(), folder.path());
            whileRestoring = restoreFiles();
        }
    });
    Backup::restoreDatabase(db(), file);
    Backup::setStepHook(nullptr);
    ASSERT_FALSE(whileRestoring.isEmpty());
    EXPECT_TRUE(whileRestoring.first().endsWith(QStringLiteral(".part"))) << whileRestoring.join(u' ').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(table("person"))).toInt(), 1);
    EXPECT_EQ(restoreFiles(), QStringList());
}

TEST_F(BackupTest, BackupFolderIsKeptInTheSettingsRow)
{
    Backup::saveFolder(db(), QStringLiteral("/srv/备份/"));
    EXPECT_EQ(Backup::loadFolder(db()), QStringLiteral("/srv/备份/"));
    // a database without a settings row gets one
    db().exec(QStringLiteral("delete from attsyssetup"));
    EXPECT_EQ(Backup::loadFolder(db()), QString());
    Backup::saveFolder(db(), QStringLiteral("/srv/b/"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attsyssetup")).toInt(), 1);
    EXPECT_EQ(Backup::loadFolder(db()), QStringLiteral("/srv/b/"));
}

}  // namespace

}  // namespace testfile_core_backup_dbtest
