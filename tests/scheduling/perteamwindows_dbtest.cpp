// 模糊班次 and its editor driven through their widgets: the two lists, the
// rights on every path, adding for picked persons and for one person,
// changing and deleting candidates, PerTeamSaved, and the menu.

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/rowread.h"
#include "scheduling/windows/frmperteam.h"
#include "scheduling/windows/frmperteamdata.h"
#include "scheduling/windows/scheduling.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_scheduling_perteamwindows_dbtest {

namespace {

// Drives the candidate list window, its editor and the one-person list through their widgets
// against a real database, then checks both the stored rows and what the lists show. SetUp leaves
// P2 as the one person with candidates, so the upper list starts with two rows and the lower with
// four. A test arms a callback for the coming modal dialog, triggers it by key, button or slot,
// and afterwards reads PerTeam, attendrec and the grids. UseFuzzyShift and PerTeamSaved are
// globals shared with the windows, so they are reset around each test.
class PerTeamWindowsTest : public ProgramDbTest {
protected:
    // The add helpers put AccountCode and TableSuffix into table names at the moment of the call,
    // so the login has to come before the first insert. Name order and number order of the four
    // persons without candidates differ (P4, Q3, P1, P5 against P1, P4, P5, Q3), which lets a test
    // tell the two sortings apart.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        UseFuzzyShift = false;
        ShowHiddenPersons = false;
        PerTeamSaved = false;
        addShift(QStringLiteral("A01"), QStringLiteral("早班"));
        addShift(QStringLiteral("B02"), QStringLiteral("中班"));
        addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        addPerson(QStringLiteral("Q3"), QStringLiteral("王三"));
        addPerson(QStringLiteral("P4"), QStringLiteral("阿四"));
        addPerson(QStringLiteral("P5"), QStringLiteral("赵五"));
        addCandidate(QStringLiteral("P2"), QStringLiteral("A01"), QStringLiteral("早班"));
        addCandidate(QStringLiteral("P2"), QStringLiteral("B02"), QStringLiteral("中班"));
    }
    // The flags are cleared here as well, so a test that ends early on a failed ASSERT does not
    // pass a raised flag on to the next one.
    void TearDown() override
    {
        UseFuzzyShift = false;
        PerTeamSaved = false;
        ProgramDbTest::TearDown();
    }

