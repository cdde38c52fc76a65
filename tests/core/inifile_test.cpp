/*
 * Checks how IniFile reads, changes and saves an ini file, down to the exact bytes on disk. Most
 * tests put raw bytes into a temporary file, load them through a new IniFile and compare the
 * values, or write values, save, and compare the file. Writes stay in the object until save(), so
 * the tests save before they look at the file or open it again. Reading is lenient and falls back
 * to the caller's default, while writing refuses names and values that would break the line
 * structure.
 */
#include "kernel/inifile.h"

#include "kernel/gbk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testfile_core_inifile_test {

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Only builds the name; the file does not exist until a test writes it, which
    // MissingFileReadsAsEmpty relies on.
    QString path(const QString &name = QStringLiteral("KServer.ini")) const { return m_dir.filePath(name); }

    // Writes in binary mode, so the line ends a test gives reach the disk unchanged. The file is
    // closed on return, before an IniFile opens it.
    void writeRaw(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Also binary, so that CRLF can be checked. A file that cannot be opened reads as empty.
    QByteArray readRaw() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

// A missing file is no error: each read gives back the default passed in, and no section is
// listed.
TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    const IniFile ini(path());
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("ADODBLink")));
    EXPECT_EQ(ini.readString(QStringLiteral("ADODBLink"), QStringLiteral("S"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(ini.readBytes(QStringLiteral("ADODBLink"), QStringLiteral("S"), "0"), QByteArray("0"));
    EXPECT_TRUE(ini.readBool(QStringLiteral("ADODBLink"), QStringLiteral("I"), true));
    EXPECT_TRUE(ini.sectionNames().isEmpty());
}

TEST_F(IniFileTest, NamesCompareWithoutCase)
{
    writeRaw("[ADODBLink]\r\nS=LACOL\r\nI=1\r\n");
    const IniFile ini(path());
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("adodblink")));
    EXPECT_EQ(ini.readString(QStringLiteral("ADODBLINK"), QStringLiteral("s"), QStringLiteral("0")), QStringLiteral("LACOL"));
    EXPECT_TRUE(ini.readBool(QStringLiteral("adodblink"), QStringLiteral("i"), false));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("ADODBLink"), QStringLiteral("P")));
}

// Covers the reading rules: text before the first section is ignored, blanks around names and
// values are dropped, and one pair of quotes is removed while the blanks inside it stay.
TEST_F(IniFileTest, ReadsLikeTheWindowsProfileFunctions)
{
    writeRaw("junk before\n[ A ]\n  key1 =  value with spaces  \nquoted=\" padded \"\nempty=\n"
             "dup=first\ndup=second\n[a]\ndup=other section\n");
    const IniFile ini(path());
    const QString none = QStringLiteral("default");
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("KEY1"), none), QStringLiteral("value with spaces"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("quoted"), none), QStringLiteral(" padded "));
    // A key with nothing after the equals sign exists, so its value is empty and not the default.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("empty"), none), QString());
    // The first of two equal keys wins, and the later [a] neither overrides it nor appears as a
    // section of its own.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("dup"), none), QStringLiteral("first"));
    EXPECT_EQ(ini.sectionNames(), QStringList{QStringLiteral("A")});
}

