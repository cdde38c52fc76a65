// The schedule editor as the user drives it: the month sheet of months that
// start on a Sunday and on a Saturday, APPEND for chosen persons, EDIT of
// one person, the refusals that keep it open, and the B-book lock box.

#include "core/loginstate.h"
#include "database/database.h"
#include "scheduling/scheduletemplates.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmcopyteam.h"
#include "scheduling/windows/frmteamreplace.h"
#include "scheduling/windows/frmteamtbsele.h"
#include "core/ui/formhelpers.h"
#include "tests/common/modaldialogs.h"
#include "scheduling/windows/frmteamsche_ad.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>

namespace testfile_scheduling_scheduleeditor_dbtest {

namespace {

// Drives the schedule editor through its day cells and buttons and checks what a save leaves in
// the person table. The sheet has 42 cells counted from 1, six weeks starting on Sunday, and the
// month in AccountYear and AccountMonth decides which of them carry a day. In APPEND mode the
// persons come from PickedEmpNos, in EDIT mode loadPerson must fill the cells before the window is
// shown. SaveClick checks the input, writes the day columns of the book in use and returns false
// when it refuses.
class ScheduleEditorTest : public ProgramDbTest {
protected:
    // The month is set after the login so that the tests run on December 2026 whatever the account
    // holds; cellOf depends on it. The shifts go into both the A book and the K book, because the
    // lock test switches books and its codes must exist there too.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        AccountYear = 2026;
        AccountMonth = 12;
        UseFuzzyShift = false;
        for (const QString &code : {AccountCode, AccountCode + u'K'}) {
            AddDayShift(db(), code, QStringLiteral("A01"));
            AddDayShift(db(), code, QStringLiteral("B02"));
        }
        for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")})
            db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, cz, invisible, uncalatt) "
                                     "values (?, ?, 0, 0, '否')")
                          .arg(TableSuffix),
                      {p, QStringLiteral("员工") + p});
    }
    void TearDown() override
    {
        ProgramDbTest::TearDown();
    }
    // The column name goes into the statement as text, since a column cannot be bound as a value.
    // A day that was never set is null and comes back as an empty string.
    QString day(const QString &no, const QString &column)
    {
        return db().scalar(QStringLiteral("select %1 from person%2 where emp_no=?").arg(column, TableSuffix), {no})
            .toString();
    }
    // The cell of a day in a December 2026 sheet (day 1 is a Tuesday: cell 3).
    static int cellOf(int day) { return day + 2; }

    MessageRecorder messages;
};

TEST_F(ScheduleEditorTest, MonthSheetsStartingOnSundayAndOnSaturday)
{
    // The two cases are the edges of the sheet: no empty cell before day 1, and six empty cells
    // before it. In August the 31 days then reach cell 7 + 31 - 1 = 37, in the sixth week.
    struct Case {
        int month;
        int firstCell, lastCell;
        int noteCell;
        const char *note;
    };
    const Case cases[] = {
        {2, 1, 28, 17, "春节"},     // February 2026 starts on a Sunday; 02-17 is 正月初一
        {8, 7, 37, 7, "建军节"},   // August 2026 starts on a Saturday
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        // The month must be set before the editor is built, because the sheet is checked right
        // after construction.
        AccountYear = 2026;
        AccountMonth = c.month;
        TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
        for (int k = 1; k <= 42; ++k) {
            const bool shown = k >= c.firstCell && k <= c.lastCell;
            // The editor is not shown in this test, so isVisible would be false for every cell.
            // isHidden tells the hidden cells apart even so.
            EXPECT_EQ(!editor.p[k]->isHidden(), shown) << "cell " << k;
            EXPECT_EQ(editor.dayLabel[k]->text(), shown ? QString::number(k - c.firstCell + 1) : QString()) << k;
        }
        EXPECT_EQ(editor.noteLabel[c.noteCell]->text(), QString::fromUtf8(c.note));
        // Sunday and Saturday numbers are red, the others black
        EXPECT_EQ(editor.dayLabel[7]->palette().color(QPalette::WindowText), QColor(Qt::red));
        // A weekday that exists in both sheets needs two positions: cell 2 is Monday, February
        // 2nd, but in August cell 2 is empty and the first Monday is cell 9, August 3rd. Cell 7
        // above is a Saturday in both months.
        EXPECT_EQ(editor.dayLabel[c.firstCell == 1 ? 2 : 9]->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(editor.dayTexts().size(), c.lastCell - c.firstCell + 1);
    }
}

TEST_F(ScheduleEditorTest, AppendWritesTheFilledCellsOfTheChosenPersons)
{
    TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
    editor.show();
    EXPECT_TRUE(editor.btnSelper1->isVisible());
    EXPECT_FALSE(editor.lblPerson->isVisible());
    EXPECT_FALSE(editor.cbLock->isVisible());  // the A books have no lock
    editor.s[cellOf(3)]->setText(QStringLiteral("A01"));
    // Days 3 and 4 are filled, so with their neighbours 2 and 5 the save computes four days, which
    // is the count checked at the end.
    editor.s[cellOf(4)]->setText(QStringLiteral("A01,B02"));

    // nobody chosen yet: refused, the editor stays
    EXPECT_FALSE(editor.SaveClick());
    EXPECT_EQ(messages.last(), QStringLiteral("请选择人员!"));
    EXPECT_TRUE(editor.isVisible());

    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d3")), QString());

    // The refused save kept the cells, so naming the persons is all that the second attempt needs.
    editor.PickedEmpNos = {QStringLiteral("P1"), QStringLiteral("P2")};
    EXPECT_TRUE(editor.SaveClick());
    for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        EXPECT_EQ(day(p, QStringLiteral("d3")), QStringLiteral("A01"));
        EXPECT_EQ(day(p, QStringLiteral("d4")), QStringLiteral("A01,B02"));
    }
    EXPECT_EQ(day(QStringLiteral("P3"), QStringLiteral("d3")), QString());
    // the changed days and their neighbours were computed again although no
    // results window is open
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no='P1'").arg(AccountCode)).toInt(), 4);
}

