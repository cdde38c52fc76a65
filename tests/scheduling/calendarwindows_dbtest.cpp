// The work calendar windows driven through their widgets: the list and its
// header editor, the calendar editor's panels, cells and span dialogs, the
// assignment window, and the rights of each.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/rowread.h"
#include "scheduling/calendarstore.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/frmcalendar.h"
#include "scheduling/windows/frmcalendarmain.h"
#include "scheduling/windows/frmcalendarpers.h"
#include "scheduling/windows/teamsele.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_scheduling_calendarwindows_dbtest {

namespace {

// Opens the calendar windows on a test database, works them with keys, clicks and focus events,
// and then compares the widgets, the messages and the stored rows. Calendars and persons are
// written through CalendarStore or plain SQL before the window that shows them is constructed. The
// account month and the login are program-wide state prepared in SetUp, so a test that needs other
// values changes them before construction too. Modal dialogs are driven by a lambda handed to
// whenModal ahead of the key or click that opens them, while message texts land in a recorder that
// also answers the questions.
class CalendarWindowsTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        AccountYear = 2024;
        // May puts the editor on the second quarter, so unless a test changes the month, panel 0
        // is April and panel 1 is May.
        AccountMonth = 5;
        // The three shifts share the same hours because only their codes matter here. Three are
        // needed so that the double click test can tick more than the two a day takes.
        for (const auto &[code, name] : {std::pair{"A01", "早班"}, std::pair{"B02", "中班"}, std::pair{"C03", "晚班"}}) {
            ShiftRecord s = ShiftRecord::newShift();
            s.code = QString::fromLatin1(code);
            s.name = QString::fromUtf8(name);
            s.twoPeriods = false;
            s.haveOvertime = false;
            s.starts[0] = QStringLiteral("08:00");
            s.ends[0] = QStringLiteral("17:00");
            s.punchFrom[0] = QStringLiteral("06:00");
            s.punchUntil[0] = QStringLiteral("20:00");
            ApplyFirstPeriodHours(s);
            ShiftStore(db(), AccountCode).save(s, QString());
        }
    }
    void TearDown() override
    {
        // The picker is static and outlives the window. The lambdas given to it refer to locals of
        // the test body, which are gone by now, so it must be reset before another test can reach
        // it.
        TFrmCalendarPers::setPersonPicker(nullptr);
        ProgramDbTest::TearDown();
    }

    CalendarStore store() { return CalendarStore(db(), AccountCode); }
    // Sends the focus-out event straight to the widget, so the cell's handler runs whether or not
    // the test window is active on the desktop. sendEvent returns after the handling, and the
    // table can be checked on the next line.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    // Keeps NULL apart from the empty text: "<null>" is a day never written, "" is a day that was
    // emptied. The column name is pasted into the statement, as a name cannot be bound like a
    // value.
    QString stored(const CalendarKey &k, const QString &column)
    {
        const QVariant v = db().scalar(QStringLiteral("select %1 from calendar where RlName=? and RlYear=?").arg(column),
                                       {k.name, k.year});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // Switches the login in memory and gives it one admission row with the right to open, and to
    // edit if asked. The list and the calendar editor are tested under the caption 工作日历, the
    // assignment window under 工作日历分配.
    void loginAsClerk(const QString &caption, bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'X', ?, 1, ?, 0, 0)"),
                  {caption, int(edit)});
    }
    // The number serves as the name too. The highest issue is the new row's as long as issue grows
    // with each insert and nobody else adds persons in between.
    qint64 addPerson(const QString &empNo, int cz = 0)
    {
        const QString table = store().personTable();
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible) values (?, ?, ?, 0)").arg(table),
                  {empNo, empNo, cz});
        return db().scalar(QStringLiteral("select max(issue) from %1").arg(table)).toLongLong();
    }
    // Gives "year name", for example "2024 标准". An unknown number and a person without a calendar
    // name both give the empty string, so the persons must be added before an empty result means
    // anything.
    QString assignment(const QString &empNo)
    {
        QSqlQuery q = db().query(QStringLiteral("select rlyear, rlname from %1 where emp_no=?").arg(store().personTable()),
                                 {empNo});
        if (!nextRow(q) || q.value(1).isNull())
            return QString();
        return q.value(0).toString() + u' ' + q.value(1).toString();
    }

    const CalendarKey k2024{QStringLiteral("标准"), 2024};
    TempConfigFolder config;
    MessageRecorder messages;
};

