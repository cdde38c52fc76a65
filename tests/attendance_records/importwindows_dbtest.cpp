// The punch-file import windows driven through their widgets: a 晨风 file
// imported through 导入采集文件 (its lines, counts and rows; a second import
// storing nothing), the terminal type posted on 文件格式... and on closing,
// the rights, the format dialog's round trip, and the header mapping taken
// from a sample file.

#include "attendance_records/gatherformat.h"
#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmfingerimport.h"
#include "attendance_records/windows/frmgatherformat.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmimportdata.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "database/rowread.h"
#include "kernel/gbk.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/common/screenfit.h"
#include "tests/common/xlsxparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace testfile_attendance_records_importwindows_dbtest {

namespace {

// 晨风 lines: card at 4-9, date-time at 11-26
const QString kChenfengText = QStringLiteral(
    "001005678 2026-12-01 08:05\r\n"   // 001, card 5678 stored without zeros
    "0011,1,1,000000000000000000\r\n"  // no punch
    "001000123 2026-12-01 08:06\r\n"   // 002
    "001055555 2026-12-01 08:07\r\n"   // nobody's card
    "001000123 2026-12-01 17:31\r\n");

// Gives each test two employees whose cards and finger numbers the sample files name, a temporary
// folder for those files, and a record of the messages shown. A test answers a window's file
// question, clicks its buttons, then reads gatherrec and the stored format back through db(), so
// it checks what was written as well as what the widgets show.
class ImportWindowsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the persons below are inserted through db().
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        ShowHiddenPersons = false;
        // The two cards cover both ways a number may be kept: 5678 has lost its leading zeros and
        // must still match 005678 in the file, while 000123 matches as written.
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("5678"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("000123"));
    }

    void addPerson(const QString &no, const QString &name, const QString &card)
    {
        // A table name cannot be a bound value, so the suffix is spliced into the text and only
        // the values are bound. FINGER_NO is made from the employee number, 001 giving F001, which
        // is what the fingerprint files below refer to.
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt, "
                                 "card_no, FINGER_NO) values (?, ?, '101', '生产部', 0, 0, '否', ?, ?)")
                      .arg(TableSuffix),
                  {no, name, card, QString(u'F' + no)});
    }
    // Replaces the login made in SetUp. Call it before creating the window, since the tests expect
    // the buttons to reflect the right as soon as the window exists. Only ledit follows the
    // argument; the other rights in the row are fixed.
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'N86', '导入采集文件', 1, ?, 0, 0)"),
                  {int(edit)});
    }

    // Writes the text in GBK and returns the full path. The file is closed when f goes out of
    // scope, so its content is on disk before a caller can pass the path on. The check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value. Choose the
    // name with care: for 晨风 files the digit in it ends up as the terminal number.
    QString writeFile(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        return path;
    }
    int punchCount()
    {
        // Counts the whole table without a condition, so a punch stored under an unexpected
        // employee or terminal is noticed too.
        return db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(AccountCode)).toInt();
    }
    QStringList punches()
    {
        QStringList out;
        // Sorted by employee and then by moment, so the expected lists do not depend on the order
        // of insertion. The moment is used for sorting only; the text holds the time of day, as in
        // 001|3|08:05.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, mac_no, att_time from gatherrec%1 order by emp_no, attdatetime").arg(AccountCode));
        while (nextRow(q))
            out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    static QStringList lines(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Reads the row anew on each call, so a test can tell what a window has posted from what its
    // widgets merely show.
    GatherFormat stored() { return GatherFormatStore(db()).read(); }

    // Makes the window's open dialog answer with the files and remember
    // what it was asked.
    void answerFiles(TFrmImportData &w, const QStringList &files)
    {
        // The list is copied into the function, while the asked values are written through this,
        // so the window must not outlive the fixture. Without this replacement a click would wait
        // for a person to choose a file. An empty list plays the part of a cancelled dialog.
        w.chooseFiles = [this, files](QWidget *, const QString &title, const QString &filter) {
            askedTitle = title;
            askedFilter = filter;
            ++asked;
            return files;
        };
    }

    QTemporaryDir dir;
    MessageRecorder messages;
    QString askedTitle, askedFilter;
    // Counts the questions, so a test can prove that the file dialog was reached, or was not, even
    // when no file came back.
    int asked = 0;
};

TEST_F(ImportWindowsTest, ImportLogFitsTheScreen)
{
    TFrmImportData dialog;
    ScreenFit::expectFits(&dialog);
}

// Follows one file from the click to the stored rows. Of its five lines one holds no punch, so 4
// are read; one of those has a card nobody owns, so 3 are stored. A second run finds these 3
// already there.
TEST_F(ImportWindowsTest, ChenfengFileShowsItsLinesAndStoresItsPunches)
{
    const QString path = writeFile(QStringLiteral("gather3.txt"), kChenfengText);
    TFrmImportData w;
    EXPECT_EQ(w.cbMacStyle->currentText(), QStringLiteral("晨风考勤机"));
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("状态: 等待导入"));
    // A leftover line, there to prove further down that an import empties the list before writing
    // its own lines.
    w.ListBox1->addItem(QStringLiteral("之前的一行"));
    answerFiles(w, {path});

    // The click runs the import to its end before returning, so the results are read directly
    // below without waiting.
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(askedTitle, QStringLiteral("选择要导入的文件"));
    EXPECT_EQ(askedFilter, TFrmImportData::kChenfengFilter);

    const QStringList shown = lines(w.ListBox1);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("状态: 导入文件") + path + QStringLiteral(" ..."));
    // The card is listed as the file has it, with leading zeros, although 001's card is stored as
    // 5678. The file gives hours and minutes, and the list adds the seconds as 00.
    for (const QString &line : {QStringLiteral("卡号：005678  时间：2026-12-01 08:05:00"),
                                QStringLiteral("卡号：000123  时间：2026-12-01 17:31:00"), QStringLiteral("状态: 4条记录被读取"),
                                QStringLiteral("状态: 存入3条记录"), QStringLiteral("状态: 文件") + path + QStringLiteral(" 导入成功")})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.join(u'\n').toStdString();
    // Only the beginning is compared, because the test does not fix what follows it.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const QString &l) { return l.startsWith(QStringLiteral("采集时间: ")); }));
    EXPECT_FALSE(shown.contains(QStringLiteral("之前的一行")));
    EXPECT_EQ(shown.last(), QStringLiteral("共导入: 1个文件"));
    ASSERT_EQ(w.lastResults().size(), 1);
    EXPECT_EQ(w.lastResults().first().stored, 3);
    EXPECT_EQ(w.lastResults().first().unknown, 1);
    // the terminal number comes from the file's name
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|3|08:05"), QStringLiteral("002|3|08:06"),
                                      QStringLiteral("002|3|17:31")}));
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("状态: 等待导入"));
    EXPECT_EQ(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    // The window is not shown here, so isVisible would be false for every child. isVisibleTo asks
    // instead whether the label would appear if the window did.
    EXPECT_FALSE(w.lblRows->isVisibleTo(&w));
    EXPECT_TRUE(w.btnImport->isEnabled());
    // A successful import reports in the list alone and opens no message box.
    EXPECT_TRUE(messages.shown.isEmpty());

    // the same file again stores nothing
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    const QStringList again = lines(w.ListBox1);
    EXPECT_TRUE(again.contains(QStringLiteral("状态: 存入0条记录"))) << again.join(u'\n').toStdString();
    // The results describe the latest run only, so the first entry now belongs to the second
    // import: all 3 known punches are repeats, and the table still has 3 rows.
    EXPECT_EQ(w.lastResults().first().repeats, 3);
    EXPECT_EQ(punchCount(), 3);

    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    EXPECT_EQ(w.ListBox1->count(), 0);
}

