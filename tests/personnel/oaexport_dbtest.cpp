/*
 * Exports persons from a test database to a CSV file and checks the bytes that arrive on disk.
 * personLines() picks the rows and gives each person's fields as a list; writeFile() puts the
 * header in front, quotes where needed and stores GBK text with CRLF line ends. The main test
 * reads the file back and takes its lines apart with parseCsv(), a small parser of its own. The
 * other tests cover the file name, hidden persons and writes that fail.
 */
#include "core/loginstate.h"
#include "database/dberror.h"
#include "kernel/gbk.h"
#include "personnel/oaexport.h"
#include "personnel/personrecord.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"
#include "tests/common/writefailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testfile_personnel_oaexport_dbtest {

using namespace Qt::StringLiterals;

namespace {

// A CSV line split back into its fields, quotes undone.
QStringList parseCsv(const QString &line)
{
    // Expects one record without its line end. The quoted flag decides whether a comma is text or
    // ends the field: "b,c","d""e" gives b,c and d"e.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote is tested before the single one; the other way round its first
            // half would close the field. The extra step of i skips the second half.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // No comma follows the last field, so it is added here even when empty; that keeps trailing
    // blank fields in the count of 37.
    out << cur;
    return out;
}

}  // namespace

class OaExportTest : public PersonnelDbTest {
protected:
    QList<QStringList> lines(Book book = Book::A, bool showHidden = false)
    {
        return OaExport::personLines(db(), PersonRecord::tableName(), book, showHidden);
    }
};

TEST_F(OaExportTest, FileCheckedFieldByField)
{
    const QString yes = u"是"_s;
    addPerson(db(), u"002"_s, u"李四"_s,
              {{u"isoauser"_s, yes}, {u"deptment"_s, u"生产部"_s}, {u"sex"_s, u"女"_s}, {u"sfz_no"_s, u"110101199001011234"_s},
               {u"marital"_s, u"已婚"_s}, {u"nation"_s, u"汉族"_s}, {u"jg"_s, u"北京"_s},
               {u"birth"_s, QDate(1990, 1, 1)}, {u"address"_s, u"北京市,东城区"_s}, {u"rz_date"_s, QDate(2020, 5, 6)},
               {u"contfrom"_s, QDate(2020, 5, 6)}, {u"contto"_s, QDate(2023, 5, 5)}, {u"edu"_s, u"大专"_s},
               {u"major"_s, u"机械 \"数控\""_s}, {u"college"_s, u"职院"_s}, {u"zw_name"_s, u"组长"_s},
               {u"title"_s, u"技师"_s}, {u"res"_s, u"010-1"_s}, {u"email"_s, u"l@x.cn"_s}});
    // Added after 002 yet expected before it, so the file follows the number and not the order of
    // adding. 003 is not marked 是 and 004 has cz set, which leaves two of the four persons.
    addPerson(db(), u"001"_s, u"张三"_s, {{u"isoauser"_s, yes}});
    addPerson(db(), u"003"_s, u"王五"_s, {{u"isoauser"_s, u"否"_s}});
    addPerson(db(), u"004"_s, u"赵六"_s, {{u"isoauser"_s, yes}, {u"cz"_s, 1}});  // resigned

    QTemporaryDir dir;
    const QString name = OaExport::fileNameWithExtension(dir.filePath(u"oa"_s));
    EXPECT_TRUE(name.endsWith(u"oa.csv"_s));
    OaExport::writeFile(name, lines());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 3) << "header and two persons";
    EXPECT_EQ(bytes.count('\n'), 3) << "no bare line feed";
    const QStringList fileLines = fromGbk(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(fileLines.size(), 3);
    EXPECT_EQ(fromGbk(bytes.left(bytes.indexOf("\r\n"))), OaExport::headerNames().join(u','));
    EXPECT_EQ(OaExport::headerNames().size(), 37);
    EXPECT_EQ(OaExport::headerNames().last(), u"备 注"_s);

    const QStringList zhang = parseCsv(fileLines[1]);
    ASSERT_EQ(zhang.size(), 37);
    EXPECT_EQ(zhang[0], u"张三"_s);
    EXPECT_EQ(zhang[4], u"001"_s);

    const QStringList li = parseCsv(fileLines[2]);
    ASSERT_EQ(li.size(), 37);
    // All 37 start empty, so a field not set below, such as 1 or 11, must come out blank.
    QStringList expected(37);
    expected[0] = u"李四"_s;
    expected[2] = u"生产部"_s;
    expected[3] = u"女"_s;
    expected[4] = u"002"_s;
    expected[5] = u"110101199001011234"_s;
    expected[6] = u"已婚"_s;
    expected[7] = u"汉族"_s;
    expected[8] = u"北京"_s;
    expected[9] = u"1990-01-01"_s;
    expected[10] = u"北京市,东城区"_s;
    expected[12] = u"2020-05-06"_s;
    expected[13] = u"2020-05-06"_s;
    expected[14] = u"2023-05-05"_s;
    expected[15] = u"大专"_s;
    expected[16] = u"机械 \"数控\""_s;
    expected[17] = u"职院"_s;
    expected[19] = u"组长"_s;
    expected[20] = u"技师"_s;
    expected[23] = u"010-1"_s;
    expected[24] = u"l@x.cn"_s;
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(li[i], expected[i]) << "field " << i + 1;
    // parseCsv() has removed the quotes, so their form is checked on the raw line: a comma or an
    // inner quote makes the field quoted, and inner quotes are doubled.
    EXPECT_TRUE(fileLines[2].contains(u"\"北京市,东城区\""_s));
    EXPECT_TRUE(fileLines[2].contains(u"\"机械 \"\"数控\"\"\""_s));
}