// Sorted by name alone, so two years of one name have no fixed order between them. The append test
// therefore asks for the current key and not for a row position.
const QString kSql = QStringLiteral("select * from calendar order by rlname");

TEST_F(CalendarWindowsTest, EmptyListRefusesF3AndF5AndF4DeletesNothing)
{
    TFrmCalendar list(kSql);
    list.show();
    QTest::keyClick(&list, Qt::Key_F3);
    QTest::keyClick(&list, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), (QStringList{"没有记录可操作!", "没有记录可操作!"}));
    messages.clear();
    // On an empty list F4 must not even ask, since the question would show up among the recorded
    // texts.
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CalendarWindowsTest, AppendPresetsTheYearAndRefusesADuplicate)
{
    store().saveHeader(k2024);
    TFrmCalendar list(kSql);
    list.show();
    ASSERT_EQ(list.dset1->rowCount(), 1);
    EXPECT_EQ(list.dset1->headerData(0, Qt::Horizontal).toString(), QStringLiteral("日历名称"));

    // Must be registered before F2 is sent: the lambda runs while the dialog is open, and the row
    // count after the key click is right only once the dialog has closed.
    whenModal<TFrmCalendar_ad>([&](TFrmCalendar_ad *ed) {
        EXPECT_EQ(ed->windowTitle(), QStringLiteral("工作日历增加"));
        // The preset is today's year and not the account year, which SetUp fixes at 2024.
        EXPECT_EQ(ed->DBSpinEdit1->value(), QDate::currentDate().year());
        EXPECT_TRUE(ed->DBEdit1->text().isEmpty());
        ed->DBSpinEdit1->setValue(2024);
        ed->DBEdit1->setText(QStringLiteral("标准"));
        ed->BitBtn1->click();
        EXPECT_EQ(messages.last(), QStringLiteral("同一日历名称,同一日历年份已经存在!"));
        EXPECT_TRUE(ed->isVisible());
        // The year alone makes the pair new: 标准 2025 beside the stored 标准 2024. The same dialog is
        // used again, which shows that a refusal leaves it usable.
        ed->DBSpinEdit1->setValue(2025);
        ed->BitBtn1->click();
    });
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(list.dset1->rowCount(), 2);
    // The new calendar has to become the current row, because the F3 below edits whatever is
    // current.
    EXPECT_EQ(list.currentKey(), (CalendarKey{QStringLiteral("标准"), 2025}));

    // F3 changes the current calendar; keeping the pair runs no check
    whenModal<TFrmCalendar_ad>([&](TFrmCalendar_ad *ed) {
        EXPECT_EQ(ed->DBSpinEdit1->value(), 2025);
        EXPECT_EQ(ed->DBEdit1->text(), QStringLiteral("标准"));
        messages.clear();
        ed->BitBtn1->click();
        EXPECT_TRUE(messages.texts().isEmpty());
    });
    QTest::keyClick(&list, Qt::Key_F3);

    // F4 asks; No keeps the row, Yes deletes it
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(list.dset1->rowCount(), 2);
    // The single queued No was used up by the first F4. This question gets the recorder's default
    // answer, which lets the deletion pass, and 2 rows become 1.
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(list.dset1->rowCount(), 1);
}

TEST_F(CalendarWindowsTest, ListWithoutEditRightOpensNothing)
{
    store().saveHeader(k2024);
    loginAsClerk(QStringLiteral("工作日历"), false);
    TFrmCalendar list(kSql);
    list.show();
    for (QPushButton *b : {list.F2BTN, list.F3BTN, list.F4BTN, list.f5btn})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // The keys are a second way to the same actions, so disabled buttons alone prove little. An
    // empty result means that no dialog came up.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, key); }), QString());
    // F4 opens no editor even where it is allowed, so the surviving row is what shows that it did
    // nothing.
    EXPECT_TRUE(store().exists(k2024));
}

