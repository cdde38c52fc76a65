// The shift windows driven through their widgets: the editor's checks and
// derived hours, the pickers' lines, the copy dialog and the list's keys,
// rights, delete and report.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/schema.h"
#include "kernel/clocktime.h"
#include "kernel/gbk.h"
#include "platform/report/reportlayout.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmteam.h"
#include "scheduling/windows/teamcopy.h"
#include "scheduling/windows/teamedit.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/editorquestions.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QStackedWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_scheduling_shiftwindows_dbtest {

namespace {

// Drives the shift windows by clicks, keys and field texts, then checks the outcome in the
// messages shown, the focused field and the stored shifts. A login on the installed account comes
// first, because the windows and the store take their connection, account and rights from global
// login state. Message boxes are recorded instead of shown, so tests clear the recorder before an
// action and compare the texts after it. Modal dialogs block their caller, so whatever operates
// them is registered before the call that opens them.
class ShiftWindowsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base class prepares the database that the login reads, so it has to run first.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    // A new store for every call takes the account as it stands at that moment and shares no state
    // with the store a window uses. What it reads therefore comes from the database.
    ShiftStore store() { return ShiftStore(dmsys.ADOConnection1, AccountCode); }

    // Builds a shift of one period without overtime, so a single pair of times and one punch
    // window are enough to pass the checks. The hours must be applied before the save, since they
    // are derived from the times.
    void addShift(const QString &code, const QString &name, const QString &go1 = QStringLiteral("08:00"),
                  const QString &dn1 = QStringLiteral("17:00"))
    {
        ShiftRecord s = ShiftRecord::newShift();
        s.code = code;
        s.name = name;
        s.twoPeriods = false;
        s.haveOvertime = false;
        s.starts[0] = go1;
        s.ends[0] = dn1;
        s.punchFrom[0] = QStringLiteral("06:00");
        s.punchUntil[0] = QStringLiteral("20:00");
        ApplyFirstPeriodHours(s);
        store().save(s, QString());
    }
    // Filling a field by code moves no focus, and the editor derives its hours when a field is
    // left. Sending the event directly triggers that without depending on which window is active;
    // delivery is synchronous, so the local event object lives long enough.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // The old row goes first, so repeated calls leave one row with the latest rights. Call it
    // before creating the window whose buttons are to follow them. Opening the window stays
    // permitted; just editing, exporting and printing vary.
    void loginAsClerk(bool edit, bool exportRight, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        t.db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        t.db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                   "values ('clerk', 'N47', '班次设定', 1, ?, ?, ?)"),
                    {int(edit), int(exportRight), int(print)});
    }

    MessageRecorder messages;
};