// A flag is true for any number other than zero, so 2 counts as true. Text that is no number gives
// the default, which is why "word" is asked with both defaults.
TEST_F(IniFileTest, ReadsNumbersAndFlags)
{
    writeRaw("[S]\nzero=0\none=1\ntwo=2\nhex=0x1A\ndollar=$10\nword=yes\nblank=\nneg=-3\n");
    const IniFile ini(path());
    const QString s = QStringLiteral("S");
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("one"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("two"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("word"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("word"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("blank"), false));
    // Both hex spellings are read: 0x1A is 26 and $10 is 16.
    EXPECT_EQ(ini.readInt(s, QStringLiteral("hex"), 0), 26);
    EXPECT_EQ(ini.readInt(s, QStringLiteral("dollar"), 0), 16);
    EXPECT_EQ(ini.readInt(s, QStringLiteral("neg"), 0), -3);
    EXPECT_EQ(ini.readInt(s, QStringLiteral("word"), 9), 9);
}

TEST_F(IniFileTest, ReversedChineseValueRoundTripsAsBytes)
{
    const QString company = QStringLiteral("东莞精密五金厂");
    {
        IniFile ini(path());
        // The reversal works on bytes, not characters, and so breaks up the two-byte GBK pairs.
        // The result is no longer valid text, hence writeBytes and readBytes instead of the string
        // calls.
        ini.writeBytes(QStringLiteral("COMPANY"), QStringLiteral("UNIT"), reverseBytes(toGbk(company)));
        ini.writeBytes(QStringLiteral("ADODBLink"), QStringLiteral("S"), reverseBytes(toGbk(QStringLiteral("ABC"))));
        ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    }
    const QByteArray raw = readRaw();
    // ABC is stored as CBA, with a CRLF even though the file is new.
    EXPECT_TRUE(raw.contains("S=CBA\r\n"));
    EXPECT_TRUE(raw.contains(QByteArray("UNIT=" + reverseBytes(toGbk(company)) + "\r\n")));

    const IniFile ini(path());
    const QByteArray stored = ini.readBytes(QStringLiteral("company"), QStringLiteral("unit"), "0");
    EXPECT_EQ(fromGbk(reverseBytes(stored)), company);
    EXPECT_EQ(fromGbk(reverseBytes(ini.readBytes(QStringLiteral("ADODBLink"), QStringLiteral("S"), "0"))),
              QStringLiteral("ABC"));
}

TEST_F(IniFileTest, ChineseTextAndNamesAreStoredInGbk)
{
    {
        IniFile ini(path());
        ini.writeString(QStringLiteral("工资"), QStringLiteral("标题"), QStringLiteral("月工资表"));
        ASSERT_TRUE(ini.save());
    }
    // Section and key names are encoded in GBK just like the value.
    EXPECT_EQ(readRaw(), toGbk(QStringLiteral("[工资]\r\n标题=月工资表\r\n")));
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("工资"), QStringLiteral("标题"), QString()),
              QStringLiteral("月工资表"));
}

// Changes four settings in a file written by hand and compares the whole result, so that comments,
// blank lines and lines without an equals sign are seen to stay in place.
TEST_F(IniFileTest, RewriteKeepsOrderAndUnknownLines)
{
    writeRaw("; written by hand\n[ADODBLink]\nS=LACOL\nD=tta\n\n[Other]\nx = 1\nnot a key\n");
    IniFile ini(path());
    ini.writeString(QStringLiteral("adodblink"), QStringLiteral("d"), QStringLiteral("dnetta"));
    ini.writeBool(QStringLiteral("ADODBLink"), QStringLiteral("I"), false);
    ini.writeString(QStringLiteral("Other"), QStringLiteral("X"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("BackGroundPic"), QStringLiteral("PICTURE"), QStringLiteral("/home/a b.jpg"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readRaw(), QByteArray("; written by hand\r\n[ADODBLink]\r\nS=LACOL\r\nD=dnetta\r\nI=0\r\n\r\n"
                                    "[Other]\r\nx =2\r\nnot a key\r\n\r\n[BackGroundPic]\r\nPICTURE=/home/a b.jpg\r\n"));
}

TEST_F(IniFileTest, ValuesThatReadingWouldAlterAreQuoted)
{
    // Outer blanks and quotes would be lost in plain reading, so they must be protected on
    // writing. "a=b" checks that only the first equals sign separates key from value.
    const QStringList values{QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\"q\""),
                             QStringLiteral("'"), QStringLiteral("a=b"), QString()};
    {
        IniFile ini(path());
        for (int i = 0; i < values.size(); ++i)
            ini.writeString(QStringLiteral("V"), QStringLiteral("k%1").arg(i), values[i]);
        ASSERT_TRUE(ini.save());
    }
    const IniFile ini(path());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.readString(QStringLiteral("V"), QStringLiteral("k%1").arg(i), QStringLiteral("?")), values[i]);
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldAddLines)
{
    IniFile ini(path());
    const QString s = QStringLiteral("S");
    // Written as it is, this value would put a line "I=1" of its own into the file.
    EXPECT_THROW(ini.writeString(s, QStringLiteral("P"), QStringLiteral("x\r\nI=1")), std::invalid_argument);
    // The length is given because the literal contains a zero byte, where a conversion from a
    // plain C string would stop.
    EXPECT_THROW(ini.writeBytes(s, QStringLiteral("P"), QByteArray("x\0y", 3)), std::invalid_argument);
    EXPECT_THROW(ini.writeString(QStringLiteral("a]b"), QStringLiteral("P"), QString()), std::invalid_argument);
    EXPECT_THROW(ini.writeString(s, QStringLiteral("a=b"), QString()), std::invalid_argument);
    EXPECT_THROW(ini.writeString(s, QStringLiteral(" "), QString()), std::invalid_argument);
    // A refused write must not leave an empty section behind.
    EXPECT_FALSE(ini.sectionExists(s));
}

