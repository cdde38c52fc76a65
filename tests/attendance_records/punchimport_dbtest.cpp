// The punch-file import on the database: the three layouts on small files
// written into a temporary folder, the counts and the collection log, a
// second import storing nothing, failures changing nothing, the card rule
// and the import procedures on their own.

#include "attendance_records/gatherformat.h"
#include "attendance_records/lostcardstore.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/punchowners.h"
#include "attendance_records/punchpersons.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/gbk.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "tests/attendance_records/support/cardcolumns.h"
#include "tests/common/procedurespy.h"
#include "tests/common/testdb.h"
#include "tests/common/xlsxparts.h"

#include <QFile>
#include <QObject>
#include <memory>
#include <tuple>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_attendance_records_punchimport_dbtest {

namespace {

// The code is the suffix of the month's tables, such as person202612 and gatherrec202612. The B
// books keep their punches under their own code, in gatherrec202612K.
const QString kCode = QStringLiteral("202612");
const QString kCodeB = QStringLiteral("202612K");
// The importer's clock is fixed to this moment, so incept_time, the log's date and time and the
// listed collection time can be compared exactly.
const QDateTime kStart(QDate(2026, 12, 2), QTime(9, 30, 15));

// Each test gets a fresh fixture, and with it its own database object, temporary folder and the
// six persons of SetUp. Helpers write files, run imports with a fixed clock and read back the
// punches and the log for comparison.
class PunchImportTest : public ::testing::Test {
protected:
    // The cards are chosen to conflict: 5678 is stored without zeros, 000123 with them, and 000777
    // and 00777 are one number but two texts. Changing one of these values alters the expected
    // counts of several tests.
    void SetUp() override
    {
        //       emp_no  name    dept   card        finger DoorId  cz invisible
        addPerson("001", "张三", "101", "5678", "11", "D1");
        addPerson("002", "李四", "102", "000123", "12", "D2");
        addPerson("003", "王五", "101", "9999", "13", "D3", 0, 1);  // hidden
        addPerson("R01", "赵六", "101", "4444", "14", "D4", 1);     // resigned
        addPerson("004", "孙七", "102", "000777", "15", "");
        addPerson("005", "周八", "102", "00777", "15", "");         // shares finger 15 with 004
    }

    Database &db() { return t.db(); }

    // The table name cannot be a bound value, so the code is put into the text and everything else
    // is bound. The department name is made from its number, "101" giving "101部", which later
    // tests expect in the punch row and the listing.
    void addPerson(const char *no, const char *name, const char *dept, const char *card, const char *finger,
                   const char *door, int cz = 0, int invisible = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,finger_no,DoorId,cz,"
                                 "invisible,uncalatt) values (?,?,?,?,?,?,?,?,?,?)")
                      .arg(kCode),
                  {QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(dept),
                   QString::fromUtf8(dept) + QStringLiteral("部"), QString::fromUtf8(card), QString::fromUtf8(finger),
                   QString::fromUtf8(door), cz, invisible, QStringLiteral("否")});
    }

    // Writes the text as GBK and replaces an earlier file of that name. The open is checked with
    // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
    // The file is closed on return, before an import reads it.
    QString writeFile(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        return path;
    }

    // Builds a new importer for each call, so that no state is carried from one import to the next
    // unless a test keeps the object. Hidden persons are listed unless the test asks otherwise.
    PunchImport importer(const QString &code = kCode, PersonScope::Hidden hidden = PersonScope::Hidden::Listed)
    {
        PunchImport p(db(), code, hidden);
        p.setClock([] { return kStart; });
        return p;
    }

    int punchCount(const QString &code = kCode)
    {
        return db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(code)).toInt();
    }
    // emp_no|mac_no|yyyy-MM-dd hh:mm of every punch, in that order
    QStringList punches(const QString &code = kCode)
    {
        QStringList out;
        // The order covers person, time and terminal, so the expected lists do not depend on the
        // order of insertion or on the database. Seconds are left out of the text.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,mac_no,attdatetime from gatherrec%1 order by emp_no,attdatetime,mac_no").arg(code));
        while (nextRow(q))
            out << QStringLiteral("%1|%2|%3")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            Dialect::dateTimeFromDb(q.value(2)).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        return out;
    }
    // One row of gathermessage, with the date-time converted from the form the database stores it
    // in.
    struct LogRow {
        QString style, ftype, content;
        QDateTime fdate;
        QString ftime;
    };
    QList<LogRow> logRows()
    {
        QList<LogRow> out;
        // Ordered by issue, so tests can take log.at(0) as the first file's entry.
        QSqlQuery q = db().query(QStringLiteral("select style,ftype,content,fdate,ftime from gathermessage order by issue"));
        while (nextRow(q))
            out << LogRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          Dialect::dateTimeFromDb(q.value(3)), q.value(4).toString()};
        return out;
    }

    static GatherFormat columnFormat(const QString &mainId) { return CardColumns(mainId); }

    TestDatabase t;
    // Removed with its files when the fixture goes. Files written under one name within a test
    // replace each other.
    QTemporaryDir dir;
};

// 晨风 lines: card at 4-9, date-time at 11-26
const QString kChenfeng = QStringLiteral(
    "001005678 2026-12-01 08:05\r\n"   // 001 by the number without zeros
    "001000123 2026-12-01 08:06\r\n"   // 002 by the exact card
    "0011,1,1,000000000000000000\r\n"  // no punch
    "001009999 2026-12-01 08:07\r\n"   // 003, hidden, listed in the A books
    "001055555 2026-12-01 08:08\r\n"   // nobody's card
    "001004444 2026-12-01 08:09\r\n"   // a resigned person's card
    "001005678 2026-13-01 08:10\r\n"   // no month 13
    "001005678 2026-12-01 08:05\r\n"   // the first line again
    "001000777 2026-12-01 08:11\r\n"   // 004's card exactly, though 005's is the same number
    "\r\n");