    void addShift(const QString &code, const QString &name) { AddDayShift(db(), AccountCode, code, name); }
    void addPerson(const QString &no, const QString &name)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, zw_name, gz_name, cz, invisible) "
                                 "values (?, ?, '01', '生产部', '组长', '车工', 0, 0)")
                      .arg(TableSuffix),
                  {no, name});
    }
    // Copies name and department from the person's own row through insert ... select, so an
    // unknown number inserts nothing. The values are bound in the order of the question marks:
    // code and name in the select list, then the number in the where clause. It writes behind the
    // window's back; an open list shows the row only after it is read again.
    void addCandidate(const QString &no, const QString &team, const QString &name)
    {
        db().exec(QStringLiteral("insert into PerTeam%1 (emp_no, emp_name, dept_no, deptment, team_no, team_name, cz) "
                                 "select emp_no, emp_name, dept_no, deptment, ?, ?, 0 from person%2 where emp_no=?")
                      .arg(AccountCode, TableSuffix),
                  {team, name, no});
    }
    // "emp_no team_no team_name" of the live candidates by emp_no, team_no.
    QStringList stored()
    {
        // Sorting in the query makes the result independent of the order of insertion, and
        // trimming removes any padding of the columns. Rows with cz=1 do not count, so a size
        // check here covers live candidates alone.
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, team_no, team_name from PerTeam%1 where cz=0 order by emp_no, team_no").arg(AccountCode));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed() + u' '
                       + q.value(2).toString().trimmed();
        return out;
    }
    // Counts the person's rows of daily results. Zero means that no computation has stored
    // anything for the person, which the tests use as the state before a save or delete.
    int resultDays(const QString &no)
    {
        return db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no=?").arg(AccountCode), {no}).toInt();
    }
    void loginAsClerk(bool edit)
    {
        // This one-argument overload hides the base class function of the same name, so the call
        // must be qualified. M4 is also the command under which the menu test opens the window.
        ProgramDbTest::loginAsClerk(QStringLiteral("M4"), QStringLiteral("模糊班次"), edit);
    }
    // Reads through the window's own accessors, row by row in display order, so a comparison
    // checks the sorting as well as the contents.
    static QStringList upper(const TFrmPerTeam &w, const QString &field = QStringLiteral("emp_no"))
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, field).toString().trimmed();
        return out;
    }
    static QStringList lower(const TFrmPerTeam &w, const QString &field = QStringLiteral("emp_no"))
    {
        QStringList out;
        for (int r = 0; r < w.lowerRowCount(); ++r)
            out << w.lowerValue(r, field).toString().trimmed();
        return out;
    }
    static QStringList titles(const DataGrid &grid)
    {
        QStringList out;
        for (const GridColumn &c : grid.columns())
            out << c.title;
        return out;
    }
    // Setting the state of an item makes QListWidget report a change, as a click on the box would,
    // so the editor's reaction to a checked line runs too. Setting the state it already has
    // reports nothing.
    static void check(TFrmPerTeam_ad *d, int line, bool on = true)
    {
        d->CheckListBox1->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static void doubleClickFirstRow(TFrmPerTeam &w)
    {
        // visualRect gives viewport coordinates, which is why both events go to the viewport and
        // not to the grid. The single click comes first because an item view accepts a double
        // click only on the index that was pressed before it.
        const QPoint at = w.DBGrid1->visualRect(w.dset1->index(0, 0)).center();
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }

    TempConfigFolder config;
    // Records the message texts and hands out the queued answers one by one. With the queue empty
    // a question counts as confirmed: the deletes below that queue nothing do go through.
    MessageRecorder messages;
};