TEST_F(IniFileTest, DamagedFileReadsWhatItCan)
{
    QByteArray junk;
    // 37 and 256 have no common factor, so 512 steps produce every byte value twice, CR, LF and
    // zero among them.
    for (int i = 0; i < 512; ++i)
        junk += char((i * 37 + 11) % 256);
    static const char kTail[] = "\n[ADODBLink\nno equals here\n=novalue\n[ADODBLink]\n\0\xff\xfe\n"
                                "S=LACOL\n[]\n[x]y]\nk=v";
    // Taking the size of the array keeps the zero byte inside the text; the 1 removes the
    // terminator.
    const QByteArray tail(kTail, sizeof kTail - 1);
    writeRaw(junk + tail);
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("ADODBLink"), QStringLiteral("S"), QStringLiteral("0")), QStringLiteral("LACOL"));
    // The name of a section ends at the first closing bracket, so "[x]y]" is section x. The last
    // line counts although it has no line end.
    EXPECT_EQ(ini.readString(QStringLiteral("x"), QStringLiteral("k"), QStringLiteral("0")), QStringLiteral("v"));
    ini.writeString(QStringLiteral("ADODBLink"), QStringLiteral("D"), QStringLiteral("x"));
    ASSERT_TRUE(ini.save());

    // Every byte is kept; only line ends become CRLF.
    const auto withoutLineEnds = [](QByteArray bytes) { return bytes.replace('\r', "").replace('\n', ""); };
    // Compares only up to S=LACOL, because the new key D is inserted somewhere behind it.
    EXPECT_TRUE(withoutLineEnds(readRaw()).startsWith(withoutLineEnds(junk + tail.left(tail.indexOf("S=LACOL")))));
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("ADODBLink"), QStringLiteral("D"), QString()), QStringLiteral("x"));
}

// Removing k from A must leave j alone, and removing B takes its key lines along with the heading.
// Both calls match names without regard to case.
TEST_F(IniFileTest, RemovesKeysAndSections)
{
    writeRaw("[A]\nk=1\nj=2\n[B]\nk=3\n");
    IniFile ini(path());
    ini.removeKey(QStringLiteral("a"), QStringLiteral("K"));
    ini.removeSection(QStringLiteral("b"));
    EXPECT_EQ(ini.keyNames(QStringLiteral("A")), QStringList{QStringLiteral("j")});
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("B")));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readRaw(), QByteArray("[A]\r\nj=2\r\n"));
}

TEST_F(IniFileTest, SaveCreatesTheFolderAndReportsFailure)
{
    // Neither config nor attend exists yet; save() has to create both.
    IniFile nested(m_dir.filePath(QStringLiteral("config/attend/Kother.ini")));
    nested.writeInt(QStringLiteral("S"), QStringLiteral("n"), 5);
    ASSERT_TRUE(nested.save());
    EXPECT_EQ(IniFile(nested.fileName()).readInt(QStringLiteral("S"), QStringLiteral("n"), 0), 5);

    // A path below a plain file cannot be written.
    writeRaw("x");
    // KServer.ini is a plain file here, so no folder can be made of it and save() has to return
    // false with a text instead of throwing.
    IniFile blocked(path() + QStringLiteral("/sub.ini"));
    blocked.writeInt(QStringLiteral("S"), QStringLiteral("n"), 5);
    EXPECT_FALSE(blocked.save());
    EXPECT_FALSE(blocked.errorString().isEmpty());
}

}  // namespace testfile_core_inifile_test