// All steps work on one editor, and each adds just enough input to pass the check that stopped the
// one before. This fixes the order of the checks as well as their wording: a check moved forward
// would show its message too early.
TEST_F(ShiftWindowsTest, EditorChecksInTheirOrder)
{
    TFrmTeam_ad editor(QStringLiteral("append"), QStringLiteral("班次设定增加"), ShiftRecord());
    editor.show();
    EXPECT_TRUE(editor.rb1->isChecked());        // 二段班
    EXPECT_TRUE(editor.cbxhaveot->isChecked());  // 有加班
    EXPECT_TRUE(editor.rbtype1->isChecked());

    // One step holds the input to add, the single message expected on saving and the field that
    // must then have the focus.
    struct Step {
        std::function<void()> type;
        QString message;
        QWidget *focus;
    };
    const QList<Step> steps = {
        // the empty required boxes are named (the bare "该值不能为空!" left the clerk guessing)
        {[] {}, QStringLiteral("班别代号不能为空!"), editor.DBEdit1},
        {[&] { editor.DBEdit1->setText(QStringLiteral("A1")); }, QStringLiteral("班别名称不能为空!"), editor.DBEdit2},
        {[&] { editor.DBEdit2->setText(QStringLiteral("早班")); }, QStringLiteral("打卡有效时间不能为空!"), editor.edtRgo1},
        {[&] {
             editor.edtRgo1->setText(QStringLiteral("06:00"));
             editor.edtRdn1->setText(QStringLiteral("13:00"));
             editor.edtRgo2->setText(QStringLiteral("12:30"));
         },
         QStringLiteral("打卡有效时间不能为空!"), editor.edtRdn2},
        {[&] {
             // All punch windows are filled at this point, so the check on the times themselves is
             // reached for the first time, and 24:00 stops it.
             editor.edtRdn2->setText(QStringLiteral("19:00"));
             editor.edtRgo3->setText(QStringLiteral("17:45"));
             editor.edtRdn3->setText(QStringLiteral("T01:00"));
             editor.edtdn2->setText(QStringLiteral("24:00"));
         },
         QStringLiteral("时间不能为24:00，请改为T00:00!"), editor.edtdn2},
        {[&] {
             editor.edtdn2->setText(QStringLiteral("17:30"));
             editor.edtgo1->setText(QStringLiteral("25:00"));
         },
         QStringLiteral("时间格式错误!"), editor.edtgo1},
        {[&] { editor.edtgo1->setText(QStringLiteral("08:00")); }, QStringLiteral("有加班时，加班的上班时间不能为空!"), editor.edtgo3},
    };
    for (const Step &s : steps) {
        // Without clearing, the texts of earlier steps would still be in the list, and the
        // comparison with exactly one message would fail.
        messages.clear();
        s.type();
        QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{s.message});
        EXPECT_EQ(editor.focusWidget(), s.focus) << s.message.toStdString();
        EXPECT_TRUE(editor.isVisible());
    }
    EXPECT_FALSE(store().exists(QStringLiteral("A1")));

    messages.clear();
    editor.edtdn1->setText(QStringLiteral("12:00"));
    editor.edtgo2->setText(QStringLiteral("13:30"));
    editor.edtgo3->setText(QStringLiteral("18:00"));
    editor.edtdn3->setText(QStringLiteral("21:00"));
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    // The streamed text is evaluated only if the check fails, and then there is a last message to
    // show.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const auto saved = store().find(QStringLiteral("A1"));
    ASSERT_TRUE(saved);
    // Three periods in minutes of the day: 08:00 to 12:00 is 480 to 720, 13:30 to 17:30 is 810 to
    // 1050, and the overtime from 18:00 to 21:00 is 1080 to 1260.
    EXPECT_EQ(saved->minutes, (std::array<int, 6>{480, 720, 810, 1050, 1080, 1260}));
}

