// The daily results window 日出勤记录 driven through its widgets: the
// default dates, each header filter (a quote or a percent sign typed in 工号
// matching only itself), the persons of 过滤人员 kept over reopens, footer
// sums equal to the rows shown, the row and cell colours, the tree's nodes
// (a person node shows the rows computed while the person was exempt), the
// recompute of an approved row, the rights on every path, the pop-up menu
// and the bottom buttons, and the menu item d2.

#include "attendance_results/calcrange.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/dailyhooks.h"
#include "attendance_results/windows/frmattapprove.h"
#include "attendance_results/windows/frmdailyproc.h"
#include "attendance_results/windows/frmdailyproc_ad.h"
#include "attendance_results/windows/frmdelattprd.h"
#include "attendance_results/windows/frmdgather.h"
#include "attendance_results/windows/frmexlongot.h"
#include "attendance_results/windows/frmmaxmin.h"
#include "attendance_results/windows/frmsingleatt.h"
#include "attendance_results/windows/frmubproc.h"
#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/tablechanges.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/personscopepanel.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/support/closewindows.h"
#include "kernel/inifile.h"
#include "tests/attendance_results/support/resultsmonth.h"
#include "tests/common/menuaccelerators.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>

namespace testfile_attendance_results_dailyproc_dbtest {

namespace {

using Kind = DeptPersonTree::NodeKind;

// Drives the real window over the month the base class prepares, December 2026, plus one more
// person with a quote in the number. The helpers turn the window's rows into short texts, so that
// each test can compare the whole list, its order included, in one line.
class DailyProcTest : public ResultsMonthDbTest {
protected:
    void SetUp() override
    {
        // the settings files of this test only
        qputenv("ATTEND_CONFIG_DIR", configDir.path().toLocal8Bit());
        ResultsMonthDbTest::SetUp();
        // The date pickers of a window start from this day: with the 15th pinned they show the
        // 14th and the 15th.
        pinToday(day(15));
        // The plain list is the default for these tests. A test that wants the tree has to switch
        // it on before it constructs the window.
        setTreeMode(false);
        // a quote in a number: one more computed day
        addPerson(QStringLiteral("9'9"), QStringLiteral("郑九"), QStringLiteral("201"));
        // The number is bound as a parameter: written into the statement, its quote would end the
        // string literal.
        db().exec(QStringLiteral("update person%1 set team_no='A1' where emp_no=?").arg(kCode), {QStringLiteral("9'9")});
        for (const char *t : {"07:58", "12:00", "13:30", "17:30"})
            punch(QStringLiteral("9'9"), day(14), QString::fromLatin1(t));
        // The punches alone give no row in the list; this computation stores the day that
        // kEveryRow expects as "9'9 14".
        calc(QStringLiteral("9'9"), day(14));
    }
    void TearDown() override
    {
        // Windows are closed before the base class takes the month down, since they still read
        // from its database.
        CloseTopLevelWindows<TfrmDailyProc>();
        // The menu command, the record colours and the number last found are shared by the whole
        // process, so they are put back here; otherwise the next test would start with what this
        // one left.
        MenuCommands::remove(QStringLiteral("d2"));
        RecordColors = {};
        FoundEmpNo.clear();
        ResultsMonthDbTest::TearDown();
        qunsetenv("ATTEND_CONFIG_DIR");
    }

    // Changes the stored setting alone; the tests call it before they construct a window.
    void setTreeMode(bool on) { db().exec(QStringLiteral("update attsyssetup set depttreemode=?"), {int(on)}); }

    // Makes the login a clerk who may open the window, with the three further rights as given.
    // Call it before constructing the window whose controls are to be checked.
    void loginAsClerk(bool edit, bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        // Removes whatever rights the clerk had, so a test can call this again with other rights
        // and still find one row for the window. Rights for other menu items have to be inserted
        // after the call, not before.
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'd2', '日出勤记录', 1, ?, ?, ?)"),
                  {int(edit), int(exportRows), int(print)});
    }

    // What the list shows: "emp_no day-of-month" per row, in order.
    static QStringList shown(const TfrmDailyProc &w)
    {
        // A row of 001 on 2026-12-14 becomes "001 14". The month is left out because the test data
        // lies in one month.
        QStringList out;
        for (int r = 0; r < w.DailyRecords->rowCount(); ++r)
            out << w.DailyRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() + u' '
                       + QString::number(Dialect::dateFromDb(w.DailyRecords->value(r, QStringLiteral("fdate"))).day());
        return out;
    }
    // Every footer sum of a column shown equals the sum of the rows shown.
    static void expectFootersFollowTheRows(const TfrmDailyProc &w, const char *what)
    {
        // Each column with the decimals its footer shows: two for hours, none for minutes and
        // counts.
        const QList<QPair<QString, int>> figures = {{"over_times", 2}, {"zbhours", 2}, {"att_days", 2},
                                                    {"absent_days", 2}, {"late_times", 0}, {"early_times", 0},
                                                    {"qk_cs", 0}};
        for (const auto &[field, scale] : figures) {
            // Added up in Decimal, so quarter hours and the like cause no rounding differences
            // against the footer's text. An empty cell counts as zero.
            Decimal sum;
            for (int r = 0; r < w.DailyRecords->rowCount(); ++r)
                sum = sum + Decimal::fromVariantOrZero(w.DailyRecords->value(r, field));
            EXPECT_EQ(w.DBGrid1->footerText(field), sum.toString(scale)) << what << " " << field.toStdString();
        }
        EXPECT_EQ(w.LabelCount->text(), DataGrid::recordCountText(w.DailyRecords->rowCount())) << what;
    }
    // Finds a column by its field whatever the case, since tests ask for both "IsUnr" and "qk_cs".
    // Gives -1 for a field the list does not have.
    static int columnOf(const TfrmDailyProc &w, const QString &field)
    {
        const QList<GridColumn> columns = w.DailyRecords->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // The row's index at this moment; after a reload or a delete it has to be asked for again.
    // Gives -1 when the day is not listed.
    static int rowOf(const TfrmDailyProc &w, const QString &no, const QDate &day)
    {
        for (int r = 0; r < w.DailyRecords->rowCount(); ++r)
            if (w.DailyRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() == no
                && Dialect::dateFromDb(w.DailyRecords->value(r, QStringLiteral("fdate"))) == day)
                return r;
        return -1;
    }
    // Walks the items that are in the tree now, at any depth, and compares kind and code together,
    // because a department and a person could carry the same code.
    static QTreeWidgetItem *findNode(QTreeWidget *tree, Kind kind, const QString &code)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (DeptPersonTree::nodeKind(*it) == kind && DeptPersonTree::nodeCode(*it) == code)
                return *it;
        return nullptr;
    }
    // Clicks near the left edge, at half the height, where the box itself is drawn. A check box
    // wider than its caption does not take a click in its middle. A second call undoes the first.
    static void tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    QTemporaryDir configDir;
};

// The root's rows of the month: live, not exempt.
const QStringList kEveryRow = {"001 10", "001 11", "001 14", "001 15", "002 14",
                               "002 15", "0_4 14", "5%5 15", "9'9 14", "H01 14"};

