// Reading punch files without a database: the three layouts, the date-time
// forms, GBK positions and the card rule's key.

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchfiles.h"
#include "attendance_records/punchpersons.h"
#include "kernel/gbk.h"
#include "platform/spreadsheet/sheetreader.h"
#include "tests/attendance_records/support/cardcolumns.h"

#include <QMap>
#include <gtest/gtest.h>

namespace testfile_attendance_records_punchfiles_test {

using namespace PunchFiles;

namespace {

// Seconds default to 0, so an expected value written to the minute equals what is read from text
// without seconds, such as "08:05". Tests that care about seconds pass the sixth argument.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A single digit counts, and it must stand directly before the extension, whose case does not
// matter: "1202612017.TXT" gives 7, not 17. A digit in a folder name, or one followed by
// ".txt.bak", gives 0, the value for no terminal.
TEST(PunchFiles, TerminalNumberIsTheDigitBeforeTxt)
{
    const struct {
        const char *name;
        int mac;
    } cases[] = {
        {"/data/gather2.txt", 2}, {"1202612017.TXT", 7},  {"gatherA.txt", 0}, {"gather2.dat", 0},
        {"gather2.txt.bak", 0},   {"/data/2/gather.txt", 0}, {".txt", 0},     {"9.txt", 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(terminalFromFileName(QString::fromUtf8(c.name)), c.mac) << c.name;
}

TEST(PunchFiles, DateTimeForms)
{
    const QString dashed = GatherFormat::kDashed;
    const QString digits = GatherFormat::kDigits;
    // An empty form names neither style and leaves the reader to recognise the text itself. The
    // rows come in three groups: accepted spellings, the effect of naming a form, and texts that
    // must not be read as a nearby valid moment, such as 02-30 or 24:00.
    const struct {
        const char *text;
        QString form;
        QDateTime expected;  // invalid: not a date-time
    } cases[] = {
        {"2026-12-01 08:05", dashed, at(2026, 12, 1, 8, 5)},
        {"  2026-12-01 08:05  ", dashed, at(2026, 12, 1, 8, 5)},
        {"2026/12/1 8:5", dashed, at(2026, 12, 1, 8, 5)},
        {"2026.12.01 23:59:58", QString(), at(2026, 12, 1, 23, 59, 58)},
        {"2026-12-01T08:05:00", QString(), at(2026, 12, 1, 8, 5)},
        {"202612010805", digits, at(2026, 12, 1, 8, 5)},
        {"20261201080530", digits, at(2026, 12, 1, 8, 5, 30)},
        // the digits form is known without being named
        {"202612010805", dashed, at(2026, 12, 1, 8, 5)},
        // but naming it refuses the dashed form
        {"2026-12-01 08:05", digits, QDateTime()},
        {"2026-02-30 08:00", dashed, QDateTime()},
        {"2026-12-01 24:00", dashed, QDateTime()},
        {"2026-12-01 08:60", dashed, QDateTime()},
        {"2026-12-01", dashed, QDateTime()},
        {"26-12-01 08:00", dashed, QDateTime()},
        {"2026120108", digits, QDateTime()},
        {"", dashed, QDateTime()},
        {"--  :", dashed, QDateTime()},
        {"2026-12-01 T 08:05", dashed, at(2026, 12, 1, 8, 5)},
        {"2026-12-01 08:05:7", dashed, at(2026, 12, 1, 8, 5, 7)},
        {"2026-12-01 08:05:", dashed, QDateTime()},
        {"2026-12-01 008:05", dashed, QDateTime()},
        {"2026-12-0108:05", dashed, QDateTime()},
        {"2026-12-01 08:05 x", dashed, QDateTime()},
        {"2026131208050", digits, QDateTime()},
        {"202613010805", digits, QDateTime()},
    };
    // The failure message carries both text and form, because the same text appears under two
    // forms with opposite results: "202612010805" and "2026-12-01 08:05" each occur twice or more.
    for (const auto &c : cases)
        EXPECT_EQ(readDateTime(QString::fromUtf8(c.text), c.form), c.expected) << c.text << " / " << c.form.toStdString();
}

TEST(PunchFiles, PositionsCountGbkBytes)
{
    // "张三" takes four bytes, so the number starts at byte 6
    const QByteArray line = toGbk(QStringLiteral("张三 0012 考勤"));
    // Positions start at 1 and the second number is a length. The line is 14 bytes: the name at
    // 1-4, a blank at 5, the number at 6-9, a blank at 10 and the last word at 11-14.
    EXPECT_EQ(cut(line, 6, 4), QStringLiteral("0012"));
    EXPECT_EQ(cut(line, 1, 4), QStringLiteral("张三"));
    EXPECT_EQ(cut(line, 11, 4), QStringLiteral("考勤"));
    EXPECT_EQ(cut(line, 11, 40), QStringLiteral("考勤"));  // cut short by the line's end
    // A position past the 14 bytes, a position of 0 and a length of 0 each give an empty string,
    // so a column that is not set up reads as nothing.
    EXPECT_EQ(cut(line, 40, 4), QString());
    EXPECT_EQ(cut(line, 0, 4), QString());
    EXPECT_EQ(cut(line, 6, 0), QString());
}

TEST(PunchFiles, ChenfengLines)
{
    // Seven physical lines go in. The comma line and the blank one yield no PunchLine, while the
    // lines with day 32 and "short" do, without a date-time, so that the import can report them.
    const QByteArray content = "001005678 2026-12-01 08:05 00\r\n"
                               "0011,1,1,000000000\r\n"
                               "\r\n"
                               "002000123 2026/12/01 17:30\r\n"
                               "003005678 2026-12-32 08:05\r\n"
                               "short\r\n"
                               "004 12345 2026-12-02 07:59";  // no line end on the last line
    // The terminal number comes from the caller, here 3, and is given to the lines read; this
    // layout takes no terminal from the text.
    const ParsedFile parsed = parseChenfeng(content, 3);
    EXPECT_EQ(parsed.passedOver, 1);
    // An assertion that stops the test, since the at() calls below need five entries.
    ASSERT_EQ(parsed.lines.size(), 5);

    const PunchLine &first = parsed.lines.at(0);
    EXPECT_EQ(first.line, 1);
    // Bytes 4-9 of "001005678 ..." are the card, so the leading "001" is not part of it. Its zeros
    // are kept here and dropped later when cards are compared.
    EXPECT_EQ(first.key, QStringLiteral("005678"));
    EXPECT_EQ(first.macNo, 3);
    EXPECT_EQ(first.dateTimeText, QStringLiteral("2026-12-01 08:05"));
    EXPECT_EQ(first.when, at(2026, 12, 1, 8, 5));

    // the date-time is rebuilt from its positions whatever stands between
    EXPECT_EQ(parsed.lines.at(1).line, 4);
    // The slashes of "2026/12/01" come out as dashes, so later code meets a single spelling of the
    // text.
    EXPECT_EQ(parsed.lines.at(1).dateTimeText, QStringLiteral("2026-12-01 17:30"));
    EXPECT_TRUE(parsed.lines.at(1).hasDateTime());

    EXPECT_FALSE(parsed.lines.at(2).hasDateTime());  // day 32
    EXPECT_FALSE(parsed.lines.at(3).hasDateTime());  // too short
    // The card field is bytes 4-9. "short" has only five bytes, so the field is cut to "rt", and
    // the key is still filled in although the date-time is missing.
    EXPECT_EQ(parsed.lines.at(3).key, QStringLiteral("rt"));
    EXPECT_EQ(parsed.lines.at(4).line, 7);
    EXPECT_EQ(parsed.lines.at(4).key, QStringLiteral("12345"));  // blanks inside the field go
}

TEST(PunchFiles, FixedColumnsInBothDateTimeStyles)
{
    // In the lines below the key stands from byte 1, the terminal at 12-13 and the date-time from
    // 15. Each variant is a copy that changes just the fields its case is about.
    GatherFormat whole = CardColumns();

    GatherFormat digits = whole;
    digits.dateTimeFmt = GatherFormat::kDigits;
    // Twelve bytes hold yyyyMMddhhmm. On a dashed line the same cut gives "2026-12-01 1", which
    // the digits form refuses.
    digits.dateTime = {15, 12};

    GatherFormat separate = whole;
    // The five parts have their own positions, with one byte between neighbours: year 15-18, month
    // 20-21, day 23-24, hour 26-27, minute 29-30. A one-digit part padded with a blank, such as "
    // 8", is accepted.
    separate.dateTimeStyle = GatherFormat::kSeparateFields;
    separate.year = {15, 4};
    separate.month = {20, 2};
    separate.day = {23, 2};
    separate.hour = {26, 2};
    separate.minute = {29, 2};

    GatherFormat noMac = whole;
    // With the terminal field switched off the 7 standing in its place is ignored and the terminal
    // is 0, the same result as for the unreadable "X1".
    noMac.withMacNo = false;

    const struct {
        const char *what;
        GatherFormat format;
        const char *line;
        QString key;
        int mac;
        QDateTime when;
    } cases[] = {
        {"one field", whole, "0000005678 2  2026-12-01 08:05", QStringLiteral("0000005678"), 2, at(2026, 12, 1, 8, 5)},
        {"digits", digits, "0000005678 12 202612011730", QStringLiteral("0000005678"), 12, at(2026, 12, 1, 17, 30)},
        {"digits refuse dashes", digits, "0000005678 12 2026-12-01 1", QStringLiteral("0000005678"), 12, QDateTime()},
        {"separate", separate, "E001       3  2026 12 01 08 05", QStringLiteral("E001"), 3, at(2026, 12, 1, 8, 5)},
        {"separate, one-digit parts", separate, "E001       3  2026 12  1  8  5", QStringLiteral("E001"), 3,
         at(2026, 12, 1, 8, 5)},
        {"terminal not a number", whole, "0000005678 X1 2026-12-01 08:05", QStringLiteral("0000005678"), 0,
         at(2026, 12, 1, 8, 5)},
        {"no terminal field", noMac, "0000005678 7  2026-12-01 08:05", QStringLiteral("0000005678"), 0,
         at(2026, 12, 1, 8, 5)},
        {"line too short", whole, "0000005678 2", QStringLiteral("0000005678"), 2, QDateTime()},
    };
    for (const auto &c : cases) {
        // The 4 is an arbitrary line number, expected back unchanged. The too-short line shows
        // that key and terminal survive when the date-time lies beyond the end.
        const PunchLine p = parseColumnLine(QByteArray(c.line), 4, c.format);
        EXPECT_EQ(p.line, 4) << c.what;
        EXPECT_EQ(p.key, c.key) << c.what;
        EXPECT_EQ(p.macNo, c.mac) << c.what;
        EXPECT_EQ(p.when, c.when) << c.what;
    }
}

TEST(PunchFiles, SkipFirstLineLeavesThreeDataLines)
{
    GatherFormat f = CardColumns();
    const QByteArray content = "卡号      机 时间\n"
                               "0000005678 1  2026-12-01 08:05\n"
                               "\n"
                               "0000000123 1  2026-12-01 08:06\n"
                               "0000000456 1  2026-12-01 08:07\n";
    f.skipR1 = true;
    const ParsedFile skipped = parseColumns(toGbk(QString::fromUtf8(content)), f);
    ASSERT_EQ(skipped.lines.size(), 3);
    EXPECT_EQ(skipped.lines.at(0).line, 2);
    EXPECT_EQ(skipped.lines.at(2).line, 5);

    // With the option off the header becomes an ordinary line without a date-time, and three
    // entries become four. Nothing recognises a header by its content.
    f.skipR1 = false;
    const ParsedFile all = parseColumns(toGbk(QString::fromUtf8(content)), f);
    ASSERT_EQ(all.lines.size(), 4);
    EXPECT_FALSE(all.lines.at(0).hasDateTime());  // the header read as a line
}

// A sheet held in memory.
class GridSheet : public SheetReader {
public:
    // Keyed by row and column, both starting at 1. A cell that was not set reads as an invalid
    // QVariant, the same as an empty one.
    QMap<QPair<int, int>, QVariant> cells;
    int rows = 0;
    int columns = 0;

    // Grows the used size to the largest row and column written. An empty value counts as well, so
    // setting an empty cell cannot shorten the sheet.
    void set(int r, int c, const QVariant &v)
    {
        cells[{r, c}] = v;
        rows = std::max(rows, r);
        columns = std::max(columns, c);
    }
    QStringList sheetNames() const override { return {QStringLiteral("Sheet1")}; }
    bool selectSheet(int index) override { return index == 0; }
    int usedRows() const override { return rows; }
    int usedColumns() const override { return columns; }
    QVariant cell(int row, int column) const override { return cells.value({row, column}); }
};

TEST(PunchFiles, FingerSheetRowsUntilTheFirstEmptyCell)
{
    GridSheet sheet;
    // The columns are found by these header texts, not by position. The department column comes
    // first here, and its cells decide where the rows end.
    const QStringList headers{QStringLiteral("部门"), QStringLiteral("打卡机号"), QStringLiteral("考勤登记号"),
                              QStringLiteral("打卡时间")};
    for (int c = 0; c < headers.size(); ++c)
        sheet.set(1, c + 1, headers.at(c));
    auto row = [&](int r, const QVariant &dept, const QVariant &mac, const QVariant &number, const QVariant &time) {
        sheet.set(r, 1, dept);
        sheet.set(r, 2, mac);
        sheet.set(r, 3, number);
        sheet.set(r, 4, time);
    };
    // Numbers arrive as doubles, yet 11.0 must become the key "11". The time is a real date-time
    // cell and is turned into text with its seconds.
    row(2, QStringLiteral("生产部"), 1.0, 11.0, at(2026, 12, 1, 8, 5, 17));
    // A number stored as text keeps its leading zero, "012". The terminal "A" is no number, so
    // macNo is 0 while macText keeps what was written for the listing.
    row(3, QStringLiteral("生产部"), QStringLiteral("A"), QStringLiteral("012"), QStringLiteral("2026-12-01 17:30:00"));
    row(4, QStringLiteral("生产部"), 2.0, 13.0, QStringLiteral("明天"));
    row(5, QVariant(), 2.0, 14.0, QStringLiteral("2026-12-01 17:31:00"));  // ends the rows
    row(6, QStringLiteral("生产部"), 2.0, 15.0, QStringLiteral("2026-12-01 17:32:00"));

    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    // Starts non-empty to prove that a successful read clears an earlier message.
    QString error = QStringLiteral("old");
    const ParsedFile parsed = parseFingerSheet(sheet, f, &error);
    EXPECT_TRUE(error.isEmpty());
    // Row 4 counts although its time is unreadable. Row 5 lacks its first cell and ends the
    // reading, so the complete row 6 is not reached.
    ASSERT_EQ(parsed.lines.size(), 3);

    EXPECT_EQ(parsed.lines.at(0).line, 2);
    EXPECT_EQ(parsed.lines.at(0).key, QStringLiteral("11"));
    EXPECT_EQ(parsed.lines.at(0).macNo, 1);
    EXPECT_EQ(parsed.lines.at(0).dateTimeText, QStringLiteral("2026-12-01 08:05:17"));

    EXPECT_EQ(parsed.lines.at(1).key, QStringLiteral("012"));
    EXPECT_EQ(parsed.lines.at(1).macNo, 0);
    EXPECT_EQ(parsed.lines.at(1).macText, QStringLiteral("A"));
    EXPECT_EQ(parsed.lines.at(1).when, at(2026, 12, 1, 17, 30));

    EXPECT_FALSE(parsed.lines.at(2).hasDateTime());
    EXPECT_EQ(parsed.lines.at(2).dateTimeText, QStringLiteral("明天"));
}

TEST(PunchFiles, FingerSheetNeedsTheNumberAndTimeColumns)
{
    GridSheet sheet;
    sheet.set(1, 1, QStringLiteral("考勤登记号"));
    sheet.set(1, 2, QStringLiteral("时间"));
    sheet.set(2, 1, 11.0);
    sheet.set(2, 2, QStringLiteral("2026-12-01 08:00:00"));
    GatherFormat f;
    QString error;
    EXPECT_TRUE(parseFingerSheet(sheet, f, &error).lines.isEmpty());
    // The message names the header that was looked for, since the sheet calls its time column
    // something else. Naming that header in fingerTime below makes the same sheet readable.
    EXPECT_NE(error.indexOf(QStringLiteral("打卡时间")), -1) << error.toStdString();

    // without the terminal column every row is terminal 0
    f.fingerTime = QStringLiteral("时间");
    const ParsedFile parsed = parseFingerSheet(sheet, f, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(parsed.lines.size(), 1);
    EXPECT_EQ(parsed.lines.at(0).macNo, 0);
}

TEST(PunchFiles, CardKeyDropsLeadingZerosOfNumbersOnly)
{
    // Zeros are dropped from keys of digits alone: "A05678" and "A5678" stay different. Outer
    // blanks go, inner ones do not, and letters are case-sensitive. Two empty cards are not the
    // same, or a blank field would match a person without a card.
    const struct {
        const char *read;
        const char *stored;
        bool same;
    } cases[] = {
        {"000005678", "5678", true},   {"5678", "000005678", true}, {" 5678 ", "5678", true},
        {"0", "000", true},            {"5678", "56780", false},    {"A05678", "A5678", false},
        {"A5678", "A5678", true},      {"a5678", "A5678", false},   {"", "", false},
        {"12 34", "1234", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PunchPersons::sameCard(QString::fromUtf8(c.read), QString::fromUtf8(c.stored)), c.same)
            << c.read << " / " << c.stored;
    EXPECT_EQ(PunchPersons::cardKey(QStringLiteral("000005678")), QStringLiteral("5678"));
    // One zero must remain, otherwise a card of zeros would turn into the empty key, which matches
    // nobody.
    EXPECT_EQ(PunchPersons::cardKey(QStringLiteral("0000")), QStringLiteral("0"));
    EXPECT_EQ(PunchPersons::cardKey(QStringLiteral(" 0A1 ")), QStringLiteral("0A1"));
}

}  // namespace

}  // namespace testfile_attendance_records_punchfiles_test
