// Creating a database from the install image, on either kind of server.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/schemaupgrade.h"
#include "database/database.h"
#include "kernel/passwordhash.h"
#include "tests/common/olddatabase.h"
#include "tests/common/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace testfile_database_installimage_dbtest {

namespace {

class InstallImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TestDatabase::kindFromEnvironment() == DbKind::SQLite)
            qputenv("ATTEND_DATA_DIR", dataDir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        for (const ConnectionSettings &s : made)
            TestDatabase::dropDatabase(s);
    }
    ConnectionSettings settingsFor(const QString &name)
    {
        ConnectionSettings s = TestDatabase::serverSettings(TestDatabase::kindFromEnvironment());
        s.database = name;
        made << s;
        return s;
    }
    QTemporaryDir dataDir;
    QList<ConnectionSettings> made;
};

TEST_F(InstallImageTest, CreatesTheInstalledDatabaseOnce)
{
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("inst")));
    EXPECT_FALSE(InstallImage::databaseExists(s));
    EXPECT_EQ(InstallImage::createDatabase(s, TestDatabase::imagePath()), InstallImage::CreateResult::Created);
    EXPECT_TRUE(InstallImage::databaseExists(s));
    EXPECT_EQ(InstallImage::createDatabase(s, TestDatabase::imagePath()), InstallImage::CreateResult::AlreadyExists);

    Database db;
    db.open(s);
    for (const TableDef &def : Schema::globalTables())
        EXPECT_TRUE(db.tableExists(def.base)) << def.base.toStdString();
    // The admin's initial password is kept only as a hash of its upper-cased text.
    const QString stored = db.scalar(QStringLiteral("select password from loginuser where loginname='ADMIN'")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("RUSTO")));
    // made by the build at the program's own cost, not the tests' cheap one
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select logintype from loginuser where loginname='admin'")).toString(),
              QStringLiteral("系统管理员"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attaccount")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from reccolor where rstyle='hide'")).toInt(), 1);

    // The division codes: provinces under two digits, places under six, codes
    // given up long ago included; every place lies in a listed province.
    EXPECT_EQ(db.scalar(QStringLiteral("select jg from province where pro_no='44'")).toString(), QStringLiteral("广东"));
    EXPECT_EQ(db.scalar(QStringLiteral("select jg from province where pro_no='15'")).toString(), QStringLiteral("内蒙古"));
    EXPECT_EQ(db.scalar(QStringLiteral("select addr from addr where prefix='440305'")).toString(),
              QStringLiteral("广东省深圳市南山区"));
    EXPECT_EQ(db.scalar(QStringLiteral("select addr from addr where prefix='110103'")).toString(),
              QStringLiteral("北京市崇文区"));
    EXPECT_EQ(db.scalar(QStringLiteral("select addr from addr where prefix='132101'")).toString(),
              QStringLiteral("河北省邯郸地区邯郸市"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from province where jg is null or jg=''")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from addr where length(prefix)<>6 or addr is null or addr=''"
                                       " or substr(prefix,1,2) not in (select pro_no from province)")).toInt(), 0);
}