TEST_F(PunchImportTest, ChenfengFileStoresItsPunchesWithTheTerminalOfItsName)
{
    PunchImport p = importer();
    QStringList announced;
    // A default GatherFormat means the 晨风 layout, and the 2 before ".txt" becomes the terminal of
    // each punch.
    const PunchImport::FileResult r = p.importFile(writeFile(QStringLiteral("gather2.txt"), kChenfeng), GatherFormat());

    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    // Of the ten lines the comma line and the blank one are not counted. The eight that are divide
    // fully into 4 stored, 2 unknown, 1 bad date-time and 1 repeat; a new reason for skipping must
    // keep that sum.
    EXPECT_EQ(r.read, 8);
    EXPECT_EQ(r.stored, 4);
    EXPECT_EQ(r.unknown, 2);
    EXPECT_EQ(r.badDateTime, 1);
    EXPECT_EQ(r.repeats, 1);
    // The last entry shows exact text going before equal number: 000777 is 004's card as written,
    // so 005's 00777 does not make it ambiguous.
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|2|2026-12-01 08:05"), QStringLiteral("002|2|2026-12-01 08:06"),
                                      QStringLiteral("003|2|2026-12-01 08:07"), QStringLiteral("004|2|2026-12-01 08:11")}));

    // the row as a terminal punch of the person
    QSqlQuery q = db().query(QStringLiteral("select emp_name,dept_no,deptment,FINGER_NO,card_no,att_date,att_time,att_timem,"
                                            "flag,cz,calqk,incept_time from gatherrec%1 where emp_no='001'")
                                 .arg(kCode));
    ASSERT_TRUE(nextRow(q));
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("101"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("101部"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("11"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("5678"));  // the person's card, not the file's
    EXPECT_EQ(Dialect::dateFromDb(q.value(5)), QDate(2026, 12, 1));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("08:05"));
    // Minutes since midnight: 8 * 60 + 5 = 485.
    EXPECT_EQ(q.value(7).toInt(), 485);
    EXPECT_EQ(q.value(8).toInt(), 0);
    EXPECT_EQ(q.value(9).toInt(), 0);
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("否"));
    EXPECT_EQ(Dialect::dateTimeFromDb(q.value(11)), kStart);

    const QString path = r.path;
    ASSERT_GE(r.lines.size(), 6);
    EXPECT_EQ(r.lines.first(), QStringLiteral("状态: 导入文件") + path + QStringLiteral(" ..."));
    // The listing shows the card as the file has it, with its zeros, whereas the stored row above
    // holds the card from the person's record.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("卡号：005678  时间：2026-12-01 08:05:00")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 8条记录被读取")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 存入4条记录")));
    // The bracket splits the 4 skipped lines by reason, 2 + 1 + 1. Reasons with a count of zero
    // are not mentioned.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 跳过4条记录 (人员未登记2条, 日期时间错误1条, 重复1条)")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("采集时间: 2026-12-02 09:30:15")));
    // The outcome is the last line but one, because an empty line closes each file's listing. The
    // failure test below finds its message the same way.
    EXPECT_EQ(r.lines.at(r.lines.size() - 2), QStringLiteral("状态: 文件") + path + QStringLiteral(" 导入成功"));
    EXPECT_EQ(r.lines.last(), QString());

    const QList<LogRow> log = logRows();
    // One log row for the whole file, not one per punch. Its style is a warning since lines were
    // skipped; a file stored completely is logged as 信息 and a failed one as 错误.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).style, QStringLiteral("警告"));
    EXPECT_EQ(log.at(0).ftype, QStringLiteral("导入采集文件"));
    EXPECT_EQ(log.at(0).fdate, kStart);
    EXPECT_EQ(log.at(0).ftime, QStringLiteral("09:30:15"));
    EXPECT_NE(log.at(0).content.indexOf(path), -1);
    EXPECT_NE(log.at(0).content.indexOf(QStringLiteral("第5行: 人事档案中没有这个卡号: 055555")), -1)
        << log.at(0).content.toStdString();
    // a resigned person's card is in the records, but not a live person's
    EXPECT_NE(log.at(0).content.indexOf(QStringLiteral("第6行: 这个卡号属于已离职人员 R01 赵六: 004444")), -1)
        << log.at(0).content.toStdString();
}

// The days that received punches are computed in the file's transaction,
// with their neighbours inside the term (12-01 is the term's first day).
TEST_F(PunchImportTest, TheDaysThatReceivedPunchesAreComputed)
{
    // Four persons have punches, all on 12-01. The day before lies outside the term, so each of
    // them gets 12-01 and the day after, eight rows in all.
    importer().importFile(writeFile(QStringLiteral("gather2.txt"), kChenfeng), GatherFormat());
    QStringList days;
    QSqlQuery q = db().query(QStringLiteral("select emp_no, fdate from attendrec%1 order by emp_no, fdate").arg(kCode));
    while (nextRow(q))
        days << q.value(0).toString().trimmed() + u' ' + Dialect::dateFromDb(q.value(1)).toString(Qt::ISODate);
    // 004's row is here while 005 has none: days are computed for the persons who received
    // punches, not for everybody in the table.
    EXPECT_EQ(days, (QStringList{"001 2026-12-01", "001 2026-12-02", "002 2026-12-01", "002 2026-12-02",
                                 "003 2026-12-01", "003 2026-12-02", "004 2026-12-01", "004 2026-12-02"}));
}

TEST_F(PunchImportTest, SecondImportOfTheSameFileStoresNothing)
{
    // The same path is imported twice, so the terminal is the same both times and the stored
    // punches are recognised again.
    const QString path = writeFile(QStringLiteral("gather2.txt"), kChenfeng);
    importer().importFile(path, GatherFormat());
    const QStringList before = punches();

    const PunchImport::FileResult again = importer().importFile(path, GatherFormat());
    // A file whose punches are all present already is still a success. The 5 repeats are the four
    // stored punches plus the line that the file itself contains twice.
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.repeats, 5);
    EXPECT_EQ(punches(), before);
    // the same minute on another terminal is another punch
    importer().importFile(writeFile(QStringLiteral("gather3.txt"), kChenfeng.left(28)), GatherFormat());
    EXPECT_EQ(punchCount(), before.size() + 1);
    // Three imports, three log rows: the second one stored nothing and is logged all the same.
    EXPECT_EQ(logRows().size(), 3);
}

TEST_F(PunchImportTest, TerminalIsZeroWhenTheNameEndsInNoDigit)
{
    const PunchImport::FileResult r =
        importer().importFile(writeFile(QStringLiteral("gatherA.txt"), kChenfeng.left(28)), GatherFormat());
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(punches(), QStringList{QStringLiteral("001|0|2026-12-01 08:05")});
    // Nothing was skipped, so the style is plain information. value(0) gives an empty row when the
    // log is empty, which fails the comparison instead of stopping on an index out of range.
    EXPECT_EQ(logRows().value(0).style, QStringLiteral("信息"));
}