// The clock fields take typed digits through their mask: "0800" typed at the
// keyboard is 08:00, never a text of its own; only "T" (the next day) may
// stand before the digits, and not in go1.
TEST_F(ShiftWindowsTest, ClockFieldsTakeTypedDigitsThroughTheirMask)
{
    TFrmTeam_ad editor(QStringLiteral("APPEND"), QStringLiteral("班次设定增加"), ShiftRecord());
    editor.show();
    // Clears the field and puts the cursor at the start, since the mask fills its places from the
    // cursor on. Real key events are needed here: they pass through the mask one by one, as a
    // clerk's typing does.
    const auto type = [](QLineEdit *field, const QString &keys) {
        field->clear();
        field->setCursorPosition(0);
        QTest::keyClicks(field, keys);
        return NormalizedClock(field->text());
    };
    // A key that does not fit is dropped and the rest goes on: T0800 in edtgo1 and x0600 in
    // edtRgo1 both end as plain times. A typed colon does not double the separator, a small t
    // becomes T, and a lone 8 stays visibly incomplete as "8:".
    const struct {
        QLineEdit *field;
        QString keys;
        QString holds;
    } cases[] = {
        {editor.edtgo1, QStringLiteral("0800"), QStringLiteral("08:00")},
        {editor.edtgo1, QStringLiteral("T0800"), QStringLiteral("08:00")},
        {editor.edtgo1, QStringLiteral("08:00"), QStringLiteral("08:00")},
        {editor.edtdn1, QStringLiteral("1200"), QStringLiteral("12:00")},
        {editor.edtdn2, QStringLiteral("t0130"), QStringLiteral("T01:30")},
        {editor.edtRgo1, QStringLiteral("x0600"), QStringLiteral("06:00")},
        {editor.edtRdn3, QStringLiteral("T0100"), QStringLiteral("T01:00")},
        {editor.edtbreak_1, QStringLiteral("8"), QStringLiteral("8:")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(type(c.field, c.keys), c.holds) << c.keys.toStdString();

    // an incomplete time is refused at the save, with the focus on it
    editor.DBEdit1->setText(QStringLiteral("M1"));
    editor.DBEdit2->setText(QStringLiteral("早班"));
    QTest::mouseClick(editor.rb2, Qt::LeftButton);  // 一段班
    QTest::mouseClick(editor.cbxhaveot, Qt::LeftButton);  // no overtime
    // With one period and no overtime just these four fields are required, so the unfinished break
    // time below is the only thing left to refuse.
    type(editor.edtgo1, QStringLiteral("0800"));
    type(editor.edtdn1, QStringLiteral("1700"));
    type(editor.edtRgo1, QStringLiteral("0600"));
    type(editor.edtRdn1, QStringLiteral("2000"));
    // Three digits are one short of a time. The field is optional, yet once something is typed it
    // has to be complete.
    type(editor.edtbreak_1, QStringLiteral("123"));
    messages.clear();
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("时间格式错误!")});
    EXPECT_EQ(editor.focusWidget(), editor.edtbreak_1);
    EXPECT_FALSE(store().exists(QStringLiteral("M1")));

    // Typing nothing merely clears the field, and an empty break time is accepted.
    type(editor.edtbreak_1, QString());
    messages.clear();
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const auto saved = store().find(QStringLiteral("M1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->starts[0], QStringLiteral("08:00"));
    EXPECT_EQ(saved->ends[0], QStringLiteral("17:00"));
    EXPECT_EQ(saved->punchUntil[0], QStringLiteral("20:00"));
    EXPECT_EQ(saved->breakEnds[0], QString());  // an empty field stores nothing, not ":"
    // The second period was never filled, as 一段班 has none, so its start is stored empty.
    EXPECT_EQ(saved->starts[1], QString());
    EXPECT_EQ(saved->minutes[0], 480);
}

TEST_F(ShiftWindowsTest, EditorRefusesAnExistingCodeAndKeepsSpecialShiftsSimple)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    TFrmTeam_ad editor(QStringLiteral("APPEND"), QStringLiteral("班次设定增加"), ShiftRecord());
    editor.show();
    // Choosing the special kind switches to the second page, which asks for the number of punches
    // and the hours in place of clock times.
    QTest::mouseClick(editor.rbtype2, Qt::LeftButton);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    editor.DBEdit1->setText(QStringLiteral("a1"));
    editor.DBEdit2->setText(QStringLiteral("特殊"));
    editor.edtnums->setValue(4);
    // The field takes hours while the record keeps hundredths, so 8 is stored as 800.
    editor.edtteamhours_s->setText(QStringLiteral("8"));
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("记录已经存在!")});
    EXPECT_EQ(editor.focusWidget(), editor.DBEdit1);

    messages.clear();
    // The refused editor stays open with its input, and a free code is all that has to change for
    // the second attempt to succeed.
    editor.DBEdit1->setText(QStringLiteral("S"));
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const auto s = store().find(QStringLiteral("S"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->special);
    EXPECT_EQ(s->punchesPerDay, 4);
    EXPECT_EQ(s->totalHours, 800);
}