// A table's rows from a data file: the table's columns are picked from the
// file's by name, and a file that does not fit fails the build.
TEST_F(InstallImageTest, SeedFileRowsAndFilesThatDoNotFit)
{
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("seed")));
    InstallImage::createDatabase(s, TestDatabase::imagePath());
    Database db;
    db.open(s);
    TableDef t;
    t.base = QStringLiteral("seedprobe");
    t.columns = {Col::notNull(Col::text(QStringLiteral("k"), 6)), Col::text(QStringLiteral("v"), 20),
                 Col::integer(QStringLiteral("n"))};
    t.primaryKey = {QStringLiteral("k")};
    t.seedFile = {QStringLiteral("probe.tsv"), {{QStringLiteral("k"), QStringLiteral("code")},
                                                {QStringLiteral("v"), QStringLiteral("text")}}};
    const auto write = [&](const QByteArray &content) {
        QFile f(dataDir.filePath(QStringLiteral("probe.tsv")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    SchemaOps::createTable(db, t, t.base);

    // file columns in another order, one more than the table takes, a blank line
    write("text\textra\tcode\n甲\tx\t000001\n\n乙\ty\t000002\n");
    InstallImage::loadSeedFile(db, t, dataDir.path());
    EXPECT_EQ(db.scalar(QStringLiteral("select v from seedprobe where k='000002'")).toString(), QStringLiteral("乙"));
    EXPECT_TRUE(db.scalar(QStringLiteral("select n from seedprobe where k='000001'")).isNull());

    const struct { const char *what; QByteArray content; } bad[] = {
        {"a line short of a field", "text\tcode\n丙\n"},
        {"a line with a field too many", "text\tcode\n丙\t000003\tz\n"},
        {"a column the table takes is missing", "text\tnumber\n丙\t000003\n"},
        {"a key twice", "text\tcode\n丙\t000001\n"},
    };
    for (const auto &b : bad) {
        write(b.content);
        EXPECT_THROW(InstallImage::loadSeedFile(db, t, dataDir.path()), DbError) << b.what;
    }
    QFile::remove(dataDir.filePath(QStringLiteral("probe.tsv")));
    EXPECT_THROW(InstallImage::loadSeedFile(db, t, dataDir.path()), DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from seedprobe")).toInt(), 2);
}

// The working copy's turn file (its preparation writes under a turn) went
// with it into the data folder and stayed there beside the new database.
TEST_F(InstallImageTest, ANewEmbeddedDatabaseLeavesOnlyItsOwnFileInTheFolder)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::SQLite)
        GTEST_SKIP() << "PostgreSQL keeps its own files";
    const ConnectionSettings s = settingsFor(QStringLiteral("alone"));
    InstallImage::createDatabase(s, TestDatabase::imagePath(), [](Database &db) {
        Transaction tx(db);
        db.exec(QStringLiteral("update attaccount set accname=accname"));
        tx.commit();
    });
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alone.db"});
}

TEST_F(InstallImageTest, NameWithQuotesAndBlanksIsCreatedUnderExactlyThatName)
{
    const QString name = TestDatabase::uniqueName(QStringLiteral("考勤 x'y\"z]"));
    const ConnectionSettings s = settingsFor(name);
    EXPECT_EQ(InstallImage::createDatabase(s, TestDatabase::imagePath()), InstallImage::CreateResult::Created);
    EXPECT_TRUE(InstallImage::databaseExists(s));
    Database db;
    db.open(s);
    EXPECT_TRUE(db.tableExists(QStringLiteral("attaccount")));
}

TEST_F(InstallImageTest, BadInputLeavesNothingBehind)
{
    // A missing image.
    const ConnectionSettings missing = settingsFor(TestDatabase::uniqueName(QStringLiteral("noimg")));
    EXPECT_THROW(InstallImage::createDatabase(missing, dataDir.filePath(QStringLiteral("none.db"))), DbError);
    EXPECT_FALSE(InstallImage::databaseExists(missing));

    // A damaged image: any file that is not an install image.
    const QString junk = dataDir.filePath(QStringLiteral("junk.db"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const ConnectionSettings damaged = settingsFor(TestDatabase::uniqueName(QStringLiteral("junk")));
    EXPECT_THROW(InstallImage::createDatabase(damaged, junk), DbError);
    EXPECT_FALSE(InstallImage::databaseExists(damaged));

    // The work on the new database fails after it wrote something: the
    // database is not left behind half-prepared.
    const ConnectionSettings unprepared = settingsFor(TestDatabase::uniqueName(QStringLiteral("prep")));
    bool ran = false;
    EXPECT_THROW(InstallImage::createDatabase(unprepared, TestDatabase::imagePath(),
                                              [&ran](Database &db) {
                                                  ran = db.tableExists(QStringLiteral("attaccount"));
                                                  db.exec(QStringLiteral("delete from attaccount"));
                                                  throw DbError(QStringLiteral("失败"));
                                              }),
                 DbError);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(InstallImage::databaseExists(unprepared));
    EXPECT_EQ(InstallImage::createDatabase(unprepared, TestDatabase::imagePath()), InstallImage::CreateResult::Created);
}

// The install image sits in the program's folder, which a clerk may not
// write (a system-wide install): creating a database from it and upgrading
// an older one read it and write not a byte to it nor a file beside it (no
// -wal, -shm or -journal), while it is open as well as after. The folder is
// made read-only as an install's is, but the tests run as root in CI, where
// that stops no write: the bytes and the folder's listing tell.
TEST_F(InstallImageTest, TheImageIsReadAndNeverWritten)
{
    QTemporaryDir installed;
    const QString image = QDir(installed.path()).filePath(InstallImage::fileName());
    ASSERT_TRUE(QFile::copy(TestDatabase::imagePath(), image));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto listable = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(image, readOnly);
    QFile::setPermissions(installed.path(), listable);
    const auto bytes = [&image] {
        QFile f(image);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto listing = [&installed] {
        return QDir(installed.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(u" | ")
            .toStdString();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    const std::string alone = InstallImage::fileName().toStdString();
    ASSERT_EQ(listing(), alone);

    std::string whileCreating;
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("roimg")));
    EXPECT_EQ(InstallImage::createDatabase(s, image, [&](Database &) { whileCreating = listing(); }),
              InstallImage::CreateResult::Created);
    EXPECT_EQ(whileCreating, alone);
    Database created;
    created.open(s);
    EXPECT_TRUE(created.tableExists(QStringLiteral("attaccount")));

    std::string whileUpgrading;
    OldDatabase old(QStringLiteral("before_payroll"));
    SchemaUpgrade upgrade(old.db());
    upgrade.beforeTable = [&](const QString &) {
        if (whileUpgrading.empty())
            whileUpgrading = listing();
    };
    upgrade.run(image);
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Current);
    EXPECT_EQ(whileUpgrading, alone);

    EXPECT_EQ(listing(), alone);
    EXPECT_TRUE(bytes() == before) << "the install image was written";
    QFile::setPermissions(installed.path(), listable | QFile::WriteOwner);
    QFile::setPermissions(image, readOnly | QFile::WriteOwner);
}

namespace {

// In a creation program a test started: the settings of the name to create
// (ATTEND_CREATE_NAME), the embedded database in the data folder of that
// test. None in a test program run on its own.
std::optional<ConnectionSettings> creationProgramSettings()
{
    const QString name = qEnvironmentVariable("ATTEND_CREATE_NAME");
    if (name.isEmpty())
        return std::nullopt;
    qputenv("ATTEND_DATA_DIR", qgetenv("ATTEND_CREATE_DATA_DIR"));
    ConnectionSettings s = TestDatabase::serverSettings(TestDatabase::kindFromEnvironment());
    s.database = name;
    return s;
}

}  // namespace

// The creation in a program of its own, for the next test to kill: run by
// the test program itself with the name to create in ATTEND_CREATE_NAME
// (no fixture: a killed program leaves no folder of its own behind).
TEST(InstallImageKilled, DISABLED_CreationForTheTest)
{
    const std::optional<ConnectionSettings> s = creationProgramSettings();
    if (!s)
        GTEST_SKIP();
    std::printf("\nstarting\n");
    std::fflush(stdout);
    InstallImage::createDatabase(*s, TestDatabase::imagePath());
}

namespace {

// A database as 建立数据库 leaves it: the image's tables and rows, at the
// program's schema version, with its first account.
void expectWhole(const ConnectionSettings &s)
{
    Database db;
    db.open(s);
    EXPECT_TRUE(db.hasRows(QStringLiteral("select 1 from loginuser where loginname='ADMIN'")));
    EXPECT_TRUE(db.hasRows(QStringLiteral("select 1 from attaccount")));
    EXPECT_EQ(SchemaUpgrade(db).state(), SchemaUpgrade::State::Current);
}

// Starts the creation of the name in a program of its own: the test
// program running its disabled test `creation`.
void startProgram(QProcess &program, const ConnectionSettings &s, const QString &creation)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ATTEND_CREATE_NAME"), s.database);
    env.insert(QStringLiteral("ATTEND_CREATE_DATA_DIR"), qEnvironmentVariable("ATTEND_DATA_DIR"));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + creation, QStringLiteral("--gtest_also_run_disabled_tests")});
}

// What the program said until it said the mark (or ended).
QByteArray readUntil(QProcess &program, const QByteArray &mark)
{
    QByteArray out = program.readAllStandardOutput();
    while (!out.contains(mark) && program.waitForReadyRead(120000))
        out += program.readAllStandardOutput();
    return out;
}

// Starts the creation in a program of its own; the moment it begins to
// create, after the program's own start.
void startCreation(QProcess &creation, const ConnectionSettings &s)
{
    startProgram(creation, s, QStringLiteral("InstallImageKilled.DISABLED_CreationForTheTest"));
    readUntil(creation, "starting");
}

}  // namespace