TEST_F(PunchImportTest, HiddenPersonsAreLeftOutInTheBBooksUnlessShown)
{
    // 003's card alone. The person is added under the A books' code, and the import under the B
    // books' code finds the same person.
    const QString path = writeFile(QStringLiteral("gather1.txt"), QStringLiteral("001009999 2026-12-01 08:07\r\n"));
    const PunchImport::FileResult hidden = importer(kCodeB, PersonScope::Hidden::LeftOut).importFile(path, GatherFormat());
    EXPECT_EQ(hidden.stored, 0);
    // A hidden person left out is reported like an unknown card, so the counts do not reveal that
    // somebody hidden exists.
    EXPECT_EQ(hidden.unknown, 1);
    EXPECT_EQ(punchCount(kCodeB), 0);

    // The same file can be stored now because the first attempt left nothing behind that would
    // make it a repeat.
    const PunchImport::FileResult shown = importer(kCodeB, PersonScope::Hidden::Listed).importFile(path, GatherFormat());
    EXPECT_EQ(shown.stored, 1);
    EXPECT_EQ(punches(kCodeB), QStringList{QStringLiteral("003|1|2026-12-01 08:07")});
    EXPECT_EQ(punchCount(kCode), 0);  // the B books' own table
}

TEST_F(PunchImportTest, FixedColumnsByCardWithSkipR1)
{
    GatherFormat f = columnFormat(GatherFormat::kByCard);
    // The header is passed over before counting, which is why read is 3 for a file of four lines.
    f.skipR1 = true;
    const QString path = writeFile(QStringLiteral("cards.txt"), QStringLiteral("卡号       机 时间\n"
                                                                             "0000005678 1  2026-12-01 08:05\n"
                                                                             "0000000123 2  2026-12-01 08:06\n"
                                                                             "0000055555 2  2026-12-01 08:07\n"));
    const PunchImport::FileResult r = importer().importFile(path, f);
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.unknown, 1);
    // The terminals come from each line's own column here, 1 and 2. The file name "cards.txt" has
    // no digit and plays no part.
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|1|2026-12-01 08:05"), QStringLiteral("002|2|2026-12-01 08:06")}));
    // This layout lists a punch with the person's name, the card as the file has it and the time
    // to the minute. The name is padded with blanks, so a change of the spacing breaks this
    // comparison.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("姓名：张三       卡号：0000005678  时间：2026-12-01 08:05")))
        << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 3条记录被读取")));
}

TEST_F(PunchImportTest, FixedColumnsByNumberInBothDateTimeForms)
{
    // Twelve bytes from position 15 hold the digits form. The second line of the first case is cut
    // to "2026-12-01 0" there and counts as a bad date-time, not as an unknown person.
    GatherFormat digits = columnFormat(GatherFormat::kByEmpNo);
    digits.dateTime = {15, 12};
    digits.dateTimeFmt = GatherFormat::kDigits;

    GatherFormat separate = columnFormat(GatherFormat::kByEmpNo);
    // One blank stands between the parts, and parts of one digit are padded on the left, as in " 1
    // 8  5". The first separate line depends on that padding being accepted.
    separate.dateTimeStyle = GatherFormat::kSeparateFields;
    separate.year = {15, 4};
    separate.month = {20, 2};
    separate.day = {23, 2};
    separate.hour = {26, 2};
    separate.minute = {29, 2};

    GatherFormat door = columnFormat(GatherFormat::kByDoorId);

    // Each case has its own way of naming the person, number or door, and one line whose person is
    // not found. The counts therefore check the lookup as well as the date-time form.
    const struct {
        const char *what;
        GatherFormat format;
        QString content;
        QStringList stored;
        int unknown;
        int bad;
    } cases[] = {
        {"digits", digits,
         QStringLiteral("001        3  202612010805\n"
                        "002        3  2026-12-01 08:06\n"  // the digits form only
                        "R01        3  202612010807\n"),    // resigned
         {QStringLiteral("001|3|2026-12-01 08:05")}, 1, 1},
        {"separate", separate,
         QStringLiteral("001        4  2026 12  1  8  5\n"
                        "002        4  2026 12 01 17 30\n"
                        "999        4  2026 12 01 17 31\n"),
         {QStringLiteral("001|4|2026-12-01 08:05"), QStringLiteral("002|4|2026-12-01 17:30")}, 1, 0},
        {"door", door,
         QStringLiteral("D2         5  2026-12-01 08:05\n"
                        "D9         5  2026-12-01 08:06\n"),
         {QStringLiteral("002|5|2026-12-01 08:05")}, 1, 0},
    };
    for (const auto &c : cases) {
        // Cases share one table. Without emptying it the punches of the case before would show up
        // in the comparison, and an equal one would be taken for a repeat.
        db().exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
        const PunchImport::FileResult r = importer().importFile(writeFile(QStringLiteral("n.txt"), c.content), c.format);
        EXPECT_TRUE(r.ok) << c.what << r.failure.toStdString();
        EXPECT_EQ(punches(), c.stored) << c.what;
        EXPECT_EQ(r.unknown, c.unknown) << c.what;
        EXPECT_EQ(r.badDateTime, c.bad) << c.what;
    }
    // a resigned person's number and door number are said to be theirs
    for (const auto &[format, line, reason] :
         {std::tuple{digits, QStringLiteral("R01        3  202612010807\n"), QStringLiteral("这个工号属于已离职人员 R01 赵六: R01")},
          std::tuple{door, QStringLiteral("D4         5  2026-12-01 08:05\n"),
                     QStringLiteral("这个门禁编号属于已离职人员 R01 赵六: D4")}}) {
        // The resigned person is counted under UnknownPerson, yet the text names them, so a reader
        // can tell a leaver's number from one that nobody has. The text in skippedLines has no
        // line number in front.
        const PunchImport::FileResult r = importer().importFile(writeFile(QStringLiteral("r.txt"), line), format);
        ASSERT_EQ(r.skippedLines.size(), 1);
        EXPECT_EQ(r.skippedLines.first().why, PunchImport::Skip::UnknownPerson);
        EXPECT_EQ(r.skippedLines.first().text, reason);
    }
}