TEST_F(ShiftWindowsTest, LeavingTimeFieldsSplitsTheHours)
{
    TFrmTeam_ad editor(QStringLiteral("APPEND"), QStringLiteral("班次设定增加"), ShiftRecord());
    editor.show();
    editor.edtgo1->setText(QStringLiteral("08:00"));
    editor.edtdn1->setText(QStringLiteral("18:30"));
    // 08:00 to 18:30 is 10.5 hours, less 30 minutes of break leaves 10. A shift of two periods
    // takes at most 4 of them as normal time here, which puts 6 into overtime.
    editor.edtbreaktimes_1->setValue(30);
    leave(editor.edtdn1);
    EXPECT_EQ(editor.edthours_1->text(), QStringLiteral("4.00"));  // two periods: 4 + 6
    EXPECT_EQ(editor.edtovertimes_1->text(), QStringLiteral("6.00"));

    QTest::mouseClick(editor.rb2, Qt::LeftButton);  // 一段班
    // The same 10 hours now split at 8, because a single period carries the whole day: 8 normal
    // and 2 overtime. Leaving the break field triggers the calculation just as leaving the end
    // time does.
    leave(editor.edtbreaktimes_1);
    EXPECT_EQ(editor.edthours_1->text(), QStringLiteral("8.00"));
    EXPECT_EQ(editor.edtovertimes_1->text(), QStringLiteral("2.00"));

    QTest::mouseClick(editor.rb1, Qt::LeftButton);
    editor.edtgo1->setText(QStringLiteral("20:00"));
    editor.edtdn1->setText(QStringLiteral("23:30"));
    editor.edtbreaktimes_1->setValue(0);
    // 00:30 and 05:00 are entered without a T and still count as the next day. The first period
    // gives 3.5 hours and the second 4.5, split into 4 and 0.5, so the totals become 7.50 and 0.50
    // and the record is marked as a night shift.
    editor.edtgo2->setText(QStringLiteral("00:30"));
    editor.edtdn2->setText(QStringLiteral("05:00"));
    leave(editor.edtdn1);
    leave(editor.edtdn2);
    EXPECT_EQ(editor.edthours_2->text(), QStringLiteral("4.00"));
    EXPECT_EQ(editor.edtovertimes_2->text(), QStringLiteral("0.50"));
    EXPECT_EQ(editor.edtteamhours->text(), QStringLiteral("7.50"));
    EXPECT_EQ(editor.edtteamovertimes->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(editor.row().nightShift);

    // 一段班 takes the second period and its hours away
    QTest::mouseClick(editor.rb2, Qt::LeftButton);
    // A masked field returns its separator even when nothing is entered, so the text is tested for
    // a blank time and not for being empty.
    EXPECT_TRUE(IsBlankClock(editor.edtgo2->text()));
    EXPECT_TRUE(IsBlankClock(editor.edtdn2->text()));
    EXPECT_EQ(editor.edthours_2->text(), QStringLiteral("0.00"));
    // isVisible is also false for a child of a window that was never shown. The show() at the
    // start is what gives these checks their meaning.
    EXPECT_FALSE(editor.edtgo2->isVisible());
    EXPECT_FALSE(editor.cbxnoonfloat->isVisible());
    EXPECT_FALSE(editor.cbxfCalLateEly->isVisible());
    QTest::mouseClick(editor.cbxhaveot, Qt::LeftButton);
    EXPECT_FALSE(editor.edtgo3->isVisible());
}

TEST_F(ShiftWindowsTest, RenameInTheEditorReachesThePersons)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    t.db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, cz, invisible, team_no, team_name) "
                               "values ('P1', '张三', 0, 0, 'A1', '早班')").arg(TableSuffix));
    TFrmTeam_ad editor(QStringLiteral("EDIT"), QStringLiteral("班次设定修改"), *store().find(QStringLiteral("A1")));
    editor.show();
    // The stored shift has one period, so the editor must open on 一段班 even though a new shift
    // starts on 二段班.
    EXPECT_TRUE(editor.rb2->isChecked());
    EXPECT_EQ(editor.edtgo1->text(), QStringLiteral("08:00"));
    editor.DBEdit2->setText(QStringLiteral("白班"));
    QTest::mouseClick(editor.fcShapeBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(t.db().scalar(QStringLiteral("select team_name from person%1 where emp_no='P1'").arg(TableSuffix)).toString(),
              QStringLiteral("白班"));

    // re-coding it while P1 holds it is refused
    TFrmTeam_ad again(QStringLiteral("EDIT"), QStringLiteral("班次设定修改"), *store().find(QStringLiteral("A1")));
    again.show();
    // The editor still knows the code it was opened with, so a different one in the field asks for
    // a re-code and not for a new shift. The first editor left no message, so exactly one may be
    // recorded now.
    again.DBEdit1->setText(QStringLiteral("A2"));
    QTest::mouseClick(again.fcShapeBtn1, Qt::LeftButton);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("员工默认班次")));
    EXPECT_TRUE(store().exists(QStringLiteral("A1")));
}