TEST_F(ImportWindowsTest, NoFileChosenImportsNothing)
{
    TFrmImportData w;
    answerFiles(w, {});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    // The question was asked once, so the click did reach the dialog; the empty answer then ends
    // the import before any status line is written.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.ListBox1->count(), 0);
    EXPECT_EQ(punchCount(), 0);
}

TEST_F(ImportWindowsTest, FilterFollowsTheLayout)
{
    GatherFormat f = stored();
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    // Written before the window is created, because the window is expected to show the stored
    // terminal type from the start.
    GatherFormatStore(db()).write(f);
    {
        TFrmImportData w;
        EXPECT_EQ(w.cbMacStyle->currentText(), QStringLiteral("自配考勤机"));
        answerFiles(w, {});
        QTest::mouseClick(w.btnImport, Qt::LeftButton);
        EXPECT_EQ(askedFilter, TFrmImportData::kFingerFilter);
        // the drop-down decides, even before it is posted
        w.cbMacStyle->setCurrentText(QStringLiteral("晨风考勤机"));
        QTest::mouseClick(w.btnImport, Qt::LeftButton);
        EXPECT_EQ(askedFilter, TFrmImportData::kChenfengFilter);
    }
    f.attStyle = GatherFormat::kCardReader;
    // Only the reading style differs from the first row written; the terminal type is still the
    // configured one. A new window is created after the write so that it starts from the changed
    // row.
    GatherFormatStore(db()).write(f);
    TFrmImportData w;
    answerFiles(w, {});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(askedFilter, TFrmImportData::kCardFilter);
}