TEST_F(PunchImportTest, FingerprintWorkbookStoresTheRegisteredNumbers)
{
    const QString path = dir.filePath(QStringLiteral("finger.xlsx"));
    {
        // In a block of its own so that the book is finished and gone before the import opens the
        // file. close() is checked because a half-written book would make the later failures
        // misleading.
        XlsxBook book(path);
        // The column order differs from the sheet in the reader's own tests, and 姓名 is an extra
        // column; the columns are found by their headers.
        const QStringList headers{QStringLiteral("打卡机号"), QStringLiteral("考勤登记号"), QStringLiteral("姓名"),
                                  QStringLiteral("打卡时间")};
        // XlsxBook counts rows and columns from 0, so the header is row 0 and the data starts at
        // row 1.
        for (int c = 0; c < headers.size(); ++c)
            book.writeString(0, c, headers.at(c));
        auto row = [&](int r, double mac, double number, const QString &time) {
            book.writeNumber(r, 0, mac);
            book.writeNumber(r, 1, number);
            book.writeString(r, 2, QStringLiteral("x"));
            book.writeString(r, 3, time);
        };
        row(1, 1, 11, QStringLiteral("2026-12-01 08:05:10"));
        row(2, 1, 12, QStringLiteral("2026-12-01 08:06:00"));
        row(3, 2, 77, QStringLiteral("2026-12-01 08:07:00"));  // nobody's number
        row(4, 2, 15, QStringLiteral("2026-12-01 08:08:00"));  // two persons' number
        row(5, 2, 11, QStringLiteral("昨天"));
        ASSERT_TRUE(book.close());
    }
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    const PunchImport::FileResult r = importer().importFile(path, f);
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.read, 5);
    EXPECT_EQ(r.stored, 2);
    // Two different causes share this count: 77 is registered to nobody, and 15 belongs to both
    // 004 and 005. A number with two owners is not given to either of them.
    EXPECT_EQ(r.unknown, 2);
    EXPECT_EQ(r.badDateTime, 1);
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|1|2026-12-01 08:05"), QStringLiteral("002|1|2026-12-01 08:06")}));
    // The listing shows the terminal and the number as whole numbers although the cells hold
    // doubles, and keeps the seconds of the time.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("[考勤登记号]：11  [考勤机器号]：1  [时间]：2026-12-01 08:05:10  "
                                                "[员工]：张三  [部门]：101部  [状态]：匹配正常")))
        << r.lines.join(u'\n').toStdString();
    // For an unmatched number the person and department stay empty and the state gives the reason.
    // The row is listed, not dropped silently.
    EXPECT_TRUE(r.lines.contains(QStringLiteral("[考勤登记号]：77  [考勤机器号]：2  [时间]：2026-12-01 08:07:00  "
                                                "[员工]：  [部门]：  [状态]：人事档案未登记此人")));
}

// A part of a finger-punch book whose text has a U+0000 after every
// character hides a document type from the watch: whichever part it is, in
// each of the three forms, the book is refused by the part's name and the
// character, and not even its two good punches are stored.
TEST_F(PunchImportTest, AFingerprintBookWithAZeroAfterEveryCharacterStoresNothing)
{
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    // The intact book, with numbers 11 and 12 for 001 and 002. It is the starting point for each
    // damaged copy and is imported as it is at the end.
    const XlsxParts::Parts sound = XlsxParts::fingerPunchBook("11", "12");
    // Covers each readable part with each form. The trace names the pair, since an assertion
    // inside the loops would not say by itself which combination failed.
    for (const char *part : XlsxParts::kReadParts) {
        for (const XlsxParts::ZeroForm form : XlsxParts::kZeroForms) {
            SCOPED_TRACE(std::string(part) + ", " + XlsxParts::zeroFormName(form));
            // A fresh copy on each round, so that exactly one part is altered and the name in the
            // message can belong to no other.
            XlsxParts::Parts parts = sound;
            parts[part] = XlsxParts::zeroAfterEveryCharacter(parts[part], form);
            const QString path = dir.filePath(QStringLiteral("zero.xlsx"));
            ASSERT_TRUE(XlsxParts::writeZip(path, parts));
            const PunchImport::FileResult r = importer().importFile(path, f);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.failure, QStringLiteral("文件已损坏或太大: %1: 含有XML不允许的字符(U+0000), 不是电子表格程序写出的文件 (%2)")
                                     .arg(QLatin1String(part), path));
            EXPECT_EQ(r.stored, 0);
            // The table is not emptied between rounds, so one punch stored by an earlier round
            // would also fail the later ones.
            EXPECT_EQ(punchCount(), 0);
        }
    }
    // The counter-check: the unaltered parts import with both punches, so the refusals above come
    // from the added zeros and not from the way the test builds its book.
    const QString path = dir.filePath(QStringLiteral("sound.xlsx"));
    ASSERT_TRUE(XlsxParts::writeZip(path, sound));
    const PunchImport::FileResult r = importer().importFile(path, f);
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|4|2026-12-01 08:01"), QStringLiteral("002|4|2026-12-01 08:03")}));
}

TEST_F(PunchImportTest, FingerprintTabSeparatedText)
{
    // With the fingerprint layout a tab-separated text is read by the same rules as a sheet:
    // headers give the columns, in whatever order. The number column is first here, so its empty
    // cell in the second data row stops the reading before 11.
    const QString path = writeFile(QStringLiteral("finger.txt"), QStringLiteral("考勤登记号\t打卡时间\t打卡机号\r\n"
                                                                              "12\t2026-12-01 17:30:00\t3\r\n"
                                                                              "\t2026-12-01 17:31:00\t3\r\n"
                                                                              "11\t2026-12-01 17:32:00\t3\r\n"));
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    const PunchImport::FileResult r = importer().importFile(path, f);
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    // the empty first cell ends the rows
    EXPECT_EQ(r.read, 1);
    EXPECT_EQ(punches(), QStringList{QStringLiteral("002|3|2026-12-01 17:30")});
}

