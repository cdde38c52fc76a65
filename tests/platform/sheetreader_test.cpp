// The spreadsheet reader on files our own writer makes, on workbooks built
// part by part here, on the committed .xls and on GBK text.

#include "kernel/gbk.h"
#include "platform/spreadsheet/sheetgrid.h"
#include "platform/spreadsheet/xmlpart.h"
#include "platform/spreadsheet/sheetreader.h"
#include "platform/spreadsheet/xlsdeclared.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "tests/common/xlsparts.h"
#include "tests/common/xlsxparts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testfile_platform_sheetreader_test {

namespace {

using XlsxParts::kMain;
using XlsxParts::kRel;
using XlsxParts::Parts;
using XlsxParts::Sheet;
using XlsxParts::worksheet;
using XlsxParts::writeZip;

// Cell formats of the hand-made workbooks: xf 0 General, 1 built-in date
// (14), 2 custom date-time, 3 a number format whose quoted text holds date
// letters, 4 elapsed hours, 5 the Chinese built-in date 31, 6 custom time
// with a locale bracket.
QByteArray styles()
{
    return QByteArray("<styleSheet xmlns=\"") + kMain + "\">"
        "<numFmts count=\"4\">"
        "<numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d h:mm\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot; days&quot;\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"[$-F400]h:mm:ss\\ AM/PM\"/>"
        "</numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"7\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"31\"/><xf numFmtId=\"167\"/></cellXfs>"
        "</styleSheet>";
}

// A workbook whose sheets are listed by workbook.xml in the given order,
// with the cell formats above.
Parts workbookParts(const QList<Sheet> &sheets, const QByteArray &shared = {}, bool date1904 = false)
{
    Parts parts = XlsxParts::workbook(sheets, shared, date1904);
    parts["xl/styles.xml"] = styles();
    return parts;
}

std::unique_ptr<SheetReader> openOk(const QString &path)
{
    QString error;
    std::unique_ptr<SheetReader> reader = SheetReader::open(path, &error);
    EXPECT_TRUE(reader) << error.toStdString();
    return reader;
}

qint64 dayNumber(const QDate &date)
{
    return QDate(1899, 12, 30).daysTo(date);
}

QString fixture(const char *name)
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/platform/fixtures/") + QString::fromUtf8(name);
}

TEST(SheetReader, ReadsBackWhatXlsxBookWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("导出.xlsx");
    XlsxBook book(path, "打卡");
    book.writeString(0, 0, "考勤登记号", true);
    book.writeString(0, 1, " 打卡时间 ", true);
    book.writeString(0, 2, "Mac No", true);
    book.writeString(1, 0, "000123");
    book.writeString(1, 1, "2026-01-05 08:30");
    book.writeNumber(1, 2, 3);
    book.writeNumber(2, 2, 2.75);
    ASSERT_TRUE(book.close());

    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->sheetNames(), QStringList{"打卡"});
    EXPECT_EQ(reader->usedRows(), 3);
    EXPECT_EQ(reader->usedColumns(), 3);
    EXPECT_EQ(reader->headerRow(), (QStringList{"考勤登记号", " 打卡时间 ", "Mac No"}));
    EXPECT_EQ(reader->cell(2, 1), QVariant(QStringLiteral("000123")));
    EXPECT_EQ(reader->text(2, 1), "000123");
    EXPECT_EQ(reader->cell(2, 3).typeId(), QMetaType::Double);
    EXPECT_EQ(reader->text(2, 3), "3");
    EXPECT_EQ(reader->text(3, 3), "2.75");
    EXPECT_FALSE(reader->cell(3, 1).isValid());
    EXPECT_EQ(reader->dateTime(2, 2), QDateTime(QDate(2026, 1, 5), QTime(8, 30)));
    // Header names match without blanks around them and without case.
    EXPECT_EQ(reader->findColumn("打卡时间"), 2);
    EXPECT_EQ(reader->findColumn("mac no "), 3);
    EXPECT_EQ(reader->findColumn("打卡机号"), 0);
    EXPECT_EQ(reader->findColumn(""), 0);
}

TEST(SheetReader, XlsxValuesByTypeAndFormat)
{
    const QDate day(2026, 1, 5);
    const QByteArray serial = QByteArray::number(dayNumber(day));
    struct Case {
        QByteArray cellXml;  // inside <c r="A1" ...>
        QMetaType::Type type;
        QString text;
    } cases[] = {
        {"><v>12</v>", QMetaType::Double, "12"},
        {" t=\"n\"><v>-0.5</v>", QMetaType::Double, "-0.5"},
        {"><v>123456789012</v>", QMetaType::Double, "123456789012"},
        {" s=\"1\"><v>" + serial + "</v>", QMetaType::QDateTime, "2026-01-05"},
        {" s=\"2\"><v>" + serial + ".35416666666</v>", QMetaType::QDateTime, "2026-01-05 08:30:00"},
        {" s=\"5\"><v>" + serial + "</v>", QMetaType::QDateTime, "2026-01-05"},
        {" s=\"6\"><v>0.75</v>", QMetaType::QDateTime, "18:00:00"},
        {" s=\"4\"><v>1.5</v>", QMetaType::QDateTime, "1899-12-31 12:00:00"},
        // Date letters in quoted text do not make a date.
        {" s=\"3\"><v>2.5</v>", QMetaType::Double, "2.5"},
        {" t=\"s\"><v>0</v>", QMetaType::QString, "工号"},
        {" t=\"s\"><v>1</v>", QMetaType::QString, "张三丰"},
        {" t=\"s\"><v>2</v>", QMetaType::UnknownType, ""},
        {" t=\"inlineStr\"><is><t>0007</t></is>", QMetaType::QString, "0007"},
        {" t=\"inlineStr\"><is><r><t>晨</t></r><r><t>风</t></r></is>", QMetaType::QString, "晨风"},
        {" t=\"str\"><f>A2&amp;B2</f><v>a_x000D_b</v>", QMetaType::QString, "a\rb"},
        {" t=\"b\"><v>1</v>", QMetaType::Bool, "TRUE"},
        {" t=\"b\"><v>0</v>", QMetaType::Bool, "FALSE"},
        {" t=\"e\"><v>#N/A</v>", QMetaType::QString, "#N/A"},
        {" t=\"d\"><v>2026-01-05T08:30:00</v>", QMetaType::QDateTime, "2026-01-05 08:30:00"},
        {" s=\"1\">", QMetaType::UnknownType, ""},
    };
    // Shared strings: plain, rich runs with a phonetic run left out, empty.
    const QByteArray shared = "<si><t>工号</t></si>"
                              "<si><r><t>张</t></r><r><rPr><b/></rPr><t>三丰</t></r><rPh sb=\"0\" eb=\"1\"><t>zhang</t></rPh></si>"
                              "<si><t></t></si>";
    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cellXml.constData());
        const QString path = dir.filePath(QStringLiteral("c%1.xlsx").arg(++n));
        const QByteArray xml = worksheet(QByteArray("<row r=\"1\"><c r=\"A1\"") + c.cellXml + "</c></row>");
        ASSERT_TRUE(writeZip(path, workbookParts({{"S", "worksheets/sheet1.xml", xml}}, shared)));
        auto reader = openOk(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->cell(1, 1).typeId(), int(c.type));
        EXPECT_EQ(reader->text(1, 1), c.text);
        EXPECT_EQ(reader->usedRows(), c.type == QMetaType::UnknownType ? 0 : 1);
    }
}