TEST_F(CalendarWindowsTest, EditorOpensOnTheQuarterOfTheAccountMonth)
{
    store().saveHeader(k2024);
    // The first month shown is 1, 4, 7 or 10: month 12 gives 10, month 5 gives 4, and month 0
    // falls into the first quarter. The buttons stop at the ends of the year, so there is no way
    // back from January or onward from December.
    const struct {
        int month;
        int first;
        bool prev, next;
    } cases[] = {{12, 10, true, false}, {2, 1, false, true}, {5, 4, true, true}, {0, 1, false, true}};
    for (const auto &c : cases) {
        AccountMonth = c.month;
        TFrmCalendarMain editor(k2024);
        EXPECT_EQ(editor.panelMonth(0), c.first) << c.month;
        EXPECT_EQ(editor.panelMonth(2), c.first + 2) << c.month;
        EXPECT_EQ(editor.panel(0).title->text(), QStringLiteral("%1月").arg(c.first));
        EXPECT_EQ(editor.btnPrev->isEnabled(), c.prev) << c.month;
        EXPECT_EQ(editor.btnNext->isEnabled(), c.next) << c.month;
    }
    // February 2024 has 29 days; 1 February 2024 is a Thursday (cell 5)
    AccountMonth = 2;
    TFrmCalendarMain editor(k2024);
    // The first argument is the panel, 0 to 2, and not the month: in the first quarter panel 1 is
    // February. A day the month does not have gives null.
    EXPECT_NE(editor.dayEdit(1, 29), nullptr);
    EXPECT_EQ(editor.dayEdit(1, 30), nullptr);
    // The name carries the panel's letter, B for the second, and the cell counted from 1 with
    // Sunday first. A day's cell is that of the 1st plus the day minus 1, so 31 March is 6 + 30 =
    // 36.
    EXPECT_EQ(editor.dayEdit(1, 1)->objectName(), QStringLiteral("Bs5"));
    // March 2024 begins on a Friday: its 31st sits in cell 36
    EXPECT_EQ(editor.dayEdit(2, 31)->objectName(), QStringLiteral("Cs36"));
    CalendarKey common{QStringLiteral("标准"), 2025};
    store().saveHeader(common);
    TFrmCalendarMain other(common);
    EXPECT_EQ(other.dayEdit(1, 29), nullptr);
    EXPECT_NE(other.dayEdit(1, 28), nullptr);
}