TEST_F(PunchImportTest, FailedFilesChangeNothingAndSayWhy)
{
    // a database error after the punches were written (here in the
    // recompute of their days) takes them all back
    ProcedureSpy spy(QStringLiteral("At_RecalcChanges"));
    // A copy, not a pointer into the registry: add() below registers another body under this name,
    // and the copy still has the real one to put back later.
    const ProcedureInfo real = *ProcedureRegistry::instance().find(QStringLiteral("At_RecalcChanges"));
    // The parameter counts stay as they were, so the call reaches the replacement and fails in its
    // body, after the punches have been inserted, instead of being refused for its arguments.
    ProcedureRegistry::instance().add(QStringLiteral("At_RecalcChanges"), real.minParameterCount, real.parameterCount,
                                      [](ProcContext &) { throw DbError(QStringLiteral("磁盘已满")); });

    PunchImport p = importer();
    QObject receiver;
    int announcements = 0;
    // Counts the change notices for the month's punch table. An import that is taken back must not
    // send one, or open views would reload for nothing.
    TableChanges::subscribe(&receiver, {QStringLiteral("gatherrec") + kCode}, [&](const QStringList &) { ++announcements; });

    const QString text = writeFile(QStringLiteral("gather2.txt"), kChenfeng);
    const PunchImport::FileResult broken = p.importFile(text, GatherFormat());
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.failure, QStringLiteral("磁盘已满"));
    // The result must not report the four punches that were inserted before the error, because the
    // rollback removed them.
    EXPECT_EQ(broken.stored, 0);
    EXPECT_EQ(broken.lines.at(broken.lines.size() - 2), QStringLiteral("状态: 文件") + text + QStringLiteral(" 导入失败: 磁盘已满"));
    EXPECT_FALSE(broken.lines.contains(QStringLiteral("状态: 文件") + text + QStringLiteral(" 导入成功")));

    // Starts with the signature of a zip archive, so it is taken for a workbook by its first
    // bytes, but the rest is no archive.
    const QString zip = writeFile(QStringLiteral("damaged.xlsx"), QStringLiteral("PK\x03\x04 not a workbook"));
    GatherFormat finger;
    finger.macStyle = GatherFormat::kConfigured;
    finger.attStyle = GatherFormat::kFinger;
    const PunchImport::FileResult damaged = p.importFile(zip, finger);
    EXPECT_FALSE(damaged.ok);
    EXPECT_FALSE(damaged.failure.isEmpty());

    const PunchImport::FileResult missing = p.importFile(dir.filePath(QStringLiteral("none.txt")), GatherFormat());
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.failure.startsWith(QStringLiteral("无法读取文件"))) << missing.failure.toStdString();

    EXPECT_EQ(punchCount(), 0);
    EXPECT_EQ(announcements, 0);
    const QList<LogRow> log = logRows();
    // One row per failed file, including the one that does not exist. The first row also shows
    // that the log entry survives the rollback of the punches, so it must not be written inside
    // that transaction.
    ASSERT_EQ(log.size(), 3);
    for (const LogRow &row : log)
        EXPECT_EQ(row.style, QStringLiteral("错误"));
    EXPECT_NE(log.at(0).content.indexOf(QStringLiteral("导入失败: 磁盘已满")), -1);

    // the file itself was sound: without the fault it imports, and says so
    ProcedureRegistry::instance().add(QStringLiteral("At_RecalcChanges"), real.minParameterCount, real.parameterCount, real.run);
    const PunchImport::FileResult fine = p.importFile(text, GatherFormat());
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(punchCount(), 4);
    // A single notice for the whole file, not one for each of its four punches.
    EXPECT_EQ(announcements, 1);
}

// A FIFO would hold an ordinary open until some writer came; a device or a
// folder is no punch file either: each is refused at once with its reason.
TEST_F(PunchImportTest, OnlyRegularFilesAreRead)
{
    const QString fifo = dir.filePath(QStringLiteral("gather1.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reason is the same for all three, and the check has to come before any reading:
    // /dev/zero opens without trouble and has no end.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        const PunchImport::FileResult r = importer().importFile(path, GatherFormat());
        EXPECT_FALSE(r.ok) << path.toStdString();
        EXPECT_EQ(r.failure, QStringLiteral("不是普通文件 (管道、设备或文件夹), 不能导入")) << path.toStdString();
    }
    GatherFormat finger;
    finger.macStyle = GatherFormat::kConfigured;
    finger.attStyle = GatherFormat::kFinger;
    // The fingerprint layout reads its files in another way than the text layouts, so the pipe is
    // tried with it as well.
    EXPECT_FALSE(importer().importFile(fifo, finger).ok);
    EXPECT_EQ(punchCount(), 0);
    // Three refusals in the loop and one for the fingerprint layout, each with its log row.
    EXPECT_EQ(logRows().size(), 4);
}

// A NUL byte or bytes that are no GBK skip their line alone, with the
// reason in the list and the log (which holds no NUL: PostgreSQL would
// refuse it), the same on both databases.
TEST_F(PunchImportTest, LinesThatCannotBeReadAreSkippedWithTheirReason)
{
    QByteArray content = toGbk(QStringLiteral("001005678 2026-12-01 08:05\r\n"));
    // The length 29 is needed because the constructor would otherwise stop at the NUL: 20 bytes up
    // to the date, the NUL, 6 for " 08:06" and 2 for the line end. Whoever edits the text must
    // count again.
    content += QByteArray("001000123 2026-12-01\0 08:06\r\n", 29);
    // 0x7f cannot follow a lead byte in GBK, so the pair is no character. The literal is split
    // before the 3 because a hex escape would take that digit too.
    content += QByteArray("001000\x81\x7f" "3 2026-12-01 08:07\r\n");
    content += toGbk(QStringLiteral("001000123 2026-12-01 08:08\r\n"));
    const QString path = dir.filePath(QStringLiteral("gather1.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const PunchImport::FileResult r = importer().importFile(path, GatherFormat());
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    // Lines that cannot be read count as read, so 4 = 2 stored + 2 with bad text. The good line
    // after them proves that the reader finds the next line start again.
    EXPECT_EQ(r.read, 4);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.badText, 2);
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|1|2026-12-01 08:05"), QStringLiteral("002|1|2026-12-01 08:08")}));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("    跳过: 第2行含有空字符(NUL)"))) << r.lines.join(u'\n').toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 跳过2条记录 (文字无法识别2条)")));
    const QList<LogRow> log = logRows();
    ASSERT_EQ(log.size(), 1);
    // The line number appears twice because the log puts its own in front of a reason that already
    // names the line; the listing shows the reason alone.
    EXPECT_NE(log.at(0).content.indexOf(QStringLiteral("第2行: 第2行含有空字符(NUL)")), -1) << log.at(0).content.toStdString();
    EXPECT_NE(log.at(0).content.indexOf(QStringLiteral("第3行: 第3行含有无法识别的文字")), -1);
    EXPECT_EQ(log.at(0).content.indexOf(QChar(0)), -1);
}