TEST_F(PerTeamWindowsTest, TheCandidatesAboveAndThePersonsWithoutBelowInPinyinOrder)
{
    TFrmPerTeam w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("模糊班次"));
    EXPECT_EQ(w.TitleLabel->text(), QStringLiteral("模糊班次"));
    QStringList buttons;
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.F6BTN, w.F10BTN, w.EscBTN})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("F2设定班次"), QStringLiteral("F3单人更改"), QStringLiteral("F4删除"),
                                    QStringLiteral("F6寻找"), QStringLiteral("F10筛选"), QStringLiteral("ESC退出")}));
    EXPECT_EQ(w.ToolBar1->btnColumns, nullptr);  // no 显示
    EXPECT_EQ(titles(*w.DBGrid1), (QStringList{QStringLiteral("员工工号"), QStringLiteral("员工姓名"), QStringLiteral("部门代号"),
                                               QStringLiteral("部门名称"), QStringLiteral("模糊班别代号"),
                                               QStringLiteral("模糊班别名称")}));
    // Both rows belong to P2, so the shift code is the column that tells them apart and shows
    // their order.
    EXPECT_EQ(upper(w, QStringLiteral("team_no")), (QStringList{QStringLiteral("A01"), QStringLiteral("B02")}));

    EXPECT_EQ(w.Panel2->text(), QStringLiteral(" 未设定模糊班次的人员："));
    EXPECT_EQ(w.Button1->text(), QStringLiteral("设定"));
    EXPECT_EQ(titles(*w.DBGrid2), (QStringList{QStringLiteral("员工工号"), QStringLiteral("员工姓名"), QStringLiteral("部门代号"),
                                               QStringLiteral("部门名称"), QStringLiteral("职务"), QStringLiteral("工种")}));
    EXPECT_EQ(w.DBGrid2->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w.DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
    // 阿 a, 王 wang, 张 zhang, 赵 zhao
    EXPECT_EQ(lower(w, QStringLiteral("emp_name")),
              (QStringList{QStringLiteral("阿四"), QStringLiteral("王三"), QStringLiteral("张一"), QStringLiteral("赵五")}));
    // The count of four is the five persons of SetUp less P2, who has candidates.
    EXPECT_EQ(lower(w, QStringLiteral("zw_name")), QStringList(4, QStringLiteral("组长")));

    // a title click sorts the lower list
    QHeaderView *header = w.DBGrid2->horizontalHeader();
    // Section 0 holds the employee number. The point lies five pixels inside that section and is
    // given relative to the header's viewport, where the header handles its mouse events.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("P1"), QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("Q3")}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Without RightEdit the writing commands do nothing on any path: key,
// button, double click, 设定.
TEST_F(PerTeamWindowsTest, WritingCommandsFollowTheEditRight)
{
    // The login changes before each window is built, so the same steps run once for a clerk
    // without the right and once for one with it.
    for (const bool edit : {false, true}) {
        loginAsClerk(edit);
        TFrmPerTeam w;
        w.show();
        for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.Button1})
            EXPECT_EQ(b->isEnabled(), edit) << b->text().toStdString();
        const QString editor = edit ? QStringLiteral("TFrmPerTeam_ad") : QString();
        // modalOpenedBy yields the class name of the dialog that the action opened, or an empty
        // string when none came up. One expected value therefore serves both passes of the loop.
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), editor);
        // Calling the slot directly goes past the disabled button, so this checks that the handler
        // itself looks at the right and does not rely on the button being grey.
        EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { doubleClickFirstRow(w); }), editor);
        EXPECT_EQ(modalOpenedBy([&] { w.Button1Click(); }), editor);

        messages.clear();
        // One No for the key and one for the slot. Without the right no question is asked and both
        // answers stay in the queue, so they are cleared below before they can answer something in
        // the next pass.
        messages.answers = {Msg::Answer::No, Msg::Answer::No};
        QTest::keyClick(&w, Qt::Key_F4);
        w.F4BTNClick();
        EXPECT_EQ(messages.texts(), edit ? QStringList(2, QStringLiteral("确定要删除吗?")) : QStringList());
        messages.answers.clear();
        EXPECT_EQ(stored().size(), 2);
        // The editors opened above were closed without a save, so the flag must still be down in
        // both passes.
        EXPECT_FALSE(PerTeamSaved);
    }
}