TEST_F(ShiftWindowsTest, CheckListPickerLinesAndCodeList)
{
    // The three shifts cover a code that leaves two fill spaces, a name too long for its column,
    // and a name in Latin letters.
    addShift(QStringLiteral("A01"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("一二三四五六七八九十"), QStringLiteral("20:00"), QStringLiteral("T05:00"));
    addShift(QStringLiteral("C03"), QStringLiteral("Night"));

    Tfrmteamsele picker;
    picker.show();
    ASSERT_EQ(picker.CheckListBox1->count(), 3);
    const QStringList expected = {
        QStringLiteral("A01  ") + QStringLiteral("   ") + QStringLiteral("早班") + QString(15, u' ')
            + QStringLiteral("08:00   17:00   ") + QString(5 + 3 + 5 + 3 + 5 + 3 + 5, u' '),
        QStringLiteral("B2   ") + QStringLiteral("   ") + QStringLiteral("一二三四五六七八九十")
            + QStringLiteral("20:00   T05:00   ") + QString(5 + 3 + 5 + 3 + 5 + 3 + 5, u' '),
    };
    // Columns are counted in GBK bytes, where a Chinese character takes two. Code and gap fill 8
    // bytes, name and gap 19, so the times begin at 27. Six times of 5 with five gaps of 3 make 45
    // more, 72 in all; 早班 is 4 bytes and gets 15 spaces.
    EXPECT_EQ(picker.CheckListBox1->item(0)->text(), expected.at(0));
    EXPECT_EQ(picker.CheckListBox1->item(1)->text(), expected.at(1));
    EXPECT_EQ(gbkLength(picker.CheckListBox1->item(0)->text()), 72);
    EXPECT_EQ(toGbk(picker.CheckListBox1->item(2)->text()).indexOf("08:00"), 27);
    // a 20-byte name is not cut: the times move one byte on
    EXPECT_EQ(toGbk(picker.CheckListBox1->item(1)->text()).indexOf("20:00"), 28);

    for (int i = 0; i < 3; ++i)
        picker.CheckListBox1->item(i)->setCheckState(Qt::Checked);
    // All three lines are ticked, yet the list ends after B2, so callers must not expect every
    // ticked shift in the result. A01,B2,C03 would take 10 characters, whereas A01,C03 below takes
    // 7 and is returned whole.
    EXPECT_EQ(BuildShiftCodeList(picker.checkedLines()), QStringLiteral("A01,B2"));

    // through the call other windows make
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) {
        // The third line is ticked before the first, but the result reads A01,C03: the codes
        // follow the order of the list and not that of the ticks.
        d->CheckListBox1->item(2)->setCheckState(Qt::Checked);
        d->CheckListBox1->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QString list;
    // The call returns only after the dialog closes, so the handler above had to be in place
    // beforehand. Its click on BitBtn1 ends the dialog and makes the result true.
    ASSERT_TRUE(PickShiftCodeList(nullptr, list));
    EXPECT_EQ(list, QStringLiteral("A01,C03"));

    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    // Confirming with nothing ticked still counts as a choice. The old x has to be replaced by an
    // empty list, which lets a caller clear a value.
    list = QStringLiteral("x");
    ASSERT_TRUE(PickShiftCodeList(nullptr, list));
    EXPECT_EQ(list, QString());

    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) {
        d->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QString code;
    ASSERT_TRUE(PickShift(nullptr, code));
    EXPECT_EQ(code, QStringLiteral("B2"));

    // BitBtn2 closes the picker without a choice, which the caller sees as false.
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    EXPECT_FALSE(PickShift(nullptr, code));
}

TEST_F(ShiftWindowsTest, SinglePickerLinesAndDoubleClick)
{
    TfrmteamseleList empty;
    empty.show();
    EXPECT_EQ(empty.ListBox1->count(), 0);

    // 早 is added first but listed second, so the lines do not follow the order of entry. The name
    // 夜 班 contains a space, which must not disturb reading the code out of its line.
    addShift(QStringLiteral("早"), QStringLiteral("早班"));
    addShift(QStringLiteral("N1"), QStringLiteral("夜 班"));
    whenModal<TfrmteamseleList>([](TfrmteamseleList *d) {
        ASSERT_EQ(d->ListBox1->count(), 2);
        // Here the code is filled to 10 GBK bytes and followed by 5 spaces, so N1 gets 8 + 5 = 13.
        // The single character 早 already takes two bytes, and the line with the 4-byte name comes
        // to 19.
        EXPECT_EQ(d->ListBox1->item(0)->text(), QStringLiteral("N1") + QString(13, u' ') + QStringLiteral("夜 班"));
        EXPECT_EQ(gbkLength(d->ListBox1->item(1)->text()), 10 + 5 + 4);
        QListWidgetItem *item = d->ListBox1->item(0);
        d->ListBox1->setCurrentItem(item);
        // Item views receive mouse events on their viewport, and visualItemRect is in viewport
        // coordinates, so both clicks have to go there. The double click alone confirms the
        // choice; no button is pressed.
        const QRect r = d->ListBox1->visualItemRect(item);
        QTest::mouseClick(d->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
    });
    QString code;
    ASSERT_TRUE(PickShiftFromList(nullptr, code));
    EXPECT_EQ(code, QStringLiteral("N1"));
}

// 班次复制 asks before a typed target goes (保存 / 放弃 / 取消) on 取消, Esc
// and the close box; 保存 copies the shift as 确定 does.
TEST_F(ShiftWindowsTest, CopyDialogAsksBeforeATypedTargetGoes)
{
    using namespace EditorQuestions;
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    int n = 0;
    // Reads n by reference, so the target code moves on with each round. A fixed code would exist
    // after the first round that saves and be refused from then on.
    const auto target = [&n] { return QStringLiteral("C%1").arg(n); };
    Editor copy{"班次复制",
                [] {
                    auto d = std::make_unique<TFrmTeamCopy>(QStringLiteral("A1"), QStringLiteral("早班"));
                    d->show();
                    return std::unique_ptr<QDialog>(std::move(d));
                },
                [&](QDialog *d, const QString &v) {
                    // The cast holds because the opener above creates nothing but TFrmTeamCopy.
                    // The target code is filled in along with the value under test, as a copy
                    // needs both.
                    auto *c = static_cast<TFrmTeamCopy *>(d);
                    c->Edit1->setText(target());
                    c->Edit2->setText(v);
                },
                [](QDialog *d) { return static_cast<TFrmTeamCopy *>(d)->Edit2->text(); },
                [&] {
                    // An empty string stands for a target that was not created, which is how a
                    // discarded copy is told from a saved one.
                    const auto shift = store().find(target());
                    return shift ? shift->name : QString();
                },
                [&n](int next) {
                    // Sets the round before handing out its value, so that the name typed and the
                    // target code carry the same number.
                    n = next;
                    return QStringLiteral("新班%1").arg(next);
                },
                {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, QStringLiteral("取消")}}};
    // The shared check runs the questions for each way out listed above, using the functions given
    // here to open, fill, read and look up.
    check(copy, messages);
}

TEST_F(ShiftWindowsTest, CopyDialogRefusesAnExistingTarget)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("晚班"));
    TFrmTeamCopy copy(QStringLiteral("A1"), QStringLiteral("早班"));
    copy.show();
    EXPECT_EQ(copy.Label1->text(), QStringLiteral("源班别: A1 早班"));
    // The small b2 must meet the stored B2. After the refusal the dialog stays open with the focus
    // on the code, which is the field to correct, and the list still holds two shifts.
    QTest::keyClicks(copy.Edit1, QStringLiteral("b2"));
    copy.Edit2->setText(QStringLiteral("新班"));
    QTest::mouseClick(copy.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("记录已经存在!")});
    EXPECT_TRUE(copy.isVisible());
    EXPECT_EQ(copy.focusWidget(), copy.Edit1);
    EXPECT_EQ(store().list().size(), 2);

    messages.clear();
    copy.Edit1->setText(QStringLiteral("A2"));
    QTest::mouseClick(copy.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(copy.result(), QDialog::Accepted);
    const auto a2 = store().find(QStringLiteral("A2"));
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->name, QStringLiteral("新班"));
    // The name comes from the dialog, the times from the source shift.
    EXPECT_EQ(a2->starts[0], QStringLiteral("08:00"));
}