// 建立数据库 cut short (killed, a power cut) used to leave an empty database
// on PostgreSQL: login then failed for want of its tables, and every later
// 建立数据库 answered "数据库已经存在!". Killed at random moments of the
// creation, it now leaves no database of the name or a whole one, and the
// next 建立数据库 makes a whole one.
TEST(InstallImageKilled, AtAnyMomentItLeavesNothingOrAWholeDatabase)
{
    QTemporaryDir dataDir;
    if (TestDatabase::kindFromEnvironment() == DbKind::SQLite)
        qputenv("ATTEND_DATA_DIR", dataDir.path().toLocal8Bit());
    ConnectionSettings s = TestDatabase::serverSettings(TestDatabase::kindFromEnvironment());
    s.database = TestDatabase::uniqueName(QStringLiteral("cut"));
    const auto drop = qScopeGuard([&s] { TestDatabase::dropDatabase(s); });
    // one creation to its end: the span the kills fall in
    QProcess whole;
    startCreation(whole, s);
    QElapsedTimer span;
    span.start();
    ASSERT_TRUE(whole.waitForFinished(300000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardOutput().toStdString();
    const int spanMs = int(qMax<qint64>(1, span.elapsed()));
    expectWhole(s);

    for (int round = 0; round < 6; ++round) {
        TestDatabase::dropDatabase(s);
        QProcess cut;
        startCreation(cut, s);
        const int at = int(QRandomGenerator::global()->bounded(spanMs + 1));
        SCOPED_TRACE(QStringLiteral("killed %1 ms into a creation of about %2 ms").arg(at).arg(spanMs).toStdString());
        QThread::msleep(at);
        cut.kill();
        cut.waitForFinished(120000);
        // The server may still be finishing the killed program's last
        // statement (its rename, say): its session holds the creation's lock
        // until the server has ended it, so the outcome is read after that
        // lock is free, however busy the machine.
        if (!s.isEmbedded()) {
            Database server;
            server.open(s, false);
            server.setLockTimeout(0);
            server.scalar(QStringLiteral("select pg_advisory_lock(7312025, hashtext(?))"), {s.database});
            server.scalar(QStringLiteral("select pg_advisory_unlock(7312025, hashtext(?))"), {s.database});
        }
        // done before the kill, or not there at all
        const bool made = InstallImage::databaseExists(s);
        if (made)
            expectWhole(s);
        EXPECT_EQ(InstallImage::createDatabase(s, TestDatabase::imagePath()),
                  made ? InstallImage::CreateResult::AlreadyExists : InstallImage::CreateResult::Created);
        expectWhole(s);
    }
}

// Two programs creating one name: on PostgreSQL the second waited under the
// lock timeout of a saving clerk and failed "其他用户正在保存数据" while the
// first was still at work; on SQLite it copied over the first's working
// copy. It waits for the first to end and then finds the database made; past
// its wait it says that another program is creating it, and the clerk may
// give the wait up. The other program here is the test holding the turn of
// the name and making the database whole meanwhile.
TEST_F(InstallImageTest, ASecondCreationOfTheNameWaitsForTheFirst)
{
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("wait")));
    auto other = std::make_unique<InstallImage::CreationTurn>(s);
    ASSERT_TRUE(other->take(0));

    try {
        InstallImage::createDatabase(s, TestDatabase::imagePath(), {}, 100);
        ADD_FAILURE() << "not refused";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("另一个程序正在建立数据库 %1, 请等它完成后再试").arg(s.database));
    }
    EXPECT_FALSE(InstallImage::databaseExists(s));
    int told = 0;
    EXPECT_EQ(InstallImage::createDatabase(s, TestDatabase::imagePath(), {}, InstallImage::kOtherCreationWaitMs,
                                           [&](int) { return ++told < 3; }),
              InstallImage::CreateResult::Cancelled);
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(InstallImage::databaseExists(s));

    std::optional<InstallImage::CreateResult> result;
    QString failure;
    std::atomic<bool> waiting{false};
    std::thread second([&] {
        try {
            result = InstallImage::createDatabase(s, TestDatabase::imagePath(), {}, InstallImage::kOtherCreationWaitMs,
                                                  [&](int) { return waiting = true; });
        } catch (const DbError &e) {
            failure = e.reason();
        }
    });
    // the second is waiting for the turn; the first makes the database whole
    while (!waiting)
        QThread::msleep(20);
    if (s.isEmbedded()) {
        ASSERT_TRUE(QFile::copy(TestDatabase::imagePath(), embeddedDatabaseFile(s.database)));
    } else {
        Database server;
        server.open(s, false);
        server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(Dialect::quoteIdent(s.database)));
        Database target;
        target.open(s, true);
        InstallImage::fillDatabase(target, TestDatabase::imagePath());
    }
    other.reset();
    second.join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(result, InstallImage::CreateResult::AlreadyExists);
}