TEST_F(ScheduleEditorTest, AWrongCodeOnTheLastDayKeepsTheEditorOpen)
{
    TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
    editor.show();
    editor.PickedEmpNos = {QStringLiteral("P1")};
    editor.s[cellOf(1)]->setText(QStringLiteral("A01"));
    // Day 1 is valid and the last day is not. As d1 stays empty below, the cells are all checked
    // before the first one is written.
    editor.s[cellOf(31)]->setText(QStringLiteral("A,B,C"));
    EXPECT_FALSE(editor.SaveClick());
    EXPECT_EQ(messages.last(), QStringLiteral("没有这样的班次!"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1")), QString());
    // The picked persons survive the refusal, so the user can correct the cell and save again.
    EXPECT_EQ(editor.PickedEmpNos, QStringList{QStringLiteral("P1")});
}

TEST_F(ScheduleEditorTest, EditShowsThePersonAndWritesEveryDay)
{
    // Two days are set in advance so that the save can be seen to empty them, not just to add day
    // 3.
    db().exec(QStringLiteral("update person%1 set d1='B02', d20='A01' where emp_no='P1'").arg(TableSuffix));
    TFrmTeamSche_ad editor(QStringLiteral("EDIT"), QStringLiteral("P1"));
    ASSERT_TRUE(editor.loadPerson());
    editor.show();
    EXPECT_FALSE(editor.btnSelper1->isVisible());
    EXPECT_EQ(editor.lblPerson->text(), QStringLiteral("工号: P1    姓名: 员工P1"));
    EXPECT_EQ(editor.s[cellOf(1)]->text(), QStringLiteral("B02"));
    EXPECT_EQ(editor.s[cellOf(20)]->text(), QStringLiteral("A01"));

    // 清空 asks first; No keeps the cells
    messages.answers = {Msg::Answer::No};
    // The No is used up by this call. The second ClearClick finds no queued answer, which counts
    // as consent, and empties all 31 days.
    editor.ClearClick();
    EXPECT_EQ(editor.s[cellOf(1)]->text(), QStringLiteral("B02"));
    editor.ClearClick();
    EXPECT_EQ(editor.dayTexts(), QStringList(31));

    // Lower case is accepted as the code A01, and the text is stored as typed, without conversion.
    editor.s[cellOf(3)]->setText(QStringLiteral("a01"));
    EXPECT_TRUE(editor.SaveClick());
    // In EDIT mode empty cells are written too, so the earlier B02 and A01 are gone.
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1")), QString());
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d20")), QString());
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d3")), QStringLiteral("a01"));
    EXPECT_EQ(day(QStringLiteral("P2"), QStringLiteral("d3")), QString());

    // a person without a live row is not opened
    EXPECT_FALSE(ShowTeamScheEditor(QStringLiteral("EDIT"), QStringLiteral("员工排班修改"), QStringLiteral("NOBODY")));
    EXPECT_EQ(messages.last(), QStringLiteral("没有记录可操作!"));
}

TEST_F(ScheduleEditorTest, BBookLockIsWrittenOnlyWhenTheBoxChanged)
{
    // The mode is set before the suffix is applied; afterwards AccountCode ends in K, and the
    // editor works on the B book.
    dmsys.BBookMode = 1;
    ApplyBookSuffix(AccountName.left(6), true);
    ASSERT_TRUE(AccountCode.endsWith(u'K'));
    // P1 starts locked and P2 unlocked, so writing the untouched box to both would change one of
    // them.
    db().exec(QStringLiteral("update person%1 set TeamScheLock=1 where emp_no='P1'").arg(TableSuffix));

    {
        TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
        editor.show();
        EXPECT_TRUE(editor.cbLock->isVisible());
        editor.PickedEmpNos = {QStringLiteral("P1"), QStringLiteral("P2")};
        editor.s[cellOf(2)]->setText(QStringLiteral("B02"));
        EXPECT_TRUE(editor.SaveClick());
    }
    // The B book has day columns of its own with a K at the end, so d2 of the A book stays empty.
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d2K")), QStringLiteral("B02"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d2")), QString());
    // The box was not touched, and each person keeps the lock state from before the save.
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("TeamScheLock")).toInt(), 1);
    EXPECT_EQ(day(QStringLiteral("P2"), QStringLiteral("TeamScheLock")).toInt(), 0);

    {
        TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
        editor.show();
        editor.PickedEmpNos = {QStringLiteral("P2")};
        // No day is filled here; the changed box alone must be enough for the save to write the
        // lock.
        editor.cbLock->setChecked(true);
        EXPECT_TRUE(editor.SaveClick());
    }
    EXPECT_EQ(day(QStringLiteral("P2"), QStringLiteral("TeamScheLock")).toInt(), 1);

    {
        TFrmTeamSche_ad editor(QStringLiteral("EDIT"), QStringLiteral("P1"));
        ASSERT_TRUE(editor.loadPerson());
        editor.show();
        // The box shows the lock loaded from P1's record, so unchecking it is a change and gets
        // written.
        EXPECT_TRUE(editor.cbLock->isChecked());
        EXPECT_EQ(editor.s[cellOf(2)]->text(), QStringLiteral("B02"));
        editor.cbLock->setChecked(false);
        EXPECT_TRUE(editor.SaveClick());
    }
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("TeamScheLock")).toInt(), 0);
}