TEST_F(ImportWindowsTest, TerminalTypeIsPostedOnFormatAndOnClose)
{
    {
        TFrmImportData w;
        int formats = 0;
        // Counts the calls in place of opening the format dialog, which would otherwise wait for
        // input.
        w.showFormat = [&formats](QWidget *) { ++formats; };
        // 晨风: nothing to set
        QTest::mouseClick(w.btnFormat, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("使用晨风考勤机不需要设定格式。"));
        EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Warning);
        // The warning replaces the dialog: with 晨风 selected, the click must not go on to
        // showFormat.
        EXPECT_EQ(formats, 0);

        w.cbMacStyle->setCurrentText(QStringLiteral("自配考勤机"));
        QTest::mouseClick(w.btnFormat, Qt::LeftButton);
        EXPECT_EQ(formats, 1);
        // Checked while the window is still open, which shows that the format button itself posts
        // the type and does not leave it to closing.
        EXPECT_EQ(stored().macStyle, QStringLiteral("自配考勤机"));
    }
    {
        TFrmImportData w;
        EXPECT_EQ(w.cbMacStyle->currentText(), QStringLiteral("自配考勤机"));
        w.cbMacStyle->setCurrentText(QStringLiteral("晨风考勤机"));
        // Changing the drop-down alone writes nothing. The row keeps the old type until the exit
        // button is clicked.
        EXPECT_EQ(stored().macStyle, QStringLiteral("自配考勤机"));
        QTest::mouseClick(w.btnExit, Qt::LeftButton);
        EXPECT_EQ(stored().macStyle, QStringLiteral("晨风考勤机"));
    }
}

TEST_F(ImportWindowsTest, WithoutTheEditRightNothingIsImportedOrPosted)
{
    // Comes before the window is created, so that the buttons are already disabled at the first
    // check.
    loginAsClerk(false);
    const QString path = writeFile(QStringLiteral("gather1.txt"), kChenfengText);
    TFrmImportData w;
    EXPECT_FALSE(w.btnImport->isEnabled());
    EXPECT_FALSE(w.btnFormat->isEnabled());
    EXPECT_TRUE(w.btnClear->isEnabled());
    answerFiles(w, {path});
    // The handlers are called directly because a disabled button ignores a mouse click. This
    // proves that they check the right themselves and do not rely on the button's state.
    w.btnImportClick();
    w.btnFormatClick();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(w.ListBox1->count(), 0);
    EXPECT_EQ(punchCount(), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    // posting the type is a write too
    w.cbMacStyle->setCurrentText(QStringLiteral("自配考勤机"));
    // Closing still works for the clerk, but the changed type is dropped and the row keeps 晨风.
    QTest::mouseClick(w.btnExit, Qt::LeftButton);
    EXPECT_EQ(stored().macStyle, QStringLiteral("晨风考勤机"));
}

TEST_F(ImportWindowsTest, WithTheEditRightTheClerkImports)
{
    loginAsClerk(true);
    TFrmImportData w;
    // The same file and login as in the refused case, with only the edit right changed, so the 3
    // stored punches are due to that right.
    answerFiles(w, {writeFile(QStringLiteral("gather1.txt"), kChenfengText)});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(punchCount(), 3);
}

TEST_F(ImportWindowsTest, MenuItemOpensTheWindow)
{
    RegisterAttendanceRecordsOpeners();
    // Checks that the command is registered under N86; the command is not run here.
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("N86")));
    // The registered commands and the hook below outlive this test, so they are taken out again to
    // keep them from reaching later tests in the same process.
    for (const char *name : {"N86", "N65", "G2", "miConsole"})
        MenuCommands::remove(QString::fromLatin1(name));
    ConsoleHooks::showGatherRecList = nullptr;
}