TEST_F(ShiftWindowsTest, ListKeysFollowTheRights)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    // The rights are written before the list is created, so it opens with them. The clerk may open
    // the window and nothing more.
    t.db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                               "values ('clerk', 'N47', '班次设定', 1, 0, 0, 0)"));
    TFrmTeam list;
    list.show();
    EXPECT_EQ(list.dset1->rowCount(), 1);
    for (QPushButton *b : {list.btnAppend, list.btnEdit, list.btnDelete, list.btnCopy, list.btnPrint})
        EXPECT_FALSE(b->isEnabled());
    // A disabled button does not stop a shortcut key, so the keys are tried separately. One that
    // got through would leave a message, an open dialog or a missing shift.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7})
        QTest::keyClick(&list, key);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(store().exists(QStringLiteral("A1")));
}

TEST_F(ShiftWindowsTest, ListDeletesOnlyUnusedShifts)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("晚班"));
    t.db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, cz, invisible, team_no, team_name) "
                               "values ('P1', '张三', 0, 0, 'A1', '早班')").arg(TableSuffix));
    TFrmTeam list;
    list.show();
    ASSERT_EQ(list.currentCode(), QStringLiteral("A1"));
    // Answers the coming question with No, so the deletion must end there, with one message and
    // the shift still stored.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_TRUE(store().exists(QStringLiteral("A1")));

    messages.clear();
    QTest::keyClick(&list, Qt::Key_F4);
    // No answer is set this time and the deletion goes ahead: first the question, then the refusal
    // that names the default shift of P1. The use is thus checked after the question.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("员工默认班次")));
    EXPECT_TRUE(store().exists(QStringLiteral("A1")));

    messages.clear();
    // Deleting works on the current row, so the list has to stand on B2 before the key is pressed.
    QTest::mouseClick(list.ToolBar1->btnNext, Qt::LeftButton);
    ASSERT_EQ(list.currentCode(), QStringLiteral("B2"));
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_FALSE(store().exists(QStringLiteral("B2")));
    // The row has left the window's own data as well, without a refresh by the test.
    EXPECT_EQ(list.dset1->rowCount(), 1);
}