// The sheet's buttons act on the cells only; the persons see them at the save.
TEST_F(ScheduleEditorTest, TemplatesFillAndReplaceWorkOnTheCells)
{
    TFrmTeamSche_ad editor(QStringLiteral("APPEND"), QString());
    editor.show();

    // 复制班次 over days 5 to 9
    whenModal<Tfrmcopyteam>([](Tfrmcopyteam *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        d->SpinEdit1->setValue(5);
        d->SpinEdit2->setValue(9);
        d->BitBtn1->click();
    });
    editor.FillClick();
    QStringList expected(31);
    // Both ends of the range are filled. The list counts from 0, so days 5 to 9 are the indexes 4
    // to 8.
    for (int d = 5; d <= 9; ++d)
        expected[d - 1] = QStringLiteral("A01");
    EXPECT_EQ(editor.dayTexts(), expected);

    // 替换班次 inside days 8 to 20
    whenModal<TfrmTeamReplace>([](TfrmTeamReplace *d) {
        d->Edit1->setText(QStringLiteral("A01"));
        d->Edit2->setText(QStringLiteral("B02"));
        d->SpinEdit1->setValue(8);
        d->SpinEdit2->setValue(20);
        d->BitBtn1->click();
    });
    editor.ReplaceClick();
    // Only days 8 and 9 lie inside the range and hold A01. Days 5 to 7 are before it, and days 10
    // to 20 are empty and stay so.
    expected[7] = expected[8] = QStringLiteral("B02");
    EXPECT_EQ(editor.dayTexts(), expected);

    // 保存班次表 under a name with a blank, then load it into a cleared sheet
    SetInputQueryHandler([](const QString &caption, const QString &, QString &value) {
        EXPECT_EQ(caption, QStringLiteral("保存班次表"));
        EXPECT_EQ(value, QStringLiteral("班次表1"));
        // The handler takes the place of the name prompt: it checks the suggested name, puts its
        // own in value, and true stands for OK.
        value = QStringLiteral("早 班");
        return true;
    });
    editor.SaveTemplateClick();
    // The handler is installed globally and would answer later prompts too, so it is removed right
    // after its one use.
    SetInputQueryHandler(nullptr);
    const auto saved = ScheduleTemplates(db()).load(QStringLiteral("早 班"));
    ASSERT_TRUE(saved);
    // Only the first 31 entries are compared, the days of this month; a template may hold more
    // than that.
    EXPECT_EQ(saved->mid(0, 31), expected);

    // The sheet is emptied first, so the cells checked after loading can only come from the
    // template.
    editor.ClearClick();
    EXPECT_EQ(editor.dayTexts(), QStringList(31));
    whenModal<Tfrmteamtbsele>([](Tfrmteamtbsele *d) {
        ASSERT_EQ(d->ListBox1->count(), 1);
        // The list must have its row chosen before the button is pressed; the ASSERT above makes
        // sure that there is one.
        d->ListBox1->setCurrentRow(0);
        d->BitBtn1->click();
    });
    editor.LoadTemplateClick();
    EXPECT_EQ(editor.dayTexts(), expected);
    // nothing reached a person
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from person%1 where d5 is not null").arg(TableSuffix)).toInt(), 0);
}

}  // namespace

}  // namespace testfile_scheduling_scheduleeditor_dbtest