TEST_F(PerTeamWindowsTest, F2AddsTheCheckedShiftsForThePickedPersons)
{
    // Must be on before the save, since the check of the computed days further down depends on it.
    UseFuzzyShift = true;
    TFrmPerTeam w;
    w.show();
    // The callback has to be armed before the key is sent: the modal dialog runs its own event
    // loop inside the key press, and the test continues only after the dialog has closed.
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("模糊班次增加"));
        EXPECT_EQ(d->mode(), TFrmPerTeam_ad::Mode::Picked);
        EXPECT_TRUE(d->btnSelPerson->isVisible());
        EXPECT_FALSE(d->LabelPerson->isVisible());
        EXPECT_TRUE(d->Header1->text().startsWith(QStringLiteral("代号    名称")));
        // Guards the access to item(1) below. A failing ASSERT leaves only this lambda, so the
        // test body still runs on after the dialog.
        ASSERT_EQ(d->CheckListBox1->count(), 2);
        EXPECT_TRUE(d->CheckListBox1->item(1)->text().startsWith(QStringLiteral("B02     中班")));

        check(d, 0);
        check(d, 1);
        // The shifts are checked but nobody is picked, so the save is refused. The dialog and its
        // checks stay, and the second click needs only the persons.
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择人员!")});
        EXPECT_FALSE(PerTeamSaved);
        // Sets the result of the person selection directly instead of going through btnSelPerson.
        // Two persons times two shifts give four new rows, six together with P2's.
        d->PickedEmpNos = {QStringLiteral("Q3"), QStringLiteral("P1")};
        messages.clear();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    QTest::keyClick(&w, Qt::Key_F2);

    EXPECT_TRUE(PerTeamSaved);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("P1 A01 早班"), QStringLiteral("P1 B02 中班"), QStringLiteral("P2 A01 早班"),
                                     QStringLiteral("P2 B02 中班"), QStringLiteral("Q3 A01 早班"), QStringLiteral("Q3 B02 中班")}));
    EXPECT_EQ(upper(w), (QStringList{QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P2"),
                                     QStringLiteral("Q3"), QStringLiteral("Q3")}));
    // Only employee numbers were handed to the editor, so name and department in the new rows must
    // have been looked up from the person's record.
    EXPECT_EQ(upper(w, QStringLiteral("emp_name")).first(), QStringLiteral("张一"));
    EXPECT_EQ(upper(w, QStringLiteral("deptment")).first(), QStringLiteral("生产部"));
    // the persons left the lower list
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("P4"), QStringLiteral("P5")}));
    // with fuzzy matching on, the persons' term was computed again
    const auto [from, to] = Accounts::termOf(db(), AccountTables::current());
    // Both ends of the term count, hence the +1: from the 1st to the 31st daysTo gives 30, but
    // there are 31 days of results. P4 was not picked and must have none.
    EXPECT_EQ(resultDays(QStringLiteral("P1")), from.daysTo(to) + 1);
    EXPECT_EQ(resultDays(QStringLiteral("P4")), 0);

    // no shift checked: nothing is stored, yet the editor closes as saved
    PerTeamSaved = false;
    // P4 is picked, so the check for persons passes and the missing shifts are the only thing
    // special about this save. The flag was lowered before it, so a raised one comes from this
    // save and not from the first.
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        d->PickedEmpNos = {QStringLiteral("P4")};
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(PerTeamSaved);
    EXPECT_EQ(stored().size(), 6);

    // 取消 leaves the flag as the caller set it
    PerTeamSaved = false;
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        d->PickedEmpNos = {QStringLiteral("P4")};
        // With a person and a shift in place, a save would have written a seventh row. The
        // unchanged count of six shows that the cancel wrote none.
        check(d, 0);
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_FALSE(PerTeamSaved);
    EXPECT_EQ(stored().size(), 6);
}

// Covers both sources of the person for 设定: the lower list while it has rows, and the upper list's
// current row once the lower one is empty.
TEST_F(PerTeamWindowsTest, SetAddsForThePersonOfTheLowerList)
{
    TFrmPerTeam w;
    w.show();
    // 阿四 is the lower list's first person; 全选 makes every shift a candidate
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("模糊班次数据增加"));
        EXPECT_EQ(d->mode(), TFrmPerTeam_ad::Mode::OnePerson);
        EXPECT_FALSE(d->btnSelPerson->isVisible());
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: P4    姓名: 阿四"));
        // The window fills in the person beforehand, so the save needs no selection here.
        EXPECT_EQ(d->PickedEmpNos, QStringList{QStringLiteral("P4")});
        QTest::mouseClick(d->btnAll, Qt::LeftButton);
        EXPECT_EQ(d->checkedCodes(), (QStringList{QStringLiteral("A01"), QStringLiteral("B02")}));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_TRUE(PerTeamSaved);
    EXPECT_EQ(stored().mid(0, 2), (QStringList{QStringLiteral("P2 A01 早班"), QStringLiteral("P2 B02 中班")}));
    EXPECT_EQ(stored().mid(2), (QStringList{QStringLiteral("P4 A01 早班"), QStringLiteral("P4 B02 中班")}));
    // P4 now has candidates and leaves the list, while the other three keep their order by name.
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("Q3"), QStringLiteral("P1"), QStringLiteral("P5")}));

    // with nobody left below, 设定 takes the person of the upper list's current row
    for (const QString &p : {QStringLiteral("Q3"), QStringLiteral("P1"), QStringLiteral("P5")})
        addCandidate(p, QStringLiteral("A01"), QStringLiteral("早班"));
    // The three rows went straight into the table, so the window learns of them only by reading
    // again. Now all five persons have a candidate and nobody is left below.
    w.requeryLower();
    ASSERT_EQ(w.lowerRowCount(), 0);
    w.requery();
    // Sorted by person and shift the rows are P1 A01, P2 A01, P2 B02 and so on, so index 2 is P2
    // with B02. The upper list had to be read again first for this position to hold.
    w.DBGrid1->setCurrentRow(2);  // P2's second row
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: P2    姓名: 李二"));
        // B02 is the shift P2 already has. Adding it in this mode raises no refusal to handle
        // here, unlike a change in the F3 editor; the count below shows that no second row
        // appears.
        check(d, 1);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // P2 has B02 already: still one row of it
    EXPECT_EQ(stored().count(QStringLiteral("P2 B02 中班")), 1);
}

