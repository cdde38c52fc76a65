// The person list window driven through its widgets.

#include "core/datahelpers.h"
#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "personnel/departments.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/personnel.h"
#include "tests/common/menuaccelerators.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_personnel_personwindow_dbtest {

namespace {

// Exercises the person list, the person editor and the dialog that restores hidden persons by
// clicking, typing and pressing keys, then reads back the rows shown, the recorded messages and
// the database. The list tests seed departments and persons before building the window, and set
// the login beforehand where rights matter, because the window reads its rights for itself.
// Questions go to the message recorder, which agrees unless a No is queued. This first test leaves
// the departments empty, so the menu command has to stop at a message.
TEST_F(PersonWindowTest, OpenerRefusesWithoutDepartments)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(u"H1"_qs));
    MenuCommands::run(u"H1"_qs);
    EXPECT_EQ(messages.last(), u"现在部门还是空的，请先设定好部门!"_qs);
    // topLevelWidgets() also returns hidden windows, so this would catch a person window that was
    // created but not shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmPerson *>(w), nullptr);
}

TEST_F(PersonWindowTest, TreeNodesQuickFilterAndCommands)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}, {u"sex"_qs, u"男"_qs}});
    // 李四 is placed in 00101, a department below 001, so that the node for 001 has to take in its
    // subdepartments to list both A1 and A2.
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"00101"_qs}, {u"sex"_qs, u"女"_qs}});
    addPerson(db(), u"B1"_qs, u"王五"_qs, {{u"dept_no"_qs, u"002"_qs}, {u"sex"_qs, u"女"_qs}, {u"emp_status"_qs, u"试用"_qs}});

    TFrmPerson w;
    w.show();
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"B1"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 3 人"_qs);
    // 复职, shown on the node 离职, had the F of 寻找
    EXPECT_EQ(AcceleratorClashes(*w.PopupMenu1), QStringList{});

    w.TreeView1->setCurrentItem(node(w, u"生产部[001]"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs}));
    // The parent text picks the 女 under 性别. This node replaces the department choice and does not
    // narrow it: B1 belongs to 002 and still appears.
    w.TreeView1->setCurrentItem(node(w, u"女"_qs, u"性别"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"A2"_qs, u"B1"_qs}));
    // The name filter works on top of the chosen node. Of A2 and B1, only 王五 starts with 王.
    w.EdtEmp_name->setText(u"王"_qs);  // typed: textChanged runs the filter
    EXPECT_EQ(shown(w), (QStringList{u"B1"_qs}));
    w.EdtEmp_name->clear();

    // 转正 by key F5 on the current person, with its question
    w.DBGrid1->setCurrentRow(1);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(messages.last(), u"确定要将 B1 王五  转正吗?"_qs);
    // Reads the table directly, so the check does not depend on the list having been refreshed.
    EXPECT_EQ(db().scalar(u"select emp_status from person%1 where emp_no='B1'"_qs.arg(TableSuffix)).toString(), u"转正"_qs);

    // 删除 asks once and deletes the current person
    w.TreeView1->setCurrentItem(node(w, u"全部"_qs, u"人员状态"_qs));
    w.DBGrid1->setCurrentRow(0);
    // The queued No covers the first click only, which must leave three rows. The second click
    // gets the default consent and deletes.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(shown(w).size(), 3);
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_TRUE(messages.last().startsWith(u"确定要删除“张三”的整个人事档案吗?"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"A2"_qs, u"B1"_qs}));

    // 离职 through the resign dialog (answered here)
    EXPECT_TRUE(w.F6BTN->isEnabled());
    // The hook stands in for the resign dialog: it fills in the reason and returns true, as if the
    // dialog had been accepted. No modal window has to be handled, so the key press can run
    // straight through.
    w.askResignation = [](PersonList::Resignation &r) { r.reason = u"回家"_qs; return true; };
    w.updateCommands();
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(messages.last(), u"员工:“A2 李四”离职OK!"_qs);
    // The resigned person is now found under the node 离职, and nobody else is.
    w.TreeView1->setCurrentItem(node(w, u"离职"_qs, u"人员状态"_qs));
    EXPECT_EQ(shown(w), (QStringList{u"A2"_qs}));
}