TEST(SheetReader, XlsxSheetsMergesAndGaps)
{
    // workbook.xml lists 打卡 first although its part is sheet2.xml.
    const QByteArray punches = worksheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" s=\"1\"/></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>12</v></c><c r=\"B3\" s=\"2\"><v>"
        + QByteArray::number(dayNumber(QDate(2026, 1, 5))) + ".75</v></c><c r=\"C3\"><v>1</v></c></row>"
        // row 4 missing; row 5's cells without references
        "<row r=\"5\"><c t=\"inlineStr\"><is><t>0007</t></is></c><c/><c t=\"inlineStr\"><is><t>2026/1/6 7:05</t></is></c></row>"
        "<row r=\"9\"><c r=\"E9\" s=\"1\"/></row>",
        "<mergeCells count=\"2\"><mergeCell ref=\"A1:C1\"/><mergeCell ref=\"D2:D3\"/></mergeCells>");
    const QByteArray other = worksheet("<row r=\"1\"><c r=\"B2\"><v>5</v></c></row>");
    const QByteArray shared = "<si><t>考勤记录</t></si><si><t>考勤登记号</t></si><si><t>打卡时间</t></si><si><t>打卡机号</t></si>";
    QTemporaryDir dir;
    const QString path = dir.filePath("b.xlsx");
    ASSERT_TRUE(writeZip(path, workbookParts({{"打卡", "worksheets/sheet2.xml", punches},
                                              {"其他", "worksheets/sheet1.xml", other}},
                                             shared)));
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->sheetNames(), (QStringList{"打卡", "其他"}));
    // The merged title keeps its text at A1 only, though B1 held a copy.
    EXPECT_EQ(reader->text(1, 1), "考勤记录");
    EXPECT_FALSE(reader->cell(1, 2).isValid());
    EXPECT_EQ(reader->mergedRanges(), (QList<QRect>{QRect(QPoint(1, 1), QPoint(3, 1)), QRect(QPoint(4, 2), QPoint(4, 3))}));
    EXPECT_EQ(reader->headerRow(1), QStringList{"考勤记录"});
    EXPECT_EQ(reader->headerRow(2), (QStringList{"考勤登记号", "打卡时间", "打卡机号"}));
    EXPECT_EQ(reader->findColumn("打卡机号", 2), 3);
    EXPECT_EQ(reader->dateTime(3, 2), QDateTime(QDate(2026, 1, 5), QTime(18, 0)));
    EXPECT_EQ(reader->text(3, 3), "1");
    EXPECT_FALSE(reader->cell(4, 1).isValid());
    EXPECT_EQ(reader->text(5, 1), "0007");
    EXPECT_FALSE(reader->cell(5, 2).isValid());
    EXPECT_EQ(reader->dateTime(5, 3), QDateTime(QDate(2026, 1, 6), QTime(7, 5)));
    // An empty styled cell further down holds nothing.
    EXPECT_EQ(reader->usedRows(), 5);
    EXPECT_EQ(reader->usedColumns(), 3);

    ASSERT_TRUE(reader->selectSheet(1));
    EXPECT_EQ(reader->text(2, 2), "5");
    EXPECT_EQ(reader->usedRows(), 2);
    EXPECT_FALSE(reader->selectSheet(2));
    EXPECT_FALSE(reader->selectSheet(-1));
    EXPECT_EQ(reader->text(2, 2), "5");
    ASSERT_TRUE(reader->selectSheet(0));
    EXPECT_EQ(reader->text(1, 1), "考勤记录");
}

// Some writers prefix the main namespace, point at the sheet by an absolute
// part name and leave out styles and shared strings.
TEST(SheetReader, XlsxWithPrefixedElementsAndAnAbsoluteTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    ASSERT_TRUE(writeZip(path, {
        {"xl/workbook.xml", QByteArray("<x:workbook xmlns:x=\"") + kMain + "\" xmlns:r=\"" + kRel
             + "\"><x:sheets><x:sheet name=\"导出\" sheetId=\"1\" r:id=\"rId7\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/data.xml\"/></Relationships>"},
        {"xl/worksheets/data.xml", QByteArray("<x:worksheet xmlns:x=\"") + kMain + "\"><x:sheetData><x:row r=\"1\">"
             "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>工号</x:t></x:is></x:c><x:c r=\"B1\"><x:v>5</x:v></x:c>"
             "</x:row></x:sheetData></x:worksheet>"},
    }));
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->sheetNames(), QStringList{"导出"});
    EXPECT_EQ(reader->text(1, 1), "工号");
    EXPECT_EQ(reader->cell(1, 2), QVariant(5.0));
}

TEST(SheetReader, Xlsx1904DatesAndNumbersAsDayNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.xlsx");
    const QByteArray day1904 = QByteArray::number(QDate(1904, 1, 1).daysTo(QDate(2026, 1, 5)));
    ASSERT_TRUE(writeZip(path, workbookParts({{"S", "worksheets/sheet1.xml",
                                               worksheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + day1904
                                                         + "</v></c><c r=\"B1\"><v>2.25</v></c></row>")}},
                                             {}, true)));
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->dateTime(1, 1), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    // A plain number is a day of the desktop encoding, whatever the workbook's base.
    EXPECT_EQ(reader->dateTime(1, 2), QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
}

