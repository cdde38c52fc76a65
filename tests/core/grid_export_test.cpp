// Grid export: each file kind written and read back.

#include "core/grid/gridexport.h"
#include "core/grid/gridsource.h"
#include "database/dberror.h"
#include "kernel/gbk.h"
#include "tests/common/writefailures.h"
#include "tests/core/support/xlsxread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace testfile_core_grid_export_test {

namespace {

// Builds a column with the alignment that goes with its kind, right for numbers and left for text.
// Decimals and group keep their defaults unless the caller sets them afterwards.
GridSourceColumn column(const QString &field, const QString &title, int width, bool numeric = false)
{
    GridSourceColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.numeric = numeric;
    c.alignment = numeric ? Qt::AlignRight : Qt::AlignLeft;
    return c;
}

// Persons with an ID number (text), a name with a quote and a comma, and pay.
TableGridSource persons()
{
    // The third row carries a semicolon, which SYLK must escape, and a pay of 20 digits, which is
    // too long to be kept as a number. The second has an empty ID number and a negative pay.
    return TableGridSource({column("emp_no", "工号", 6), column("emp_name", "姓名", 8), column("sfz_no", "身份证号", 18),
                            column("pay", "工资", 8, true)},
                           {{"0001", "张\"三\",甲", "440301199001011234", "1234.50"},
                            {"0002", "李四", "", "-7"},
                            {"0003", "王;五", "123456789012345678", "12345678901234567890"}});
}

QByteArray read(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Gives each test a temporary folder of its own, which is removed with the fixture, so the checks
// that count files see nothing from other tests.
class GridExportTest : public ::testing::Test {
protected:
    // Exports persons() under the given name. The kind argument overrides the one in the options,
    // and a failed export is recorded while the path is still returned, so the caller's checks run
    // as well.
    QString write(ExportKind kind, const QString &name, ExportOptions o = {})
    {
        o.kind = kind;
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(WriteGridExport(persons(), o, path, &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(GridExportTest, CsvQuotesEveryFieldInGbk)
{
    const QByteArray bytes = read(write(ExportKind::Csv, "a.csv"));
    // Each field is quoted, numbers and empty ones too, and a quote inside is doubled: 张"三",甲
    // becomes "张""三"",甲". The title is a line of one field, and the last line also ends in CR LF.
    const QByteArray expected = toGbk("\"导出资料\"\r\n"
                                      "\"工号\",\"姓名\",\"身份证号\",\"工资\"\r\n"
                                      "\"0001\",\"张\"\"三\"\",甲\",\"440301199001011234\",\"1234.50\"\r\n"
                                      "\"0002\",\"李四\",\"\",\"-7\"\r\n"
                                      "\"0003\",\"王;五\",\"123456789012345678\",\"12345678901234567890\"\r\n");
    EXPECT_EQ(bytes, expected);
    // GBK: a Chinese character is two bytes, not UTF-8's three
    EXPECT_TRUE(bytes.contains(QByteArray("\xb9\xa4\xba\xc5")));  // 工号
}

TEST_F(GridExportTest, TabTextWithoutTitleAndWithRecordNumbers)
{
    ExportOptions o;
    o.showTitle = false;
    o.showRecordNumbers = true;
    const QString text = fromGbk(read(write(ExportKind::TabText, "a.txt", o)));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.at(0), "\"记录号\"\t\"工号\"\t\"姓名\"\t\"身份证号\"\t\"工资\"");
    EXPECT_EQ(lines.at(2), "\"2\"\t\"0002\"\t\"李四\"\t\"\"\t\"-7\"");
}

TEST_F(GridExportTest, PlainTextPadsColumnsByGbkWidth)
{
    ExportOptions o;
    o.showTitle = false;
    // The bytes can be split before decoding because the second byte of a GBK character is never
    // below 0x40 and so cannot be a line feed.
    const QByteArray bytes = read(write(ExportKind::Text, "b.txt", o));
    const QList<QByteArray> lines = bytes.split('\n');
    // 工号 is 4 bytes in a 6 byte column, then one blank
    EXPECT_TRUE(lines.at(0).startsWith(toGbk("工号   姓名")));
    // 0002 fills 4 of 6 bytes, leaving 2 blanks plus the separator, 3 in all; 李四 fills 4 of 8,
    // leaving 4 plus 1, which makes 5.
    EXPECT_TRUE(lines.at(2).startsWith(toGbk("0002   李四     ")));
}

TEST_F(GridExportTest, SylkHeaderCellsAndNumbers)
{
    // In SYLK, Y is the row and X the column, both from 1. The title takes Y1 and the column
    // titles Y2, so the first person is at Y3 and the third at Y5.
    const QString text = fromGbk(read(write(ExportKind::Sylk, "a.slk")));
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), "ID;PWXL;N;E");
    EXPECT_EQ(lines.last(), "E");
    EXPECT_TRUE(lines.contains("C;Y1;X1;K\"导出资料\""));
    EXPECT_TRUE(lines.contains("C;Y2;X2;K\"姓名\""));
    EXPECT_TRUE(lines.contains("C;Y3;X4;K1234.50"));               // a number
    EXPECT_TRUE(lines.contains("C;Y3;X3;K\"440301199001011234\""));  // text column stays text
    // A semicolon separates the fields of a SYLK record, so a single one inside the text would end
    // the value early.
    EXPECT_TRUE(lines.contains("C;Y5;X2;K\"王;;五\""));              // semicolons doubled
    EXPECT_TRUE(lines.contains("C;Y5;X4;K\"12345678901234567890\""));  // too long for a number
}

TEST_F(GridExportTest, XlsxHoldsNumbersAsNumbersAndLongDigitsAsText)
{
    // Row 1 holds the title and row 2 the column titles, so the persons start at row 3.
    const QString path = write(ExportKind::Xlsx, "a.xlsx");
    const QHash<QString, XlsxRead::Cell> cells = XlsxRead::cells(path);
    // A reference that is missing from the hash yields a default cell, which could pass the checks
    // for "not a number". That is why those checks stand beside a check of the value.
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.value("A1").value, "导出资料");
    EXPECT_EQ(cells.value("B2").value, "姓名");
    EXPECT_EQ(cells.value("A3").value, "0001");
    // As a number this would lose its leading zeros and show as 1.
    EXPECT_NE(cells.value("A3").type, "n");
    EXPECT_EQ(cells.value("B3").value, "张\"三\",甲");
    EXPECT_EQ(cells.value("C3").value, "440301199001011234");
    EXPECT_NE(cells.value("C3").type, "n");
    EXPECT_EQ(cells.value("D3").type, "n");
    EXPECT_DOUBLE_EQ(cells.value("D3").value.toDouble(), 1234.5);
    EXPECT_EQ(cells.value("D4").type, "n");
    EXPECT_DOUBLE_EQ(cells.value("D4").value.toDouble(), -7);
    // Pay is a numeric column, yet 20 digits are more than a double can hold exactly, so this one
    // cell falls back to text while D3 and D4 stay numbers.
    EXPECT_NE(cells.value("D5").type, "n");
    EXPECT_EQ(cells.value("D5").value, "12345678901234567890");
    // no temporary file left beside it
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A column of fixed decimals keeps them in the spreadsheet: its numbers and
// its footer sum carry the format "0.00" (8000 shows 8000.00 there too);
// other number columns stay in the general format.
TEST_F(GridExportTest, XlsxNumbersKeepTheirColumnsDecimals)
{
    GridSourceColumn amount = column("amount", "金额", 10, true);
    amount.decimals = 2;
    GridSourceColumn days = column("days", "天数", 6, true);
    GridSourceColumn whole = column("bonus", "奖金", 6, true);
    // Zero decimals is a setting of its own and gives the format "0". The days column sets nothing
    // and gets "General".
    whole.decimals = 0;
    // The third argument is the footer, one text per column. After the title, the column titles
    // and two rows it lands in row 5, where B5 and C5 must be numbers although they are handed
    // over as text.
    const TableGridSource source({column("emp_no", "工号", 6), amount, days, whole},
                                 {{"0001", "8000.00", "22", "100"}, {"0002", "30000.50", "21.5", "0"}},
                                 {"", "38000.50", "43.5", "100"});
    ExportOptions o;
    o.kind = ExportKind::Xlsx;
    const QString path = dir.filePath("d.xlsx");
    QString error;
    ASSERT_TRUE(WriteGridExport(source, o, path, &error)) << error.toStdString();
    const QHash<QString, XlsxRead::Cell> cells = XlsxRead::cells(path);
    struct Case {
        const char *ref;
        double value;
        const char *format;
    } cases[] = {
        {"B3", 8000, "0.00"},    {"B4", 30000.5, "0.00"}, {"B5", 38000.5, "0.00"},  // the footer line
        {"C3", 22, "General"},   {"C5", 43.5, "General"}, {"D3", 100, "0"},
    };
    // The type is checked first: a text such as "8000.00" would convert to the same double and
    // pass the value check alone.
    for (const Case &c : cases) {
        const XlsxRead::Cell cell = cells.value(c.ref);
        EXPECT_EQ(cell.type, "n") << c.ref;
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), c.value) << c.ref;
        EXPECT_EQ(XlsxRead::numberFormatOf(path, cell), c.format) << c.ref;
    }
}

TEST_F(GridExportTest, HtmlTableInGbk)
{
    ExportOptions o;
    o.widthInches = 16;
    const QString html = fromGbk(read(write(ExportKind::Html, "a.htm", o)));
    // The declared charset has to agree with the bytes, which are decoded as GBK here; otherwise a
    // browser would garble the Chinese text.
    EXPECT_TRUE(html.contains("charset=gbk"));
    EXPECT_TRUE(html.contains("<h3>导出资料</h3>"));
    EXPECT_TRUE(html.contains("<th>身份证号</th>"));
    EXPECT_TRUE(html.contains("<td>张&quot;三&quot;,甲</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">1234.50</td>"));
    EXPECT_TRUE(html.contains("width=\"1536\""));  // 16 inches at 96 dpi
    // A twip is 1/1440 inch: 16 x 1440 = 23040. The pixel width comes from the same inches: 16 x
    // 96 = 1536.
    EXPECT_EQ(o.widthTwips(), 23040);
}

TEST_F(GridExportTest, NoRowsLeavesTitleAndColumnTitles)
{
    const TableGridSource empty({column("a", "甲", 4)}, {});
    ExportOptions o;
    o.kind = ExportKind::Csv;
    const QString path = dir.filePath("e.csv");
    // The error pointer may be null when the caller does not want the text. An empty source still
    // counts as a successful export.
    ASSERT_TRUE(WriteGridExport(empty, o, path, nullptr));
    EXPECT_EQ(fromGbk(read(path)), "\"导出资料\"\r\n\"甲\"\r\n");
}

TEST_F(GridExportTest, FootersFollowTheRows)
{
    const TableGridSource withFooter({column("a", "甲", 4), column("b", "乙", 4, true)}, {{"x", "1"}},
                                     {"共有记录: 1 条", ""});
    ExportOptions o;
    o.kind = ExportKind::Csv;
    o.showTitle = false;
    const QString path = dir.filePath("f.csv");
    ASSERT_TRUE(WriteGridExport(withFooter, o, path, nullptr));
    // The footer is written like a row, with its empty second text as a quoted empty field, so the
    // number of fields per line stays the same.
    EXPECT_EQ(fromGbk(read(path)), "\"甲\",\"乙\"\r\n\"x\",\"1\"\r\n\"共有记录: 1 条\",\"\"\r\n");
}

// A file that cannot be written names its cause in the system's words, the
// file's name first, for every kind: a folder of the file's name in the
// way, a folder that does not exist, the file-size limit reached half-way
// (the writer's reason kept for the spreadsheet too). Nothing is left.
TEST_F(GridExportTest, AFailedWriteNamesItsCauseForEveryKind)
{
    // far more than the limit of a few kilobytes
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("第%1行的姓名").arg(i)};
    const TableGridSource many({column("emp_no", "工号", 6), column("emp_name", "姓名", 8)}, rows);
    for (const ExportKindInfo &kind : ExportKinds()) {
        // The target's name takes the extension of the kind, and each pair of kind and failure
        // gets a fresh folder, so nothing left by one case can enter the listing of the next.
        for (const WriteFailureCase &c : WriteFailureCases(QStringLiteral("导出.") + kind.extension)) {
            SCOPED_TRACE(kind.extension.toStdString() + ": " + c.what);
            QTemporaryDir folder;
            const QString target = folder.filePath(c.target);
            c.prepare(target);
            // Taken after prepare, so whatever the case puts in the way belongs to the listing.
            // The comparison at the end then catches both a leftover temporary file and a removed
            // obstacle.
            const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            ExportOptions o;
            o.kind = kind.kind;
            // Starts as true so that the test also fails if the export is never run.
            bool written = true;
            QString error;
            // The export runs inside around, which lets a case surround just this call with its
            // failure condition.
            c.around([&] { written = WriteGridExport(many, o, target, &error); });
            EXPECT_FALSE(written);
            // The message is the fixed words, the full path, a line break and then the reason the
            // case expects.
            EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + target + u'\n' + c.reason);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        }
    }
}

// Rows handed out one by one, failing after a number of them as a query
// that breaks off would.
class FailingSource : public GridSource {
public:
    explicit FailingSource(int failAfter) : m_failAfter(failAfter) {}
    QList<GridSourceColumn> columns() const override { return {column("a", "甲", 4)}; }
    // Twice the failing index, so the announced count gives no hint of the break and the loop
    // reaches it. With a failAfter of 0 there are no rows at all and nothing is thrown.
    int rowCount() const override { return m_failAfter * 2; }
    // Hands out rows 0 to m_failAfter - 1 and throws when it comes to the next: with 5000, rows 0
    // to 4999 arrive first. If fn returns false the loop ends normally, without the exception.
    void forEachRow(const std::function<bool(int, const QStringList &)> &fn) const override
    {
        for (int r = 0; r < rowCount(); ++r) {
            if (r == m_failAfter)
                throw DbError("连接中断");
            // 200 characters are 400 bytes in GBK, so 5000 rows bring about 2,000,000 bytes before
            // the failure.
            if (!fn(r, {QString(200, u'行')}))
                return;
        }
    }

private:
    int m_failAfter;
};

TEST_F(GridExportTest, ManyRowsAreWrittenAsOneText)
{
    // far more text than one block of the writer, with characters GBK
    // lacks (a surrogate pair, half a pair) among it: the bytes are those
    // of the whole text encoded at once
    QList<QStringList> rows;
    QString expected = "\"导出资料\"\r\n\"工号\",\"姓名\"\r\n";
    for (int i = 0; i < 20000; ++i) {
        // The leading run varies from 0 to 36 characters, which keeps shifting where the pairs
        // fall against a block's end. A writer that encoded its blocks separately and cut a pair
        // in two would give other bytes than the whole text does.
        const QString name = QString(i % 37, u'张') + (i % 3 ? QStringLiteral("\U00020000") : QStringLiteral("\"x\""))
                             + (i % 101 == 0 ? QString(QChar(0xD800)) : QString());
        rows << QStringList{QString::number(i), name};
        // Built with the same quoting as the export and kept as Unicode, so that it is encoded in
        // a single step at the end.
        expected += QuotedField(QString::number(i)) + ',' + QuotedField(name) + "\r\n";
    }
    const TableGridSource many({column("emp_no", "工号", 6), column("emp_name", "姓名", 8)}, rows);
    ExportOptions o;
    o.kind = ExportKind::Csv;
    const QString path = dir.filePath("many.csv");
    ASSERT_TRUE(WriteGridExport(many, o, path, nullptr));
    const QByteArray bytes = read(path);
    // Makes sure the text is long enough to mean something: the runs alone average 18 characters,
    // so 20000 rows x 36 bytes is about 720,000.
    EXPECT_GT(bytes.size(), 500000);
    // Compared inside EXPECT_TRUE, so a mismatch does not print both texts in full.
    EXPECT_TRUE(bytes == toGbk(expected));
}

TEST_F(GridExportTest, ARowSourceThatFailsLeavesNoFileAndTheOldOneAsItWas)
{
    const QString old = dir.filePath("old.out");
    {
        // The inner scope closes the file, which flushes it to disk before an export aims at the
        // same path.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    // The five text kinds; the spreadsheet is not part of this loop.
    for (ExportKind kind : {ExportKind::Html, ExportKind::Text, ExportKind::Csv, ExportKind::TabText, ExportKind::Sylk}) {
        ExportOptions o;
        o.kind = kind;
        // after far more than a block of text was written
        EXPECT_THROW(WriteGridExport(FailingSource(5000), o, dir.filePath("new.out"), nullptr), DbError);
        // The source's exception passes through to the caller, unlike a failed write, which
        // returns false with a message. Since the old content must survive, the target may be
        // replaced only after the last row has arrived.
        EXPECT_THROW(WriteGridExport(FailingSource(5000), o, old, nullptr), DbError);
        EXPECT_EQ(read(old), QByteArray("earlier export"));
        // Hidden files are listed too, so a temporary file left behind would show up as well as a
        // half-written new.out.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.out"});
    }
}

// Titles of two lines ("~") and group headings, as the month results show
// their overtime columns.
TableGridSource overtime()
{
    GridSourceColumn no = column("emp_no", "员工~工号", 6);
    GridSourceColumn name = column("emp_name", "姓名", 8);
    GridSourceColumn usual = column("ot1", "平时", 6, true);
    // The three neighbouring columns share this text and so come under one heading in HTML. The
    // first two columns have no group.
    usual.group = "加班H";
    GridSourceColumn rest = column("ot2", "休息~日", 6, true);
    rest.group = "加班H";
    GridSourceColumn feast = column("ot3", "节日", 6, true);
    feast.group = "加班H";
    return TableGridSource({no, name, usual, rest, feast}, {{"0001", "张三", "1.5", "8", "0"}});
}

TEST_F(GridExportTest, TitlesOfTwoLinesNeverShowTheirTilde)
{
    // every kind writes a title on one line without its "~"
    for (const ExportKindInfo &info : ExportKinds()) {
        SCOPED_TRACE(info.extension.toStdString());
        ExportOptions o;
        o.kind = info.kind;
        const QString path = dir.filePath("t." + info.extension);
        QString error;
        ASSERT_TRUE(WriteGridExport(overtime(), o, path, &error)) << error.toStdString();
        QString text;
        // A spreadsheet is a compressed package, so a search of its raw bytes would prove nothing.
        // The cell values are joined instead, one per line.
        if (info.kind == ExportKind::Xlsx) {
            const QHash<QString, XlsxRead::Cell> cells = XlsxRead::cells(path);
            EXPECT_EQ(cells.value("A2").value, "员工工号");
            EXPECT_EQ(cells.value("D2").value, "休息日");
            for (const XlsxRead::Cell &c : cells)
                text += c.value + u'\n';
        } else {
            text = fromGbk(read(path));
        }
        EXPECT_FALSE(text.contains(u'~')) << text.toStdString();
        // HTML is left out because it splits this title with a line break tag, so the joined form
        // does not occur there.
        if (info.kind != ExportKind::Html) {
            EXPECT_TRUE(text.contains("员工工号")) << text.toStdString();
        }
    }

    QString error;
    ExportOptions o;
    o.kind = ExportKind::Csv;
    o.showTitle = false;
    ASSERT_TRUE(WriteGridExport(overtime(), o, dir.filePath("b.csv"), &error));
    EXPECT_TRUE(fromGbk(read(dir.filePath("b.csv"))).startsWith("\"员工工号\",\"姓名\",\"平时\",\"休息日\",\"节日\"\r\n"));
    // plain text pads by the title as written
    o.kind = ExportKind::Text;
    ASSERT_TRUE(WriteGridExport(overtime(), o, dir.filePath("c.txt"), &error));
    // 员工工号 needs 8 bytes in a column of 6: it is not cut, and one blank follows. 姓名 leaves 4
    // blanks plus the separator, 平时 leaves 2 plus 1, and nothing trails the last title.
    EXPECT_TRUE(fromGbk(read(dir.filePath("c.txt"))).startsWith("员工工号 姓名     平时   休息日 节日\r\n"));
}

TEST_F(GridExportTest, HtmlHeadsGroupsOverTheirTitlesAndKeepsTwoLines)
{
    ExportOptions o;
    o.kind = ExportKind::Html;
    QString error;
    ASSERT_TRUE(WriteGridExport(overtime(), o, dir.filePath("a.htm"), &error));
    const QString html = fromGbk(read(dir.filePath("a.htm")));
    // the heading over its three columns; the others through both rows
    EXPECT_TRUE(html.contains("<th rowspan=\"2\">员工<br>工号</th><th rowspan=\"2\">姓名</th>"
                              "<th colspan=\"3\">加班H</th></tr>"))
        << html.toStdString();
    // The leading ">" shows that 平时 comes first in its row, right behind a tag. Under a heading
    // the "~" is dropped without a line break: 休息~日 becomes 休息日.
    EXPECT_TRUE(html.contains(">" "<th>平时</th><th>休息日</th><th>节日</th></tr>")) << html.toStdString();

    // without groups: one row, a "~" title in two lines
    GridSourceColumn no = column("emp_no", "员工~工号", 6);
    // No column has a group here, so there is no second heading row to span.
    ASSERT_TRUE(WriteGridExport(TableGridSource({no, column("emp_name", "姓名", 8)}, {{"1", "a"}}), o,
                                dir.filePath("b.htm"), &error));
    const QString plain = fromGbk(read(dir.filePath("b.htm")));
    EXPECT_TRUE(plain.contains("<th>员工<br>工号</th><th>姓名</th></tr>")) << plain.toStdString();
    EXPECT_FALSE(plain.contains("rowspan"));
}

TEST(GridExportNumbers, WhatASpreadsheetMayHoldAsANumber)
{
    // The limit is 15 digits, which a double still gives back unchanged: 123456789012345 passes
    // and one digit more does not. A leading zero is refused unless the decimal point follows it,
    // so 0.05 passes and 0012 stays text. Exponents are refused too, or a code such as 1e5 would
    // turn into 100000.
    struct Case {
        const char *text;
        bool safe;
    } cases[] = {{"0", true},     {"12", true},    {"-7", true},   {"1234.50", true},  {"0.05", true},
                 {"0012", false}, {"1e5", false},  {"", false},    {"12a", false},     {"123456789012345", true},
                 {"1234567890123456", false},      {"440301199001011234", false},       {"1.5.2", false}};
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(IsSafeNumber(QString::fromUtf8(c.text), &v), c.safe) << c.text;
    }
}

TEST(GridExportKinds, SixChoicesWithTheSpreadsheetLast)
{
    // The order is checked as well as the content: index 2 must be CSV and the last entry the
    // spreadsheet, so a new kind cannot simply be appended.
    const QList<ExportKindInfo> &kinds = ExportKinds();
    ASSERT_EQ(kinds.size(), 6);
    EXPECT_EQ(kinds.at(2).itemText, "CSV (逗号分隔) (*.csv)");
    EXPECT_EQ(kinds.at(2).extension, "csv");
    EXPECT_EQ(kinds.last().kind, ExportKind::Xlsx);
    EXPECT_EQ(kinds.last().extension, "xlsx");
}

}  // namespace

}  // namespace testfile_core_grid_export_test
