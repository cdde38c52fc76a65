// KServer.ini: reversed GBK values, the protected password, defaults,
// damaged files and key files that cannot be used.

#include "core/kserverini.h"
#include "kernel/gbk.h"
#include "kernel/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_core_kserverini_test {

namespace {

// Gives each test a temporary folder of its own. The key file is created beside KServer.ini, so
// passwords protected in one test never depend on a key from another.
class KServerIniTest : public ::testing::Test {
protected:
    QString iniPath() const { return dir.filePath(QStringLiteral("KServer.ini")); }
    // Reads the raw file, so a test can see how values are stored and not just what read() makes
    // of them. A missing file gives no bytes.
    QByteArray fileBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// With no file the server and login get usable defaults and the database stays empty.
// hasLinkSection tells this case apart from a file that has the section.
TEST_F(KServerIniTest, MissingFileGivesTheDefaults)
{
    const KServerValues v = KServerIni::read(iniPath());
    EXPECT_EQ(v.server, QStringLiteral("(LOCAL)"));
    EXPECT_EQ(v.login, QStringLiteral("sa"));
    EXPECT_EQ(v.password, QString());
    EXPECT_FALSE(v.integrated);
    EXPECT_EQ(v.database, QString());
    EXPECT_FALSE(v.hasLinkSection);
}

// Writes one set of values, checks the stored bytes and then reads everything back. Names are
// reversed GBK bytes, so clerk is stored as krelc; the password is encrypted instead.
TEST_F(KServerIniTest, ValuesAreStoredReversedAndReadBack)
{
    KServerValues v;
    v.server = QStringLiteral("ABC");
    v.database = QStringLiteral("考勤数据");
    v.login = QStringLiteral("clerk");
    v.password = QStringLiteral("秘密pw");
    v.integrated = false;
    v.company = QStringLiteral("华南电子厂");
    KServerIni::write(v, iniPath());

    const QByteArray raw = fileBytes();
    EXPECT_TRUE(raw.contains("S=CBA\r\n")) << raw.constData();
    EXPECT_TRUE(raw.contains("L=krelc\r\n"));
    EXPECT_TRUE(raw.contains(QByteArray("D=") + reverseBytes(toGbk(v.database)) + "\r\n"));
    EXPECT_TRUE(raw.contains(QByteArray("UNIT=") + reverseBytes(toGbk(v.company)) + "\r\n"));
    // the keys of the link in their order
    EXPECT_LT(raw.indexOf("S="), raw.indexOf("D="));
    EXPECT_LT(raw.indexOf("D="), raw.indexOf("I="));
    EXPECT_LT(raw.indexOf("I="), raw.indexOf("L="));
    EXPECT_LT(raw.indexOf("L="), raw.indexOf("P="));
    // the password is neither plain nor reversed in the file
    EXPECT_FALSE(raw.contains(toGbk(v.password)));
    EXPECT_FALSE(raw.contains(reverseBytes(toGbk(v.password))));
    // The prefix marks a protected password; one without it is read as reversed text, as the next
    // test shows.
    EXPECT_TRUE(raw.contains("P=ENC1:"));

    const KServerValues back = KServerIni::read(iniPath());
    EXPECT_EQ(back.server, v.server);
    EXPECT_EQ(back.database, v.database);
    EXPECT_EQ(back.login, v.login);
    EXPECT_EQ(back.password, v.password);
    EXPECT_EQ(back.company, v.company);
    EXPECT_FALSE(back.integrated);
    // Writing the password also created the key that read() needs to get it back.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KServer.key"))));
}

// A password without the prefix is only reversed: 321tset reads as test123. Writing the same
// values again replaces it by the protected form, without any separate conversion step.
TEST_F(KServerIniTest, OlderFileWithReversedPasswordIsReadAndProtectedAtTheNextWrite)
{
    {
        // The block closes the file, so its contents are on disk before read() opens it.
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ADODBLink]\r\nS=revres\r\nD=dnetta\r\nI=0\r\nL=as\r\nP=321tset\r\n");
    }
    KServerValues v = KServerIni::read(iniPath());
    EXPECT_EQ(v.server, QStringLiteral("server"));
    EXPECT_EQ(v.password, QStringLiteral("test123"));
    KServerIni::write(v, iniPath());
    EXPECT_FALSE(fileBytes().contains("321tset"));
    EXPECT_EQ(KServerIni::read(iniPath()).password, QStringLiteral("test123"));
}

TEST_F(KServerIniTest, DamagedFileOrLostKeyStillReads)
{
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is spelled out because the text starts with a zero byte, at which a plain C
        // string would end. The 68 bytes run up to the last line end.
        f.write(QByteArray("\x00\xff\xfe garbage\r\n[ADODBLink\r\nnoequals\r\n[ADODBLink]\r\nS=ABC\r\nP=ENC1:AAAA\r\n", 68));
    }
    const KServerValues v = KServerIni::read(iniPath());
    // S is reversed on reading like any other name, so ABC comes out as CBA.
    EXPECT_EQ(v.server, QStringLiteral("CBA"));
    EXPECT_EQ(v.database, QStringLiteral("0"));  // a missing key reads "0"
    EXPECT_EQ(v.password, QString());           // cannot be decrypted: empty, not junk
    EXPECT_TRUE(v.passwordProblem.startsWith(QStringLiteral("数据库密码无法读出"))) << v.passwordProblem.toStdString();
}