TEST(SheetReader, ReadsTheXlsFixture)
{
    auto reader = openOk(fixture("punches.xls"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->sheetNames(), (QStringList{"打卡记录", "说明"}));
    EXPECT_EQ(reader->headerRow(), (QStringList{"考勤登记号", "打卡时间", "打卡机号", "备注"}));
    EXPECT_EQ(reader->findColumn("打卡机号"), 3);
    EXPECT_EQ(reader->usedRows(), 5);
    EXPECT_EQ(reader->usedColumns(), 4);
    EXPECT_EQ(reader->cell(2, 1).typeId(), QMetaType::Double);
    EXPECT_EQ(reader->text(2, 1), "12");
    EXPECT_EQ(reader->cell(2, 2).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(reader->dateTime(2, 2), QDateTime(QDate(2026, 1, 5), QTime(8, 30)));
    EXPECT_EQ(reader->text(2, 4), "早班");
    EXPECT_EQ(reader->text(3, 1), "0007");
    EXPECT_EQ(reader->dateTime(3, 2), QDateTime(QDate(2026, 1, 5), QTime(17, 45)));
    EXPECT_EQ(reader->text(4, 2), "2026-01-06");
    EXPECT_FALSE(reader->cell(4, 3).isValid());
    EXPECT_EQ(reader->text(5, 1), "12.5");
    EXPECT_EQ(reader->text(5, 2), "12:00:00");
    ASSERT_TRUE(reader->selectSheet(1));
    EXPECT_EQ(reader->text(1, 1), "考勤记录导出");
    EXPECT_EQ(reader->text(2, 1), "共4条");
    EXPECT_FALSE(reader->selectSheet(2));
}

TEST(SheetReader, TabSeparatedGbkText)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("考勤登记号\t打卡时间\t打卡机号\r\n"
                                        "0012\t2026-01-05 08:30\t1\r\n"
                                        "\t\t\r\n"
                                        "7\t2026/1/5 17:45:09\t\r\n"
                                        "\r\n");
    for (const char *name : {"p.txt", "p.xls"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        f.close();
        auto reader = openOk(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->sheetNames(), QStringList{"p"});
        EXPECT_EQ(reader->headerRow(), (QStringList{"考勤登记号", "打卡时间", "打卡机号"}));
        EXPECT_EQ(reader->findColumn("打卡时间"), 2);
        EXPECT_EQ(reader->cell(2, 1), QVariant(QStringLiteral("0012")));
        EXPECT_EQ(reader->cell(2, 3), QVariant(QStringLiteral("1")));
        EXPECT_FALSE(reader->cell(3, 1).isValid());
        EXPECT_FALSE(reader->cell(4, 3).isValid());
        EXPECT_EQ(reader->dateTime(2, 2), QDateTime(QDate(2026, 1, 5), QTime(8, 30)));
        EXPECT_EQ(reader->dateTime(4, 2), QDateTime(QDate(2026, 1, 5), QTime(17, 45, 9)));
        EXPECT_EQ(reader->usedRows(), 4);
        EXPECT_EQ(reader->usedColumns(), 3);
        EXPECT_FALSE(reader->selectSheet(1));
    }
}

TEST(SheetReader, TextWithTheUtf8MarkAndAnEmptyText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("u.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + QStringLiteral("工号\t姓名\n1\t张三").toUtf8());
    f.close();
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->headerRow(), (QStringList{"工号", "姓名"}));
    EXPECT_EQ(reader->text(2, 2), "张三");

    const QString empty = dir.filePath("e.txt");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    auto none = openOk(empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->usedRows(), 0);
    EXPECT_EQ(none->usedColumns(), 0);
    EXPECT_TRUE(none->headerRow().isEmpty());
}

TEST(SheetReader, DateTimeTextForms)
{
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2026-01-05 08:30", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {" 2026-01-05 08:30:59 ", QDateTime(QDate(2026, 1, 5), QTime(8, 30, 59))},
        {"2026/1/5 8:30", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {"2026/01/05", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
        {"2026.1.5 23:59", QDateTime(QDate(2026, 1, 5), QTime(23, 59))},
        {"2026年1月5日 8:30", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {"2026-01-05T08:30:00", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {"202601050830", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {"20260105083015", QDateTime(QDate(2026, 1, 5), QTime(8, 30, 15))},
        {"2026-02-30 08:30", QDateTime()},
        {"2026-01-05 24:00", QDateTime()},
        {"202613050830", QDateTime()},
        {"08:30", QDateTime()},
        {"46027", QDateTime()},
        {"abc", QDateTime()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    QByteArray bytes;
    for (const auto &c : cases)
        bytes += toGbk(QString::fromUtf8(c.text)) + "\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reader->dateTime(++row, 1), c.expected);
    }
    EXPECT_FALSE(reader->dateTime(row + 1, 1).isValid());
}

TEST(SheetReader, FilesThatCannotBeReadSayWhy)
{
    QTemporaryDir dir;
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // A real workbook cut short.
    const QString whole = dir.filePath("whole.xlsx");
    {
        XlsxBook book(whole);
        for (int r = 0; r < 200; ++r)
            book.writeString(r, 0, QStringLiteral("第%1行").arg(r));
        ASSERT_TRUE(book.close());
    }
    QFile wf(whole);
    ASSERT_TRUE(wf.open(QIODevice::ReadOnly));
    const QByteArray wholeBytes = wf.readAll();

    const QString badSheetPath = dir.filePath("badsheet.xlsx");
    ASSERT_TRUE(writeZip(badSheetPath, workbookParts({{"S", "worksheets/sheet1.xml", "<worksheet><sheetData><row>"}})));
    const QString noWorkbook = dir.filePath("noworkbook.xlsx");
    ASSERT_TRUE(writeZip(noWorkbook, {{"xl/worksheets/sheet1.xml", worksheet("")}}));
    const QString badIndex = dir.filePath("badindex.xlsx");
    ASSERT_TRUE(writeZip(badIndex, workbookParts({{"S", "worksheets/sheet1.xml",
                                                   worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c></row>")}},
                                                 "<si><t>a</t></si>")));
    const QString noSheets = dir.filePath("nosheets.xlsx");
    ASSERT_TRUE(writeZip(noSheets, workbookParts({})));

    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {dir.filePath("缺少.xlsx"), "文件不存在: "},
        {dir.path(), "文件不存在: "},
        {write("cut.xlsx", wholeBytes.left(wholeBytes.size() / 2)), "文件已损坏或太大: "},
        {write("junk.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x')), "文件已损坏或太大: "},
        {write("junk.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')),
         "文件已损坏或太大: "},
        {write("binary.xls", QByteArray("\x01\x00\x02\x00", 4)), "文件已损坏或不是Excel文件: "},
        {write("empty.xlsx", QByteArray()), "文件已损坏或不是Excel文件: "},
        {badSheetPath, "文件已损坏或太大: xl/worksheets/sheet1.xml: "},
        {badIndex, "文件已损坏或太大: xl/worksheets/sheet1.xml: 共享字符串 4 不存在"},
        {noWorkbook, "文件已损坏或太大: 缺少工作簿"},
        {noSheets, "文件中没有工作表: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_EQ(SheetReader::open(c.path, &error), nullptr);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        // the reason in the system's own words: no text of the zip, XML or
        // .xls libraries ("Not a zip archive", "Premature end of document",
        // "FreeXL 错误 -8")
        QString words = error;
        words.remove(c.path);
        static const QRegularExpression foreign(QStringLiteral("[A-Za-z]{3,}|错误 -?\\d"));
        for (QRegularExpressionMatchIterator it = foreign.globalMatch(words); it.hasNext();) {
            const QString word = it.next().captured();
            EXPECT_TRUE(QStringList({"Excel", "XML", "xlsx", "xls", "sheet", "worksheets", "sheet1", "xml"}).contains(word))
                << error.toStdString();
        }
    }
    // Without a place for the reason it still just fails.
    EXPECT_EQ(SheetReader::open(dir.filePath("缺少.xlsx")), nullptr);
}

}  // namespace

namespace {

QByteArray fixtureBytes(const char *name)
{
    QFile f(fixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The copy of a zip whose entry `entry` claims to inflate to `size` bytes,
// in its local header and in the central directory alike.
QByteArray claimingSize(QByteArray zip, const QByteArray &entry, quint32 size)
{
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    for (qsizetype at = zip.indexOf(entry); at >= 0; at = zip.indexOf(entry, at + 1)) {
        if (at >= 30 && zip.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4))
            put(at - 30 + 22);
        else if (at >= 46 && zip.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4))
            put(at - 46 + 24);
    }
    return zip;
}

}  // namespace

// A few bytes must not make the reader take gigabytes or minutes: cells
// outside the sheet, a part that inflates without end, overlapping merges
// are refused with the one sentence and the reason.
TEST(SheetReader, HostileWorkbooksAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    const auto sheetFile = [&](const char *name, const QByteArray &rows, const QByteArray &after = {}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(writeZip(path, workbookParts({{"S", "worksheets/sheet1.xml", worksheet(rows, after)}})));
        return path;
    };
    const auto bytesFile = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString sheet = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml");
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {fixture("row2e9.xlsx"), sheet + ": 第2000000000行超出了工作表的范围(1048576行, 16384列)"},
        {sheetFile("cellrow.xlsx", "<row><c r=\"B1048577\"><v>1</v></c></row>"),
         sheet + ": 单元格B1048577超出了工作表的范围(1048576行, 16384列)"},
        {sheetFile("cellcolumn.xlsx", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
         sheet + ": 单元格XFE1超出了工作表的范围(1048576行, 16384列)"},
        {sheetFile("hugeref.xlsx", "<row r=\"1\"><c r=\"A99999999999999999999\"><v>1</v></c></row>"),
         sheet + ": 单元格A99999999999999999999超出了工作表的范围(1048576行, 16384列)"},
        {sheetFile("mergeout.xlsx", "", "<mergeCells><mergeCell ref=\"A1:A2000000\"/></mergeCells>"),
         sheet + ": 合并单元格A1:A2000000超出了工作表的范围(1048576行, 16384列)"},
        {sheetFile("overlap.xlsx", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                   "<mergeCells><mergeCell ref=\"A1:C3\"/><mergeCell ref=\"B3:D4\"/></mergeCells>"),
         "文件已损坏或太大: 合并单元格A1:C3与B3:D4重叠"},
        // the XML reader weighs each attribute of a tag against every other:
        // a cell with 100,000 of them is refused as it inflates
        {sheetFile("crowded.xlsx", [] {
             QByteArray attributes;
             for (int i = 0; i < 100000; ++i)
                 attributes += " a" + QByteArray::number(i) + "=\"1\"";
             return "<row r=\"1\"><c r=\"A1\"" + attributes + "><v>1</v></c></row>";
         }()),
         sheet + ": 一个元素带有超过1000个属性"},
        // the entry says how large it is: refused before inflating
        {fixture("bomb.xlsx"), sheet + "解压后超过256MB"},
        // the entry lies about its size: refused while inflating, once past what it claimed
        {bytesFile("liar.xlsx", claimingSize(fixtureBytes("bomb.xlsx"), "xl/worksheets/sheet1.xml", 4096)),
         sheet + "解压后超过它记录的大小(4096字节)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_EQ(SheetReader::open(c.path, &error), nullptr);
        EXPECT_TRUE(error.startsWith(c.reason)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral(" (") + c.path + u')')) << error.toStdString();
    }
}

// No spreadsheet program writes a document type declaration; its attribute
// list declarations hand every element default attributes past the limit
// on a tag's own. A part that declares one is refused as soon as the
// declaration comes out of the zip, whichever part it is; comments and
// CDATA still read.
TEST(SheetReader, APartWithADocumentTypeIsRefused)
{
    QTemporaryDir dir;
    QByteArray attlist;
    for (int i = 0; i < 5000; ++i)
        attlist += "<!ATTLIST c d" + QByteArray::number(i) + " CDATA \"x\">";
    const QByteArray doctype = "<!DOCTYPE worksheet [<!ELEMENT c ANY>" + attlist + "]>";
    QByteArray cells;
    for (int r = 1; r <= 200; ++r)
        cells += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    const QByteArray declaredSheet = worksheet(cells).replace("?><worksheet", "?>" + doctype + "<worksheet");

    const auto withDoctype = [&](const std::string &part) {
        Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cells)}}, "<si><t>a</t></si>");
        QByteArray &xml = parts[part];
        const qsizetype root = xml.startsWith("<?xml") ? xml.indexOf("?>") + 2 : 0;
        xml.insert(root, "<!DOCTYPE x [<!ATTLIST x y CDATA \"z\">]>");
        return parts;
    };
    const struct {
        const char *file;
        Parts parts;
        const char *part;
    } cases[] = {
        {"sheet.xlsx", workbookParts({{"S", "worksheets/sheet1.xml", declaredSheet}}), "xl/worksheets/sheet1.xml"},
        {"workbook.xlsx", withDoctype("xl/workbook.xml"), "xl/workbook.xml"},
        {"rels.xlsx", withDoctype("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels"},
        {"strings.xlsx", withDoctype("xl/sharedStrings.xml"), "xl/sharedStrings.xml"},
        {"styles.xlsx", withDoctype("xl/styles.xml"), "xl/styles.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(writeZip(path, c.parts));
        QString error;
        EXPECT_EQ(SheetReader::open(path, &error), nullptr);
        EXPECT_EQ(error, QStringLiteral("文件已损坏或太大: ") + QString::fromUtf8(c.part)
                             + QStringLiteral(": 含有文档类型声明(DOCTYPE), 不是电子表格程序写出的文件 (") + path + u')');
    }

    const QString plain = dir.filePath(QStringLiteral("comments.xlsx"));
    ASSERT_TRUE(writeZip(plain, workbookParts({{"S", "worksheets/sheet1.xml",
                                               worksheet("<!-- 注释 --><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                                         "<![CDATA[a<b]]></t></is></c></row>")}})));
    std::unique_ptr<SheetReader> reader = openOk(plain);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->text(1, 1), QStringLiteral("a<b"));
}

// The declaration is looked for in the characters the XML reader reads, not
// in the bytes: a part in UTF-16 or UTF-32 of either order, with or without
// a byte order mark, and an internal entity of a UTF-16 workbook part are
// refused as the UTF-8 ones are. A declaration naming an encoding that
// reads the part's start otherwise (the reader would go on reading the rest
// anew) is refused; parts in UTF-16 with nothing hostile read as before.
TEST(SheetReader, ADocumentTypeIsRefusedInEveryEncoding)
{
    QTemporaryDir dir;
    QByteArray attlist;
    for (int i = 0; i < 5000; ++i)
        attlist += "<!ATTLIST c d" + QByteArray::number(i) + " CDATA \"x\">";
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>甲</t></is></c></row>";
    const QByteArray declaredSheet =
        worksheet(cells).replace("?><worksheet", "?><!DOCTYPE worksheet [<!ELEMENT c ANY>" + attlist + "]><worksheet");
    // the text in the encoding, its declaration naming `declared` (none: no declaration)
    const auto encoded = [](const QByteArray &xml, QStringConverter::Encoding e, bool bom, const char *declared) {
        QString text = QString::fromUtf8(xml);
        if (!declared)
            text.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>")));
        else
            text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"%1\"").arg(QLatin1String(declared)));
        QStringEncoder encoder(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder(text));
    };
    using E = QStringConverter;
    const QString sheet = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml: ");
    const QString doctype = QStringLiteral("含有文档类型声明(DOCTYPE), 不是电子表格程序写出的文件");
    const struct {
        const char *file;
        QByteArray part;  // xl/worksheets/sheet1.xml
        QString reason;
    } cases[] = {
        {"le-bom.xlsx", encoded(declaredSheet, E::Utf16LE, true, "UTF-16"), sheet + doctype},
        {"be-bom.xlsx", encoded(declaredSheet, E::Utf16BE, true, "UTF-16"), sheet + doctype},
        {"le.xlsx", encoded(declaredSheet, E::Utf16LE, false, "UTF-16LE"), sheet + doctype},
        {"be.xlsx", encoded(declaredSheet, E::Utf16BE, false, "UTF-16BE"), sheet + doctype},
        {"be-undeclared.xlsx", encoded(declaredSheet, E::Utf16BE, false, nullptr), sheet + doctype},
        {"utf32.xlsx", encoded(declaredSheet, E::Utf32LE, true, "UTF-32"), sheet + doctype},
        {"latin1.xlsx", encoded(declaredSheet, E::Latin1, false, "ISO-8859-1"), sheet + doctype},
        // a UTF-8 start declaring UTF-16LE, the declaration in the UTF-16 rest
        {"switch.xlsx",
         worksheet("").left(worksheet("").indexOf("?>") + 2).replace("UTF-8", "UTF-16LE")
             + encoded(declaredSheet.mid(declaredSheet.indexOf("?>") + 2), E::Utf16LE, false, nullptr),
         sheet + QStringLiteral("XML声明的编码(UTF-16LE)与文件内容的编码不符, 不是电子表格程序写出的文件")},
        {"endless.xlsx", "<?xml version=\"1.0\"" + QByteArray(2000, ' ') + "?>" + worksheet(cells),
         sheet + QStringLiteral("XML声明超过1024个字符")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(writeZip(path, workbookParts({{"S", "worksheets/sheet1.xml", c.part}})));
        QString error;
        EXPECT_EQ(SheetReader::open(path, &error), nullptr);
        EXPECT_EQ(error, c.reason + QStringLiteral(" (") + path + u')');
    }

    // the workbook part in UTF-16 without a byte order mark, an internal
    // entity for a sheet's name
    Parts entity = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cells)}});
    entity["xl/workbook.xml"] = encoded(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE workbook [<!ENTITY n \"表\">]>"
            + entity["xl/workbook.xml"].replace("name=\"S\"", "name=\"&n;\""),
        E::Utf16LE, false, "UTF-16LE");
    const QString entityPath = dir.filePath(QStringLiteral("entity.xlsx"));
    ASSERT_TRUE(writeZip(entityPath, entity));
    QString error;
    EXPECT_EQ(SheetReader::open(entityPath, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("文件已损坏或太大: xl/workbook.xml: ") + doctype + QStringLiteral(" (") + entityPath + u')');

    // the committed workbooks of 100,000 attribute declarations (the
    // imports' tests read them too): the sheet list is never reached
    for (const char *file : {"doctype16le.xlsx", "doctype16be.xlsx", "entity16.xlsx"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(SheetReader::open(fixture(file), &error), nullptr);
        EXPECT_TRUE(error.contains(doctype)) << error.toStdString();
    }

    // every part in UTF-16, nothing hostile: read as the UTF-8 one is
    Parts sound = workbookParts({{"表一", "worksheets/sheet1.xml", worksheet(cells)}}, "<si><t>乙</t></si>");
    for (auto &[name, xml] : sound) {
        if (!xml.startsWith("<?xml"))
            xml.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
        // the workbook without a byte order mark names its order
        const bool bom = name != "xl/workbook.xml";
        xml = encoded(xml, name == "xl/styles.xml" ? E::Utf16BE : E::Utf16LE, bom, bom ? "UTF-16" : "UTF-16LE");
    }
    const QString soundPath = dir.filePath(QStringLiteral("sound.xlsx"));
    ASSERT_TRUE(writeZip(soundPath, sound));
    std::unique_ptr<SheetReader> reader = openOk(soundPath);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->sheetNames(), QStringList{QStringLiteral("表一")});
    EXPECT_EQ(reader->text(1, 1), QStringLiteral("甲"));
}

namespace {

// The text in the named encoding (QStringEncoder's names).
QByteArray inEncoding(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    QByteArray bytes = encoder(text);
    EXPECT_FALSE(encoder.hasError()) << encoding;
    return bytes;
}

// The open's refusal of the workbook of these parts.
QString refusalOf(const QTemporaryDir &dir, const char *file, const Parts &parts)
{
    const QString path = dir.filePath(QString::fromUtf8(file));
    EXPECT_TRUE(writeZip(path, parts));
    QString error;
    EXPECT_EQ(SheetReader::open(path, &error), nullptr);
    const QString tail = QStringLiteral(" (") + path + u')';
    EXPECT_TRUE(error.endsWith(tail)) << error.toStdString();
    return error.chopped(tail.size());
}

}  // namespace

// A part is decoded once, by one rule, and the watch and the reader read
// that one text: a declaration the XML grammar does not allow (two
// encodings, which the watch and the reader once each took differently) is
// refused before anything after it is read, so the document type and the
// entity that follow it never reach the reader. So are an encoding no
// converter knows, one that reads the declaration otherwise than the part's
// first bytes do, and bytes the encoding cannot read.
TEST(SheetReader, ADeclarationIsReadByOneRuleOrRefused)
{
    QTemporaryDir dir;
    const QByteArray doctype = "<!DOCTYPE worksheet [<!ENTITY pay \"9999\">]>";
    const QByteArray sound = worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>工资</t></is></c></row>");
    const QByteArray body = sound.mid(sound.indexOf("?>") + 2);
    const QByteArray entityBody = QByteArray(body).replace("工资", "&pay;");
    const QString sheet = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml: ");
    const QString malformed = QStringLiteral("XML声明的格式不正确, 不是电子表格程序写出的文件");
    const QString notWritten = QStringLiteral(", 不是电子表格程序写出的文件");
    const auto utf16 = [](const QByteArray &utf8) { return inEncoding(QString::fromUtf8(utf8), "UTF-16LE"); };
    const struct {
        const char *file;
        QByteArray part;  // xl/worksheets/sheet1.xml
        QString reason;
    } cases[] = {
        {"two.xlsx", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-16LE\"?>" + doctype + entityBody,
         sheet + malformed},
        {"two-16.xlsx", utf16("<?xml version=\"1.0\" encoding=\"UTF-16LE\" encoding=\"UTF-8\"?>" + doctype + entityBody),
         sheet + malformed},
        {"order.xlsx", "<?xml encoding=\"UTF-8\" version=\"1.0\"?>" + doctype + entityBody, sheet + malformed},
        {"noversion.xlsx", "<?xml encoding=\"UTF-8\"?>" + body, sheet + malformed},
        {"standalone.xlsx", "<?xml version=\"1.0\" standalone=\"maybe\"?>" + body, sheet + malformed},
        {"twostandalone.xlsx", "<?xml version=\"1.0\" standalone=\"yes\" standalone=\"no\"?>" + body, sheet + malformed},
        {"unclosed.xlsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"", sheet + malformed},
        {"unknown.xlsx", "<?xml version=\"1.0\" encoding=\"X-NO-SUCH-42\"?>" + body,
         sheet + QStringLiteral("XML声明的编码(X-NO-SUCH-42)无法识别") + notWritten},
        // the first bytes say UTF-16 (a byte order mark), the declaration GBK
        {"bom-gbk.xlsx", "\xFF\xFE" + utf16("<?xml version=\"1.0\" encoding=\"GBK\"?>" + body),
         sheet + QStringLiteral("XML声明的编码(GBK)与文件内容的编码不符") + notWritten},
        {"utf8bom-latin1.xlsx", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body,
         sheet + QStringLiteral("XML声明的编码(ISO-8859-1)与文件内容的编码不符") + notWritten},
        // GBK bytes in a part that says (or leaves to the rule) UTF-8
        {"gbk-as-utf8.xlsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + inEncoding(QString::fromUtf8(body), "GBK"),
         sheet + QStringLiteral("含有不能按UTF-8编码解读的字节") + notWritten},
        {"gbk-undeclared.xlsx", inEncoding(QString::fromUtf8(body), "GBK"),
         sheet + QStringLiteral("含有不能按UTF-8编码解读的字节") + notWritten},
        {"bad-gbk.xlsx", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + QByteArray(body).replace("工资", "\x81\x20"),
         sheet + QStringLiteral("含有不能按GBK编码解读的字节") + notWritten},
        // EBCDIC reads the ASCII declaration as other characters
        {"ebcdic.xlsx", "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + doctype + entityBody,
         sheet + QStringLiteral("XML声明的编码(IBM037)与文件内容的编码不符") + notWritten},
        // the declaration is ASCII in UTF-7 too; the text after it is read
        // as the reader would read it, and its document type is seen
        {"utf7.xlsx",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE worksheet+AD4-" + QByteArray(body).replace("工资", "pay"),
         sheet + QStringLiteral("含有文档类型声明(DOCTYPE)") + notWritten},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(refusalOf(dir, c.file, workbookParts({{"S", "worksheets/sheet1.xml", c.part}})).toStdString(),
                  c.reason.toStdString());
    }

    // the workbook part alike, its sheet's name an entity
    Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", sound}});
    parts["xl/workbook.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-16LE\"?>"
                               "<!DOCTYPE workbook [<!ENTITY n \"表\">]>"
        + parts["xl/workbook.xml"].replace("name=\"S\"", "name=\"&n;\"");
    EXPECT_EQ(refusalOf(dir, "workbook.xlsx", parts), QStringLiteral("文件已损坏或太大: xl/workbook.xml: ") + malformed);

    // without the second encoding the same part reads
    const QString path = dir.filePath(QStringLiteral("sound.xlsx"));
    ASSERT_TRUE(writeZip(path, workbookParts({{"S", "worksheets/sheet1.xml", sound}})));
    std::unique_ptr<SheetReader> reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->text(1, 1), QStringLiteral("工资"));
}

// A part whose decoded text has a U+0000 after every character hides its
// "<!DOCTYPE" from the watch ("<", U+0000, "!"): in any part and in each of
// the three forms, the character itself refuses the part by name, before
// the reader sees it. So do the other controls XML does not allow; tab,
// line feed and carriage return in a text read.
TEST(SheetReader, ACharacterXmlDoesNotAllowRefusesThePart)
{
    QTemporaryDir dir;
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>甲</t></is></c>"
                             "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\"><v>&pay;</v></c></row>";
    const Parts sound = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cells).replace("&pay;", "1")}},
                                      "<si><t>乙</t></si>");
    const QString zero = QStringLiteral("含有XML不允许的字符(U+0000), 不是电子表格程序写出的文件");
    for (const char *part : {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml"}) {
        for (const XlsxParts::ZeroForm form :
             {XlsxParts::ZeroForm::Utf8Mark, XlsxParts::ZeroForm::Utf16LEMark, XlsxParts::ZeroForm::Utf32LE}) {
            SCOPED_TRACE(std::string(part) + ", " + XlsxParts::zeroFormName(form));
            Parts parts = sound;
            const QByteArray xml = part == std::string("xl/worksheets/sheet1.xml") ? worksheet(cells) : parts[part];
            parts[part] = XlsxParts::zeroAfterEveryCharacter(xml, form);
            EXPECT_EQ(refusalOf(dir, "zero.xlsx", parts).toStdString(),
                      (QStringLiteral("文件已损坏或太大: ") + QLatin1String(part) + QStringLiteral(": ") + zero).toStdString());
        }
    }

    const auto withText = [&](const QByteArray &text) {
        return workbookParts({{"S", "worksheets/sheet1.xml",
                               worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>")}});
    };
    const QString sheet = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml: ");
    const struct {
        QByteArray text;
        const char *unit;
    } controls[] = {{QByteArray("a\x01" "b"), "0001"}, {QByteArray("a\x08"), "0008"}, {QByteArray("\x0B"), "000B"},
                    {QByteArray("a\x1F"), "001F"}, {QByteArray("a\xEF\xBF\xBF"), "FFFF"}, {QByteArray("\xEF\xBF\xBE"), "FFFE"}};
    for (const auto &c : controls) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(refusalOf(dir, "control.xlsx", withText(c.text)),
                  sheet + QStringLiteral("含有XML不允许的字符(U+%1), 不是电子表格程序写出的文件").arg(QLatin1String(c.unit)));
    }
    const QString path = dir.filePath(QStringLiteral("blanks.xlsx"));
    ASSERT_TRUE(writeZip(path, withText("a\tb\r\nc")));
    std::unique_ptr<SheetReader> reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->text(1, 1), QStringLiteral("a\tb\nc"));
}

// The reader is handed every part under a declaration naming UTF-8 (its
// own, or one put in front): an XML fault is still told at the line and
// column the part has it, on the first line as on the others.
TEST(SheetReader, AnXmlFaultIsToldWhereThePartHasIt)
{
    QTemporaryDir dir;
    const QByteArray body = QByteArray("<worksheet xmlns=\"") + kMain + "\"><sheetData></sheetdata></worksheet>";
    const QString sheet = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml: XML格式错误(");
    const auto fault = [&](const char *file, const QByteArray &xml) {
        const QString why = refusalOf(dir, file, workbookParts({{"S", "worksheets/sheet1.xml", xml}}));
        EXPECT_TRUE(why.startsWith(sheet)) << why.toStdString();
        return why.mid(sheet.size());
    };
    const QString onSecondLine = fault("second.xlsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    EXPECT_TRUE(onSecondLine.startsWith(QStringLiteral("第2行"))) << onSecondLine.toStdString();
    const QString column = onSecondLine.mid(onSecondLine.indexOf(u'第', 1));
    for (const auto &[file, xml] : {std::pair{"undeclared.xlsx", body},
                                    std::pair{"noencoding.xlsx", "<?xml version=\"1.0\"?>" + body},
                                    std::pair{"gbk.xlsx", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + body}}) {
        SCOPED_TRACE(file);
        const QByteArray declaration = xml.left(xml.indexOf("<worksheet"));
        const QString onFirstLine = fault(file, xml);
        // the same text after the declaration on the first line: as many columns further on
        const int expected = column.mid(1, column.indexOf(u'列') - 1).toInt() + int(declaration.size());
        EXPECT_EQ(onFirstLine, QStringLiteral("第1行第%1列)").arg(expected));
    }
}

// Every part in an encoding the converters know, declared in its XML
// declaration, non-ASCII text from its first bytes on (the sheet's name, a
// shared string, the first cell): read with the right text, the text
// before the encoding was known included.
TEST(SheetReader, SoundPartsInTheEncodingTheyDeclare)
{
    QTemporaryDir dir;
    const struct {
        const char *encoding;
        QString sheetName;
        QString shared;
        QString first;
    } cases[] = {
        {"GBK", QStringLiteral("工资表"), QStringLiteral("岗位工资"), QStringLiteral("张三")},
        // 𠮷 lies beyond GBK: four bytes in GB18030
        {"GB18030", QStringLiteral("工资表𠮷"), QStringLiteral("奖金"), QStringLiteral("吉𠮷祥")},
        {"Big5", QStringLiteral("薪資表"), QStringLiteral("崗位工資"), QStringLiteral("陳大文")},
        {"ISO-8859-1", QStringLiteral("Lohnübersicht"), QStringLiteral("Prämie"), QStringLiteral("Ærøskøbing")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const QByteArray declaration = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\" standalone=\"yes\"?>";
        const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + c.first.toUtf8()
            + "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>";
        Parts parts = workbookParts({{c.sheetName.toUtf8(), "worksheets/sheet1.xml", worksheet(rows)}},
                                    "<si><t>" + c.shared.toUtf8() + "</t></si>");
        for (auto &[name, xml] : parts) {
            QByteArray text = xml;
            if (text.startsWith("<?xml"))
                text = text.mid(text.indexOf("?>") + 2);
            xml = declaration + inEncoding(QString::fromUtf8(text), c.encoding);
        }
        const QString path = dir.filePath(QString::fromLatin1(c.encoding) + QStringLiteral(".xlsx"));
        ASSERT_TRUE(writeZip(path, parts));
        std::unique_ptr<SheetReader> reader = openOk(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->sheetNames(), QStringList{c.sheetName});
        EXPECT_EQ(reader->text(1, 1), c.first);
        EXPECT_EQ(reader->text(1, 2), c.shared);
    }
}

// Each count of a part has its limit, far above what a spreadsheet program
// writes, and a part past one is refused with the limit named as soon as
// it is passed; at the limit it still reads (shown where that costs little).
// Deep nesting and many sheets come from a few kilobytes of zip.
TEST(SheetReader, CountsPastTheirLimitsAreRefused)
{
    QTemporaryDir dir;
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>";
    const auto repeated = [](int times, const QByteArray &piece) {
        QByteArray out;
        out.reserve(piece.size() * times);
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const auto nested = [&](int depth) {
        return repeated(depth, "<x>") + repeated(depth, "</x>");
    };
    // a cell of that many attributes
    const auto crowdedCell = [](int attributes) {
        QByteArray a;
        for (int i = 0; i < attributes; ++i)
            a += " a" + QByteArray::number(i) + "=\"1\"";
        return "<c" + a + "/>";
    };
    // elements declaring that many namespaces each, nested `depth` deep
    const auto declaring = [&](int namespaces, int depth) {
        QByteArray open;
        for (int d = 0; d < depth; ++d) {
            open += "<n";
            for (int i = 0; i < namespaces; ++i)
                open += " xmlns:p" + QByteArray::number(d) + "_" + QByteArray::number(i) + "=\"u\"";
            open += '>';
        }
        return open + repeated(depth, "</n>");
    };
    const auto sheet = [&](const QByteArray &extra) {
        return workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cell + "<row r=\"2\">" + extra + "</row>")}});
    };
    const auto sheets = [&](int count) {
        Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cell)}});
        parts["xl/workbook.xml"].replace("</sheets>", repeated(count - 1, "<sheet name=\"T\"/>") + "</sheets>");
        return parts;
    };
    const auto relationships = [&](int count) {
        Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cell)}});
        QByteArray more;
        for (int i = 2; i <= count; ++i)
            more += "<Relationship Id=\"r" + QByteArray::number(i) + "\" Target=\"t\"/>";
        parts["xl/_rels/workbook.xml.rels"].replace("</Relationships>", more + "</Relationships>");
        return parts;
    };
    const auto styles = [&](int numFmts, int xfs) {
        Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", worksheet(cell)}});
        QByteArray formats;
        for (int i = 0; i < numFmts; ++i)
            formats += "<numFmt numFmtId=\"" + QByteArray::number(1000 + i) + "\" formatCode=\"0\"/>";
        parts["xl/styles.xml"] = QByteArray("<styleSheet xmlns=\"") + kMain + "\"><numFmts>" + formats
            + "</numFmts><cellXfs>" + repeated(xfs, "<xf numFmtId=\"0\"/>") + "</cellXfs></styleSheet>";
        return parts;
    };
    const QString part = QStringLiteral("文件已损坏或太大: xl/worksheets/sheet1.xml: ");
    const struct {
        const char *file;
        Parts parts;
        QString reason;  // "" at the limit: read
    } cases[] = {
        {"depth256.xlsx", sheet(nested(256 - 3)), QString()},  // under worksheet, sheetData and row
        {"depth257.xlsx", sheet(nested(257 - 3)), part + QStringLiteral("元素嵌套超过256层")},
        // a million nested elements in a few kilobytes of zip
        {"depth1m.xlsx", sheet(repeated(1 << 20, "<x>")), part + QStringLiteral("元素嵌套超过256层")},
        {"attributes1000.xlsx", sheet(crowdedCell(1000)), QString()},
        {"attributes1001.xlsx", sheet(crowdedCell(1001)), part + QStringLiteral("一个元素带有超过1000个属性")},
        // 995 attributes a cell, each under the limit of a tag: the part as
        // a whole carries more than 10,000 beyond the first 64 of each
        {"crowded10.xlsx", sheet(repeated(10, crowdedCell(995))), QString()},
        {"crowded11.xlsx", sheet(repeated(11, crowdedCell(995))),
         part + QStringLiteral("各元素第64个以后的属性合计超过10000个")},
        {"crowded995x20.xlsx", sheet(repeated(20, crowdedCell(995))),
         part + QStringLiteral("各元素第64个以后的属性合计超过10000个")},
        // the worksheet's root declares two
        {"scope256.xlsx", sheet(declaring(127, 2)), QString()},
        {"scope257.xlsx", sheet(declaring(85, 3)), part + QStringLiteral("同时有效的命名空间声明超过256个")},
        {"scope300x990.xlsx", sheet(declaring(990, 300)), part + QStringLiteral("同时有效的命名空间声明超过256个")},
        // one at a time, on elements side by side (the root declares two)
        {"namespaces100001.xlsx", sheet(repeated(100'001 - 2, "<n xmlns:p=\"u\"/>")),
         part + QStringLiteral("命名空间声明合计超过100000个")},
        {"sheets65537.xlsx", sheets(65'537), QStringLiteral("文件已损坏或太大: xl/workbook.xml: 超过65536个工作表")},
        {"rels131073.xlsx", relationships(131'073),
         QStringLiteral("文件已损坏或太大: xl/_rels/workbook.xml.rels: 超过131072个关系")},
        {"numfmts250001.xlsx", styles(250'001, 1), QStringLiteral("文件已损坏或太大: xl/styles.xml: 超过250000个数字格式")},
        {"xfs250001.xlsx", styles(1, 250'001), QStringLiteral("文件已损坏或太大: xl/styles.xml: 超过250000个单元格格式")},
        // worksheet, sheetData, two rows, a cell and its value count too,
        // and the book's parts together hold no more than one part: the
        // workbook's four elements, its relationships' two and the formats'
        // sixteen
        {"elements5m.xlsx", sheet(repeated(5'000'000 - 6 - 22, "<x/>")), QString()},
        {"elements5m1.xlsx", sheet(repeated(5'000'000 - 5 - 22, "<x/>")),
         part + QStringLiteral("工作簿各部分的元素合计超过5000000个")},
        // comments and instructions count as elements
        {"comments5m1.xlsx", sheet(repeated(2'500'000, "<!---->") + repeated(2'500'000, "<?p?>")),
         part + QStringLiteral("工作簿各部分的元素合计超过5000000个")},
        {"text1m.xlsx", sheet("<c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray(1 << 20, 'a') + "</t></is></c>"), QString()},
        {"text1m1.xlsx", sheet("<c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray((1 << 20) + 1, 'a') + "</t></is></c>"),
         part + QStringLiteral("一段文字超过1048576个字符")},
        {"value1m1.xlsx", sheet("<c r=\"B2\" a=\"" + QByteArray((1 << 20) + 1, 'a') + "\"/>"),
         part + QStringLiteral("一段文字超过1048576个字符")},
        {"comment1m1.xlsx", sheet("<!--" + QByteArray((1 << 20) + 1, 'a') + "-->"), part + QStringLiteral("一段文字超过1048576个字符")},
        // the reader keeps the names of every open element and every
        // namespace in scope, and a tag's values all at once
        {"name1024.xlsx", sheet("<c r=\"B2\" " + QByteArray(1024, 'n') + "=\"1\"/>"), QString()},
        {"name1025.xlsx", sheet("<c r=\"B2\" " + QByteArray(1025, 'n') + "=\"1\"/>"), part + QStringLiteral("一个名称超过1024个字符")},
        {"element1025.xlsx", sheet("<" + QByteArray(1025, 'e') + "/>"), part + QStringLiteral("一个名称超过1024个字符")},
        {"open1025.xlsx", sheet(repeated(200, "<" + QByteArray(1025, 'e') + ">")), part + QStringLiteral("一个名称超过1024个字符")},
        {"namespace4096.xlsx", sheet("<n xmlns:q=\"" + QByteArray(4096, 'u') + "\"/>"), QString()},
        {"namespace4097.xlsx", sheet("<n xmlns:q=\"" + QByteArray(4097, 'u') + "\"/>"),
         part + QStringLiteral("一个命名空间的名称超过4096个字符")},
        {"tag2m.xlsx", sheet("<c r=\"B2\" a=\"" + QByteArray((1 << 20) - 100, 'a') + "\" b=\"" + QByteArray((1 << 20) - 100, 'b') + "\"/>"),
         QString()},
        {"tag2m1.xlsx", sheet("<c r=\"B2\" a=\"" + QByteArray(700'000, 'a') + "\" b=\"" + QByteArray(700'000, 'b') + "\" d=\""
                              + QByteArray(700'000, 'd') + "\"/>"),
         part + QStringLiteral("一个元素的标记超过2097152个字符")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(refusalOf(dir, c.file, c.parts).toStdString(), c.reason.toStdString());
                continue;
        }
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(writeZip(path, c.parts));
        std::unique_ptr<SheetReader> reader = openOk(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->text(1, 1), QStringLiteral("7"));
    }
}

// The strings and the cells of a book share one count of memory, and the
// book is refused by name once they would pass it together, whichever
// passes it: counted, not timed. A clerk's largest sheet (a million rows of
// three cells) fits beside a hundred thousand strings.
TEST(SheetReader, StringsAndCellsOfABookShareOneMemoryLimit)
{
    using sheetgrid::BookMemory;
    using sheetgrid::Grid;
    const QString spent = QStringLiteral("字符串和单元格合计占用内存超过384MB");
    EXPECT_EQ(BookMemory::refusal(), spent);
    for (const qint64 stringBytes : {qint64(0), qint64(100'000) * BookMemory::textBytes(20), sheetgrid::kMaxBookBytes / 2}) {
        SCOPED_TRACE(stringBytes);
        BookMemory memory;
        ASSERT_TRUE(memory.take(stringBytes));
        Grid grid;
        grid.countIn(&memory);
        int cells = 0;
        while (grid.set(1 + cells / 3, 1 + cells % 3, double(cells)))
            ++cells;
        EXPECT_EQ(grid.fullReason(), spent);
        EXPECT_LE(memory.used(), sheetgrid::kMaxBookBytes);
        EXPECT_GT(memory.used() + 100, sheetgrid::kMaxBookBytes);  // stopped at the limit, not short of it
        if (stringBytes < sheetgrid::kMaxBookBytes / 2)
            EXPECT_GT(cells, 3'000'000);
        // the texts of its own that a cell holds count too
        EXPECT_FALSE(grid.set(1, 4, QStringLiteral("x")));
    }
    // the strings alone cannot pass it either
    BookMemory memory;
    qint64 strings = 0;
    while (memory.take(BookMemory::textBytes(200)))
        ++strings;
    EXPECT_GT(memory.used() + BookMemory::textBytes(200), sheetgrid::kMaxBookBytes);
    EXPECT_LT(strings, 1'000'000);
}

// The XML reader's work on a book is counted in characters' worth, across
// all its parts, and the book is refused by name once it passes the bound:
// what costs the reader more than its characters is counted more, by about
// what it costs (measured on the reader: an attribute some twelve
// characters, a name looked up through 256 namespace declarations some
// eight, a character reference some three), so that no shape reads for
// minutes under the limits on the part's elements and texts. A book of a
// million and a half cells as spreadsheet programs write them stays well
// within the bound. Counted, not timed.
TEST(SheetReader, TheReadersWorkOnABookIsCountedAcrossItsParts)
{
    using sheetgrid::BookWork;
    using sheetgrid::XmlMarkupWatch;
    const auto repeated = [](qsizetype chars, const QString &piece) {
        QString out;
        while (out.size() + piece.size() <= chars)
            out += piece;
        return out;
    };
    // the work one part of the text costs, from a fresh count
    const auto workOf = [](const QString &head, const QString &body) {
        BookWork work;
        XmlMarkupWatch watch;
        watch.countIn(&work);
        EXPECT_TRUE(watch.scan(head)) << watch.reason().toStdString();
        const qint64 before = work.spent();
        EXPECT_TRUE(watch.scan(body)) << watch.reason().toStdString();
        return double(work.spent() - before) / double(body.size());
    };
    QString declared;
    for (int i = 0; i < 254; ++i)
        declared += QStringLiteral(" xmlns:p%1=\"urn:p%1\"").arg(i);
    const QString root = QStringLiteral("<worksheet xmlns=\"m\" xmlns:r=\"r\"%1><sheetData>").arg(declared);
    const QString plainRoot = QStringLiteral("<worksheet xmlns=\"m\"><sheetData>");
    QString attributes;
    QString prefixed;
    for (int i = 0; i < 64; ++i) {
        attributes += QStringLiteral(" %1%2=\"\"").arg(QChar(u'a' + i / 10)).arg(i % 10);
        prefixed += QStringLiteral(" p0:%1%2=\"\"").arg(QChar(u'a' + i / 10)).arg(i % 10);
    }
    const qsizetype sample = 1 << 18;
    const struct {
        const char *shape;
        QString head, body;
        double atLeast;  // characters' worth a character
    } shapes[] = {
        {"plain text", plainRoot + QStringLiteral("<t>"), QString(sample, u'a'), 1.0},
        {"64 attributes on every element", plainRoot, repeated(sample, QStringLiteral("<x") + attributes + QStringLiteral("/>")), 3.0},
        {"64 prefixed attributes, 256 namespaces in scope", root,
         repeated(sample, QStringLiteral("<x") + prefixed + QStringLiteral("/>")), 5.0},
        {"prefixed elements, 256 namespaces in scope", root, repeated(sample, QStringLiteral("<p0:x/>")), 3.0},
        {"character references", plainRoot + QStringLiteral("<t>"), repeated(sample, QStringLiteral("&#65;")), 1.5},
    };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.shape);
        const double perChar = workOf(c.head, c.body);
        EXPECT_GE(perChar, c.atLeast);
        EXPECT_LT(perChar, 4 * c.atLeast);
    }

    // cells with a reference, a format and a value, in rows of ten
    QString rows;
    for (int r = 100'001; r <= 101'000; ++r) {
        rows += QStringLiteral("<row r=\"%1\">").arg(r);
        for (int c = 0; c < 10; ++c)
            rows += QStringLiteral("<c r=\"%1%2\" s=\"3\"><v>%3.25</v></c>").arg(QChar(u'A' + c)).arg(r).arg(r * 10 + c);
        rows += QStringLiteral("</row>");
    }
    EXPECT_LT(workOf(plainRoot, rows) * rows.size() * 150, 0.9 * BookWork::kMaxWork);

    // the parts of a book share the count: the part that passes it is
    // refused by name, whichever it is
    BookWork work;
    ASSERT_TRUE(work.spend(BookWork::kMaxWork - 1000));
    XmlMarkupWatch first;
    first.countIn(&work);
    EXPECT_TRUE(first.scan(QStringLiteral("<sst>") + QString(900, u'a')));
    XmlMarkupWatch second;
    second.countIn(&work);
    EXPECT_FALSE(second.scan(QStringLiteral("<worksheet>") + QString(200, u'a')));
    EXPECT_EQ(second.reason(), QStringLiteral("读取XML的工作量合计超过160000000个字符的工作量"));
    EXPECT_EQ(BookWork::refusal(), second.reason());

    // and their elements: two parts of 2,500,000 each, the third refused
    // by name at the book's limit (sheets selected in turn each cost the
    // reader what their elements cost)
    const QString part = QStringLiteral("<w>") + QString(QStringLiteral("<x/>")).repeated(2'500'000 - 1);
    BookWork book;
    XmlMarkupWatch sheet1;
    sheet1.countIn(&book);
    EXPECT_TRUE(sheet1.scan(part)) << sheet1.reason().toStdString();
    XmlMarkupWatch sheet2;
    sheet2.countIn(&book);
    EXPECT_TRUE(sheet2.scan(part)) << sheet2.reason().toStdString();
    XmlMarkupWatch sheet3;
    sheet3.countIn(&book);
    EXPECT_FALSE(sheet3.scan(QStringLiteral("<w/>")));
    EXPECT_EQ(sheet3.reason(), QStringLiteral("工作簿各部分的元素合计超过5000000个"));
}

// What the book keeps is counted before it is made: a thousand sheets that
// name one relationship whose target runs a million characters share its
// one part name (they took two gigabytes, a copy each), and the book is
// answered within a fraction of a gigabyte: read in a process of its own
// whose address space is bounded.
TEST(SheetReader, SheetsNamingOneLongTargetShareIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("targets.xlsx"));
    Parts parts = workbookParts({{"S", "worksheets/sheet1.xml", worksheet("")}});
    parts["xl/_rels/workbook.xml.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                          "<Relationship Id=\"r\" Target=\"" + QByteArray(1'000'000, 't') + "\"/></Relationships>";
    QByteArray sheets;
    for (int i = 0; i < 1000; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" r:id=\"r\"/>";
    parts["xl/workbook.xml"] = QByteArray("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets>" + sheets + "</sheets></workbook>";
    ASSERT_TRUE(writeZip(path, parts));
    const auto vmSize = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(0);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("VmSize:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
        return m.captured(1).toLongLong() * 1024;
    };
    const qint64 size = vmSize();
    ASSERT_GT(size, 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        struct rlimit bound {};
        bound.rlim_cur = bound.rlim_max = rlim_t(size + (qint64(512) << 20));
        setrlimit(RLIMIT_AS, &bound);
        QString error;
        const bool refused = !SheetReader::open(path, &error);
        // the first sheet's part is missing: the book is answered so
        std::_Exit(refused && error.startsWith(QStringLiteral("文件已损坏或太大: 缺少工作表xl/ttt")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Cells take memory by how many there are, not by where they lie; merged
// ranges are applied in one pass, however many.
TEST(SheetReader, FarCellsAndManyMergedRanges)
{
    QTemporaryDir dir;
    const QString far = dir.filePath("far.xlsx");
    ASSERT_TRUE(writeZip(far, workbookParts({{"S", "worksheets/sheet1.xml",
                                              worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c>"
                                                        "<c r=\"XFD1048576\"><v>3</v></c></row>")}})));
    auto reader = openOk(far);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->usedRows(), 1048576);
    EXPECT_EQ(reader->usedColumns(), 16384);
    EXPECT_EQ(reader->text(1048576, 16384), "3");  // the later value of a cell written twice
    EXPECT_FALSE(reader->cell(1048576, 16383).isValid());
    EXPECT_FALSE(reader->cell(2, 1).isValid());
    // what a reader walks: the stored cells, not the sheet's whole range
    EXPECT_EQ(reader->filledRows(), (QList<int>{1, 1048576}));
    EXPECT_EQ(reader->filledColumns(1048576), QList<int>{16384});
    EXPECT_TRUE(reader->filledColumns(2).isEmpty());

    reader = openOk(fixture("merges5000.xlsx"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->mergedRanges().size(), 5000);
    EXPECT_EQ(reader->usedRows(), 5001);
    EXPECT_EQ(reader->usedColumns(), 4);
    EXPECT_EQ(reader->headerRow(1), (QStringList{"考勤登记号", "打卡时间", "打卡机号", "备注"}));
    for (int row : {2, 3, 2500, 5001}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(reader->text(row, 4), QStringLiteral("备注%1").arg(row));
        EXPECT_FALSE(reader->cell(row, 5).isValid());
    }
}

// FindExcelColumn reads the first row only, cell texts trimmed, the header
// as given; the last equal column wins and the first empty cell ends it.
TEST(SheetReader, FindExcelColumnInTheTitleRow)
{
    const struct {
        const char *firstRow;
        const char *header;
        int column;
    } cases[] = {
        {"工号\t姓名\t部门", "姓名", 2},
        {"工号\t姓名\t部门", "部门", 3},
        {"工号\t姓名\t部门", "职务", 0},
        {" 工号 \t 姓名 ", "姓名", 2},           // blanks around a cell's text
        {"工号\t姓名", " 姓名", 0},              // the header is not trimmed
        {"Emp No\tName", "Emp No", 1},
        {"Emp No\tName", "emp no", 0},           // case counts
        {"姓名\t工号\t姓名", "姓名", 3},         // the last of equal titles
        {"工号\t\t姓名", "姓名", 0},             // an empty cell ends the search
        {"工号\t  \t姓名", "姓名", 0},           // so does a cell of blanks
        {"姓名\t\t姓名", "姓名", 1},
        {"工号\t姓名", "", 0},
        {"\t工号", "工号", 0},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.firstRow) + " / " + c.header);
        const QString path = dir.filePath(QStringLiteral("h%1.txt").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A second row holding the header must not count.
        f.write(toGbk(QString::fromUtf8(c.firstRow) + QStringLiteral("\r\n姓名\t部门\t姓名\t工号\r\n")));
        f.close();
        auto reader = openOk(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(FindExcelColumn(QString::fromUtf8(c.header), *reader), c.column);
    }
}

TEST(SheetReader, FindExcelColumnOnNumberTitlesOfAWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xlsx");
    XlsxBook book(path, "工资");
    book.writeString(0, 0, "工号", true);
    book.writeNumber(0, 1, 202612);
    book.writeString(0, 2, "合计", true);
    book.writeString(1, 3, "备注");
    ASSERT_TRUE(book.close());
    auto reader = openOk(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(FindExcelColumn("202612", *reader), 2);
    EXPECT_EQ(FindExcelColumn("合计", *reader), 3);
    EXPECT_EQ(FindExcelColumn("备注", *reader), 0);
}

// FreeXL builds every cell a sheet's DIMENSION record declares as it opens
// the file: the declarations are read first, and a book whose sheets
// together declare more cells than a sheet may hold is refused as too large,
// naming the sheet that passes the limit, before any is built. 255 sheets
// of BIFF8's whole grid (a file of a few kilobytes), ten sheets of a million
// cells each; a book of small declared sheets is read, each sheet once.
TEST(SheetReader, AnXlsIsRefusedByTheCellsItsSheetsDeclareBeforeTheyAreBuilt)
{
    QTemporaryDir dir;
    const auto sheets = [](int count, quint32 rows, quint16 columns) {
        QList<XlsParts::Sheet> out;
        for (int i = 0; i < count; ++i)
            out.append({QStringLiteral("S%1").arg(i + 1), rows, columns, {}});
        return out;
    };
    const struct {
        const char *what;
        QList<XlsParts::Sheet> sheets;
        const char *reason;
    } cases[] = {
        {"255 sheets of the whole grid", sheets(255, 65536, 256),
         "文件太大: 第1个工作表声明了65536行×256列, 各工作表合计超过10000000个单元格"},
        {"ten sheets of a million cells", sheets(10, 65536, 16),
         "文件太大: 第10个工作表声明了65536行×16列, 各工作表合计超过10000000个单元格"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("declared.xls"));
        ASSERT_TRUE(XlsParts::writeXls(path, c.sheets));
        EXPECT_LT(QFileInfo(path).size(), 32 * 1024);
        QString error;
        EXPECT_EQ(SheetReader::open(path, &error), nullptr);
        EXPECT_EQ(error, QString::fromUtf8(c.reason) + QStringLiteral(" (%1)").arg(path));
    }

    // what another writer's book declares is read alike (its workbook
    // stream, of less than 4,096 bytes or more)
    const sheetgrid::DeclaredSheets committed = sheetgrid::readDeclaredSheets(fixture("punches.xls"));
    ASSERT_TRUE(committed.read);
    ASSERT_EQ(committed.sheets.size(), 2);
    EXPECT_EQ(committed.sheets[0].cells(), 5 * 4);
    EXPECT_EQ(committed.sheets[1].cells(), 2 * 3);

    // within the limit the same writer's book is read, every sheet
    QList<XlsParts::Sheet> small = sheets(3, 4, 2);
    for (int i = 0; i < small.size(); ++i)
        small[i].numbers = {{{0, 0}, 10.0 + i}, {{3, 1}, 20.5 + i}};
    const QString path = dir.filePath(QStringLiteral("small.xls"));
    ASSERT_TRUE(XlsParts::writeXls(path, small));
    const std::unique_ptr<SheetReader> reader = openOk(path);
    ASSERT_EQ(reader->sheetNames(), (QStringList{"S1", "S2", "S3"}));
    for (int i : {2, 0, 1, 2}) {
        ASSERT_TRUE(reader->selectSheet(i));
        EXPECT_EQ(reader->cell(1, 1), QVariant(10.0 + i));
        EXPECT_EQ(reader->text(4, 2), QString::number(20.5 + i));
    }
}

}  // namespace testfile_platform_sheetreader_test