// The creation of a name in a program of its own that waits, once it has
// begun to prepare the new database, for a line on its input: run by the
// test program itself, as the killed creation is. It says "preparing"
// there, "waiting" when it waits for another program's creation, and its
// result at the end.
TEST(InstallImageTwoPrograms, DISABLED_CreationForTheTest)
{
    const std::optional<ConnectionSettings> s = creationProgramSettings();
    if (!s)
        GTEST_SKIP();
    bool told = false;
    const InstallImage::CreateResult result = InstallImage::createDatabase(
        *s, TestDatabase::imagePath(),
        [](Database &) {
            std::printf("\npreparing\n");
            std::fflush(stdout);
            char line[16];
            (void)std::fgets(line, sizeof line, stdin);
        },
        InstallImage::kOtherCreationWaitMs,
        [&told](int) {
            if (!told)
                std::printf("\nwaiting\n");
            std::fflush(stdout);
            told = true;
            return true;
        });
    std::printf("\nresult %s\n", result == InstallImage::CreateResult::Created ? "created" : "exists");
    std::fflush(stdout);
}

// 建立数据库 of one name by two programs at once: on SQLite the second
// copied over the first's working copy (wrong in 5 of 5 tries, once with no
// database made at all). The first is held while it prepares the new
// database; the second waits for it, then finds the database made.
TEST_F(InstallImageTest, TwoProgramsCreatingOneNameAtOnce)
{
    const QString heldCreation = QStringLiteral("InstallImageTwoPrograms.DISABLED_CreationForTheTest");
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("two")));
    QProcess first, second;
    startProgram(first, s, heldCreation);
    ASSERT_TRUE(readUntil(first, "preparing").contains("preparing"));
    startProgram(second, s, heldCreation);
    const QByteArray secondSaid = readUntil(second, "waiting");
    EXPECT_TRUE(secondSaid.contains("waiting")) << secondSaid.toStdString();
    first.write("go\n");
    first.closeWriteChannel();
    const QByteArray firstSaid = readUntil(first, "result");
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    const QByteArray secondEnd = secondSaid + second.readAllStandardOutput();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(firstSaid.contains("result created")) << firstSaid.toStdString();
    EXPECT_TRUE(secondEnd.contains("result exists")) << secondEnd.toStdString();
    expectWhole(s);
}