TEST_F(PerTeamWindowsTest, F3ChangesOneCandidate)
{
    // Gives the editor a third line, the one shift that P2 does not have yet. It must exist before
    // the editor fills its list.
    addShift(QStringLiteral("C03"), QStringLiteral("晚班"));
    TFrmPerTeam w;
    w.show();
    // The current row decides which candidate F3 opens; row 1 is B02, and the editor must come up
    // with that line checked.
    w.DBGrid1->setCurrentRow(1);  // P2 B02
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("模糊班次修改"));
        EXPECT_EQ(d->mode(), TFrmPerTeam_ad::Mode::Edit);
        EXPECT_FALSE(d->btnSelPerson->isVisible());
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: P2    姓名: 李二"));
        EXPECT_EQ(d->checkedCodes(), QStringList{QStringLiteral("B02")});

        // the row's own shift is found: refused, the dialog stays
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("班次已经存在!")});
        // one line at most: checking another unchecks the rest
        check(d, 0);
        EXPECT_EQ(d->checkedCodes(), QStringList{QStringLiteral("A01")});
        messages.clear();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("班次已经存在!")});
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(PerTeamSaved);
        // 全选 checks every line
        QTest::mouseClick(d->btnAll, Qt::LeftButton);
        // The rule of one checked line does not hold for 全选, which leaves all three lines checked
        // at once.
        EXPECT_EQ(d->checkedCodes().size(), 3);
        // After 全选 this line is checked already, and checking it again would change nothing.
        // Unchecking it first makes the next call a real change, which then clears the other two
        // lines.
        check(d, 2, false);
        check(d, 2);
        EXPECT_EQ(d->checkedCodes(), QStringList{QStringLiteral("C03")});
        messages.clear();
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(PerTeamSaved);
    // The row was changed and not added to: B02 is gone, C03 stands in its place, and P2 still has
    // two candidates.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("P2 A01 早班"), QStringLiteral("P2 C03 晚班")}));
    EXPECT_EQ(upper(w, QStringLiteral("team_no")), (QStringList{QStringLiteral("A01"), QStringLiteral("C03")}));

    // no line checked: nothing changes, and the editor closes as saved
    PerTeamSaved = false;
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        // Clearing every line makes this case independent of which candidate is current after the
        // list was read again.
        for (int i = 0; i < d->CheckListBox1->count(); ++i)
            check(d, i, false);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(PerTeamSaved);
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(PerTeamWindowsTest, F4DeletesTheSelectedCandidates)
{
    // A second person above, so that the delete of P2's rows can be seen to leave others alone.
    addCandidate(QStringLiteral("P4"), QStringLiteral("A01"), QStringLiteral("早班"));
    TFrmPerTeam w;
    w.show();
    ASSERT_EQ(upper(w), (QStringList{QStringLiteral("P2"), QStringLiteral("P2"), QStringLiteral("P4")}));
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("Q3"), QStringLiteral("P1"), QStringLiteral("P5")}));

    // No: nothing is deleted; both lists are read again all the same
    addCandidate(QStringLiteral("P5"), QStringLiteral("A01"), QStringLiteral("早班"));
    // P5's candidate was added after both lists were read, so it is not yet visible in the window.
    // If the refused delete reads the lists again, the upper one grows from three rows to four and
    // P5 leaves the lower one.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(upper(w).size(), 4);
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("Q3"), QStringLiteral("P1")}));

    // Yes over P2's two rows: P2 has no candidate left and comes back below
    w.DBGrid1->setCurrentRow(0);
    // Select without Clear adds each row to the selection, so both stay selected. Rows extends the
    // selection from the cell in column 0 to the whole row.
    for (int r : {0, 1})
        w.DBGrid1->selectionModel()->select(w.dset1->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("P4 A01 早班"), QStringLiteral("P5 A01 早班")}));
    EXPECT_EQ(upper(w), (QStringList{QStringLiteral("P4"), QStringLiteral("P5")}));
    // The selection must be empty after the delete, because the next F4 is meant to fall back to
    // the current row.
    EXPECT_TRUE(w.DBGrid1->selectedRowNumbers().isEmpty());
    // P2 returns in its place by name: 李 (li) comes before 王 (wang) and 张 (zhang).
    EXPECT_EQ(lower(w), (QStringList{QStringLiteral("P2"), QStringLiteral("Q3"), QStringLiteral("P1")}));

    // nothing selected: the current row goes
    w.DBGrid1->setCurrentRow(1);
    // Rows P4 and P5 are left and row 1 is current, so P5's candidate goes and P4's stays.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("P4 A01 早班")});

    // an empty list refuses F3, F4 and F6
    db().exec(QStringLiteral("delete from PerTeam%1").arg(AccountCode));
    // The table was emptied directly, so the window must read it again before it can treat its
    // list as empty.
    w.requery();
    messages.clear();
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::mouseClick(w.F6BTN, Qt::LeftButton);
    // One refusal for each of the three commands. F3 opened no editor and F4 refused before asking
    // whether to delete.
    EXPECT_EQ(messages.texts(), QStringList(3, QStringLiteral("没有记录可操作!")));
    EXPECT_FALSE(w.FindMenu->isVisible());
}