// UTF-8 files, with or without the byte-order mark, read as the same GBK
// file does: positions count GBK bytes (the name before the number takes
// four). A character GBK does not have skips its line.
TEST_F(PunchImportTest, Utf8FilesReadLikeGbk)
{
    GatherFormat f = columnFormat(GatherFormat::kByEmpNo);
    // The name fills bytes 1-4 and two blanks follow, so the number starts at 7. Terminal and
    // date-time are at 12 and 15 as in the other column files, and counting UTF-8 bytes, three per
    // Chinese character, would miss them.
    f.key = {7, 4};
    const QString text = QStringLiteral("张三  001  1  2026-12-01 08:05\n"
                                        "李四  002  1  2026-12-01 08:06\n");
    const QString beyondGbk = QStringLiteral("\U0001F600  002  1  2026-12-01 08:07\n");
    // The GBK case leaves out the third line, since its character cannot be written in GBK. The
    // two UTF-8 cases contain it and expect one line of bad text.
    const struct {
        const char *what;
        QByteArray bytes;
        int badText;
    } cases[] = {
        {"gbk", toGbk(text), 0},
        {"utf-8", (text + beyondGbk).toUtf8(), 1},
        {"utf-8 with BOM", QByteArray("\xEF\xBB\xBF") + (text + beyondGbk).toUtf8(), 1},
    };
    for (const auto &c : cases) {
        db().exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
        const QString path = dir.filePath(QStringLiteral("n.txt"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        const PunchImport::FileResult r = importer().importFile(path, f);
        EXPECT_TRUE(r.ok) << c.what << r.failure.toStdString();
        EXPECT_EQ(r.badText, c.badText) << c.what;
        // The same expected list for the three encodings; the line with the foreign character is
        // missing although its number and time are in order.
        EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|1|2026-12-01 08:05"), QStringLiteral("002|1|2026-12-01 08:06")}))
            << c.what;
        EXPECT_TRUE(r.lines.contains(QStringLiteral("姓名：张三       工号：001         时间：2026-12-01 08:05")))
            << c.what << r.lines.join(u'\n').toStdString();
    }
}

// The account's days run from its first to the morning after its last;
// a punch dated elsewhere (year 9999 too) is counted and stored nowhere.
TEST_F(PunchImportTest, PunchesOutsideTheAccountsDaysAreSkipped)
{
    // Five punches of one known card around both limits. 12-01 00:00 is the first moment accepted,
    // and 2027-01-01 07:30, the morning after the last day, still belongs to the month, while the
    // same time a day later does not.
    const PunchImport::FileResult r = importer().importFile(
        writeFile(QStringLiteral("gather1.txt"), QStringLiteral("001005678 9999-12-31 23:59\r\n"
                                                                "001005678 2026-11-30 23:59\r\n"
                                                                "001005678 2026-12-01 00:00\r\n"
                                                                "001005678 2027-01-01 07:30\r\n"
                                                                "001005678 2027-01-02 07:30\r\n")),
        GatherFormat());
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    // Dates that exist but lie outside are counted apart from unreadable ones; 9999-12-31 is a
    // valid date and must not end up under badDateTime.
    EXPECT_EQ(r.outOfTerm, 3);
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|1|2026-12-01 00:00"), QStringLiteral("001|1|2027-01-01 07:30")}));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("状态: 跳过3条记录 (日期超出帐套范围3条)")));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_NE(logRows().at(0).content.indexOf(QStringLiteral("第1行: 日期超出本月帐套范围: 9999-12-31 23:59")), -1)
        << logRows().at(0).content.toStdString();
}

// Another workstation storing a punch of a person in the file (under the
// person's lock) holds the file back: the import fails with the reason and
// stores nothing, and goes through afterwards.
TEST_F(PunchImportTest, AnotherWriterHoldsTheFileBack)
{
    const QString path = writeFile(QStringLiteral("gather1.txt"), kChenfeng.left(28));
    // A second connection to the same database stands for the other workstation. Its lock and its
    // uncommitted row are what the import runs into.
    auto other = std::make_unique<Database>(QStringLiteral("other"));
    other->open(t.settings());
    // Opened before the lock is taken and kept on the heap so that the test can end it at a chosen
    // point, while the connection stays open.
    auto held = std::make_unique<Transaction>(*other);
    PersonLock::Take(*other, AcctCode(kCode), {QStringLiteral("001")});
    other->exec(QStringLiteral("insert into gatherrec%1 (emp_no,att_date,cz) values ('001',?,0)").arg(kCode),
                {Dialect::dateToDb(db().kind(), QDate(2026, 12, 5))});
    // Limits the wait, as the lock is released by this same thread further down and the import
    // would otherwise wait for something that cannot happen.
    db().setLockTimeout(300);
    const PunchImport::FileResult blocked = importer().importFile(path, GatherFormat());
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.failure.isEmpty());
    // A failed import must not leave its transaction open on the connection, or the next import
    // would run inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
    held->rollback();
    held.reset();
    // Neither the other side's row, now rolled back, nor anything of the refused file is there, so
    // the retry starts from an empty table.
    EXPECT_EQ(punchCount(), 0);
    const PunchImport::FileResult fine = importer().importFile(path, GatherFormat());
    EXPECT_TRUE(fine.ok) << fine.failure.toStdString();
    EXPECT_EQ(punches(), QStringList{QStringLiteral("001|1|2026-12-01 08:05")});
}

TEST_F(PunchImportTest, ImportFilesEndsWithTheFileCount)
{
    QStringList said;
    PunchImport p = importer();
    p.onLine([&](const QString &l) { said << l; });
    QList<int> progress;
    p.onProgress([&](int done, int total) { progress << done * 100 + total; });
    const QList<PunchImport::FileResult> results = p.importFiles(
        {writeFile(QStringLiteral("a1.txt"), kChenfeng.left(56)), writeFile(QStringLiteral("a2.txt"), kChenfeng.left(28))},
        GatherFormat());
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(said.last(), QStringLiteral("共导入: 2个文件"));
    // Each line kept in a result was also announced through onLine, and the closing count is
    // announced without belonging to either file, hence the 1.
    EXPECT_EQ(said.size(), results.at(0).lines.size() + results.at(1).lines.size() + 1);
    EXPECT_EQ(progress, (QList<int>{102, 202, 101}));
}

TEST_F(PunchImportTest, CardRule)
{
    // Resigned persons are outside this condition, so 4444 finds nobody; hidden ones are inside
    // it.
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    const QString table = QStringLiteral("person") + kCode;
    // An exact text wins over an equal number: 000777 finds 004 and 00777 finds 005. 777 and 0777
    // match neither text, and as numbers they match both persons, so the result is Several and no
    // person is named. 123 reaches 002 through its number alone.
    const struct {
        const char *card;
        PunchPersons::Found found;
        const char *empNo;
    } cases[] = {
        {"5678", PunchPersons::Found::One, "001"},      {"000005678", PunchPersons::Found::One, "001"},
        {" 5678 ", PunchPersons::Found::One, "001"},    {"123", PunchPersons::Found::One, "002"},
        {"000123", PunchPersons::Found::One, "002"},    {"000777", PunchPersons::Found::One, "004"},
        {"00777", PunchPersons::Found::One, "005"},     {"777", PunchPersons::Found::Several, ""},
        {"0777", PunchPersons::Found::Several, ""},   {"4444", PunchPersons::Found::None, ""},
        {"A5678", PunchPersons::Found::None, ""},       {"", PunchPersons::Found::None, ""},
        {"56780", PunchPersons::Found::None, ""},
    };
    for (const auto &c : cases) {
        const PunchPersons::Match m = PunchPersons::byCard(db(), table, QString::fromUtf8(c.card), live);
        EXPECT_EQ(m.found, c.found) << c.card;
        // The number is empty unless exactly one person was found, so a caller that forgets to
        // look at found gets no arbitrary person.
        EXPECT_EQ(m.person.empNo, QString::fromUtf8(c.empNo)) << c.card;
    }
}

// A card is the person's who held it on the punch's day, by the lost-card
// register: 001's 5678 was replaced by 7777 from 12-10, and that by 8888
// from 12-20.
TEST_F(PunchImportTest, CardsAreTheirHoldersOnThePunchesDay)
{
    LostCardStore cards(db(), kCode);
    // Added in order of date, since the second replacement takes over from the card the first one
    // introduced: 5678, then 7777, then 8888.
    cards.add(QStringLiteral("001"), QStringLiteral("7777"), QDate(2026, 12, 10));
    cards.add(QStringLiteral("001"), QStringLiteral("8888"), QDate(2026, 12, 20));
    // The registered day itself belongs to the new card: 5678 is good on the 9th and refused on
    // the 10th. A refusal names the card's own successor, so 5678 on the 25th still speaks of 7777
    // and not of 8888.
    const struct {
        const char *card;
        int day;
        const char *empNo;   // the owner, or
        const char *reason;  // why there is none
    } cases[] = {
        {"5678", 9, "001", ""},
        {"005678", 1, "001", ""},  // the number rule holds on any day
        {"5678", 10, "", "这个卡号已于2026-12-10补卡换为7777 (001 张三)"},
        {"5678", 25, "", "这个卡号已于2026-12-10补卡换为7777 (001 张三)"},
        {"7777", 15, "001", ""},
        {"7777", 5, "001", ""},  // a new card punched before its registered day
        {"7777", 20, "", "这个卡号已于2026-12-20补卡换为8888 (001 张三)"},
        {"8888", 31, "001", ""},
        {"000123", 25, "002", ""},
        {"4444", 25, "", "这个卡号属于已离职人员 R01 赵六"},
    };
    // Given the month's first and last day. The same object must serve both passes below.
    PunchOwners owners(db(), AcctCode(kCode), PersonScope::Hidden::Listed, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QList<std::pair<PunchOwners::Key, PunchOwners::Owner>> found;
    // The first pass looks up owners without holding locks and keeps the answers in the order of
    // the cases, because the second pass pairs them by index.
    for (const auto &c : cases) {
        const PunchOwners::Key key{true, {}, QString::fromUtf8(c.card), QStringLiteral("卡号"), {}};
        found.append({key, owners.find(key, QDateTime(QDate(2026, 12, c.day), QTime(8, 0)))});
    }
    // The locks are taken inside a transaction and after the lookups, which tell lock() whose
    // persons are concerned.
    Transaction tx(db());
    owners.lock();
    for (qsizetype i = 0; i < found.size(); ++i) {
        const auto &c = cases[i];
        const PunchOwners::Owner o =
            owners.settled(found.at(i).second, found.at(i).first, QDateTime(QDate(2026, 12, c.day), QTime(8, 0)));
        EXPECT_EQ(o.match.person.empNo, QString::fromUtf8(c.empNo)) << c.card << " " << c.day;
        EXPECT_EQ(o.reason, QString::fromUtf8(c.reason)) << c.card << " " << c.day;
    }
    // Each person appears once, although 001 owns several of the punches. R01 is missing, as a
    // leaver's refused card gives no owner.
    EXPECT_EQ(owners.persons(), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
}

TEST_F(PunchImportTest, ProceduresRefuseRatherThanStoreWithoutAPerson)
{
    const QVariant started = Dialect::dateTimeToDb(db().kind(), kStart);
    // The values are handed over as a plain list, so their order must follow the names in the
    // call. The call by number takes one more, the date-time form.
    const QString byCard = QStringLiteral("execute At_ImportFromFile :filename,:card_no,:mac_no,:sattdattime,:incept_time,:zt");
    const QString byNumber = QStringLiteral(
        "execute At_ImportFromFile_NoCard_no :filename,:empard,:mac_no,:sattdattime,:incept_time,:zt,:datetimefmt");
    // The reasons cover an unknown card, a card of two persons, a day that does not exist, a
    // leaver's number, a text in the wrong form and a code that is no month. Each row has one
    // fault, so the refusal can be tied to it.
    const struct {
        QString call;
        QVariantList values;
        const char *reason;  // part of the refusal
    } refused[] = {
        {byCard, {kCode, QStringLiteral("55555"), 1, QStringLiteral("2026-12-01 08:00"), started, 0}, "卡号"},
        {byCard, {kCode, QStringLiteral("777"), 1, QStringLiteral("2026-12-01 08:00"), started, 0}, "多个人员"},
        {byCard, {kCode, QStringLiteral("5678"), 1, QStringLiteral("2026-12-41 08:00"), started, 0}, "时间"},
        {byNumber, {kCode, QStringLiteral("R01"), 1, QStringLiteral("2026-12-01 08:00"), started, 1, GatherFormat::kDashed}, "工号"},
        {byNumber, {kCode, QStringLiteral("001"), 1, QStringLiteral("2026-12-01 08:00"), started, 1, GatherFormat::kDigits}, "时间"},
        {byNumber, {QStringLiteral("2026x"), QStringLiteral("001"), 1, QStringLiteral("2026-12-01 08:00"), started, 1, GatherFormat::kDashed}, "帐套"},
    };
    for (const auto &c : refused) {
        try {
            executeProcedure(db(), c.call, c.values);
            // Reached only if the call did not throw, which would mean that a faulty punch was
            // accepted.
            ADD_FAILURE() << "stored: " << c.values.value(1).toString().toStdString();
        } catch (const DbError &e) {
            // Compares a part of the message, so the wording around it may change without breaking
            // the test.
            EXPECT_NE(e.reason().indexOf(QString::fromUtf8(c.reason)), -1) << e.reason().toStdString();
        }
    }
    EXPECT_EQ(punchCount(), 0);

    // a repeat within the minute says so through "stored"
    ProcCommand cmd(db());
    cmd.setCommandText(byNumber);
    cmd.setParameters({kCode, QStringLiteral("001"), 1, QStringLiteral("202612010800"), started, 1, GatherFormat::kDigits});
    cmd.execute();
    EXPECT_EQ(cmd.output(QStringLiteral("stored")).toInt(), 1);
    // The same minute as the punch just stored: 08:00:45 and 08:00 are one punch. The text is in
    // the other form and no form is named, so it also shows the recognition at work.
    cmd.setParameters({kCode, QStringLiteral("001"), 1, QStringLiteral("2026-12-01 08:00:45"), started, 1, QString()});
    cmd.execute();
    // A repeat is no error: the call returns normally and writes nothing. A caller has to read
    // this value to know whether a row was added.
    EXPECT_EQ(cmd.output(QStringLiteral("stored")).toInt(), 0);
    EXPECT_EQ(punchCount(), 1);

    // a leaver of the month (no shift: the day ends at midnight) owns the
    // punches of the day of resigning, stored with the resigned mark
    addPerson("L01", "钱七", "101", "3333", "16", "D6", 1);
    // The date of resigning decides up to when the card is still this person's. R01 has none set
    // in this fixture, and R01's number is refused above.
    db().exec(QStringLiteral("update person%1 set cz_date=? where emp_no='L01'").arg(kCode),
              {Dialect::dateToDb(db().kind(), QDate(2026, 12, 10))});
    cmd.setCommandText(byCard);
    // 23:00 on the day of resigning is still before midnight and is accepted; the call at 08:00 on
    // the next day is refused with the person's name.
    cmd.setParameters({kCode, QStringLiteral("3333"), 1, QStringLiteral("2026-12-10 23:00"), started, 0});
    cmd.execute();
    EXPECT_EQ(cmd.output(QStringLiteral("stored")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select cz from gatherrec%1 where emp_no='L01'").arg(kCode)).toInt(), 1);
    try {
        executeProcedure(db(), byCard, {kCode, QStringLiteral("3333"), 1, QStringLiteral("2026-12-11 08:00"), started, 0});
        ADD_FAILURE() << "stored after resigning";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("这个卡号属于已离职人员 L01 钱七: 3333"));
    }
    // One punch of 001 and one of L01; the repeat and the late punch added nothing.
    EXPECT_EQ(punchCount(), 2);
}

TEST_F(PunchImportTest, FormatStoreKeepsTheOneRow)
{
    GatherFormatStore store(db());
    // the installation's row reads the 晨风 layout
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherformat")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select macstyle from gatherformat")).toString(), GatherFormat::kChenfeng);
    // The row that comes with the database equals a default-constructed format, so both must be
    // changed together if a default changes.
    EXPECT_EQ(store.read(), GatherFormat());

    GatherFormat f = columnFormat(GatherFormat::kByEmpNo);
    f.skipR1 = true;
    // Positions that the chosen date-time style does not use are set on purpose: they must survive
    // the round trip, so that switching styles does not lose them.
    f.year = {1, 4};
    f.minute = {15, 2};
    f.second = {17, 2};
    f.sep = QStringLiteral("空格");
    store.write(f);
    EXPECT_EQ(store.read(), f);
    // Changes the layout alone. The key position written before is still there, so going back to
    // fixed columns needs no new setup.
    store.writeMacStyle(GatherFormat::kChenfeng);
    EXPECT_TRUE(store.read().isChenfeng());
    EXPECT_EQ(store.read().key, f.key);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherformat")).toInt(), 1);

    // an emptied table gets its row back
    db().exec(QStringLiteral("delete from gatherformat"));
    // Reading has a side effect: on an empty table it puts the default row back, and the count
    // below confirms it.
    EXPECT_EQ(store.read(), GatherFormat());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherformat")).toInt(), 1);
}

}  // namespace