TEST_F(ImportWindowsTest, FingerWorkbookCountsItsRows)
{
    GatherFormat f = stored();
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    GatherFormatStore(db()).write(f);
    // Columns are separated by tabs and the first line holds the captions. F999 belongs to nobody
    // and stands between two good rows, so the test also shows that the import goes on after an
    // unknown person.
    const QString path = writeFile(QStringLiteral("finger.txt"),
                                   QStringLiteral("考勤登记号\t打卡时间\t打卡机号\r\n"
                                                  "F001\t2026-12-01 08:01:00\t4\r\n"
                                                  "F999\t2026-12-01 08:02:00\t4\r\n"
                                                  "F002\t2026-12-01 08:03:00\t4\r\n"));
    TFrmImportData w;
    answerFiles(w, {path});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    // Unlike the 晨风 import, this one uses the row label, and leaves it visible when it has
    // finished.
    EXPECT_TRUE(w.lblRows->isVisibleTo(&w));
    EXPECT_TRUE(w.lblRows->text().startsWith(QStringLiteral("行数： "))) << w.lblRows->text().toStdString();
    const QStringList shown = lines(w.ListBox1);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("[考勤登记号]：F999")) && l.endsWith(QStringLiteral("[状态]：人事档案未登记此人"));
    })) << shown.join(u'\n').toStdString();
    // The terminal number 4 comes from the file's third column here, as the file name has no digit
    // to offer.
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|4|08:01"), QStringLiteral("002|4|08:03")}));
}

// Hostile workbooks give the reader's sentence in the import's lines and
// store nothing, not even their good rows; 5,000 merged ranges beside the
// punches import the punches only.
TEST_F(ImportWindowsTest, HostileWorkbooksStoreNothingAndSayWhy)
{
    GatherFormat f = stored();
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    GatherFormatStore(db()).write(f);
    // The source folder is joined to the path at compile time, so the fixtures are found whatever
    // the working directory.
    const auto fixture = [](const char *name) {
        return QStringLiteral(ATTEND_SOURCE_DIR "/tests/platform/fixtures/") + QString::fromLatin1(name);
    };
    // Pairs each fixture with the text that must follow its path in the status line. The line is
    // compared by its beginning, so anything after this text is left open.
    const struct {
        const char *file;
        QString outcome;
    } cases[] = {
        {"row2e9.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/worksheets/sheet1.xml: 第2000000000行超出了工作表的范围")},
        {"bomb.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/worksheets/sheet1.xml解压后超过256MB")},
        // a document type in UTF-16, either order, with and without a byte
        // order mark, and an internal entity of a UTF-16 workbook part
        {"doctype16le.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/worksheets/sheet1.xml: 含有文档类型声明(DOCTYPE)")},
        {"doctype16be.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/worksheets/sheet1.xml: 含有文档类型声明(DOCTYPE)")},
        {"entity16.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/workbook.xml: 含有文档类型声明(DOCTYPE)")},
        // a name the reader would keep whole, past the limit on names
        {"longname.xlsx", QStringLiteral(" 导入失败: 文件已损坏或太大: xl/worksheets/sheet1.xml: 一个名称超过1024个字符")},
    };
    for (const auto &c : cases) {
        // Names the workbook in a failure message, since all cases fail at the same source lines.
        SCOPED_TRACE(c.file);
        TFrmImportData w;
        const QString path = fixture(c.file);
        answerFiles(w, {path});
        QTest::mouseClick(w.btnImport, Qt::LeftButton);
        const QStringList shown = lines(w.ListBox1);
        const QString status = QStringLiteral("状态: 文件") + path + c.outcome;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &l) { return l.startsWith(status); }))
            << shown.join(u'\n').toStdString();
        // The cases share one database, so the count has to be zero after each of them; a row left
        // by one would spoil the next.
        EXPECT_EQ(punchCount(), 0);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }

    TFrmImportData w;
    // Runs after the refused books because it does store rows, which would break their zero
    // counts.
    answerFiles(w, {fixture("merges5000.xlsx")});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_TRUE(lines(w.ListBox1).contains(QStringLiteral("状态: 存入2条记录"))) << lines(w.ListBox1).join(u'\n').toStdString();
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|4|08:01"), QStringLiteral("002|4|08:03")}));
}