TEST_F(PerTeamWindowsTest, TheMenuOpensOneMaximisedList)
{
    // The menu command has an opener only after this registration; the next line stops the test if
    // it is missing.
    RegisterSchedulingOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("M4")));
    // Looks through the visible top-level widgets, since the menu command hands back no pointer to
    // the window it opened.
    auto open = [] {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<TFrmPerTeam *>(w))
                out << w;
        return out;
    };
    MenuCommands::run(QStringLiteral("M4"));
    // The second run must find the window that is already open, so the count below stays at one.
    MenuCommands::run(QStringLiteral("M4"));
    ASSERT_EQ(open().size(), 1);
    EXPECT_TRUE(open().first()->windowState() & Qt::WindowMaximized);
    // A QPointer turns null when its object is destroyed, so it can be tested after the close,
    // where a plain pointer would dangle.
    QPointer<QWidget> gone = open().first();
    QTest::keyClick(gone, Qt::Key_Escape);
    // deleteLater takes effect only when its event is delivered, and no event loop runs here, so
    // the pending deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

}  // namespace

namespace {

// 模糊班次数据, opened from the daily results for one person.
class PerTeamDataWindowTest : public PerTeamWindowsTest {
protected:
    // Shift codes of the one-person list in display order; the person is fixed by the window's
    // constructor and needs no column.
    static QStringList teams(const TFrmPerTeamData &w)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r)
            out << w.valueAt(r, QStringLiteral("team_no")).toString().trimmed();
        return out;
    }
    void loginAsDailyClerk(bool edit)
    {
        // This window is tested against the right of the daily results, d2, and not against M4 as
        // the candidate list is.
        ProgramDbTest::loginAsClerk(QStringLiteral("d2"), QStringLiteral("日出勤记录"), edit);
    }
};

