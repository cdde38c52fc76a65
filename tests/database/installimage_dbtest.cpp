// Creating a database from the install image, on either kind of server.

#include "database/dberror.h"
#include "database/installimage.h"
#include "database/schema.h"
#include "kernel/passwordhash.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(db.scalar(QStringLiteral("select logintype from loginuser where loginname='admin'")).toString(),
              QStringLiteral("系统管理员"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from attaccount")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from reccolor where rstyle='hide'")).toInt(), 1);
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
}

TEST(EmbeddedDatabaseName, NamesThatAreNotPlainFileNamesAreRefused)
{
    for (const char *bad : {"", "  ", "..", ".", "a/b", "../etc", "x\\y"}) {
        EXPECT_THROW(embeddedDatabaseFile(QString::fromUtf8(bad)), DbError) << bad;
    }
    EXPECT_TRUE(embeddedDatabaseFile(QStringLiteral("考勤 'x'")).endsWith(QStringLiteral("/考勤 'x'.db")));
}

}  // namespace