// 指纹导入 of a book one of whose parts has a U+0000 after every character
// (a document type the watch would not see behind it): the import's line
// names the part and the character, nothing is stored; the mapping dialog
// refuses the same book as a sample.
TEST_F(ImportWindowsTest, ABookWithAZeroAfterEveryCharacterStoresNothingAndSayWhy)
{
    GatherFormat f = stored();
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    GatherFormatStore(db()).write(f);
    // The unspoiled book is built once and copied for each round, so a refusal can only come from
    // the one part changed in that round. It is imported itself at the end, where its two stored
    // punches show that the book is otherwise readable.
    const XlsxParts::Parts sound = XlsxParts::fingerPunchBook("F001", "F002");
    int n = 0;
    for (const char *part : XlsxParts::kReadParts) {
        for (const XlsxParts::ZeroForm form : XlsxParts::kZeroForms) {
            SCOPED_TRACE(std::string(part) + ", " + XlsxParts::zeroFormName(form));
            XlsxParts::Parts parts = sound;
            parts[part] = XlsxParts::zeroAfterEveryCharacter(parts[part], form);
            // The counter gives every combination of part and form a file of its own: zero1.xlsx,
            // zero2.xlsx and so on.
            const QString path = dir.filePath(QStringLiteral("zero%1.xlsx").arg(++n));
            ASSERT_TRUE(XlsxParts::writeZip(path, parts));
            // The import and the mapping dialog must give the same reason, so it is built once and
            // put after each window's own opening words. Both values go into one arg call, which
            // fills the places in a single pass, so a percent sign in the path is not taken for
            // another place.
            const QString why = QStringLiteral("文件已损坏或太大: %1: 含有XML不允许的字符(U+0000), 不是电子表格程序写出的文件 (%2)")
                                    .arg(QLatin1String(part), path);
            TFrmImportData w;
            answerFiles(w, {path});
            QTest::mouseClick(w.btnImport, Qt::LeftButton);
            const QStringList shown = lines(w.ListBox1);
            EXPECT_TRUE(shown.contains(QStringLiteral("状态: 文件") + path + QStringLiteral(" 导入失败: ") + why))
                << shown.join(u'\n').toStdString();
            EXPECT_EQ(punchCount(), 0);

            // Emptied so that the last message below can only come from the mapping dialog.
            messages.clear();
            TFrmFingerImport d;
            d.chooseFile = [path](QWidget *) { return path; };
            QTest::mouseClick(d.btnOpen, Qt::LeftButton);
            EXPECT_EQ(messages.last(), QStringLiteral("请选择EXCEL数据表格！\n") + why);
            // The blank choice alone remains, so no caption was taken from the refused book.
            EXPECT_EQ(d.choices(), QStringList{QStringLiteral("<空白>")});
            messages.clear();
        }
    }
    const QString path = dir.filePath(QStringLiteral("sound.xlsx"));
    ASSERT_TRUE(XlsxParts::writeZip(path, sound));
    TFrmImportData w;
    answerFiles(w, {path});
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(punches(), (QStringList{QStringLiteral("001|4|08:01"), QStringLiteral("002|4|08:03")}));
}