TEST(OaExportRules, ExtensionAndQuoting)
{
    // Only a dot in the last path part counts as an extension: a.b is a folder, so oa still gets
    // .csv.
    EXPECT_EQ(OaExport::fileNameWithExtension(u"/tmp/a.b/oa"_s), u"/tmp/a.b/oa.csv"_s);
    EXPECT_EQ(OaExport::fileNameWithExtension(u"/tmp/oa.csv"_s), u"/tmp/oa.csv"_s);
    EXPECT_EQ(OaExport::fileNameWithExtension(u"/tmp/oa.txt"_s), u"/tmp/oa.txt"_s);
    EXPECT_EQ(OaExport::csvLine({u"a"_s, u""_s, u"b,c"_s, u"d\"e"_s}), u"a,,\"b,c\",\"d\"\"e\""_s);
}

// Hidden persons are left out in the B books unless the settings show them.
TEST_F(OaExportTest, HiddenPersonsFollowTheBook)
{
    addPerson(db(), u"001"_s, u"张三"_s, {{u"isoauser"_s, u"是"_s}, {u"invisible"_s, 1}});
    EXPECT_EQ(lines(Book::A).size(), 1);
    EXPECT_EQ(lines(Book::B, false).size(), 0);
    EXPECT_EQ(lines(Book::B, true).size(), 1);
}

// A file that cannot be written names its cause in the system's words, as
// every export does, and nothing is left behind.
TEST_F(OaExportTest, AFailedWriteNamesItsCause)
{
    QList<QStringList> many;
    for (int i = 0; i < 2000; ++i)
        many << QStringList{u"%1"_s.arg(i, 4, 10, QChar(u'0')), u"员工%1"_s.arg(i)};
    for (const WriteFailureCase &c : WriteFailureCases(u"oa.csv"_s)) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath(c.target);
        c.prepare(target);
        // Listed after prepare(), so what that puts there counts as before. Hidden names are
        // included, so a leftover file with a leading dot would show.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QString reason;
        const auto write = [&] {
            // Caught inside the callable, so a DbError does not pass through around(). If nothing
            // is thrown, reason stays empty and the comparison below fails.
            try {
                OaExport::writeFile(target, many);
            } catch (const DbError &e) {
                reason = e.reason();
            }
        };
        c.around(write);
        EXPECT_EQ(reason, u"无法写入文件: "_s + target + u'\n' + c.reason);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

}  // namespace testfile_personnel_oaexport_dbtest