TEST_F(ShiftWindowsTest, ShiftReportLaidOutByTheReportLayer)
{
    TFrmTeam list;
    list.show();
    int shown = 0;
    Report::Document doc;
    // Takes the place of the report display: it counts the calls and keeps a copy of the document,
    // so the layout can be examined without a window.
    list.showReport = [&](const Report::Document &d) {
        ++shown;
        doc = d;
    };
    QTest::keyClick(&list, Qt::Key_F7);
    // With no shifts there is a message and no report, and the hook is not called.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有符合条件的记录!")});
    EXPECT_EQ(shown, 0);

    messages.clear();
    // Both shifts are added while the list is already open. The report must contain them, so it
    // cannot rest on the rows loaded when the window was shown.
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    addShift(QStringLiteral("N1"), QStringLiteral("夜班"), QStringLiteral("22:00"), QStringLiteral("T06:00"));
    QTest::keyClick(&list, Qt::Key_F7);
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_EQ(shown, 1);
    // Asserted and not merely expected, because the loop below reads the first page.
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList texts;
    for (const Report::PlacedItem &item : doc.pages.first().items)
        texts << item.text;
    // contains compares whole items, so each heading and value must be placed as a text of its
    // own. T06:00 keeps its next-day mark on paper.
    for (const char *want : {"班次设定", "班别代号", "班别名称", "第一时段", "第二时段", "第三时段(加班)", "上班1", "下班3",
                             "计算加班", "A1", "早班", "N1", "T06:00", "页号: 1/1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(texts.contains(QStringLiteral("共有记录数: ")));
}

TEST_F(ShiftWindowsTest, ListToolbarFollowsTheRightsOnEveryPath)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    struct Case {
        // The second and third cases set export opposite to the other two rights, so a button tied
        // to the wrong one of them would show. The first and last cover no rights and all rights.
        bool edit, exportRight, print;
    } const cases[] = {{false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "edit " << c.edit << " export " << c.exportRight << " print " << c.print);
        loginAsClerk(c.edit, c.exportRight, c.print);
        TFrmTeam list;
        list.show();
        for (QPushButton *b : {list.btnAppend, list.btnEdit, list.btnDelete, list.btnCopy})
            EXPECT_EQ(b->isEnabled(), c.edit);
        const GridToolbar &tools = *list.ToolBar1;
        // Export and print exist twice, on the window and on its grid toolbar, and both copies
        // have to follow the right.
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{list.btnExport, tools.btnExport})
            EXPECT_EQ(b->isEnabled(), c.exportRight);
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{list.btnPrint, tools.btnPrint})
            EXPECT_EQ(b->isEnabled(), c.print);
        // These tools only change the view of the rows, so they stay enabled whatever the clerk's
        // rights are.
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
                 list.btnFilter, tools.btnFilter, tools.btnFind, tools.btnSort, tools.btnColumns, tools.btnFreeze,
                 tools.btnFormat, tools.btnFirst, tools.btnLast, tools.btnRefresh})
            EXPECT_TRUE(b->isEnabled());
        // keys and the handlers themselves refuse what the right refuses
        if (!c.exportRight) {
            // modalOpenedBy names the dialog that the action opened and gives an empty string for
            // none. Calling the handler directly goes past the disabled button, so the handler has
            // to check the right too.
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F8); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { list.ExportClick(); }), QString());
        }
        if (!c.print) {
            EXPECT_EQ(modalOpenedBy([&] { list.PrintGridClick(); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F7); }), QString());
        }
        if (!c.edit) {
            EXPECT_EQ(modalOpenedBy([&] { list.AppendClick(); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { list.CopyClick(); }), QString());
            // Deleting would announce itself by a question and not by a dialog, so it is called
            // plainly; the surviving shift and the empty message list prove the refusal.
            list.DeleteClick();
            EXPECT_TRUE(store().exists(QStringLiteral("A1")));
        }
        // Refusals for lack of rights are silent: no key or handler above may leave a message.
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(ShiftWindowsTest, ListToolbarOpensTheGridTools)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    addShift(QStringLiteral("B2"), QStringLiteral("晚班"));
    TFrmTeam list;
    list.show();
    const GridToolbar &tools = *list.ToolBar1;
    // Key_unknown marks a button without a shortcut to try. Where a key is given, it must open the
    // same dialog as the button, which is recognised by its class name.
    const struct {
        QAbstractButton *button;
        Qt::Key key;
        const char *dialog;
    } cases[] = {
        {tools.btnExport, Qt::Key_unknown, "TFrmDataExport"},  {list.btnExport, Qt::Key_F8, "TFrmDataExport"},
        {tools.btnFilter, Qt::Key_unknown, "TFrmFilter"},      {list.btnFilter, Qt::Key_F10, "TFrmFilter"},
        {tools.btnFind, Qt::Key_unknown, "TFrmLocate"},        {tools.btnSort, Qt::Key_unknown, "TFrmSort"},
        {tools.btnColumns, Qt::Key_unknown, "TFrmSelDispFlds"}, {tools.btnFreeze, Qt::Key_unknown, "QInputDialog"},
        {tools.btnPrint, Qt::Key_unknown, "TFrmPrintReport"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(c.button, Qt::LeftButton); }), QString::fromLatin1(c.dialog));
        if (c.key != Qt::Key_unknown) {
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, c.key); }), QString::fromLatin1(c.dialog));
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty());
    // Opening and dismissing the tools, the filter among them, must leave the rows as they were.
    EXPECT_EQ(list.dset1->rowCount(), 2);
}