TEST_F(CalendarWindowsTest, LeavingACellWritesItsDayColumn)
{
    store().saveHeader(k2024);
    AccountMonth = 2;
    TFrmCalendarMain editor(k2024);
    editor.show();
    QLineEdit *leap = editor.dayEdit(1, 29);
    leap->setFocus();
    // Typed key by key because the change to capitals is under test. Further down the cells are
    // filled by setText with codes already in capitals.
    QTest::keyClicks(leap, QStringLiteral("a01,b02"));
    EXPECT_EQ(leap->text(), QStringLiteral("A01,B02"));
    leave(leap);
    EXPECT_EQ(stored(k2024, QStringLiteral("F0229")), QStringLiteral("A01,B02"));

    // an unknown code: the message, nothing written, moving refused
    QLineEdit *cell = editor.dayEdit(0, 3);
    cell->setFocus();
    // Both codes exist. The blank after the comma is what makes the text fail, as codes inside the
    // list are compared as typed.
    cell->setText(QStringLiteral("A01, B02"));
    leave(cell);
    EXPECT_EQ(messages.last(), QStringLiteral("没有这样的班次!"));
    EXPECT_EQ(stored(k2024, QStringLiteral("F0103")), QStringLiteral("<null>"));
    messages.clear();
    // click() moves no focus by itself, so the button's handler has to check the open cell. It
    // must complain exactly once and stay on the first quarter.
    editor.btnNext->click();
    EXPECT_EQ(messages.texts(), QStringList{"没有这样的班次!"});
    EXPECT_EQ(editor.panelMonth(0), 1);
    // Esc keeps the window open while the cell is refused
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());

    // corrected, Esc saves it before closing
    cell->setText(QStringLiteral("B02"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(stored(k2024, QStringLiteral("F0103")), QStringLiteral("B02"));
}

TEST_F(CalendarWindowsTest, PassingThroughACellKeepsAnotherWorkstationsEdit)
{
    store().saveHeader(k2024);
    store().writeCell(k2024, 5, 6, QStringLiteral("A01"));
    TFrmCalendarMain editor(k2024);
    editor.show();
    ASSERT_EQ(editor.dayEdit(1, 6)->text(), QStringLiteral("A01"));
    // Changed behind the open editor, whose cell still shows the A01 it loaded. Neither leaving
    // the cell nor SpeedButton3 may write now, or A01 would replace the newer B02.
    db().exec(QStringLiteral("update calendar set F0506='B02' where RlName=? and RlYear=?"), {k2024.name, k2024.year});
    editor.dayEdit(1, 6)->setFocus();
    leave(editor.dayEdit(1, 6));
    editor.SpeedButton3->click();
    EXPECT_EQ(stored(k2024, QStringLiteral("F0506")), QStringLiteral("B02"));
}

TEST_F(CalendarWindowsTest, SpanDialogsFillReplaceAndClear)
{
    store().saveHeader(k2024);
    // Opens on October to December, so panel 2 is December.
    AccountMonth = 12;
    TFrmCalendarMain editor(k2024);
    editor.show();

    whenModal<TfrmCopyTeam_Calendar>([&](TfrmCopyTeam_Calendar *d) {
        d->BitBtn1->click();
        EXPECT_EQ(messages.last(), QStringLiteral("班次不能为空!"));
        ASSERT_GE(d->CheckListBox1->count(), 2);
        // Ticked in reverse on purpose: the text must follow the order of the list, not the order
        // of the clicks.
        d->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        d->CheckListBox1->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(d->edtTeam->text(), QStringLiteral("A01,B02"));
        // over the turn of the year: refused, the dialog stays
        d->DateFrom->setDate(QDate(2024, 12, 30));
        d->DateTo->setDate(QDate(2025, 1, 2));
        d->BitBtn1->click();
        EXPECT_EQ(messages.last(), QStringLiteral("日期范围必须在日历年份2024年之内!"));
        EXPECT_TRUE(d->isVisible());
        d->DateTo->setDate(QDate(2024, 12, 31));
        d->BitBtn1->click();
    });
    editor.btnCopy->click();
    EXPECT_EQ(stored(k2024, QStringLiteral("F1230")), QStringLiteral("A01,B02"));
    // Day columns carry no year, so a span running on to 1 January 2025 would have landed in F0101
    // of the 2024 calendar. NULL here shows that the refused attempt wrote nothing there.
    EXPECT_EQ(stored(k2024, QStringLiteral("F0101")), QStringLiteral("<null>"));
    EXPECT_EQ(editor.dayEdit(2, 31)->text(), QStringLiteral("A01,B02"));

    whenModal<TFrmTeamReplace_Calendar>([&](TFrmTeamReplace_Calendar *d) {
        // The text sought is compared with the whole text of a day. The span is one day with both
        // ends included, so F1230 holds the same text but lies outside and must keep it.
        d->Edit1->setText(QStringLiteral("A01,B02"));
        d->Edit2->setText(QStringLiteral("X9"));
        d->DateFrom->setDate(QDate(2024, 12, 31));
        d->DateTo->setDate(QDate(2024, 12, 31));
        d->BitBtn1->click();
        EXPECT_EQ(messages.last(), QStringLiteral("没有这样的班次!"));
        d->Edit2->setText(QStringLiteral("B02"));
        d->BitBtn1->click();
    });
    editor.btnReplace->click();
    EXPECT_EQ(stored(k2024, QStringLiteral("F1230")), QStringLiteral("A01,B02"));
    EXPECT_EQ(stored(k2024, QStringLiteral("F1231")), QStringLiteral("B02"));
    EXPECT_EQ(editor.dayEdit(2, 31)->text(), QStringLiteral("B02"));

    whenModal<TFrmTeamClear_Calendar>([&](TFrmTeamClear_Calendar *d) {
        d->DateFrom->setDate(QDate(2024, 12, 31));
        d->DateTo->setDate(QDate(2024, 12, 31));
        d->BitBtn1->click();
    });
    editor.btnClear->click();
    // Clearing stores the empty text and not NULL, which would read "<null>" here.
    EXPECT_EQ(stored(k2024, QStringLiteral("F1231")), QString());
    EXPECT_EQ(editor.dayEdit(2, 30)->text(), QStringLiteral("A01,B02"));
    EXPECT_EQ(editor.dayEdit(2, 31)->text(), QString());
}

// A double click picks shifts: the first two ticked in list order are written
// at once; none ticked writes the empty text; cancel changes nothing.
TEST_F(CalendarWindowsTest, DoubleClickWritesThePickedShifts)
{
    store().saveHeader(k2024);
    TFrmCalendarMain editor(k2024);
    editor.show();
    QLineEdit *cell = editor.dayEdit(0, 2);
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) {
        ASSERT_EQ(d->CheckListBox1->count(), 3);
        // Ticked from the bottom up, so a result in click order would begin with C03. All three
        // are ticked to show that the third is dropped.
        for (int i : {2, 1, 0})
            d->CheckListBox1->item(i)->setCheckState(Qt::Checked);
        d->BitBtn1->click();
    });
    QTest::mouseDClick(cell, Qt::LeftButton);
    EXPECT_EQ(cell->text(), QStringLiteral("A01,B02"));
    EXPECT_EQ(stored(k2024, QStringLiteral("F0402")), QStringLiteral("A01,B02"));

    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { d->BitBtn2->click(); });
    QTest::mouseDClick(cell, Qt::LeftButton);
    EXPECT_EQ(stored(k2024, QStringLiteral("F0402")), QStringLiteral("A01,B02"));

    // The cell holds A01,B02 at this point, yet the dialog opens with nothing ticked. Confirming
    // at once therefore empties the day.
    whenModal<Tfrmteamsele>([](Tfrmteamsele *d) { d->BitBtn1->click(); });
    QTest::mouseDClick(cell, Qt::LeftButton);
    EXPECT_EQ(cell->text(), QString());
    EXPECT_EQ(stored(k2024, QStringLiteral("F0402")), QString());
    // the written text counts as loaded: leaving the cell writes nothing more
    db().exec(QStringLiteral("update calendar set F0402='C03' where RlName=? and RlYear=?"), {k2024.name, k2024.year});
    leave(cell);
    EXPECT_EQ(stored(k2024, QStringLiteral("F0402")), QStringLiteral("C03"));
}