// On a shared server the clerk's role may not create databases: the DBA
// makes an empty one and hands it over. It used to answer "数据库已经存在!",
// and the login "数据表不存在: loginuser". One that holds nothing of its own
// is filled from the image in one transaction; one holding anything else is
// refused and left as it was.
TEST_F(InstallImageTest, AnEmptyDatabaseMadeByTheDbaIsFilledAndAnotherIsLeftAlone)
{
    if (TestDatabase::kindFromEnvironment() != DbKind::PostgreSQL)
        GTEST_SKIP() << "an embedded database is the program's own file; nobody makes it beforehand";
    const ConnectionSettings super = TestDatabase::serverSettings(DbKind::PostgreSQL);
    Database dba;
    dba.open(super, false);
    const QString role = TestDatabase::uniqueName(QStringLiteral("clerk")).toLower();
    dba.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(Dialect::quoteIdent(role)));
    ConnectionSettings clerk = super;
    clerk.login = role;
    clerk.password.clear();
    const QString empty = TestDatabase::uniqueName(QStringLiteral("dba"));
    const QString used = TestDatabase::uniqueName(QStringLiteral("used"));
    const auto cleanup = qScopeGuard([&] {
        for (const QString &name : {empty, used}) {
            ConnectionSettings d = super;
            d.database = name;
            TestDatabase::dropDatabase(d);
        }
        dba.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Dialect::quoteIdent(role)));
    });
    for (const QString &name : {empty, used})
        dba.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                     .arg(Dialect::quoteIdent(name), Dialect::quoteIdent(role)));

    clerk.database = empty;
    EXPECT_FALSE(InstallImage::databaseTaken(clerk));
    EXPECT_EQ(InstallImage::createDatabase(clerk, TestDatabase::imagePath()), InstallImage::CreateResult::Created);
    expectWhole(clerk);
    EXPECT_TRUE(InstallImage::databaseTaken(clerk));
    EXPECT_EQ(InstallImage::createDatabase(clerk, TestDatabase::imagePath()), InstallImage::CreateResult::AlreadyExists);

    clerk.database = used;
    {
        Database db;
        db.open(clerk);
        db.exec(QStringLiteral("create table 客户 (名称 varchar(20))"));
        db.exec(QStringLiteral("insert into 客户 values ('甲')"));
    }
    EXPECT_TRUE(InstallImage::databaseTaken(clerk));
    EXPECT_EQ(InstallImage::createDatabase(clerk, TestDatabase::imagePath()), InstallImage::CreateResult::AlreadyExists);
    Database db;
    db.open(clerk);
    EXPECT_EQ(db.scalar(QStringLiteral("select string_agg(relname, ',') from pg_class c join pg_namespace n"
                                       " on n.oid=c.relnamespace where n.nspname='public'")).toString(),
              QStringLiteral("客户"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 客户")).toInt(), 1);
}

// An install image truncated, zeroed, emptied or replaced by another file:
// creating a database from it and upgrading an older one are refused with
// the image named as such, with its path, never in words that read as the
// clerk's own database; nothing is created and the older database keeps
// its version.
TEST_F(InstallImageTest, ADamagedImageIsNamedWithItsPath)
{
    QFile sound(TestDatabase::imagePath());
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray bytes = sound.readAll();
    ASSERT_GT(bytes.size(), 8192);
    const QString otherDb = dataDir.filePath(QStringLiteral("other.db"));
    {
        Database other;
        other.openSqliteFile(otherDb);
        other.exec(QStringLiteral("create table t (a integer)"));
    }
    QFile otherFile(otherDb);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const QString damaged = QStringLiteral("安装数据库已损坏: %1 (");
    const struct {
        const char *what;
        QByteArray content;
        QString reason;  // %1: the image's path; a reason ending in "(" is followed by the database's
    } cases[] = {
        {"truncated", bytes.left(bytes.size() / 2), damaged},
        {"header only", bytes.left(100), damaged},
        {"zeroed", QByteArray(bytes.size(), '\0'), damaged},
        {"pages zeroed", bytes.left(4096) + QByteArray(bytes.size() - 4096, '\0'), damaged},
        {"a text", QByteArray("not an image at all\n").repeated(500), damaged},
        {"empty", QByteArray(), QStringLiteral("安装数据库已损坏: %1 (文件是空的)")},
        {"another database", otherFile.readAll(), QStringLiteral("不是安装数据库: %1")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString image = dataDir.filePath(QStringLiteral("损坏%1/安装数据库.db").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(image).absolutePath()));
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        const QString expected = c.reason.arg(image);
        const auto check = [&](const std::function<void()> &run) {
            try {
                run();
                ADD_FAILURE() << "not refused";
            } catch (const DbError &e) {
                if (expected.endsWith(u'('))
                    EXPECT_TRUE(e.reason().startsWith(expected) && e.reason().endsWith(u')')) << e.reason().toStdString();
                else
                    EXPECT_EQ(e.reason(), expected);
            }
        };
        const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("dmg")));
        check([&] { InstallImage::createDatabase(s, image); });
        EXPECT_FALSE(InstallImage::databaseExists(s));

        OldDatabase old(QStringLiteral("before_payroll"));
        SchemaUpgrade upgrade(old.db());
        const int version = upgrade.storedVersion();
        check([&] { upgrade.run(image); });
        EXPECT_EQ(SchemaUpgrade(old.db()).storedVersion(), version);
        EXPECT_EQ(SchemaUpgrade(old.db()).state(), SchemaUpgrade::State::Older);
    }
}