TEST_F(ImportWindowsTest, FormatDialogRoundTripsTheCardLayout)
{
    {
        TFrmGatherFormat d;
        // the default row: the 感应卡 page
        EXPECT_TRUE(d.rbCard->isChecked());
        EXPECT_EQ(d.pages->currentIndex(), 1);
        // The column numbers below all differ, 3, 10, 13 and 27, so two fields swapped while
        // saving or loading would show up in the comparisons.
        d.cbMainId->setCurrentText(QStringLiteral("工号"));
        d.edMainCol->setValue(3);
        d.edMainW->setValue(6);
        d.chkWithMacNo->setChecked(true);
        d.edMacCol->setValue(10);
        d.edMacW->setValue(2);
        d.cbDateTimeStyle->setCurrentText(QStringLiteral("各自分散各占一列"));
        EXPECT_EQ(d.dateTimePages->currentIndex(), 0);
        d.edYearCol->setValue(13);
        d.edYearW->setValue(4);
        d.edMinCol->setValue(27);
        d.edMinW->setValue(2);
        d.chkSkipR1->setChecked(true);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const GatherFormat f = stored();
    EXPECT_EQ(f.macStyle, QStringLiteral("晨风考勤机"));  // the import window's to post
    EXPECT_EQ(f.attStyle, QStringLiteral("感应卡"));
    EXPECT_EQ(f.mainId, QStringLiteral("工号"));
    // A field is the column followed by the width, here 3 and 6 as typed into the two spin boxes.
    EXPECT_EQ(f.key, (GatherFormat::Field{3, 6}));
    EXPECT_TRUE(f.withMacNo);
    EXPECT_EQ(f.macNo, (GatherFormat::Field{10, 2}));
    EXPECT_TRUE(f.separateFields());
    EXPECT_EQ(f.year, (GatherFormat::Field{13, 4}));
    EXPECT_EQ(f.minute, (GatherFormat::Field{27, 2}));
    EXPECT_TRUE(f.skipR1);

    // shown again as stored; 取消 keeps the row
    TFrmGatherFormat d;
    // Compares the whole format, so fields this test did not set must survive loading into the
    // widgets and reading back as well.
    EXPECT_EQ(d.format(), f);
    EXPECT_EQ(d.dateTimePages->currentIndex(), 0);
    // Real changes are made before cancelling; otherwise an unchanged row would prove nothing.
    d.rbFinger->setChecked(true);
    EXPECT_EQ(d.pages->currentIndex(), 0);
    d.edFingerNo->setText(QStringLiteral("编号"));
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(stored(), f);
}

TEST_F(ImportWindowsTest, EnterMovesToTheNextControl)
{
    TFrmGatherFormat d;
    d.show();
    d.edMainCol->setFocus();
    // Return in a dialog would normally press its default button. The focus must move on instead,
    // and the dialog must still be open afterwards.
    QTest::keyClick(d.edMainCol, Qt::Key_Return);
    // Asks the dialog for its own focus child, which does not need the window to be the active one
    // on the desktop.
    EXPECT_EQ(d.focusWidget(), d.edMainW);
    EXPECT_TRUE(d.isVisible());
    d.cbMainId->setFocus();
    QTest::keyClick(d.cbMainId, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.edMainCol);
}

TEST_F(ImportWindowsTest, FormatDialogStoresTheFingerLayoutAndOneField)
{
    {
        TFrmGatherFormat d;
        // The date settings of the card layout are filled in first and the fingerprint page is
        // chosen afterwards, so the test shows that values of the page not in front are stored
        // too. The width of 12 is the length of yyyymmddhhmm.
        d.cbDateTimeStyle->setCurrentText(QStringLiteral("作为整体占据一列"));
        d.cbDateTimeFmt->setCurrentText(QStringLiteral("yyyymmddhhmm"));
        d.edDateCol->setValue(8);
        d.edDateW->setValue(12);
        d.rbFinger->setChecked(true);
        // The spaces around the name are there on purpose: the stored value is expected without
        // them.
        d.edFingerNo->setText(QStringLiteral(" 登记号 "));
        d.edFingerTime->setText(QStringLiteral("时间"));
        d.edFingerMacNo->setText(QStringLiteral("机号"));
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    }
    const GatherFormat f = stored();
    EXPECT_TRUE(f.attStyle == QStringLiteral("指纹"));
    EXPECT_EQ(f.fingerNo, QStringLiteral("登记号"));
    EXPECT_EQ(f.fingerTime, QStringLiteral("时间"));
    EXPECT_EQ(f.fingerMacNo, QStringLiteral("机号"));
    EXPECT_FALSE(f.separateFields());
    EXPECT_EQ(f.dateTime, (GatherFormat::Field{8, 12}));
    EXPECT_EQ(f.dateTimeFmt, QStringLiteral("yyyymmddhhmm"));
}

TEST_F(ImportWindowsTest, MappingDialogPreselectsEqualCaptionsAndRefusesABlank)
{
    // headers up to the first empty cell
    const QString path = writeFile(QStringLiteral("sample.txt"),
                                   QStringLiteral("考勤登记号\t姓名\t打卡时间\t机器\t\t打卡机号\r\n11\t张三\t2026-12-01 08:00\t1\t\t1\r\n"));
    TFrmFingerImport d;
    d.chooseFile = [path](QWidget *) { return path; };
    // Reading stops at the empty fifth cell, so the caption 打卡机号 in the sixth is not offered. That
    // is why the third row stays blank although an equal caption exists in the file.
    QTest::mouseClick(d.btnOpen, Qt::LeftButton);
    EXPECT_EQ(d.choices(), (QStringList{QStringLiteral("考勤登记号"), QStringLiteral("姓名"), QStringLiteral("打卡时间"),
                                        QStringLiteral("机器"), QStringLiteral("<空白>")}));
    // The chosen captions come in the order of the grid's rows: registration number, punch time,
    // terminal number.
    EXPECT_EQ(d.chosen(), (QStringList{QStringLiteral("考勤登记号"), QStringLiteral("打卡时间"), QStringLiteral("<空白>")}));
    EXPECT_FALSE(d.grid->item(0, 0)->flags() & Qt::ItemIsEditable);

    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("打卡机号的对应项目不可以为空"));
    // The refusal must leave the dialog unaccepted, so that the missing row can be filled in and
    // OK clicked again below.
    EXPECT_NE(d.result(), QDialog::Accepted);

    // The second column holds combo boxes set as cell widgets, so the choice is made on the widget
    // and not on a table item. Row 2 is the terminal number, the one just refused.
    static_cast<QComboBox *>(d.grid->cellWidget(2, 1))->setCurrentText(QStringLiteral("机器"));
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.chosen(), (QStringList{QStringLiteral("考勤登记号"), QStringLiteral("打卡时间"), QStringLiteral("机器")}));
}