TEST_F(PersonWindowTest, WithoutRightEditNothingWrites)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    // The login is changed before the window is built, because the rights are taken up by the
    // window itself.
    dmsys.LoginName = u"clerk"_qs;
    dmsys.UserRole = u"职员"_qs;
    TFrmPerson w;
    w.show();
    EXPECT_FALSE(w.F4BTN->isEnabled());
    EXPECT_FALSE(w.F5BTN->isEnabled());
    w.DBGrid1->setCurrentRow(0);
    // Disabled buttons do not prove that the keys are blocked, so both are pressed as well.
    // Unanswered questions count as agreed, so the empty message list matters: not even a question
    // may come up.
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs}));
}

}  // namespace

}  // namespace testfile_personnel_personwindow_dbtest

#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/nullabledateedit.h"
#include <QTabWidget>

namespace testfile_personnel_personwindow_dbtest {

namespace {

// The editor is opened directly, without the list window, so the plain database fixture is enough.
class PersonEditorWindowTest : public PersonnelDbTest {};

// Walks one dialog from an empty form to a saved person and on to a second save. The input stays
// in the form after each refusal, so each step adds only what the last message asked for.
TEST_F(PersonEditorWindowTest, AddChecksInOrderThenSavesAndEditsCarryOn)
{
    addPerson(db(), u"A1"_qs, u"张三"_qs);
    TFrmPerson_ad dlg(u"Append"_qs, 0);
    ASSERT_EQ(dlg.PageControl1->count(), 8);
    EXPECT_EQ(dlg.PageControl1->tabText(7), u"保险"_qs);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"请输入工号!"_qs);
    // A1 is already taken, yet the next message asks for the name. The search for a duplicate
    // number comes only after both required fields are filled.
    dlg.edit(u"emp_no"_qs)->setText(u"A1"_qs);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"请输入姓名!"_qs);
    dlg.edit(u"emp_name"_qs)->setText(u"李四"_qs);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"该工号已经存在!"_qs);

    dlg.edit(u"emp_no"_qs)->setText(u"A2"_qs);
    // Digits 7 to 14 of the number hold the birth date, here 19900230. There is no 30 February, so
    // leaving the field must bring up a message about the date.
    dlg.edit(u"sfz_no"_qs)->setText(u"43010219900230011X"_qs);
    dlg.sfzExit();
    EXPECT_TRUE(messages.last().contains(u"出生日期"_qs));
    // Here the same digits read 19900630, which gives 30 June 1990 as the date of birth.
    dlg.edit(u"sfz_no"_qs)->setText(u"430102199006300110"_qs);
    dlg.sfzExit();
    EXPECT_EQ(dlg.dateEdit(u"birth"_qs)->value(), QVariant(QDate(1990, 6, 30)));
    // Three months from 20 January 2025 is 20 April. The date expected for full membership is not
    // that day but 1 May, the first of the following month.
    dlg.dateEdit(u"rz_date"_qs)->setDate(QDate(2025, 1, 20));
    dlg.edit(u"trialpriod"_qs)->setText(u"3"_qs);
    dlg.trialExit();
    EXPECT_EQ(dlg.dateEdit(u"fullmemberdate"_qs)->value(), QVariant(QDate(2025, 5, 1)));
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), u"保存OK!"_qs);
    // The dialog was opened with 0 as the person's key. After saving it must hold the key of the
    // new row, which the checks below use to read it back.
    const qint64 issue = dlg.issue();
    ASSERT_GT(issue, 0);
    // The test never enters a sex. The 17th digit of the number is 1, and an odd digit there
    // stands for male in resident identity numbers.
    EXPECT_EQ(personValue(db(), issue, u"sex"_qs).toString(), u"男"_qs);

    // Saving again in the same dialog must update the row just added. The value is read by the
    // same key, so a change that went to another row would show up here.
    dlg.edit(u"emp_name"_qs)->setText(u"李四（大）"_qs);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(personValue(db(), issue, u"emp_name"_qs).toString(), u"李四（大）"_qs);
}