// Only the person's live candidates, by shift; F4 asks, deletes the row and
// has the person's results recomputed (fuzzy matching on).
TEST_F(PerTeamDataWindowTest, ListsThePersonsCandidatesAndDeleteRecomputes)
{
    addCandidate(QStringLiteral("P1"), QStringLiteral("A01"), QStringLiteral("早班"));
    addCandidate(QStringLiteral("P2"), QStringLiteral("C09"), QStringLiteral("旧班"));
    // Marks only P2's third candidate as deleted. Together with P1's row this gives the list two
    // kinds of rows to leave out: another person's and a dead one.
    db().exec(QStringLiteral("update PerTeam%1 set cz=1 where team_no='C09'").arg(AccountCode));
    UseFuzzyShift = true;
    TFrmPerTeamData w(QStringLiteral("P2"), QStringLiteral("李二"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("模糊班次数据"));
    EXPECT_EQ(w.lblHeading->text(), QStringLiteral("工号: P2    姓名: 李二"));
    EXPECT_EQ(titles(*w.DBGrid1), (QStringList{QStringLiteral("班别代号"), QStringLiteral("班别名称")}));
    EXPECT_EQ(teams(w), (QStringList{QStringLiteral("A01"), QStringLiteral("B02")}));

    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    // The three live rows are P1 A01, P2 A01 and P2 B02; C09 is not counted because its cz is 1.
    EXPECT_EQ(stored().size(), 3);
    // Nothing has been computed after the No, so results found for P2 later must come from the
    // confirmed delete.
    EXPECT_EQ(resultDays(QStringLiteral("P2")), 0);

    messages.clear();
    // Row 1 is B02. No answer is queued now, so the question counts as confirmed.
    w.DBGrid1->setCurrentRow(1);
    w.F4BTN->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("P1 A01 早班"), QStringLiteral("P2 A01 早班")}));
    EXPECT_EQ(teams(w), QStringList{QStringLiteral("A01")});
    EXPECT_GT(resultDays(QStringLiteral("P2")), 0);
    // P1 has a candidate too but still no results, so the computation was limited to the person
    // whose row was deleted.
    EXPECT_EQ(resultDays(QStringLiteral("P1")), 0);
}

// F2 opens the editor for the one person, F3 on the current candidate.
TEST_F(PerTeamDataWindowTest, F2AndF3OpenTheEditorForThePerson)
{
    TFrmPerTeamData w(QStringLiteral("P2"), QStringLiteral("李二"));
    w.show();
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("模糊班次数据增加"));
        EXPECT_EQ(d->mode(), TFrmPerTeam_ad::Mode::OnePerson);
        EXPECT_EQ(d->LabelPerson->text(), QStringLiteral("工号: P2    姓名: 李二"));
        // Cancelled without changes, so the two stored candidates checked at the end must be
        // untouched.
        d->BitBtn2->click();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // F3 edits the current row, so the editor must open with B02 checked and not with the first
    // candidate.
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmPerTeam_ad>([&](TFrmPerTeam_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("模糊班次数据修改"));
        EXPECT_EQ(d->mode(), TFrmPerTeam_ad::Mode::Edit);
        EXPECT_EQ(d->checkedCodes(), QStringList{QStringLiteral("B02")});
        d->BitBtn2->click();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(stored().size(), 2);
}

// Without the edit right of 日出勤记录 no write path is reached.
TEST_F(PerTeamDataWindowTest, AClerkWithoutTheDailyEditRightReachesNoWrite)
{
    loginAsDailyClerk(false);
    TFrmPerTeamData w(QStringLiteral("P2"), QStringLiteral("李二"));
    w.show();
    // The missing right blocks writing only; the list itself is still filled.
    EXPECT_EQ(w.rowCount(), 2);
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.F3BTNClick(); }), QString());
    // A queued Yes would let the delete go through if the handler got as far as asking. No
    // recorded message and two remaining rows show that it stopped before the question.
    messages.answers = {Msg::Answer::Yes};
    w.F4BTNClick();
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(stored().size(), 2);
}

}  // namespace

}  // namespace testfile_scheduling_perteamwindows_dbtest