// A fingerprint book whose cells in one column all name one shared string
// of a blank and 1,000,000 characters, on 25 rows: a 考勤登记号 longer than
// its field is refused by name before it is copied and nothing is stored; a
// time that long is no date-time, listed cut; a terminal number that long
// is terminal 0, listed cut. Every listed line and the log stay short.
TEST_F(PunchImportTest, AFingerprintValueLongerThanItsFieldIsRefusedByNameBeforeItIsCopied)
{
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    // The shared string starts with a blank, yet the listed text starts with x, so the value is
    // trimmed first and then cut to 30 characters and the ellipsis.
    const QString cut = QString(30, u'x') + QStringLiteral("…");
    const struct {
        const char *what;
        // Index into the three headers given to longStringBook, counted from 0: number, time,
        // terminal.
        int longColumn;
        int tooLong, badDateTime, stored;
        QString listed;
    } cases[] = {
        {"a long 考勤登记号", 0, 25, 0, 0,
         QStringLiteral("    跳过: 第2行考勤登记号超过20个字符: ") + cut},
        {"a long time", 1, 0, 25, 0, QStringLiteral("    跳过: 日期时间错误: ") + cut},
        {"a long terminal number", 2, 0, 0, 1,
         QStringLiteral("[考勤登记号]：11  [考勤机器号]：") + cut
             + QStringLiteral("  [时间]：2026-12-01 08:01:00  [员工]：张三  [部门]：101部  [状态]：匹配正常")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases expect different numbers of stored punches, so the table is emptied for each.
        // The log is not, and the length check at the end covers the rows of the cases so far.
        db().exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        // The callback supplies the cells of the columns that are not long: number 11, one fixed
        // minute and terminal 4. All 25 rows are therefore alike apart from their position.
        ASSERT_TRUE(XlsxParts::writeZip(
            path, XlsxParts::longStringBook({"考勤登记号", "打卡时间", "打卡机号"}, 25, {c.longColumn}, 1'000'000,
                                            [](int, int column) {
                                                return QByteArray(column == 0 ? "11" : column == 1 ? "2026-12-01 08:01:00" : "4");
                                            })));
        const PunchImport::FileResult r = importer().importFile(path, f);
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        // The book as a whole is accepted and its rows are refused one by one, so each of the 25
        // is counted as read.
        EXPECT_EQ(r.read, 25);
        EXPECT_EQ(r.tooLong, c.tooLong);
        EXPECT_EQ(r.badDateTime, c.badDateTime);
        // In the terminal case the 25 rows are the same person, minute and terminal 0: the first
        // is stored and the others are repeats, hence 1.
        EXPECT_EQ(r.stored, c.stored);
        EXPECT_EQ(punchCount(), c.stored);
        EXPECT_TRUE(r.lines.contains(c.listed)) << r.lines.join(u'\n').toStdString();
        // Holds for each line of the listing, not just the expected one, so an uncut value
        // anywhere in it would be noticed.
        for (const QString &line : r.lines)
            EXPECT_LT(line.size(), 300);
        // The limit is far below one copy of the long value, and also bounds what 25 refused rows
        // together may add to one log entry.
        EXPECT_LT(db().scalar(QStringLiteral("select max(length(content)) from gathermessage")).toInt(), 5000);
    }
}

}  // namespace testfile_attendance_records_punchimport_dbtest