TEST_F(CalendarWindowsTest, EditorWithoutEditRightWritesNothing)
{
    store().saveHeader(k2024);
    loginAsClerk(QStringLiteral("工作日历"), false);
    TFrmCalendarMain editor(k2024);
    editor.show();
    EXPECT_TRUE(editor.dayEdit(0, 1)->isReadOnly());
    for (QPushButton *b : {editor.btnCopy, editor.btnReplace, editor.btnClear})
        EXPECT_FALSE(b->isEnabled());
    // setText works on a read-only field too, so the cell now differs from what was loaded. Only
    // the check of the edit right is left to keep the focus-out from writing.
    editor.dayEdit(0, 1)->setText(QStringLiteral("A01"));
    leave(editor.dayEdit(0, 1));
    EXPECT_EQ(stored(k2024, QStringLiteral("F0401")), QStringLiteral("<null>"));
}

TEST_F(CalendarWindowsTest, AssignmentWindowSetsRemovesAndMoves)
{
    store().saveHeader(k2024);
    store().saveHeader({QStringLiteral("夜间"), 2024});
    store().saveHeader({QStringLiteral("旧"), 2023});
    addPerson(QStringLiteral("001"));
    addPerson(QStringLiteral("002"));
    addPerson(QStringLiteral("003"));
    QStringList offered;
    // Stands in for the person selection and notes what it was asked for. Returning 001 and 002
    // leaves 003 in the lower grid for the steps that follow.
    TFrmCalendarPers::setPersonPicker([&](const QString &condition, const QString &department) {
        offered << condition << department;
        return QStringList{"001", "002"};
    });

    TFrmCalendarPers w;
    w.show();
    // 过滤人员 (Ctrl+T) on each list, in the box of its own grid
    ASSERT_NE(w.ToolBar1->mnuFilterPersons, nullptr);
    ASSERT_NE(w.ToolBar2->mnuFilterPersons, nullptr);
    // Both filters use Ctrl+T, so each action must belong to a box that holds its own grid and not
    // the other one. Otherwise the key could not tell the two lists apart.
    for (auto [bar, own, other] : {std::tuple{w.ToolBar1, w.DBGrid1, w.DBGrid2}, std::tuple{w.ToolBar2, w.DBGrid2, w.DBGrid1}}) {
        QWidget *box = bar->parentWidget();
        EXPECT_TRUE(box->actions().contains(bar->mnuFilterPersons));
        EXPECT_TRUE(box->isAncestorOf(own));
        EXPECT_FALSE(box->isAncestorOf(other));
    }
    EXPECT_EQ(w.cbxYear->count(), 2);
    EXPECT_EQ(w.cbxYear->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w.cbxRlName->currentText(), QStringLiteral("夜间"));
    EXPECT_EQ(w.MoveToMenu->actions().size(), 2);
    EXPECT_EQ(w.dset2->rowCount(), 3);
    // The window opened with 夜间 selected. F2 assigns to the calendar chosen in the boxes, so the
    // choice must come first.
    w.cbxRlName->setCurrentText(QStringLiteral("标准"));

    QTest::keyClick(&w, Qt::Key_F2);
    // The picker is offered only persons without a calendar name, from all departments.
    EXPECT_EQ(offered, (QStringList{" and (rlname is null) ", "所有部门"}));
    EXPECT_EQ(assignment(QStringLiteral("001")), QStringLiteral("2024 标准"));
    EXPECT_EQ(w.dset1->rowCount(), 2);
    EXPECT_EQ(w.dset2->rowCount(), 1);

    // 设置工作日历 on the lower grid's current row
    w.DBGrid2->setCurrentRow(0);
    w.SetCalendarClick();
    EXPECT_EQ(messages.last(), QStringLiteral("确定要设置员工到\"2024 标准\"吗?"));
    EXPECT_EQ(assignment(QStringLiteral("003")), QStringLiteral("2024 标准"));
    EXPECT_EQ(w.dset2->rowCount(), 0);
    messages.clear();
    // With the lower grid empty the one recorded text is the refusal, so no question was asked
    // before it.
    w.SetCalendarClick();
    EXPECT_EQ(messages.texts(), QStringList{"没有记录可操作!"});

    // move the current person to another calendar, then remove one, then all
    w.DBGrid1->setCurrentRow(0);
    // Takes the target as year and name in one text and acts on the upper grid's current row, here
    // 001. That grid shows only the selected 标准, so its 3 persons become 2.
    w.MoveToCalendarClick(QStringLiteral("2024 夜间"));
    EXPECT_EQ(messages.last(), QStringLiteral("确定要移到“2024 夜间”吗?"));
    EXPECT_EQ(assignment(QStringLiteral("001")), QStringLiteral("2024 夜间"));
    EXPECT_EQ(w.dset1->rowCount(), 2);
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.dset1->rowCount(), 2);
    // 001 has moved away and the first F4 was declined, so row 0 is now 002.
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要移除吗?"));
    EXPECT_EQ(assignment(QStringLiteral("002")), QString());
    // Clears the selected calendar only: 003 loses its assignment while 001 stays in 夜间. With 002
    // removed before, the lower grid ends up with 2 persons.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要移除该帐套下的全部员工吗?"));
    EXPECT_EQ(w.dset1->rowCount(), 0);
    EXPECT_EQ(assignment(QStringLiteral("003")), QString());
    EXPECT_EQ(assignment(QStringLiteral("001")), QStringLiteral("2024 夜间"));
    EXPECT_EQ(w.dset2->rowCount(), 2);
}

TEST_F(CalendarWindowsTest, AssignmentWindowWithoutEditRightWritesNothing)
{
    store().saveHeader(k2024);
    addPerson(QStringLiteral("001"));
    // Puts a person in place before the login changes, so that the removals below have something
    // they could take away.
    store().assignPersons({QStringLiteral("001")}, k2024);
    loginAsClerk(QStringLiteral("工作日历分配"), false);
    bool picked = false;
    TFrmCalendarPers::setPersonPicker([&](const QString &, const QString &) {
        picked = true;
        return QStringList{"001"};
    });
    TFrmCalendarPers w;
    w.show();
    for (QPushButton *b : {w.btnSet, w.btnRemove, w.btnRemoveAll})
        EXPECT_FALSE(b->isEnabled());
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F5);
    // The handlers are called directly, past the disabled buttons, so each has to check the edit
    // right itself. It does so silently: no question and no refusal is recorded.
    w.btnRemoveClick();
    w.MoveToCalendarClick(QStringLiteral("2024 标准"));
    EXPECT_FALSE(picked);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(assignment(QStringLiteral("001")), QStringLiteral("2024 标准"));
}

}  // namespace

}  // namespace testfile_scheduling_calendarwindows_dbtest
