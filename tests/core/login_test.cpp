// The login's files: server.cfg and the installation's settings.

#include "core/login.h"
#include "kernel/gbk.h"
#include "kernel/passwordhash.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_core_login_test {

namespace {

// Checks how the login's two files are read, by writing raw bytes into a temporary directory and
// handing the path to ServerCfg::read or InstallSettings::read. GoogleTest builds a new fixture
// for each test, so a file written by one test is not there for the next, and QTemporaryDir
// removes the directory with the fixture. The settings tests also look at the disk afterwards,
// because reading can rewrite the file.
class LoginFilesTest : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // WriteOnly truncates, so a second write under the same name replaces the first. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // f is closed and flushed as it goes out of scope, so the caller finds the complete file.
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LoginFilesTest, ServerCfgLines)
{
    const struct {
        const char *name;
        QByteArray bytes;
        bool hasLogin;
        const char *server, *user, *password;
    } cases[] = {
        {"one line", "SRV01", false, "SRV01", "", ""},
        // exactly two lines fill only the server
        {"two lines", "SRV01\r\nclerk\r\n", false, "SRV01", "", ""},
        {"three lines", "SRV01\r\nclerk\r\nsecret\r\n", true, "SRV01", "clerk", "secret"},
        {"no line end at the end", "SRV01\nclerk\nsecret", true, "SRV01", "clerk", "secret"},
        {"GBK user", QByteArray("S\r\n") + toGbk(QStringLiteral("张三")) + "\r\npw\r\n", true, "S", "张三", "pw"},
        {"empty file", "", false, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCfg cfg = ServerCfg::read(write(QStringLiteral("server.cfg"), c.bytes));
        EXPECT_TRUE(cfg.exists);
        EXPECT_EQ(cfg.hasLogin, c.hasLogin);
        // The expected texts are UTF-8 while one case writes its user in GBK, so equality here
        // shows that read decodes the bytes.
        EXPECT_EQ(cfg.server, QString::fromUtf8(c.server));
        EXPECT_EQ(cfg.user, QString::fromUtf8(c.user));
        EXPECT_EQ(cfg.password, QString::fromUtf8(c.password));
    }
    // Only exists tells a missing file from an empty one, which has the same empty fields.
    EXPECT_FALSE(ServerCfg::read(dir.filePath(QStringLiteral("missing.cfg"))).exists);
}

TEST_F(LoginFilesTest, InstallSettingsDefaultToTheDeliveredValues)
{
    const InstallSettings s = InstallSettings::read(dir.filePath(QStringLiteral("attend.ini")));
    EXPECT_EQ(s.defaultPassword, QStringLiteral("rusto"));
    EXPECT_TRUE(PasswordHash::isHash(s.bBookPasswordHash));
    EXPECT_TRUE(PasswordHash::verify(s.bBookPasswordHash, QStringLiteral("KWPLE")));
    // verify is case-sensitive: the same letters in lower case fail.
    EXPECT_FALSE(PasswordHash::verify(s.bBookPasswordHash, QStringLiteral("kwple")));
    // nothing is written for the defaults
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("attend.ini"))));
}

TEST_F(LoginFilesTest, APlainBBookPasswordIsReplacedByItsHash)
{
    const QString path = write(QStringLiteral("attend.ini"), "[Install]\r\nDefaultPassword=start1\r\nBBookPassword=Other9\r\n");
    const InstallSettings s = InstallSettings::read(path);
    EXPECT_EQ(s.defaultPassword, QStringLiteral("start1"));
    // The file holds mixed case but the upper-case form verifies, so read converts to upper case
    // before hashing.
    EXPECT_TRUE(PasswordHash::verify(s.bBookPasswordHash, QStringLiteral("OTHER9")));
    EXPECT_FALSE(PasswordHash::verify(s.bBookPasswordHash, QStringLiteral("KWPLE")));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    // The raw bytes are searched, so the plain text may not survive anywhere in the file.
    EXPECT_FALSE(stored.contains("Other9"));
    EXPECT_TRUE(stored.contains("BBookPassword=$argon2"));
    f.close();
    // read again: the hash stays
    EXPECT_TRUE(PasswordHash::verify(InstallSettings::read(path).bBookPasswordHash, QStringLiteral("OTHER9")));
}

}  // namespace

}  // namespace testfile_core_login_test