TEST_F(PersonEditorWindowTest, ViewModeIsReadOnly)
{
    const qint64 p = addPerson(db(), u"A1"_qs, u"张三"_qs);
    TFrmPerson_ad dlg(u"View"_qs, p);
    EXPECT_EQ(dlg.edit(u"emp_name"_qs)->text(), u"张三"_qs);
    EXPECT_FALSE(dlg.btnok->isEnabled());
    // Disabling a page also disables the controls on it, so this one check covers the inputs of
    // the first tab.
    EXPECT_FALSE(dlg.PageControl1->widget(0)->isEnabled());
}

}  // namespace

namespace {

TEST_F(PersonWindowTest, HideThenRestoreAndFind)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"A2"_qs, u"张三丰"_qs, {{u"dept_no"_qs, u"001"_qs}});
    dmsys.BBookMode = 1;  // hidden persons are left out in the B books
    TFrmPerson w;
    w.show();
    // The first row, A1, is current when the window opens. No answer is queued, so the question is
    // agreed to and only A2 remains.
    w.mnuHide->trigger();
    EXPECT_EQ(messages.last(), u"确定要隐藏记录吗?"_qs);
    EXPECT_EQ(shown(w), (QStringList{u"A2"_qs}));

    // Built after the hiding, so its count of 1 is the person just hidden.
    TFrmRinv dlg;
    EXPECT_EQ(dlg.StatusBar1->text(), u"共有员工: 1 人"_qs);
    QTest::mouseClick(dlg.btnRestore, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"记录恢复OK!"_qs);
    // The first click left nothing to restore, so the second must say so and not report success
    // again.
    QTest::mouseClick(dlg.btnRestore, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"没有记录需要恢复!"_qs);
    // The restoring was done in another dialog, so the list is queried again before its rows are
    // counted.
    w.RequeryPersonList();
    EXPECT_EQ(shown(w).size(), 2);

    // The handler takes the place of the text prompt: it writes the answer into value and returns
    // true for OK. 张三丰 is searched for because 张三 in row 0 must not match it.
    SetInputQueryHandler([](const QString &, const QString &, QString &value) { value = u"张三丰"_qs; return true; });
    w.mnuFindName->trigger();
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    SetInputQueryHandler([](const QString &, const QString &, QString &value) { value = u"X9"_qs; return true; });
    w.mnuFindNo->trigger();
    EXPECT_EQ(messages.last(), u"没有相匹配的记录!"_qs);
    // The handler is set through a free function and would outlive this test, so it is taken out
    // again.
    SetInputQueryHandler({});
}

}  // namespace