// Reading files as a clerk does, whom the files' modes bind: the tests run
// as root in CI, whose capabilities to pass over modes are set aside on
// this thread (Linux keeps them per thread) and given back at the end.
class ModesBind {
public:
    ModesBind()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ModesBind()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// An image the program may not read was called damaged, which sends the
// clerk for a new copy of a sound file: it is told as unreadable, with the
// reason, and nothing is created. A folder in the image's place is not
// there at all.
TEST_F(InstallImageTest, AnImageThatMayNotBeReadIsToldAsSuch)
{
    const QString image = dataDir.filePath(QStringLiteral("不可读/安装数据库.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(image).absolutePath()));
    ASSERT_TRUE(QFile::copy(TestDatabase::imagePath(), image));
    ASSERT_TRUE(QFile::setPermissions(image, QFileDevice::Permissions()));
    const auto restore = qScopeGuard([&image] { QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner); });
    const auto refusal = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const DbError &e) {
            return e.reason();
        }
        return QStringLiteral("not refused");
    };
    const ConnectionSettings s = settingsFor(TestDatabase::uniqueName(QStringLiteral("unread")));
    OldDatabase old(QStringLiteral("before_payroll"));
    const int version = SchemaUpgrade(old.db()).storedVersion();
    {
        ModesBind modes;
        if (QFile f(image); f.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "this user reads a file of no modes (root kept its capabilities): nothing to deny";
        EXPECT_EQ(refusal([&] { InstallImage::createDatabase(s, image); }),
                  QStringLiteral("无法读取安装数据库: %1 (没有读取权限)").arg(image));
        SchemaUpgrade upgrade(old.db());
        EXPECT_EQ(refusal([&] { upgrade.run(image); }),
                  QStringLiteral("无法读取安装数据库: %1 (没有读取权限)").arg(image));
    }
    EXPECT_FALSE(InstallImage::databaseExists(s));
    EXPECT_EQ(SchemaUpgrade(old.db()).storedVersion(), version);

    const QString folder = dataDir.filePath(QStringLiteral("目录/安装数据库.db"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(refusal([&] { InstallImage::createDatabase(s, folder); }),
              QStringLiteral("找不到安装数据库: %1").arg(folder));
}

TEST(EmbeddedDatabaseName, NamesThatAreNotPlainFileNamesAreRefused)
{
    for (const char *bad : {"", "  ", "..", ".", "a/b", "../etc", "x\\y"}) {
        EXPECT_THROW(embeddedDatabaseFile(QString::fromUtf8(bad)), DbError) << bad;
    }
    EXPECT_TRUE(embeddedDatabaseFile(QStringLiteral("考勤 'x'")).endsWith(QStringLiteral("/考勤 'x'.db")));
}

}  // namespace

}  // namespace testfile_database_installimage_dbtest