TEST_F(ShiftWindowsTest, PrintingTheGridStartsFromItsColumns)
{
    addShift(QStringLiteral("A1"), QStringLiteral("早班"));
    TFrmTeam list;
    list.show();
    QStringList names, groups;
    QString status;
    whenModal<TFrmPrintReport>([&](TFrmPrintReport *w) {
        // The fields are read while the dialog is open, because its grid goes away with it.
        // Rejecting it at the end is what lets the click below return.
        for (int r = 0; r < w->DBGrid1->rowCount(); ++r) {
            names << w->DBGrid1->item(r, TFrmPrintReport::ColFldName)->text();
            groups << w->DBGrid1->item(r, TFrmPrintReport::ColGroup)->text();
        }
        w->reject();
    });
    QTest::mouseClick(list.ToolBar1->btnPrint, Qt::LeftButton);
    // The names carry no band title, since the period stands in a column of its own. Index 2 is
    // 上班1 in the first period and index 7 is 下班3 in the third.
    EXPECT_EQ(names, QStringList({"班别代号", "班别名称", "上班1", "下班1", "上班2", "下班2", "上班3", "下班3", "计上班",
                                  "计加班", "有加班", "固定加班"}));
    EXPECT_EQ(groups.value(2), QStringLiteral("第一时段"));
    EXPECT_EQ(groups.value(7), QStringLiteral("第三时段(加班)"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ShiftWindowsTest, SavedLayoutReturnsWithTheNextList)
{
    // Declared before the windows, so the layout is saved to and loaded from a temporary folder
    // for as long as either of them exists.
    TempConfigFolder config;
    QList<GridColumn> saved;
    {
        TFrmTeam list;
        list.show();
        // Keeping three columns and widening the second changes both the number and a width, so a
        // layout that fell back to the default could not pass.
        QList<GridColumn> columns = list.DBGrid1->columns().mid(0, 3);
        columns[1].width = 30;
        list.DBGrid1->setColumns(columns);
        // Read back from the grid after setting, so the later comparison is with the columns as
        // the grid holds them.
        saved = list.DBGrid1->columns();
        QTest::mouseClick(list.ToolBar1->btnFormat, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("格式保存OK!")});
    }
    TFrmTeam again;
    again.show();
    EXPECT_EQ(again.DBGrid1->columns(), saved);
    // The width is stored in characters and shown in pixels. Comparing with the grid's own
    // conversion keeps the check independent of the font.
    EXPECT_EQ(again.DBGrid1->columnWidth(1), again.DBGrid1->charsToPixels(30));
}

}  // namespace

}  // namespace testfile_scheduling_shiftwindows_dbtest