namespace {

TEST_F(PersonWindowTest, ToolbarExportAndPrintFollowTheWindowsRights)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    struct Case {
        // The four cases pair the two rights in each possible way, which shows that neither one
        // opens the other's command.
        bool exportRight, print;
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "export " << c.exportRight << " print " << c.print);
        dmsys.LoginName = u"clerk"_qs;
        dmsys.UserRole = u"操作员"_qs;
        // The old row is removed first, so that each pass leaves the clerk with one row of rights
        // for this menu.
        db().exec(u"delete from admission where loginname='clerk'"_qs);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'H1', '人事档案', 1, 0, ?, ?)"_qs,
                  {int(c.exportRight), int(c.print)});
        TFrmPerson w;
        w.show();
        const GridToolbar &tools = *w.ToolBar1;
        EXPECT_EQ(tools.btnExport->isEnabled(), c.exportRight);
        EXPECT_EQ(tools.btnPrint->isEnabled(), c.print);
        EXPECT_EQ(w.mnuExport->isEnabled(), c.exportRight);
        EXPECT_EQ(w.mnuPrint->isEnabled(), c.print);
        // Moving, searching and arranging the grid depend on neither right, so these buttons stay
        // enabled in the four cases.
        for (QToolButton *b : {tools.btnFirst, tools.btnPrior, tools.btnNext, tools.btnLast, tools.btnRefresh,
                               tools.btnFind, tools.btnFilter, tools.btnSort, tools.btnColumns, tools.btnFreeze,
                               tools.btnFormat})
            EXPECT_TRUE(b->isEnabled());
        // the rights were read for this window: another window's rights
        // loaded later do not open what this one refuses
        RightExport = RightPrint = true;
        if (!c.exportRight) {
            // The handler is called directly, past the disabled button, so it has to refuse by
            // itself. An empty name means that no modal window opened.
            EXPECT_EQ(modalOpenedBy([&] { w.ExportClick(); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { w.mnuExport->trigger(); }), QString());
        }
        if (!c.print) {
            EXPECT_EQ(modalOpenedBy([&] { w.PrintGridClick(); }), QString());
            EXPECT_EQ(modalOpenedBy([&] { w.mnuPrint->trigger(); }), QString());
        }
        // A refusal is silent: neither the calls above nor building the window may leave a
        // message.
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(PersonWindowTest, ToolbarOpensTheGridTools)
{
    addDepartments();
    addPerson(db(), u"A1"_qs, u"张三"_qs, {{u"dept_no"_qs, u"001"_qs}});
    addPerson(db(), u"A2"_qs, u"李四"_qs, {{u"dept_no"_qs, u"002"_qs}});
    TFrmPerson w;
    w.show();
    const GridToolbar &tools = *w.ToolBar1;
    // Pairs each button with the class name of the window it must open. Freezing columns has no
    // form of its own here and uses Qt's input dialog.
    const struct {
        QToolButton *button;
        const char *dialog;
    } cases[] = {
        {tools.btnExport, "TFrmDataExport"}, {tools.btnPrint, "TFrmPrintReport"}, {tools.btnFilter, "TFrmFilter"},
        {tools.btnFind, "TFrmLocate"},       {tools.btnSort, "TFrmSort"},         {tools.btnColumns, "TFrmSelDispFlds"},
        {tools.btnFreeze, "QInputDialog"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_EQ(modalOpenedBy([&] { QTest::mouseClick(c.button, Qt::LeftButton); }), QString::fromLatin1(c.dialog));
    }
    // the handlers themselves open the same windows
    EXPECT_EQ(modalOpenedBy([&] { w.ExportClick(); }), u"TFrmDataExport"_qs);
    EXPECT_EQ(modalOpenedBy([&] { w.PrintGridClick(); }), u"TFrmPrintReport"_qs);

    // the pop-up's print and export open the same windows
    EXPECT_EQ(modalOpenedBy([&] { w.mnuExport->trigger(); }), u"TFrmDataExport"_qs);
    EXPECT_EQ(modalOpenedBy([&] { w.mnuPrint->trigger(); }), u"TFrmPrintReport"_qs);

    // 末笔, 头笔 and 刷新 keep to the list's rows
    QTest::mouseClick(tools.btnLast, Qt::LeftButton);
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    QTest::mouseClick(tools.btnRefresh, Qt::LeftButton);
    // Compares the person and not the row number, so it shows that refreshing stays on the same
    // record.
    EXPECT_EQ(w.currentValue(u"emp_no"_qs), u"A2"_qs);
    QTest::mouseClick(tools.btnFirst, Qt::LeftButton);
    EXPECT_EQ(w.DBGrid1->currentRow(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The filter and sort windows were opened above and left without a choice, so the list must
    // still hold both persons.
    EXPECT_EQ(w.dset1->rowCount(), 2);
}

}  // namespace

}  // namespace testfile_personnel_personwindow_dbtest