TEST_F(ImportWindowsTest, MappingDialogStopsAtTheFirstBlankRowAndRefusesADamagedWorkbook)
{
    TFrmFingerImport d;
    // nothing opened: every row is blank, the first is named
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    // The full list of messages is compared, which proves that the check ends at the first blank
    // row and does not report all three.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("考勤登记号的对应项目不可以为空")});

    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes begin with the signature of a zip entry but have no archive behind it, so the file
    // looks like a workbook until it is unpacked.
    f.write(QByteArray("PK\x03\x04 not really a zip"));
    // Closed explicitly because f lives until the end of the test, and the dialog must find the
    // bytes on disk, not in the buffer.
    f.close();
    d.chooseFile = [broken](QWidget *) { return broken; };
    QTest::mouseClick(d.btnOpen, Qt::LeftButton);
    // the sentence, then why the file cannot be read
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("请选择EXCEL数据表格！\n文件已损坏或太大: ")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(broken)) << messages.last().toStdString();
    EXPECT_EQ(d.choices(), QStringList{QStringLiteral("<空白>")});
}

TEST_F(ImportWindowsTest, MappingFromTheFormatDialogFillsTheHeaderNames)
{
    // The captions stand in a different order from the dialog's rows, so a match by position would
    // fail. A header line without data is enough for the mapping.
    const QString path = writeFile(QStringLiteral("sample.txt"), QStringLiteral("打卡机号\t打卡时间\t考勤登记号\r\n"));
    TFrmGatherFormat d;
    d.rbFinger->setChecked(true);
    // Drives the mapping dialog by clicks in place of running it for a person, and returns whether
    // it was accepted. Only then are the three names copied into the format dialog.
    d.runMapping = [path](TFrmFingerImport &m) {
        m.chooseFile = [path](QWidget *) { return path; };
        QTest::mouseClick(m.btnOpen, Qt::LeftButton);
        QTest::mouseClick(m.btnOk, Qt::LeftButton);
        return m.result() == QDialog::Accepted;
    };
    QTest::mouseClick(d.btnMapping, Qt::LeftButton);
    EXPECT_EQ(d.edFingerNo->text(), QStringLiteral("考勤登记号"));
    EXPECT_EQ(d.edFingerTime->text(), QStringLiteral("打卡时间"));
    EXPECT_EQ(d.edFingerMacNo->text(), QStringLiteral("打卡机号"));

    // a refused mapping leaves the names
    d.edFingerNo->setText(QStringLiteral("旧的"));
    // Returns false as a cancelled mapping would, so the name typed just before must remain.
    d.runMapping = [](TFrmFingerImport &) { return false; };
    QTest::mouseClick(d.btnMapping, Qt::LeftButton);
    EXPECT_EQ(d.edFingerNo->text(), QStringLiteral("旧的"));
}

}  // namespace

}  // namespace testfile_attendance_records_importwindows_dbtest