// Takes stock of a freshly opened window: rows, dates, columns and footers, then how the current
// row feeds the status panes, and last how the window follows another window's computation.
TEST_F(DailyProcTest, OpensOnEveryLiveComputedRowWithItsColumnsAndDates)
{
    TfrmDailyProc w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("日出勤记录"));
    // Without the tree setting, the punch panel that belongs under the tree stays hidden as well.
    EXPECT_FALSE(w.treeMode());
    EXPECT_FALSE(w.TreeView1->isVisible());
    EXPECT_FALSE(w.PunchPanel->isVisible());
    // neither the exempt person's row nor the resigned one's
    EXPECT_EQ(shown(w), kEveryRow);
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 10 条"));
    // the pickers start at yesterday and today
    EXPECT_EQ(w.dtpFrom->date(), day(14));
    EXPECT_EQ(w.dtpTo->date(), day(15));

    const QList<GridColumn> columns = w.DBGrid1->columns();
    // A fixed count, since other code may address columns by position; the checks below look at
    // the start, the end and the group captions between.
    ASSERT_EQ(columns.size(), 32);
    EXPECT_EQ(columns[0].field, QStringLiteral("approved"));
    EXPECT_EQ(columns[1].title, QStringLiteral("员工~工号"));
    EXPECT_EQ(columns[9].group, QStringLiteral("时段一"));
    EXPECT_EQ(columns[columnOf(w, "restover_times")].group, QStringLiteral("加班H"));
    EXPECT_EQ(columns[columnOf(w, "qk_cs")].group, QStringLiteral("异常"));
    EXPECT_EQ(columns[columnOf(w, "absent_days")].group, QStringLiteral("缺勤H"));
    EXPECT_EQ(columns.at(columns.size() - 2).title, QStringLiteral("备注"));
    // a leaver's rows are marked 已离职 in the last column
    EXPECT_EQ(columns.last().field, QStringLiteral("lzstate"));
    EXPECT_TRUE(w.DailyRecords->isBooleanColumn(0));
    EXPECT_TRUE(w.DailyRecords->isBooleanColumn(columnOf(w, "IsUnr")));
    // The first three columns stay in place when the list is scrolled sideways.
    EXPECT_EQ(w.DBGrid1->frozenColumnCount(), 3);
    // the sums of the columns shown
    EXPECT_EQ(w.DBGrid1->footerText(QStringLiteral("late_times")), QStringLiteral("10"));
    EXPECT_EQ(w.DBGrid1->footerText(QStringLiteral("absent_days")), QStringLiteral("8.00"));
    expectFootersFollowTheRows(w, "all rows");

    // the current row's person in the status panes
    const int lee = rowOf(w, QStringLiteral("002"), day(14));
    // Moving the current row fills the status panes and also CurrentPersonContext, the shared
    // place from which other windows take the person.
    w.DBGrid1->setCurrentRow(lee);
    EXPECT_EQ(w.StatusPanes[1]->text(), QStringLiteral("002"));
    EXPECT_EQ(w.StatusPanes[2]->text(), QStringLiteral("李四"));
    EXPECT_EQ(w.StatusPanes[3]->text(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("002"));
    EXPECT_EQ(CurrentPersonContext[2].toString(), QStringLiteral("10101"));

    // another window's computation shows once the event loop is back, on the same row
    calc(QStringLiteral("001"), day(12));
    // calc wrote the row through the database; this call is what tells the open window about it,
    // as another window would after its own commit.
    TableChanges::announce({QStringLiteral("attendrec") + AccountCode});
    QCoreApplication::processEvents();
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 11 条"));
    // The new row "001 12" sorts in front of 002, so 002's row moves from index 4 to 5. The window
    // has to find its row again by person and day, not by position.
    EXPECT_EQ(w.DBGrid1->currentRow(), lee + 1);
    EXPECT_EQ(w.StatusPanes[1]->text(), QStringLiteral("002"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Sets and undoes each header control in turn and compares rows and footers both times, then
// combines conditions.
TEST_F(DailyProcTest, EachHeaderFilterNarrowsTheRowsAndTheSums)
{
    TfrmDailyProc w;
    w.show();
    ASSERT_EQ(shown(w), kEveryRow);
    // what a control does to the rows, and how it is undone
    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<void()> undo;
        QStringList rows;
    };
    auto box = [](const char *what, QCheckBox *b, const QStringList &rows) {
        // The same click sets and clears a check box, so set and undo are one action.
        return Case{what, [b] { tick(b); }, [b] { tick(b); }, rows};
    };
    auto typed = [](const char *what, QLineEdit *e, const QString &text, const QStringList &rows) {
        // keys for the plain characters, an input method's insert for the
        // others; Enter, so the list follows without the typing pause
        return Case{what,
                    [e, text] {
                        for (const QChar ch : text) {
                            // QTest::keyClick can send plain ASCII characters; a character such as
                            // 三 has no key of its own and is inserted directly.
                            if (ch.unicode() < 0x80)
                                QTest::keyClick(e, ch.toLatin1());
                            else
                                e->insert(QString(ch));
                        }
                        QTest::keyClick(e, Qt::Key_Return);
                    },
                    [e] {
                        // clear() alone would leave the list to the typing pause; Enter makes it
                        // follow at once, so the next check sees the full list.
                        e->clear();
                        QTest::keyClick(e, Qt::Key_Return);
                    },
                    rows};
    };
    // The typed signs tell a literal match from a pattern. If the underscore in "0_" stood for any
    // character, 001, 002 and H01 would match beside 0_4; expected is 0_4 alone. In the same way a
    // percent sign taken as a pattern would let every number through.
    const QList<Case> cases = {
        // ticked without touching the pickers: yesterday and today
        box("日期", w.cbDate, {"001 14", "001 15", "002 14", "002 15", "0_4 14", "5%5 15", "9'9 14", "H01 14"}),
        box("异常", w.cbAbnormal, {"001 11", "001 15", "002 14", "002 15"}),
        box("缺卡", w.cbMissing, {"001 11"}),
        box("迟到", w.cbLate, {"001 15"}),
        box("早退", w.cbEarly, {"002 14"}),
        box("旷工", w.cbAbsent, {"002 15"}),
        typed("工号 contains", w.edEmpNo, QStringLiteral("02"), {"002 14", "002 15"}),
        typed("工号 with blanks around", w.edEmpNo, QStringLiteral(" 002 "), {"002 14", "002 15"}),
        typed("工号 a quote", w.edEmpNo, QStringLiteral("'"), {"9'9 14"}),
        typed("工号 a percent sign", w.edEmpNo, QStringLiteral("%"), {"5%5 15"}),
        typed("工号 an underscore", w.edEmpNo, QStringLiteral("0_"), {"0_4 14"}),
        typed("姓名 contains", w.edEmpName, QStringLiteral("三"), {"001 10", "001 11", "001 14", "001 15"}),
        typed("姓名 a quote", w.edEmpName, QStringLiteral("'"), {"0_4 14"}),
        typed("姓名 an underscore", w.edEmpName, QStringLiteral("_"), {"5%5 15"}),
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(shown(w), c.rows) << c.what;
        expectFootersFollowTheRows(w, c.what);
        c.undo();
        // Shows that the control was really released; a condition left behind would otherwise blur
        // the cases after it.
        EXPECT_EQ(shown(w), kEveryRow) << c.what << " undone";
    }

    // the pickers move the dates while 日期 is ticked
    tick(w.cbDate);
    // The start is moved first: the range goes from 14 to 15, over 10 to 15, to 10 to 11, and is
    // at no point the wrong way round.
    w.dtpFrom->setDate(day(10));
    w.dtpTo->setDate(day(11));
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11"}));
    expectFootersFollowTheRows(w, "picked dates");
    // conditions together
    tick(w.cbMissing);
    // The 10th and 11th together with a missing punch leave 001's 11th: conditions are joined by
    // "and".
    EXPECT_EQ(shown(w), QStringList{"001 11"});
    tick(w.cbDate);
    tick(w.cbMissing);
    // Both boxes are clicked again above, and with the last condition gone the list is complete.
    EXPECT_EQ(shown(w), kEveryRow);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// The person filter and the header filters are kept apart: a header filter reloads the list within
// the chosen persons, and each of the two can be cleared without touching the other.
TEST_F(DailyProcTest, PersonFilterStaysOverReopensAndTheSumsFollowIt)
{
    TfrmDailyProc w;
    w.show();
    // Ctrl+T: the persons chosen among those with results
    whenModal<TFrmPerFilter>([](TFrmPerFilter *d) {
        d->rb1->setChecked(true);
        d->edtemp_no->setText(QStringLiteral("001"));
        d->edtemp_name->setText(QStringLiteral("张三"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // A keyboard shortcut needs an active window with the focus inside it, and a test run does not
    // activate one by itself.
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(w.filteredPersons(), QStringList{"001"});
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15"}));
    expectFootersFollowTheRows(w, "person 001");
    // The sum over 001's four days: the footer is worked out for the narrowed list and no longer
    // for the month.
    EXPECT_EQ(w.DBGrid1->footerText(QStringLiteral("zbhours")), QStringLiteral("27.83"));

    // the header filters reopen the list: the persons stay
    tick(w.cbAbnormal);
    EXPECT_EQ(shown(w), (QStringList{"001 11", "001 15"}));
    expectFootersFollowTheRows(w, "person 001, abnormal");
    tick(w.cbAbnormal);

    // other persons replace them
    w.ToolBar1->onPersonsFiltered({QStringLiteral("002"), QStringLiteral("9'9")});
    EXPECT_EQ(shown(w), (QStringList{"002 14", "002 15", "9'9 14"}));
    // Typed on top of the persons filter: of 002 and 9'9 the quote matches the second, so both
    // conditions hold at once.
    QTest::keyClicks(w.edEmpNo, QStringLiteral("'"));
    QTest::keyClick(w.edEmpNo, Qt::Key_Return);
    EXPECT_EQ(shown(w), QStringList{"9'9 14"});
    expectFootersFollowTheRows(w, "persons and a typed quote");
    w.edEmpNo->clear();
    QTest::keyClick(w.edEmpNo, Qt::Key_Return);

    // 清除过滤: every row again, and the header filters alone from then on
    w.ToolBar1->mnuClearPersons->trigger();
    EXPECT_TRUE(w.filteredPersons().isEmpty());
    EXPECT_EQ(shown(w), kEveryRow);
    expectFootersFollowTheRows(w, "persons cleared");
    tick(w.cbEarly);
    EXPECT_EQ(shown(w), QStringList{"002 14"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Typing in 工号 reopens the list once, after the pause, not at every key;
// a department chosen meanwhile reads the typed text at once and leaves no
// reopen behind.
TEST_F(DailyProcTest, TypingReopensTheListOnceAfterThePause)
{
    setTreeMode(true);
    TfrmDailyProc w;
    w.show();
    ASSERT_EQ(shown(w), kEveryRow);
    // Created after the window has loaded, so the first fill is not counted.
    QSignalSpy reopened(w.DailyRecords, &GridModel::rowsReopened);

    QTest::keyClicks(w.edEmpNo, QStringLiteral("002"));
    // Three keys were pressed and the list has not been touched yet; the running timer is what
    // will reopen it.
    EXPECT_EQ(reopened.count(), 0);
    EXPECT_EQ(shown(w), kEveryRow);
    EXPECT_TRUE(w.tmrTyping->isActive());
    // the wait ends when the pause is over; its bound only keeps a broken
    // timer from hanging the run, however slow the machine
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopened.count() > 0; }, 120 * 1000));
    EXPECT_EQ(shown(w), (QStringList{"002 14", "002 15"}));
    expectFootersFollowTheRows(w, "typed 002");
    // Two more intervals are waited through: a timer that kept firing, or one shot per key, would
    // raise the count above one.
    QTest::qWait(2 * w.tmrTyping->interval());
    EXPECT_EQ(reopened.count(), 1);

    // each department keeps its own rows under the typed text
    QTest::keyClick(w.edEmpNo, Qt::Key_Backspace);
    QTest::keyClick(w.edEmpNo, Qt::Key_Backspace);
    ASSERT_TRUE(w.tmrTyping->isActive());
    reopened.clear();
    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    w.TreeView1->setCurrentItem(production);
    // The tree choice reads the text itself and stops the timer, which makes the pending reopen
    // unnecessary.
    EXPECT_FALSE(w.tmrTyping->isActive());
    EXPECT_EQ(reopened.count(), 1);
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15", "002 14", "002 15"}));
    expectFootersFollowTheRows(w, "department 101, typed 0");
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    // The whole month under the typed "0": 001, 002, 0_4 and H01 contain it, 5%5 and 9'9 do not,
    // which leaves eight of the ten rows.
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15", "002 14", "002 15", "0_4 14", "H01 14"}));
    QTest::qWait(2 * w.tmrTyping->interval());
    // One reopen for each of the two tree choices and none from the pause that was cut short.
    EXPECT_EQ(reopened.count(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(DailyProcTest, FilterDialogConditionsStayOverTheHeaderFilters)
{
    TfrmDailyProc w;
    w.show();
    // The filter dialog is offered in the plain list; the tree test below expects the same entry
    // to be off.
    ASSERT_TRUE(w.ToolBar1->mnuFilterRecords->isEnabled());
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        dlg->selectField(QStringLiteral("emp_name"));
        // An exact comparison with the whole name, unlike the header box, which finds a part of
        // it.
        dlg->ExactRb->setChecked(true);
        dlg->ValueEdit->setText(QStringLiteral("张三"));
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    // Returns after the handler above has confirmed the dialog, so the rows can be compared
    // directly.
    w.ToolBar1->mnuFilterRecords->trigger();
    const QStringList zhang = {"001 10", "001 11", "001 14", "001 15"};
    EXPECT_EQ(shown(w), zhang);
    expectFootersFollowTheRows(w, "dialog");
    // the header filters reopen the list: the dialog's conditions stay
    tick(w.cbAbnormal);
    // The reopened list has to satisfy both: 张三's four days cut down to the two abnormal ones.
    EXPECT_EQ(shown(w), (QStringList{"001 11", "001 15"}));
    expectFootersFollowTheRows(w, "dialog and 异常");
    tick(w.cbAbnormal);
    EXPECT_EQ(shown(w), zhang);

    // 清除筛选条件: the header filters alone
    w.ToolBar1->mnuClearFilter->trigger();
    EXPECT_EQ(shown(w), kEveryRow);
    expectFootersFollowTheRows(w, "dialog cleared");
    tick(w.cbAbsent);
    // 002 is outside the dialog's earlier condition, so this row would be missing if the condition
    // had survived the clearing.
    EXPECT_EQ(shown(w), QStringList{"002 15"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(DailyProcTest, RowsAndTimeCellsTakeTheRecordColours)
{
    // Windows values 0x00BBGGRR
    auto setStyle = [&](const char *style, int font, int back) {
        // The style name is compared in small letters on both sides, so its spelling in the table
        // does not matter. The colours are stored before the window is constructed.
        db().exec(QStringLiteral("update reccolor set fcolorv=?, bcolorv=? where lower(rstyle)=?"),
                  {font, back, QString::fromLatin1(style).toLower()});
    };
    setStyle("UnNor_Late", 0x0000FF, 0xFFFFFF);
    setStyle("UnNor_Early", 0x800080, 0xC0C0C0);
    // The low byte is red: 0x000080 is expected as QColor(128, 0, 0), and 0xFF0000 further down as
    // QColor(0, 0, 255). Reading the value as RRGGBB would swap the two.
    setStyle("UnNor_Absent", 0xFFFFFF, 0x000080);
    setStyle("UnNor_Queka", 0x000000, 0x00FFFF);
    setStyle("Qianka", 0xFF0000, 0x00FF00);
    setStyle("LateCell", 0x008000, 0xFFFFFF);
    setStyle("EarlyCell", 0x808000, 0xFFFFFF);
    TfrmDailyProc w;
    w.show();
    auto colours = [&](const char *no, int d, const char *field) {
        const int row = rowOf(w, QString::fromLatin1(no), day(d));
        const QModelIndex cell = w.DailyRecords->index(row, columnOf(w, QString::fromLatin1(field)));
        // Asks the model for the colours instead of looking at painted pixels. A cell without a
        // colour gives an empty variant, which turns into an invalid QColor and so equals the
        // QColor() in the cases.
        return std::make_pair(w.DailyRecords->data(cell, Qt::ForegroundRole).value<QColor>(),
                              w.DailyRecords->data(cell, Qt::BackgroundRole).value<QColor>());
    };
    struct Case {
        const char *what;
        const char *no;
        int day;
        const char *field;
        QColor font, back;
    };
    // The cases show how row and cell styles combine. 002's early punch takes its font from
    // EarlyCell, 0x808000 or QColor(0, 128, 128), but keeps the row's grey, although EarlyCell is
    // stored with white behind it. A sign-card punch in a normal row takes both its colours from
    // Qianka.
    const QList<Case> cases = {
        {"a normal row", "001", 14, "emp_no", QColor(), QColor()},
        {"its sign-card punch", "001", 10, "dn2r", QColor(0, 0, 255), QColor(0, 255, 0)},
        {"a punch of the same row from the terminal", "001", 10, "go1r", QColor(), QColor()},
        {"a late row", "001", 15, "emp_no", QColor(255, 0, 0), QColor(255, 255, 255)},
        {"its late punch: the late font", "001", 15, "go1r", QColor(0, 128, 0), QColor(255, 255, 255)},
        {"its punch on time", "001", 15, "dn2r", QColor(255, 0, 0), QColor(255, 255, 255)},
        {"an early row", "002", 14, "emp_name", QColor(128, 0, 128), QColor(192, 192, 192)},
        {"its early punch", "002", 14, "dn2r", QColor(0, 128, 128), QColor(192, 192, 192)},
        {"an absent row", "002", 15, "reason", QColor(255, 255, 255), QColor(128, 0, 0)},
        {"a missing punch row", "001", 11, "fdate", QColor(0, 0, 0), QColor(255, 255, 0)},
    };
    for (const Case &c : cases) {
        const auto [font, back] = colours(c.no, c.day, c.field);
        EXPECT_EQ(font, c.font) << c.what;
        EXPECT_EQ(back, c.back) << c.what;
    }
}

// Follows the selection in the tree from the root through a department to persons, and checks for
// each kind of node which rows it brings, the day computed while exempt being the one that
// differs.
TEST_F(DailyProcTest, TreeNodesChooseTheRows)
{
    // the exempt person is computed again from now on; the day computed
    // while exempt keeps its mark
    db().exec(QStringLiteral("update person%1 set uncalatt='否' where emp_no='003'").arg(kCode));
    // Stored before the window is built, which then puts up the tree and the punch panel.
    setTreeMode(true);
    TfrmDailyProc w;
    w.show();
    ASSERT_TRUE(w.treeMode());
    EXPECT_TRUE(w.TreeView1->isVisible());
    EXPECT_TRUE(w.PunchPanel->isVisible());
    // the filter dialog's commands belong to the list of all rows
    EXPECT_FALSE(w.ToolBar1->mnuFilterRecords->isEnabled());
    EXPECT_FALSE(w.ToolBar1->mnuClearFilter->isEnabled());
    EXPECT_FALSE(w.ToolBar1->mnuSaveFilter->isEnabled());
    EXPECT_FALSE(w.ToolBar1->mnuLoadFilter->isEnabled());
    EXPECT_TRUE(w.ToolBar1->mnuFilterPersons->isEnabled());

    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // The window opens with the root chosen and unfolded, so its first list equals the one shown
    // without a tree.
    EXPECT_EQ(w.TreeView1->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(shown(w), kEveryRow);

    // a department: its code as a prefix, without the exempt day
    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    w.TreeView1->setCurrentItem(production);
    // 003 belongs to this department too, but its day is left out here: what counts is the mark
    // stored on the row, not the person's present setting.
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15", "002 14", "002 15"}));
    expectFootersFollowTheRows(w, "department 101");

    // a person: every live row of the person, the exempt day too
    production->setExpanded(true);
    QTreeWidgetItem *wang = findNode(w.TreeView1, Kind::Person, QStringLiteral("003"));
    ASSERT_NE(wang, nullptr);
    EXPECT_EQ(wang->text(0), QStringLiteral("王五(003)"));
    w.TreeView1->setCurrentItem(wang);
    EXPECT_EQ(shown(w), QStringList{"003 14"});
    expectFootersFollowTheRows(w, "person 003");
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("003"));
    // the day's raw punches under the tree
    EXPECT_EQ(w.PunchRecords->rowCount(), 4);

    QTreeWidgetItem *zhang = findNode(w.TreeView1, Kind::Person, QStringLiteral("001"));
    ASSERT_NE(zhang, nullptr);
    w.TreeView1->setCurrentItem(zhang);
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15"}));
    // the header filters narrow the node's rows
    tick(w.cbDate);
    // The header filters apply within the node: of 001's four days the 14th and the 15th remain.
    EXPECT_EQ(shown(w), (QStringList{"001 14", "001 15"}));
    tick(w.cbDate);

    // the quick find goes to the person's node
    w.TreeView1->setCurrentItem(root);
    whenModal<TFrmFlashFind>([](TFrmFlashFind *d) {
        // Picks the entry by its text, because the order of the list in the dialog is not part of
        // what is tested.
        for (int i = 0; i < d->SrcList->count(); ++i)
            if (d->SrcList->item(i)->text().contains(QStringLiteral("002")))
                d->SrcList->setCurrentRow(i);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    // The dialog leaves its result in FoundEmpNo, and the window moves the tree to that person,
    // which in turn reloads the rows.
    EXPECT_EQ(FoundEmpNo, QStringLiteral("002"));
    EXPECT_EQ(DeptPersonTree::nodeKind(w.TreeView1->currentItem()), Kind::Person);
    EXPECT_EQ(DeptPersonTree::nodeCode(w.TreeView1->currentItem()), QStringLiteral("002"));
    EXPECT_EQ(shown(w), (QStringList{"002 14", "002 15"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Two views hang on the current row: the raw punches of the days around it, and the detail pane,
// which is filled once it is visible.
TEST_F(DailyProcTest, RowChangeShowsThePunchesAroundTheDayAndTheDetail)
{
    // Hides 001's 09:00 punch, which falls on the 13th. It has to stay in the panel, marked by its
    // colours, and not vanish.
    db().exec(QStringLiteral("update gatherrec%1 set lhide=1 where emp_no='001' and att_time='09:00'").arg(kCode));
    db().exec(QStringLiteral("update reccolor set fcolorv=?, bcolorv=? where lower(rstyle)='hide'"), {0x00FF00, 0x808080});
    setTreeMode(true);
    TfrmDailyProc w;
    w.show();
    // Gathers the first column as displayed, so the date format and the order are compared along
    // with the punches.
    auto punches = [&] {
        QStringList out;
        for (int r = 0; r < w.PunchRecords->rowCount(); ++r)
            out << w.PunchRecords->displayText(r, 0);
        return out;
    };
    // the day before, the day and the day after; the hidden punch in the Hide colours
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001"), day(14)));
    EXPECT_EQ(punches(), (QStringList{"2026-12-13 09:00:00", "2026-12-14 07:55:00", "2026-12-14 12:02:00",
                                      "2026-12-14 13:25:00", "2026-12-14 17:35:00", "2026-12-15 08:10:00",
                                      "2026-12-15 12:02:00", "2026-12-15 13:25:00", "2026-12-15 17:35:00"}));
    const QModelIndex hidden = w.PunchRecords->index(0, 0);
    EXPECT_EQ(w.PunchRecords->data(hidden, Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(w.PunchRecords->data(hidden, Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    // An ordinary punch carries no background at all, so the view's own colours apply to it.
    EXPECT_FALSE(w.PunchRecords->data(w.PunchRecords->index(1, 0), Qt::BackgroundRole).isValid());
    // never the sign-card entries
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001"), day(11)));
    // The 10th lists three punches although the day has a fourth time: its end of the afternoon is
    // a sign-card entry. The 12th adds nothing.
    EXPECT_EQ(punches(), (QStringList{"2026-12-10 07:55:00", "2026-12-10 12:02:00", "2026-12-10 13:25:00",
                                      "2026-12-11 07:55:00", "2026-12-11 12:02:00", "2026-12-11 13:25:00"}));

    // the detail of the person-day once the pane shows
    EXPECT_TRUE(w.edDefaultTeam->text().isEmpty());
    w.cbShowDetail->setChecked(true);
    EXPECT_EQ(w.edDefaultTeam->text(), QStringLiteral("A1"));
    QList<Qt::CheckState> rest;
    // Seven boxes, compared as a whole, with the first and the last ticked. The state is read as
    // Qt::CheckState since a box can also be grey when there is no row.
    for (QCheckBox *b : w.cbWeekRest)
        rest << b->checkState();
    EXPECT_EQ(rest, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked,
                                           Qt::Unchecked, Qt::Checked}));
    // Open with no rows means the query ran and found no leave; a query not run would also show
    // nothing, so the two are checked apart.
    EXPECT_TRUE(w.LeaveRecords->isOpen());
    EXPECT_EQ(w.LeaveRecords->rowCount(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(DailyProcTest, RecomputeRefusesAnApprovedRowAndReturnsToTheRow)
{
    // Approved before the window opens, so the loaded row already carries the mark.
    approve(QStringLiteral("002"), day(14));
    TfrmDailyProc w;
    w.show();
    // Records the calls of the recompute procedure with their arguments, which shows whether a
    // command really got as far as computing.
    ProcedureSpy spy(QStringLiteral("At_ExecCalAtt"));
    const int approved = rowOf(w, QStringLiteral("002"), day(14));
    ASSERT_GE(approved, 0);
    w.DBGrid1->setCurrentRow(approved);
    w.mnuRecalcExact->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"已核准的记录不重新计算"});
    EXPECT_EQ(w.DBGrid1->currentRow(), approved);
    // Emptied so that the button's refusal below is seen on its own and not mistaken for the
    // menu's.
    messages.clear();
    QTest::mouseClick(w.btnRecalcRow, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"已核准的记录不重新计算"});
    EXPECT_EQ(row(QStringLiteral("002"), day(14)).value(QStringLiteral("approved")), QStringLiteral("1"));

    // an unapproved row is recomputed, and the list comes back on it
    messages.clear();
    // A marker text that a recompute must overwrite: finding 迟到10分 in its place later proves that
    // the row was written again.
    db().exec(QStringLiteral("update attendrec%1 set reason='hand' where emp_no='001'").arg(kCode));
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("001"), day(15)));
    // Calls are counted from here, so what happened during the refused attempts does not matter.
    const int before = int(spy.calls.size());
    w.mnuRecalcFuzzy->trigger();
    ASSERT_EQ(spy.calls.size(), before + 1);
    // Argument 2 is the employee number and argument 3 tells fuzzy from exact: true for the fuzzy
    // menu item here, false for the button further down.
    EXPECT_EQ(spy.calls.last().value(2).toString().trimmed(), QStringLiteral("001"));
    EXPECT_TRUE(spy.calls.last().value(3).toBool());
    EXPECT_EQ(row(QStringLiteral("001"), day(15)).value(QStringLiteral("reason")), QStringLiteral("迟到10分"));
    EXPECT_EQ(w.StatusPanes[1]->text(), QStringLiteral("001"));
    EXPECT_EQ(w.StatusPanes[3]->text(), QStringLiteral("2026-12-15"));
    QTest::mouseClick(w.btnRecalcRow, Qt::LeftButton);
    ASSERT_EQ(spy.calls.size(), before + 2);
    EXPECT_FALSE(spy.calls.last().value(3).toBool());
    // The reload leaves just the current row selected. A stale extra selection would widen the
    // next command that works on selected rows.
    EXPECT_EQ(w.DBGrid1->selectedRowNumbers(), QList<int>{w.DBGrid1->currentRow()});
    EXPECT_EQ(w.StatusPanes[1]->text(), QStringLiteral("001"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

TEST_F(DailyProcTest, CalculateHandsOverTheSelectedPersonsAndComesBackToTheRow)
{
    TfrmDailyProc w;
    w.show();
    QStringList handed;
    int runs = 0;
    // Stands for the calculation window: it takes the persons over as that window would and writes
    // one new row, so that the list has something to reload on return.
    w.showCalcAttendance = [&] {
        ++runs;
        handed = w.takeSelectedPersons();
        calc(QStringLiteral("001"), day(12));  // the run wrote a row
    };
    w.DBGrid1->setCurrentRow(rowOf(w, QStringLiteral("002"), day(15)));
    // Adds a row to the selection without clearing it; the current row stays with 002.
    w.DBGrid1->selectionModel()->select(w.DailyRecords->index(rowOf(w, QStringLiteral("001"), day(10)), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(w.btnCalc, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // 001 comes first although it was selected second, so the order of selecting does not carry
    // over.
    EXPECT_EQ(handed, (QStringList{"001", "002"}));
    EXPECT_EQ(w.LabelCount->text(), QStringLiteral("共有记录: 11 条"));
    // The new "001 12" pushed 002's 15th from index 5 to 6, and the window is still on it.
    EXPECT_EQ(w.StatusPanes[1]->text(), QStringLiteral("002"));
    EXPECT_EQ(w.StatusPanes[3]->text(), QStringLiteral("2026-12-15"));

    // without a selection the current row's person
    w.DBGrid1->setCurrentRow(0);
    // Clearing the selection keeps the current index, which is the case wanted here: nothing
    // selected, but a row to fall back on.
    w.DBGrid1->clearSelection();
    EXPECT_EQ(w.takeSelectedPersons(), QStringList{"001"});
}

TEST_F(DailyProcTest, BBooksReadTheirOwnTable)
{
    // Switched before the window is constructed; the window takes its account code from the books
    // in use at that point.
    useBBook();
    // Makes the two tables differ. With 002 removed from the B table alone, a list that read the
    // other table would show 002's rows.
    db().exec(QStringLiteral("delete from attendrec%1 where emp_no='002'").arg(kCodeB));
    TfrmDailyProc w;
    w.show();
    EXPECT_EQ(w.accountCode(), kCodeB);
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15", "0_4 14", "5%5 15", "H01 14"}));
    expectFootersFollowTheRows(w, "B books");
}

// Checks the rights twice over: first that the controls are off, then that the handlers behind
// them refuse when called directly, since a shortcut or another piece of code could reach them
// without the control.
TEST_F(DailyProcTest, WithoutRightsRecomputeExportAndPrintStayOffOnEveryPath)
{
    loginAsClerk(false, false, false);
    TfrmDailyProc w;
    int runs = 0;
    // Counts openings of the calculation window, which would otherwise leave no trace for the
    // test.
    w.showCalcAttendance = [&] { ++runs; };
    w.show();
    ProcedureSpy spy(QStringLiteral("At_ExecCalAtt"));
    for (QPushButton *b : {w.btnCalc, w.btnRecalcRow})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (QAction *a :
         {w.mnuCalc, w.mnuRecalcExact, w.mnuRecalcFuzzy, w.mnuApprove, w.mnuDeleteRange, w.mnuEditResult,
          w.mnuDeleteRow, w.mnuDeleteSelected})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());
    // the person commands are no writes
    EXPECT_TRUE(w.mnuFilterPersons->isEnabled());
    EXPECT_TRUE(w.mnuLocate->isEnabled());

    w.DBGrid1->setCurrentRow(0);
    // From here on the handlers are called past their disabled buttons and menu items, so each one
    // has to look at the right itself.
    w.RecalcCurrentRow(false);
    w.RecalcCurrentRow(true);
    w.RecalcRowClick();
    w.CalcAttendanceClick();
    // modalOpenedBy answers with an empty text when the call opened no dialog; for these commands
    // that is the refusal.
    EXPECT_EQ(modalOpenedBy([&] { w.ApproveClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.DeleteRangeClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.EditResultClick(); }), QString());
    w.DeleteRowClick();
    w.DeleteSelectedClick();
    w.ToggleApprovedClick();
    EXPECT_EQ(modalOpenedBy([&] { w.EditExtraLongOvertime(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ShowManualPunch(QStringLiteral("go1r")); }), QString());
    for (QAction *a : {w.mnuCalc, w.mnuRecalcExact, w.mnuRecalcFuzzy, w.mnuApprove, w.mnuDeleteRange,
                       w.mnuEditResult, w.mnuDeleteRow, w.mnuDeleteSelected})
        a->trigger();
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->exportRows(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->printGrid(); }), QString());
    EXPECT_TRUE(spy.calls.isEmpty());
    EXPECT_EQ(runs, 0);
    // The refusals are silent: no procedure call, no calculation window and no message either.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();

    // with the rights they are on
    loginAsClerk(true, true, true);
    TfrmDailyProc allowed;
    allowed.show();
    for (QPushButton *b : {allowed.btnCalc, allowed.btnRecalcRow})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    for (QAction *a : {allowed.mnuCalc, allowed.mnuRecalcExact, allowed.mnuRecalcFuzzy})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(allowed.ToolBar1->btnExport->isEnabled());
    EXPECT_TRUE(allowed.ToolBar1->btnPrint->isEnabled());
}

// 考勤核准's 表格选择范围 takes the rows selected in the list, whatever the
// dates show; withdrawing it the same way frees them again.
TEST_F(DailyProcTest, ApprovalOfTheSelectedRowsAndItsWithdrawal)
{
    TfrmDailyProc w;
    w.show();
    // Counted in the table across all persons, so a row approved by mistake outside the selection
    // would show up.
    auto approvedRows = [&] {
        return db().scalar(QStringLiteral("select count(*) from attendrec%1 where approved=1").arg(kCode)).toInt();
    };
    // Two rows that do not touch, from two persons: selectRow starts a new selection and the
    // second call adds to it. A range taken from first to last would approve more than two.
    auto selectTwo = [&] {
        w.DBGrid1->selectRow(1);  // 001 12-11
        w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(4, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);  // 002 12-14
    };
    // Approval first, then withdrawal, which needs the approved rows of the first round. The rows
    // are selected afresh each time, because the list is reloaded after a run.
    for (bool approve : {true, false}) {
        selectTwo();
        whenModal<TFrmAttApprove>([approve](TFrmAttApprove *d) {
            d->Scope->rbGrid->setChecked(true);
            EXPECT_FALSE(d->dtFrom->isEnabled());
            // The disabled date is set to a day without rows. If it still had a say, nothing would
            // be approved and the count below would be 0.
            d->dtFrom->setDate(QDate(2026, 12, 20));
            (approve ? d->rbApprove : d->rbWithdraw)->setChecked(true);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        w.mnuApprove->trigger();
        if (approve) {
            EXPECT_EQ(approvedRows(), 2);
            EXPECT_EQ(row(QStringLiteral("001"), day(11)).value(QStringLiteral("approved")), QStringLiteral("1"));
            EXPECT_EQ(row(QStringLiteral("002"), day(14)).value(QStringLiteral("approved")), QStringLiteral("1"));
        }
    }
    EXPECT_EQ(approvedRows(), 0);
    EXPECT_EQ(messages.texts(), (QStringList{"考勤核准OK!", "取消考勤核准OK!"}));
}

// 员工工号 with a number nobody has, or 部门名称 with no department to
// choose: refused with the dialog left open, never "考勤核准OK!" over no
// rows; nothing is approved.
TEST_F(DailyProcTest, ApprovalOfAnUnknownNumberOrNoDepartmentIsRefused)
{
    TfrmDailyProc w;
    w.show();
    // Both refusals happen in one opening of the dialog, which is possible because it stays open
    // after each; cancelling at the end lets the trigger below return.
    whenModal<TFrmAttApprove>([](TFrmAttApprove *d) {
        d->Scope->rbemp->setChecked(true);
        d->Scope->edtemp_no->setText(QStringLiteral("999"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->Scope->rbdept->setChecked(true);
        // Leaves the department box with nothing to choose, the second way of naming no persons.
        d->Scope->cbxdept->clear();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    w.mnuApprove->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"没有这个员工工号!", "请选择人员!"}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where approved=1").arg(kCode)).toInt(), 0);
}

// 删除指定记录: persons picked in the dialog; nobody picked is refused,
// the count is asked, approved days stay.
TEST_F(DailyProcTest, RangeDeleteAsksWithTheCountAndKeepsApprovedDays)
{
    approve(QStringLiteral("001"), day(14));
    TfrmDailyProc w;
    w.show();
    whenModal<TFrmDelAttPrd>([](TFrmDelAttPrd *d) {
        // The whole month, so that the person alone limits what is deleted.
        d->dtFrom->setDate(QDate(2026, 12, 1));
        d->dtTo->setDate(QDate(2026, 12, 31));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);  // nobody picked
        // Replaces the window in which persons are picked, so the test needs no second dialog on
        // top of this one.
        d->picker = [] { return QStringList{QStringLiteral("001")}; };
        QTest::mouseClick(d->btnSelect, Qt::LeftButton);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    // The answer waits for the question that comes with the second OK; the first refusal asks
    // nothing and does not use it up.
    messages.answers = {Msg::Answer::Yes};
    w.mnuDeleteRange->trigger();
    // 001 has four days in the range and one is approved, so the question says 4 and 1. Three rows
    // go, and the list below keeps seven of its ten.
    EXPECT_EQ(messages.texts(),
              (QStringList{"请选择人员!", "确定要删除该指定范围的记录吗?\n共 4 条记录，其中已核准的 1 条不删除"}));
    EXPECT_EQ(shown(w), (QStringList{"001 14", "002 14", "002 15", "0_4 14", "5%5 15", "9'9 14", "H01 14"}));
}

// The edit right taken while a dialog of the window is open: the dialog
// reads it again where it writes (it used the right loaded with the
// window), so 删除指定记录 deletes nothing; the same for 删除当前记录
// answered after the right was taken.
TEST_F(DailyProcTest, ARightWithdrawnWhileOpenStopsTheWrite)
{
    loginAsClerk(true, false, false);
    TfrmDailyProc w;
    w.show();
    const QStringList before = shown(w);
    // Changes the stored right alone, the way another workstation would: the open window is not
    // told.
    auto withdraw = [this] { db().exec(QStringLiteral("update admission set ledit=0 where loginname='clerk'")); };
    whenModal<TFrmDelAttPrd>([&](TFrmDelAttPrd *d) {
        d->dtFrom->setDate(QDate(2026, 12, 1));
        d->dtTo->setDate(QDate(2026, 12, 31));
        d->picker = [] { return QStringList{QStringLiteral("001")}; };
        QTest::mouseClick(d->btnSelect, Qt::LeftButton);
        // Withdrawn after the persons were picked and before OK, the last moment at which the
        // dialog can still notice it.
        withdraw();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // The refused dialog stays open and has to be closed by hand, or the trigger below would
        // not return.
        d->reject();
    });
    w.mnuDeleteRange->trigger();
    // Reads the table again, so the comparison is about stored rows and not about a list that
    // merely was not reloaded.
    w.refresh();
    EXPECT_EQ(shown(w), before);
    EXPECT_EQ(messages.texts(), QStringList{"你没有权限访问此功能!"});

    // Gives the clerk the right back, and the second window is built while it holds, so its menu
    // item is on when the right goes.
    loginAsClerk(true, false, false);
    TfrmDailyProc again;
    again.show();
    again.DBGrid1->setCurrentRow(0);
    withdraw();
    // Yes is kept ready in case the command asks first: the rows then stay because of the missing
    // right and not because of the answer.
    messages.answers = {Msg::Answer::Yes};
    again.mnuDeleteRow->trigger();
    again.refresh();
    EXPECT_EQ(shown(again), before);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("你没有权限访问此功能!"));
}

// 最大最小值 lists the account's extremes; 定位到 goes to the first day of
// the holder with that value.
TEST_F(DailyProcTest, ExtremesGoToTheHoldersDay)
{
    TfrmDailyProc w;
    w.show();
    QStringList items;
    whenModal<TFrmMaxMin>([&items](TFrmMaxMin *d) {
        EXPECT_TRUE(d->rbMax->isChecked());
        int late = -1;
        // Looks for the item by its caption, so its place among the extremes may change. Despite
        // its name, late holds the row of 早退分钟, leaving early.
        for (int r = 0; r < d->Grid->rowCount(); ++r) {
            items << d->Grid->item(r, 0)->text();
            if (d->Grid->item(r, 0)->text() == QStringLiteral("早退分钟"))
                late = r;
        }
        // A failed ASSERT leaves the handler only, not the test around it.
        ASSERT_GE(late, 0);
        EXPECT_EQ(d->Grid->item(late, 2)->text(), QStringLiteral("002"));
        d->Grid->setCurrentCell(late, 0);
        QTest::mouseClick(d->btnLocate, Qt::LeftButton);
    });
    w.mnuMaxMin->trigger();
    EXPECT_TRUE(items.contains(QStringLiteral("迟到分钟")));
    // Leaving early occurs once in the month, on 002's 14th, so that is the day the list has to
    // stand on.
    const int r = w.DBGrid1->currentIndex().row();
    ASSERT_GE(r, 0);
    EXPECT_EQ(w.DailyRecords->value(r, QStringLiteral("emp_no")).toString().trimmed(), QStringLiteral("002"));
    EXPECT_EQ(Dialect::dateFromDb(w.DailyRecords->value(r, QStringLiteral("fdate"))), day(14));
}

// 快速筛选 reloads the list under its condition, which the clerk is shown;
// the next tree choice shows the node's rows without it.
TEST_F(DailyProcTest, QuickFilterNarrowsTheListUntilTheNextTreeChoice)
{
    setTreeMode(true);
    TfrmDailyProc w;
    w.show();
    whenModal<TFrmUbProc>([](TFrmUbProc *d) {
        // Up to the 14th: of the four abnormal days, those of the 15th fall out, and 001's 11th
        // and 002's 14th are left.
        d->dtFrom->setDate(day(1));
        d->dtTo->setDate(day(14));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    w.mnuQuickFilter->trigger();
    EXPECT_EQ(shown(w), (QStringList{"001 11", "002 14"}));
    // The text shown is the very condition: the chosen dates and, from the dialog's default
    // choice, ok=0.
    EXPECT_EQ(messages.texts(),
              QStringList{"(fdate between '2026-12-01' and '2026-12-14') and (ok=0)"});
    // 关闭 leaves the list as it is
    whenModal<TFrmUbProc>([](TFrmUbProc *d) { QTest::mouseClick(d->btnClose, Qt::LeftButton); });
    // Opened a second time and closed without confirming, which must neither drop the condition
    // nor ask for it again.
    w.mnuQuickFilter->trigger();
    EXPECT_EQ(shown(w), (QStringList{"001 11", "002 14"}));
    QTreeWidgetItem *production = findNode(w.TreeView1, Kind::Department, QStringLiteral("101"));
    ASSERT_NE(production, nullptr);
    // A tree choice builds the list anew from its node, and the days with ok=1 are back.
    w.TreeView1->setCurrentItem(production);
    EXPECT_EQ(shown(w), (QStringList{"001 10", "001 11", "001 14", "001 15", "002 14", "002 15"}));
}

// 结果修改 from 001's late day: the change is saved when the clerk steps
// on, and 退出 asks about a change not saved; 放弃 leaves it unwritten.
TEST_F(DailyProcTest, HandEditSavesOnStepsAndExitWritesNothing)
{
    TfrmDailyProc w;
    w.show();
    w.DBGrid1->setCurrentRow(3);  // 001 12-15, 10 minutes late
    whenModal<TFrmDailyProc_ad>([this](TFrmDailyProc_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("日出勤记录修改"));
        EXPECT_EQ(d->edits.value(QStringLiteral("go1r"))->text(), QStringLiteral("08:10"));
        EXPECT_TRUE(d->cbUnr->isChecked());
        QLineEdit *late = d->edits.value(QStringLiteral("late_times"));
        // Cleared and typed with keys as a clerk would do it, so the dialog sees an edit and not a
        // value it set itself.
        late->clear();
        QTest::keyClicks(late, QStringLiteral("0"));
        d->cbUnr->setChecked(false);
        // Stepping on stores the change first and moves afterwards, without asking; the message
        // list at the end holds no trace of it.
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        EXPECT_EQ(d->index(), 4);  // 002 12-14
        // back on the saved day: approved now, so shown but not editable
        QTest::mouseClick(d->btnPrior, Qt::LeftButton);
        EXPECT_FALSE(d->edits.value(QStringLiteral("late_times"))->isEnabled());
        EXPECT_TRUE(d->lblApproved->isVisibleTo(d));
        QTest::mouseClick(d->btnNext, Qt::LeftButton);
        // The box is on again for an unapproved day, so the lock follows the row shown and not the
        // dialog.
        EXPECT_TRUE(d->edits.value(QStringLiteral("late_times"))->isEnabled());
        EXPECT_EQ(d->edits.value(QStringLiteral("early_times"))->text().toDouble(), 20.0);
        QTest::keyClicks(d->edits.value(QStringLiteral("remark")), QStringLiteral("draft"));
        // Set just before leaving, for the one question expected: whether to keep the draft
        // remark.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    w.mnuEditResult->trigger();
    // Read from the table after the dialog has closed: the saved day is approved and counts as in
    // order, since its lateness and its abnormal mark are gone.
    const QHash<QString, QString> saved = row(QStringLiteral("001"), day(15));
    EXPECT_EQ(saved.value(QStringLiteral("late_times")), QStringLiteral("0"));
    EXPECT_EQ(saved.value(QStringLiteral("approved")), QStringLiteral("1"));
    EXPECT_EQ(saved.value(QStringLiteral("ok")), QStringLiteral("1"));
    const QHash<QString, QString> left = row(QStringLiteral("002"), day(14));
    EXPECT_EQ(left.value(QStringLiteral("remark")), QString());
    EXPECT_EQ(left.value(QStringLiteral("approved")), QStringLiteral("0"));
    // The single message of the whole visit, asked on leaving for the unsaved remark.
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
}

// The dialog names each figure as the list titles its column: att_days and
// zbhours hold hours (a clerk read "出勤天数" and typed 1 for a day, which
// the month then counted as one hour). 5.5 late minutes is refused with
// the month edit's message and stays in the box.
TEST_F(DailyProcTest, HandEditCaptionsSayHoursAndMinutesTakeWholeNumbers)
{
    TfrmDailyProc w;
    w.show();
    w.DBGrid1->setCurrentRow(3);  // 001 12-15
    whenModal<TFrmDailyProc_ad>([this](TFrmDailyProc_ad *d) {
        QStringList captions;
        // Gathers the text of each label in the dialog, so the captions are found wherever they
        // are laid out.
        for (QLabel *l : d->findChildren<QLabel *>())
            captions << l->text();
        for (const char *c : {"正班工时", "出勤工时", "迟到分钟"})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
        // The captions that would suggest days must be absent, not merely joined by the right
        // ones.
        for (const char *c : {"出勤天数", "上班小时"})
            EXPECT_FALSE(captions.contains(QString::fromUtf8(c))) << c;
        QLineEdit *late = d->edits.value(QStringLiteral("late_times"));
        late->clear();
        QTest::keyClicks(late, QStringLiteral("5.5"));
        // saveClick reports the refusal to its caller by false; the same answer can then keep the
        // dialog from stepping on.
        EXPECT_FALSE(d->saveClick());
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("迟到分钟: 请输入整数!")});
        EXPECT_EQ(late->text(), QStringLiteral("5.5"));
        // The refused 5.5 still counts as a change, so leaving asks about it and needs an answer.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnExit, Qt::LeftButton);
    });
    w.mnuEditResult->trigger();
    const QHash<QString, QString> kept = row(QStringLiteral("001"), day(15));
    EXPECT_EQ(kept.value(QStringLiteral("late_times")), QStringLiteral("10"));
    EXPECT_EQ(kept.value(QStringLiteral("approved")), QStringLiteral("0"));
}

// 删除当前记录 asks with the day; an approved day is refused. 删除选择记录
// deletes the selected days and tells how many approved ones it kept.
TEST_F(DailyProcTest, DeletesOfRowsLeaveApprovedDays)
{
    approve(QStringLiteral("001"), day(14));
    TfrmDailyProc w;
    w.show();
    w.DBGrid1->setCurrentRow(2);  // 001 12-14, approved
    // An approved day is refused before any question is put, which is why no answer is prepared
    // yet.
    w.mnuDeleteRow->trigger();
    w.DBGrid1->setCurrentRow(0);  // 001 12-10
    messages.answers = {Msg::Answer::Yes};
    w.mnuDeleteRow->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"已核准的记录不能删除!", "确定要删除 001 张三 2026-12-10 的记录吗?"}));
    EXPECT_EQ(shown(w).first(), QStringLiteral("001 11"));

    messages.clear();
    messages.answers = {Msg::Answer::Yes};
    // The delete above moved the rows up by one: index 0 is now the 11th, 1 the approved 14th and
    // 2 the 15th.
    w.DBGrid1->selectRow(1);  // 001 12-14, approved
    w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);  // 001 12-15
    w.mnuDeleteSelected->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"确定要删除表格选择范围的记录吗?", "已核准的 1 条记录未删除。"}));
    // Of the two selected days the 15th is gone and the approved 14th is still there.
    EXPECT_EQ(shown(w).mid(0, 3), (QStringList{"001 11", "001 14", "002 14"}));
}

// Double clicks: 核准 turns the flag over and back without a recompute;
// 日期 opens 超长加班, whose hours join the day's overtime.
TEST_F(DailyProcTest, DoubleClicksTurnApprovalOverAndOpenExtraLongOvertimeAndTheManualPunch)
{
    TfrmDailyProc w;
    w.show();
    // Takes the place of the fixture's helper of the same name inside this test and looks the
    // field up in this window's model, again without regard to case.
    auto columnOf = [&w](const char *field) {
        for (int c = 0; c < w.DailyRecords->columnCount(); ++c)
            if (w.DailyRecords->column(c).field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    ASSERT_GE(columnOf("approved"), 0);
    w.DBGrid1->setCurrentRow(2);  // 001 12-14
    ProcedureSpy recompute(QStringLiteral("At_ExecCalAtt"));
    // Calls the handler with the cell's index, which is what a double click delivers; the column
    // decides which command runs.
    w.GridDoubleClick(w.DailyRecords->index(2, columnOf("approved")));
    EXPECT_EQ(row(QStringLiteral("001"), day(14)).value(QStringLiteral("approved")), QStringLiteral("1"));
    w.GridDoubleClick(w.DailyRecords->index(2, columnOf("approved")));
    EXPECT_EQ(row(QStringLiteral("001"), day(14)).value(QStringLiteral("approved")), QStringLiteral("0"));
    // Turning the approval over changes the flag and no figure, so the procedure must not have
    // been called.
    EXPECT_TRUE(recompute.calls.isEmpty());

    whenModal<TFrmExLongOt>([](TFrmExLongOt *d) {
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_EQ(d->edtDate->text(), QStringLiteral("2026-12-14"));
        // The first confirmation carries no number and is refused, the dialog staying open for the
        // second with 2.5.
        d->edtHours->setText(QStringLiteral("x"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        d->edtHours->setText(QStringLiteral("2.5"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    w.GridDoubleClick(w.DailyRecords->index(2, columnOf("fdate")));
    EXPECT_EQ(messages.texts(), QStringList{ExtraLongOtStore::kNotANumber});
    // The hours have reached the day's stored overtime, not just the dialog's own record.
    EXPECT_EQ(row(QStringLiteral("001"), day(14)).value(QStringLiteral("over_times")).toDouble(), 2.5);

    // 改签卡 on 12-11's missing end of the afternoon: the shift's 17:30 is
    // proposed; a blank time keeps the dialog open
    messages.clear();
    // 001's 11th is the day with the missing punch, so the dialog opens on an empty time and has
    // to propose one.
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmDGather>([](TFrmDGather *d) {
        EXPECT_EQ(d->edtTime->text(), QStringLiteral("17:30"));
        EXPECT_EQ(d->dtDay->date(), QDate(2026, 12, 11));
        d->edtTime->clear();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // Typed as plain digits; the time is stored as 17:31.
        QTest::keyClicks(d->edtTime, QStringLiteral("1731"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    w.GridDoubleClick(w.DailyRecords->index(1, columnOf("dn2r")));
    EXPECT_EQ(messages.texts(), QStringList{ManualPunchStore::kBlankTime});
    EXPECT_EQ(row(QStringLiteral("001"), day(11)).value(QStringLiteral("dn2r")), QStringLiteral("17:31"));
}

// 改班次 (a double click on the shift) and 月排班 open the schedule module's
// windows through the program block's hooks, for the current row.
TEST_F(DailyProcTest, ShiftChangeMonthScheduleAndPersonCardReachTheOtherModulesWindowsForTheRow)
{
    QVariantMap shiftRow;
    QStringList schedule;
    // The hooks are global functions, and these capture locals of the test by reference. They
    // therefore have to be cleared at the end, before the locals go out of scope.
    DailyHooks::changeDayShift = [&shiftRow](QWidget *, const QVariantMap &row) {
        shiftRow = row;
        return true;
    };
    DailyHooks::editMonthSchedule = [&schedule](QWidget *, const QString &caption, const QString &empNo) {
        schedule << caption << empNo;
        return false;
    };
    QStringList cards;
    DailyHooks::showPersonCard = [&cards](QWidget *, const QString &empNo) { cards << empNo; };
    // Both viewers write to one list; the prefix tells this one from the person card.
    DailyHooks::showTxData = [&cards](const QString &empNo) { cards << QStringLiteral("调休 ") + empNo; };
    int colours = 0;
    DailyHooks::editRecordColors = [&colours](QWidget *) { return ++colours > 0; };
    {
        // An inner block, so the windows are destroyed while the hooks are still set.
        TfrmDailyProc w;
        w.show();
        EXPECT_TRUE(w.mnuMonthSchedule->isEnabled());
        w.DBGrid1->setCurrentRow(4);  // 002 12-14
        int teamColumn = -1;
        for (int c = 0; c < w.DailyRecords->columnCount(); ++c)
            if (w.DailyRecords->column(c).field.compare(QLatin1String("team_no"), Qt::CaseInsensitive) == 0)
                teamColumn = c;
        ASSERT_GE(teamColumn, 0);
        w.GridDoubleClick(w.DailyRecords->index(4, teamColumn));
        // The hook receives the whole row as a map; number, day and shift are the parts that
        // identify what is to be changed.
        EXPECT_EQ(shiftRow.value(QStringLiteral("emp_no")).toString().trimmed(), QStringLiteral("002"));
        EXPECT_EQ(Dialect::dateFromDb(shiftRow.value(QStringLiteral("fdate"))), day(14));
        EXPECT_EQ(shiftRow.value(QStringLiteral("team_no")).toString().trimmed(), QStringLiteral("A1"));
        w.mnuMonthSchedule->trigger();
        EXPECT_EQ(schedule, (QStringList{"日出勤记录修改", "002"}));
        w.mnuPersonCard->trigger();
        w.mnuTxData->trigger();
        EXPECT_EQ(cards, (QStringList{"002", "调休 002"}));
        // The shared person is set as well, for windows that read it from there and not from an
        // argument.
        EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("002"));
        w.mnuRecordColors->trigger();
        EXPECT_EQ(colours, 1);

        // without the edit right neither is reached
        loginAsClerk(false, false, false);
        TfrmDailyProc viewer;
        viewer.show();
        EXPECT_FALSE(viewer.mnuMonthSchedule->isEnabled());
        // Emptied first, so that a value found below could only come from the viewer's window.
        shiftRow.clear();
        schedule.clear();
        viewer.DBGrid1->setCurrentRow(0);
        // Called directly, since a disabled menu item would hide whether the handler checks the
        // right.
        viewer.ChangeDayShiftClick();
        viewer.MonthScheduleClick();
        EXPECT_TRUE(shiftRow.isEmpty());
        EXPECT_TRUE(schedule.isEmpty());
        // the card is no write
        viewer.mnuPersonCard->trigger();
        EXPECT_EQ(cards, (QStringList{"002", "调休 002", "001"}));
        // the colours are every workstation's
        EXPECT_FALSE(viewer.mnuRecordColors->isEnabled());
        viewer.RecordColorsClick();
        EXPECT_EQ(colours, 1);
    }
    DailyHooks::editRecordColors = nullptr;
    DailyHooks::changeDayShift = nullptr;
    DailyHooks::editMonthSchedule = nullptr;
    DailyHooks::showPersonCard = nullptr;
    DailyHooks::showTxData = nullptr;
}

// 直落/休息/调休/调班/外勤/缺勤数据 open the registers' viewers for the
// current row's person; viewing is no write, so a clerk holding only the view
// right reaches them too (the viewer checks the register's right on its
// writes). A double click on the name is 缺勤数据; an unset hook leaves its
// entry off.
TEST_F(DailyProcTest, ThePersonViewersEntriesOpenTheRegistersViewersForTheRowsPerson)
{
    QStringList opened;
    // Builds one hook per register. It notes the register, the number it was handed and the name
    // it finds in CurrentPersonContext at that moment, which proves that the shared person is set
    // before the viewer opens.
    const auto hook = [&opened](const char *which) {
        return [&opened, which](const QString &empNo) {
            opened << QString::fromUtf8(which) + u' ' + empNo + u' ' + CurrentPersonContext[1].toString().trimmed();
        };
    };
    {
        // Built while no hook is set, so it has to come before the assignments below.
        TfrmDailyProc off;
        for (QAction *a : {off.mnuFallData, off.mnuRestData, off.mnuDiaoBanData, off.mnuOutData, off.mnuLeaveData})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    DailyHooks::showFallData = hook("直落");
    DailyHooks::showRestData = hook("休息");
    DailyHooks::showDiaoBanData = hook("调班");
    DailyHooks::showOutData = hook("外勤");
    DailyHooks::showLeaveData = hook("缺勤");
    // The same walk for an administrator and for a clerk with the view right; the results must not
    // differ.
    for (const bool clerk : {false, true}) {
        SCOPED_TRACE(clerk ? "view right only" : "administrator");
        if (clerk)
            loginAsClerk(false, false, false);
        opened.clear();
        // Emptied for each round, or the name from the first round could stand in for one the
        // second did not set.
        CurrentPersonContext = {};
        TfrmDailyProc w;
        w.show();
        w.DBGrid1->setCurrentRow(4);  // 002 12-14
        const QString name = w.DailyRecords->value(4, QStringLiteral("emp_name")).toString().trimmed();
        for (QAction *a : {w.mnuFallData, w.mnuRestData, w.mnuDiaoBanData, w.mnuOutData, w.mnuLeaveData}) {
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            a->trigger();
        }
        int nameColumn = -1;
        for (int c = 0; c < w.DailyRecords->columnCount(); ++c)
            if (w.DailyRecords->column(c).field.compare(QLatin1String("emp_name"), Qt::CaseInsensitive) == 0)
                nameColumn = c;
        ASSERT_GE(nameColumn, 0);
        w.GridDoubleClick(w.DailyRecords->index(4, nameColumn));
        const QString who = QStringLiteral(" 002 ") + name;
        // Six openings from five menu items: the last one comes from the double click on the name.
        EXPECT_EQ(opened, (QStringList{"直落" + who, "休息" + who, "调班" + who, "外勤" + who, "缺勤" + who,
                                       "缺勤" + who}));
    }
    DailyHooks::showFallData = nullptr;
    DailyHooks::showRestData = nullptr;
    DailyHooks::showDiaoBanData = nullptr;
    DailyHooks::showOutData = nullptr;
    DailyHooks::showLeaveData = nullptr;
}

// The raw punches' 签卡, 删除 and double click reach the punch module
// through the program block, for the current row and punch, under the edit
// right; 修改 refuses a terminal punch.
TEST_F(DailyProcTest, ThePunchPanelsCommandsReachThePunchModuleForTheCurrentPunch)
{
    QStringList calls;
    // The hooks note what they are given. An issue is written as 1 or 0, meaning whether there was
    // one, because its actual number depends on the data.
    DailyHooks::editPunch = [&calls](QWidget *, const DailyHooks::Person &p, qint64 issue, const QDate &day,
                                     const QString &caption) {
        calls << QStringLiteral("edit %1 %2 %3 %4").arg(p[0]).arg(issue != 0).arg(day.day()).arg(caption);
        return true;
    };
    DailyHooks::deletePunch = [&calls](qint64 issue, bool) {
        calls << QStringLiteral("delete %1").arg(issue != 0);
        return true;
    };
    DailyHooks::togglePunchHidden = [&calls](qint64 issue, bool) {
        calls << QStringLiteral("hide %1").arg(issue != 0);
        return true;
    };
    DailyHooks::showDayPunches = [&calls](QWidget *, const DailyHooks::Person &p, const QDate &day) {
        calls << QStringLiteral("day %1 %2").arg(p[0]).arg(day.day());
    };
    // The punch panel belongs to the tree view, so the tree is needed here.
    setTreeMode(true);
    {
        TfrmDailyProc w;
        w.show();
        w.DBGrid1->setCurrentRow(2);  // 001 12-14
        ASSERT_GT(w.PunchRecords->rowCount(), 0);
        // The commands work on two current rows together: the day in the list and the punch in the
        // panel.
        w.PunchGrid->setCurrentRow(0);
        // Adding passes no issue, noted as 0 below, together with the person and the day of the
        // list's row.
        w.mnuPunchAdd->trigger();
        // the panel lists terminal punches, which the single punch editor
        // cannot change: 修改 says so instead of opening it
        w.mnuPunchEdit->trigger();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("原始记录不可以修改!")});
        // For the question before the delete. The hook deletes nothing, so the same punch is there
        // for the commands that follow.
        messages.answers = {Msg::Answer::Yes};
        w.mnuPunchDelete->trigger();
        // Set again, as the panel may have been reloaded after the delete reported success.
        w.PunchGrid->setCurrentRow(0);
        // Sends the view's own signal, so the connection to the handler is tested too.
        emit w.PunchGrid->doubleClicked(w.PunchRecords->index(0, 0));
        w.mnuDayPunches->trigger();
        EXPECT_EQ(calls.join(u'|').toStdString(),
                  QStringList({"edit 001 0 14 日出勤记录补卡", "delete 1", "hide 1", "day 001 14"})
                      .join(u'|')
                      .toStdString());

        loginAsClerk(false, false, false);
        TfrmDailyProc viewer;
        viewer.show();
        calls.clear();
        for (QAction *a : {viewer.mnuPunchAdd, viewer.mnuPunchEdit, viewer.mnuPunchDelete}) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            a->trigger();
        }
        // Past the disabled items once more: each of the four handlers has to refuse by itself,
        // the hiding included, which has no menu item in the list above.
        viewer.PunchAddClick();
        viewer.PunchEditClick();
        viewer.PunchDeleteClick();
        viewer.PunchHideClick();
        EXPECT_EQ(calls, QStringList{});
    }
    DailyHooks::editPunch = nullptr;
    DailyHooks::deletePunch = nullptr;
    DailyHooks::togglePunchHidden = nullptr;
    DailyHooks::showDayPunches = nullptr;
}

// 月刷卡数据 and 模糊班次 reach the other modules for the row's person.
TEST_F(DailyProcTest, MonthPunchesAndFuzzyShiftsReachTheirModulesForTheRowsPerson)
{
    QStringList calls;
    {
        // Has to run before the hooks are set below: it shows the entries of a program without
        // those modules.
        TfrmDailyProc w;
        w.show();
        // no window behind them: the entries stay off
        EXPECT_FALSE(w.mnuMonthPunches->isEnabled());
        EXPECT_FALSE(w.mnuFuzzyShifts->isEnabled());
    }
    DailyHooks::showMonthPunches = [&calls](QWidget *, const DailyHooks::Person &p, const QDate &day) {
        calls << QStringLiteral("month %1 %2 %3").arg(p[0], p[1]).arg(day.day());
    };
    DailyHooks::showFuzzyShifts = [&calls](QWidget *, const QString &empNo, const QString &) {
        calls << QStringLiteral("fuzzy ") + empNo;
    };
    {
        TfrmDailyProc w;
        w.show();
        w.DBGrid1->setCurrentRow(4);  // 002 12-14
        ASSERT_TRUE(w.mnuMonthPunches->isEnabled());
        w.mnuMonthPunches->trigger();
        // The name is taken from the list's own row, so the expected text holds whatever name the
        // test data gives 002.
        EXPECT_EQ(calls, QStringList{QStringLiteral("month 002 ") + w.DailyRecords->value(4, QStringLiteral("emp_name"))
                                                                     .toString()
                                                                     .trimmed() +
                                     QStringLiteral(" 14")});
        EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("002"));
        calls.clear();
        w.DBGrid1->setCurrentRow(0);
        ASSERT_TRUE(w.mnuFuzzyShifts->isEnabled());
        w.mnuFuzzyShifts->trigger();
        EXPECT_EQ(calls, QStringList{QStringLiteral("fuzzy 001")});
        // viewing the punches is open to a clerk with the view right only;
        // the viewer itself keeps the writes to the edit right
        loginAsClerk(false, false, false);
        TfrmDailyProc viewer;
        viewer.show();
        EXPECT_TRUE(viewer.mnuMonthPunches->isEnabled());
        EXPECT_TRUE(viewer.mnuFuzzyShifts->isEnabled());
    }
    DailyHooks::showMonthPunches = nullptr;
    DailyHooks::showFuzzyShifts = nullptr;
}

// 单人考勤修改 shows every figure of the current row, read only, and its
// buttons run the window's own commands while those are on.
TEST_F(DailyProcTest, SingleAttShowsTheRowAndItsButtonsFollowTheWindowsCommands)
{
    QStringList calls;
    DailyHooks::showDayPunches = [&calls](QWidget *, const DailyHooks::Person &p, const QDate &day) {
        calls << QStringLiteral("day %1 %2").arg(p[0]).arg(day.day());
    };
    DailyHooks::editMonthSchedule = [&calls](QWidget *, const QString &, const QString &empNo) {
        calls << QStringLiteral("schedule ") + empNo;
        return false;
    };
    {
        TfrmDailyProc w;
        w.show();
        w.DBGrid1->setCurrentRow(4);  // 002 12-14
        // Gives the row texts and an approval to recognise. It is written past the window, hence
        // the refresh before the row is used.
        db().exec(QStringLiteral("update attendrec%1 set reason=?, remark=?, approved=1 where emp_no='002' and fdate=?")
                      .arg(kCode),
                  {QStringLiteral("忘打卡"), QStringLiteral("备注一"), Dialect::dateToDb(db().kind(), day(14))});
        w.refresh();
        // Makes sure the refresh came back to 002's row; the comparisons below are worthless on
        // any other.
        ASSERT_EQ(w.DailyRecords->value(w.DBGrid1->currentRow(), QStringLiteral("emp_no")).toString().trimmed(),
                  QStringLiteral("002"));
        const int row = w.DBGrid1->currentRow();
        // The expected texts come from the list itself: the panel has to repeat what the row
        // shows, not compute anything of its own.
        auto rowText = [&w, row](const char *column) {
            return w.DailyRecords->value(row, QString::fromLatin1(column)).toString().trimmed();
        };
        // Set inside the handler. Without it, a panel that did not open would skip the checks in
        // there unnoticed.
        bool shown = false;
        whenModal<TFrmSingleAtt>([&](TFrmSingleAtt *p) {
            shown = true;
            EXPECT_EQ(p->lblHeading->text(), QStringLiteral("工号: 002    姓名: ") + rowText("emp_name"));
            EXPECT_EQ(p->field(QStringLiteral("fdate"))->text(), day(14).toString(QStringLiteral("yyyy-MM-dd")));
            for (const char *c : {"emp_no", "team_no", "go1r", "dn1r", "late_times", "over_times", "gathers",
                                  "reason", "remark"}) {
                EXPECT_EQ(p->field(QString::fromLatin1(c))->text(), rowText(c)) << c;
                EXPECT_TRUE(p->field(QString::fromLatin1(c))->isReadOnly()) << c;
            }
            EXPECT_EQ(p->field(QStringLiteral("reason"))->text(), QStringLiteral("忘打卡"));
            EXPECT_TRUE(p->box(QStringLiteral("approved"))->isChecked());
            // the commands that exist and are on; the others stay off
            QStringList on;
            // Goes through the names in the panel's order. Two hooks are set in this test, and
            // exactly the two buttons they serve may be on.
            for (const QString &name : TFrmSingleAtt::commandNames())
                if (p->button(name)->isEnabled())
                    on << name;
            EXPECT_EQ(on, (QStringList{QStringLiteral("月排班"), QStringLiteral("日刷卡数据")}));
            p->button(QStringLiteral("日刷卡数据"))->click();
            p->button(QStringLiteral("月排班"))->click();
            // an off button runs nothing
            p->button(QStringLiteral("月刷卡数据"))->click();
            // Escape closes the panel, which lets the trigger below return.
            QTest::keyClick(p, Qt::Key_Escape);
        });
        w.mnuSingleAtt->trigger();
        EXPECT_TRUE(shown);
        // In the order of the clicks, and with nothing from the button that was off.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("day 002 14"), QStringLiteral("schedule 002")}));

        // with the view right only, 月排班 is off in the panel as in the menu
        loginAsClerk(false, false, false);
        TfrmDailyProc viewer;
        viewer.show();
        calls.clear();
        whenModal<TFrmSingleAtt>([&](TFrmSingleAtt *p) {
            EXPECT_FALSE(p->button(QStringLiteral("月排班"))->isEnabled());
            EXPECT_TRUE(p->button(QStringLiteral("日刷卡数据"))->isEnabled());
            p->button(QStringLiteral("月排班"))->click();
            p->EscBTN->click();
        });
        viewer.mnuSingleAtt->trigger();
        EXPECT_EQ(calls, QStringList{});
    }
    DailyHooks::showDayPunches = nullptr;
    DailyHooks::editMonthSchedule = nullptr;
}

TEST_F(DailyProcTest, PopupMenuListsEveryCommandAndTheButtonsFollowTheMainMenu)
{
    // Registered before the window is built, since the button for the person file is enabled
    // according to the commands that exist then.
    MenuCommands::add(QStringLiteral("H1"), [] {});
    TfrmDailyProc w;
    w.show();
    QStringList texts;
    QStringList enabled;
    // One pass gathers the captions and those that are on, so both lists keep the menu's order.
    for (QAction *a : w.popupActions) {
        texts << a->text();
        if (a->isEnabled())
            enabled << a->text();
    }
    EXPECT_EQ(texts, (QStringList{"考勤计算(&P)", "计算本记录(精确)(&J)", "计算本记录(模糊)(&H)", "结果修改(&O)",
                                  "考勤核准(&A)", "删除当前记录(&D)", "删除指定记录(&B)...", "删除选择记录(&Q)",
                                  "过滤人员...(&T)", "定位人员...(&I)", "单人考勤修改(&U)", "模糊班次(&Z)",
                                  "月排班(&S)", "日刷卡数据(&G)", "月刷卡数据(&M)", "直落数据(&F)", "休息数据(&R)",
                                  "调休数据(&N)", "调班数据(&C)", "外勤数据(&W)", "缺勤数据(&L)",
                                  "最大最小值(&X)", "快速筛选(&K)", "人事信息(&E)", "记录颜色设定(&Y)"}));
    // each item its own letter (the captions had T, J, A, O and C twice)
    EXPECT_EQ(AcceleratorClashes(*w.PopupMenu1), QStringList{});
    // What remains on is what the window can do by itself; the other entries wait for hooks that
    // this test does not set.
    EXPECT_EQ(enabled, (QStringList{"考勤计算(&P)", "计算本记录(精确)(&J)", "计算本记录(模糊)(&H)", "结果修改(&O)",
                                    "考勤核准(&A)", "删除当前记录(&D)", "删除指定记录(&B)...", "删除选择记录(&Q)",
                                    "过滤人员...(&T)", "定位人员...(&I)", "单人考勤修改(&U)", "最大最小值(&X)",
                                    "快速筛选(&K)"}));
    EXPECT_EQ(w.PopupMenu1->actions(), w.popupActions);

    // the main window's commands that exist, 报表 with the print right; 登记
    // has no register command here
    EXPECT_TRUE(w.btnPerson->isEnabled());
    EXPECT_EQ(w.btnPerson->toolTip(), QStringLiteral("人事档案"));
    // Compared with the registry instead of a fixed value, because whether N47 exists here is not
    // for this test to decide.
    EXPECT_EQ(w.btnTeam->isEnabled(), MenuCommands::has(QStringLiteral("N47")));
    EXPECT_FALSE(w.btnRegister->isEnabled());
    EXPECT_TRUE(w.btnReports->isEnabled());
    EXPECT_TRUE(w.btnExit->isEnabled());
    int ran = 0;
    // The command is replaced after the window was built, and the click runs the new one: the
    // button looks the command up by name when it is pressed.
    MenuCommands::add(QStringLiteral("H1"), [&] { ++ran; });
    QTest::mouseClick(w.btnPerson, Qt::LeftButton);
    EXPECT_EQ(ran, 1);
    // The command refers to a local of this test and so must not outlive it.
    MenuCommands::remove(QStringLiteral("H1"));

    // 格式 keeps the layout
    QTest::mouseClick(w.ToolBar1->btnFormat, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"格式保存OK!"});
}

TEST_F(DailyProcTest, RegisterMenuRunsTheMainWindowsRegisterCommandsItsLoginMayRun)
{
    QStringList ran;
    // Three of the menu's seven registers get a command; the rest have none and must be listed but
    // off.
    for (const char *name : {"L1", "T1", "N19"})
        MenuCommands::add(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); });
    // a clerk who may open 缺勤登记 and 加班申请登记 but not 调休登记
    loginAsClerk(false, false, false);
    for (const char *name : {"L1", "N19"})
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', ?, '', 1, 0, 0, 0)"),
                  {QString::fromLatin1(name)});
    TfrmDailyProc w;
    w.show();
    QStringList texts, enabled;
    for (QAction *a : w.RegisterMenu->actions()) {
        texts << a->text();
        if (a->isEnabled())
            enabled << a->text();
    }
    EXPECT_EQ(texts, (QStringList{"直落记录", "外勤登记", "请假记录", "休息登记", "调休登记", "旷工登记",
                                  "加班申请登记"}));
    // An entry needs both a command and the right to it: 调休登记 has its command, T1, but no right,
    // and so stays off.
    EXPECT_EQ(enabled, (QStringList{"请假记录", "加班申请登记"}));
    EXPECT_TRUE(w.btnRegister->isEnabled());
    // Entry 2 is 请假记录, which runs L1, and entry 6 is 加班申请登记, which runs N19.
    w.RegisterMenu->actions().at(2)->trigger();
    w.RegisterMenu->actions().at(6)->trigger();
    EXPECT_EQ(ran, (QStringList{"L1", "N19"}));
    for (const char *name : {"L1", "T1", "N19"})
        MenuCommands::remove(QString::fromLatin1(name));
}

TEST_F(DailyProcTest, DetailPaneFollowsTheSettingAndEscCloses)
{
    {
        // A window of its own in this block, so it is gone before the saved setting is read.
        TfrmDailyProc w;
        w.show();
        EXPECT_FALSE(w.DetailPane->isVisible());
        EXPECT_TRUE(w.cbShowDetail->isVisible());
        // without a current row the boxes show grey
        for (QCheckBox *b : w.cbWeekRest)
            EXPECT_EQ(b->checkState(), Qt::PartiallyChecked);
        // Ticking the box shows the pane at once; the choice must also reach the settings file.
        w.cbShowDetail->setChecked(true);
        EXPECT_TRUE(w.DetailPane->isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    // The file lies in this test's own folder, which SetUp chose through ATTEND_CONFIG_DIR, so no
    // setting of the machine is read or changed.
    EXPECT_TRUE(IniFile(ConfigPaths::configFile(QStringLiteral("Kother.ini")))
                    .readBool(QStringLiteral("PARA"), QStringLiteral("ShowDetail_Daily"), false));
    TfrmDailyProc again;
    again.show();
    // The second window has been told nothing: pane and box come up from the file.
    EXPECT_TRUE(again.DetailPane->isVisible());
    EXPECT_TRUE(again.cbShowDetail->isChecked());
}

TEST_F(DailyProcTest, MenuItemOpensOneWindow)
{
    // Registers the real commands of the module, d2 among them; the others are taken away again at
    // the end and d2 by TearDown.
    RegisterAttendanceResultsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("d2")));
    auto windows = [] { return VisibleWindows<TfrmDailyProc>(); };
    EXPECT_EQ(DailyProcForm(), nullptr);
    MenuCommands::run(QStringLiteral("d2"));
    EXPECT_EQ(windows(), 1);
    TfrmDailyProc *form = DailyProcForm();
    ASSERT_NE(form, nullptr);
    MenuCommands::run(QStringLiteral("d2"));
    EXPECT_EQ(windows(), 1);
    // The second run brings back the same window and builds no other.
    EXPECT_EQ(DailyProcForm(), form);
    form->close();
    // A window that deletes itself on closing goes through deleteLater, and such an event is not
    // handled by simply running the loop here. It is sent explicitly, so the pointer can be
    // checked right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DailyProcForm(), nullptr);
    for (const QString &name : {"N87", "N43", "CalAtt1", "TotAtt1"})
        MenuCommands::remove(name);
}

}  // namespace

namespace {

// A leaver of the month (L05, resigned on the 10th) beside the new hire who
// holds the number, in a database an older program left so: the list shows
// the leaver's days marked 已离职, and 修改 refuses the leaver's row rather
// than open the new hire's row of the day. (The new hire's day is stored as
// that program stored it: a number two rows hold in the month is computed
// for neither now.)
TEST_F(DailyProcTest, ALeaversRowIsListedMarkedAndNotEditedAsTheNewHires)
{
    const QString person = QStringLiteral("person%1").arg(kCode);
    // The leaver: cz=1 with the 10th as the leaving date, so the 9th still belongs to the time of
    // employment.
    db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, cz, cz_date, invisible, uncalatt) "
                             "values ('L05', '离职', '101', '', 1, ?, 0, '否')")
                  .arg(person),
              {Dialect::dateToDb(db().kind(), day(10))});
    punch(QStringLiteral("L05"), day(9), QStringLiteral("08:00"));
    // Marks the punch as the leaver's as well, so that the computation below finds it for the row
    // with cz=1.
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where emp_no='L05'").arg(kCode));
    // Has to run while the leaver is the sole holder of L05; once the new hire is inserted, the
    // number is no longer computed.
    Attendance::CalcAttendanceRange(db(), kCode, {QStringLiteral("L05")}, day(9), day(9), false);
    db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                             "values ('L05', '新人', '101', '', 0, 0, '否')")
                  .arg(person));
    // Written directly, for the same number and the same day as the leaver's row: exactly the pair
    // that a lookup by number and day would confuse.
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, emp_name, dept_no, deptment, fdate, cz) "
                             "values ('L05', '新人', '101', '', ?, 0)")
                  .arg(kCode),
              {Dialect::dateToDb(db().kind(), day(9))});

    TfrmDailyProc w;
    w.show();
    // Number and day are equal on both rows, so the mark in lzstate is what tells them apart.
    int leaverRow = -1, liveRow = -1;
    for (int r = 0; r < w.DailyRecords->rowCount(); ++r) {
        if (w.DailyRecords->value(r, QStringLiteral("emp_no")).toString().trimmed() != QStringLiteral("L05"))
            continue;
        const bool marked = w.DailyRecords->value(r, QStringLiteral("lzstate")).toString() == QStringLiteral("已离职");
        (marked ? leaverRow : liveRow) = r;
    }
    ASSERT_GE(leaverRow, 0);
    // Both rows must be listed; with one of them missing, the refusal below would not show that
    // the right one was recognised.
    ASSERT_GE(liveRow, 0);
    w.DBGrid1->setCurrentRow(leaverRow);
    w.EditResultClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已离职人员的记录不能修改!")});
    // The refusal comes instead of the dialog, not on top of one already open.
    EXPECT_EQ(VisibleWindows<TFrmDailyProc_ad>(), 0);
}

}  // namespace

}  // namespace testfile_attendance_results_dailyproc_dbtest