// Spoils a working key in five ways. In each of them the password must come back empty with a
// reason, while the other values still read.
TEST_F(KServerIniTest, AKeyFileThatCannotBeUsedIsReportedOnReading)
{
    const QString key = dir.filePath(QStringLiteral("KServer.key"));
    // Sets the rights to the owner alone, so the damaged keys are refused for their contents and
    // not for their permissions.
    const auto writeKey = [&key](const QByteArray &bytes) {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner));
    };
    // The two damaged keys differ: five bytes are reported as damaged, while 32 wrong bytes are
    // reported as a key that does not work.
    const struct {
        const char *what;
        std::function<void()> spoil;
        const char *reason;
    } cases[] = {
        {"missing", [&] { QFile::remove(key); }, "不存在"},
        {"damaged: cut short", [&] { writeKey("short"); }, "已损坏"},
        {"damaged: other bytes", [&] { writeKey(QByteArray(32, 'k')); }, "无法用密钥文件"},
        {"readable by others",
         [&] { QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther); }, "其他用户"},
        {"readable by the group",
         [&] { QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup); }, "其他用户"},
    };
    KServerValues v;
    v.server = QStringLiteral("ABC");
    v.database = QStringLiteral("考勤");
    v.password = QStringLiteral("secret");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Lets write() make a new key, so each case starts from a good one and not from what the
        // last case left.
        QFile::remove(key);
        KServerIni::write(v, iniPath());
        const KServerValues good = KServerIni::read(iniPath());
        // Shows that the password can be read before the key is spoiled, so the failure below
        // comes from the spoiling alone.
        EXPECT_EQ(good.password, v.password);
        EXPECT_TRUE(good.passwordProblem.isEmpty());

        c.spoil();
        const KServerValues back = KServerIni::read(iniPath());
        EXPECT_EQ(back.password, QString());
        const QStringList lines = back.passwordProblem.split(u'\n');
        // One line tells the user to enter the password again, and the second names the cause and
        // the key file.
        ASSERT_EQ(lines.size(), 2) << back.passwordProblem.toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("数据库密码无法读出，请在数据库设置中重新输入密码!"));
        EXPECT_TRUE(lines.at(1).contains(QString::fromUtf8(c.reason))) << lines.at(1).toStdString();
        EXPECT_TRUE(lines.at(1).contains(key)) << lines.at(1).toStdString();
        // the rest of the file reads as before
        EXPECT_EQ(back.server, v.server);
        EXPECT_EQ(back.database, v.database);
    }
}

// connectionOf cuts the blanks around all four values, the password included, and leaves the port
// in the server text.
TEST_F(KServerIniTest, ConnectionValuesAreTrimmed)
{
    KServerValues v;
    v.server = QStringLiteral(" host:5433 ");
    v.database = QStringLiteral(" 考勤 ");
    v.login = QStringLiteral(" sa ");
    v.password = QStringLiteral(" pw ");
    const ConnectionSettings s = KServerIni::connectionOf(v);
    EXPECT_EQ(s.server, QStringLiteral("host:5433"));
    EXPECT_EQ(s.database, QStringLiteral("考勤"));
    EXPECT_EQ(s.login, QStringLiteral("sa"));
    EXPECT_EQ(s.password, QStringLiteral("pw"));
    EXPECT_FALSE(s.isEmbedded());
}

}  // namespace

}  // namespace testfile_core_kserverini_test
