/*
 * Drives the person choosers as a user would, with key strokes and clicks on real windows over the
 * fixture's database. Each test opens a dialog, narrows its candidate list, moves or selects items
 * and confirms, then checks the picked numbers, the caller's row or the recorded message. Dialogs
 * the tests build themselves are shown without blocking; those opened by a library function block,
 * so their handler has to be registered before the call. Several results pass through the globals
 * CurrentPersonContext and FoundEmpNo.
 */
#include "core/ui/persondialogs.h"
#include "tests/core/personpick_fixture.h"

#include "core/querydataset.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmflashloc.h"
#include "core/ui/frmperfilter.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/trees.h"
#include "tests/common/modaldialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>

namespace testfile_core_personpick_windows_dbtest {

namespace {

// Reduces the items to their numbers, so that the expected lists need not repeat the names.
QStringList nos(const TPersonList *list)
{
    return EmpNosOfItems(list->texts());
}

void selectRows(TPersonList *list, const QList<int> &rows)
{
    // Earlier selections, including the one a dialog makes by itself after a move, would otherwise
    // be moved along with the given rows.
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
}

// Runs fn on the modal dialog the opener shows, then lets the opener return.
template <typename Dialog>
void onModal(std::function<void(Dialog &)> fn)
{
    // This only registers the handler. The opener called next blocks in its modal dialog, so a
    // handler set after it would come too late.
    whenModal<Dialog>([fn](Dialog *d) { fn(*d); }, LeftOpen::Closes);
}

}  // namespace

class PersonPickWindowsTest : public PersonPickDbTest {
};

TEST_F(PersonPickWindowsTest, PickerPinyinAndMoveAllGiveSortedNumbers)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择人员"));
    EXPECT_TRUE(dialog.rb4->isChecked());
    EXPECT_FALSE(dialog.rb6->isVisibleTo(&dialog));
    // Of the fixture's nine persons only the resigned R01 is missing; the hidden H01 is listed
    // although ShowHiddenPersons is false.
    EXPECT_EQ(dialog.SrcList->count(), 8);

    QTest::keyClicks(dialog.Edit1, QStringLiteral("zs"));
    // The picker needs an initial for both characters: 003 has a name of one character, and 004
    // begins with a level-2 character that has no initial here.
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"001", "002", "H01"}));
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SrcList->count(), 0);

    // a new search and ">>" again: no duplicates
    dialog.Edit1->clear();
    // The candidates are read anew for each search and do not leave out persons who were already
    // moved to the target.
    EXPECT_EQ(dialog.SrcList->count(), 8);
    QTest::keyClicks(dialog.Edit1, QStringLiteral("z"));
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    // The search for "z" offers 001, 002, 003 and H01 again, but only 003 is new to the target,
    // and it is sorted in before H01.
    EXPECT_EQ(nos(dialog.DstList), (QStringList{"001", "002", "003", "H01"}));

    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.picked(), (QStringList{"001", "002", "003", "H01"}));
}

TEST_F(PersonPickWindowsTest, PickerRefusesAnEmptyChoice)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // The refusal leaves the window open and the result empty, so the user can go on choosing.
    EXPECT_EQ(messages.last(), QStringLiteral("已选人员不能为空！"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.picked().isEmpty());
}

TEST_F(PersonPickWindowsTest, PickerSingleMovesKeysAndReselect)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    // The candidates start 001, 002, 003, 004, so rows 1 and 2 are 002 and 003. Once they are
    // gone, row 1 holds 004.
    selectRows(dialog.SrcList, {1, 2});
    QTest::mouseClick(dialog.IncludeBtn, Qt::LeftButton);
    EXPECT_EQ(nos(dialog.DstList), (QStringList{"002", "003"}));
    // the item now at the first selected row is selected
    EXPECT_EQ(dialog.SrcList->currentRow(), 1);
    EXPECT_TRUE(dialog.SrcList->item(1)->isSelected());

    // The plus key moves the selected row, which is 004 only because the move before reselected
    // it.
    QTest::keyClick(dialog.SrcList, Qt::Key_Plus);
    EXPECT_EQ(nos(dialog.DstList), (QStringList{"002", "003", "004"}));
    selectRows(dialog.DstList, {0});
    QTest::keyClick(dialog.DstList, Qt::Key_Minus);
    EXPECT_EQ(nos(dialog.DstList), (QStringList{"003", "004"}));
    EXPECT_TRUE(nos(dialog.SrcList).contains(QStringLiteral("002")));

    QTest::mouseClick(dialog.ExcAllBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.DstList->count(), 0);
    // All eight are back, so moving out and back neither loses nor doubles a person.
    EXPECT_EQ(dialog.SrcList->count(), 8);
}

TEST_F(PersonPickWindowsTest, PickerNumberDepartmentAndHireDateOptions)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    dialog.edtemp_no->setFocus();
    // Typing in the number box switches the option to rb1 by itself. The text may stand anywhere
    // in the number and in either case, so "a1" finds A100 and XA1 but not A2.
    QTest::keyClicks(dialog.edtemp_no, QStringLiteral("a1"));
    EXPECT_TRUE(dialog.rb1->isChecked());
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"A100", "XA1"}));

    // Departments are nested in the tree, so the search has to be recursive; the item is taken by
    // its full text of code and name.
    const QList<QStandardItem *> found = dialog.TreeCombo1->treeModel()->findItems(
        QStringLiteral("101 生产部"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    dialog.TreeCombo1->setSelectedItem(found.first());
    EXPECT_TRUE(dialog.rb2->isChecked());
    // The tree option takes sub-departments along: 002 belongs to 10101. The resigned R01 of 101
    // stays out.
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"001", "002", "H01"}));

    dialog.dto->setDate(QDate(2026, 2, 28));
    dialog.dfrom->setDate(QDate(2026, 2, 1));
    EXPECT_TRUE(dialog.rb3->isChecked());
    // Both ends of the range count: 002 was hired on its first day and A100 on its last, while XA1
    // came one day later.
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"002", "A100"}));
}

TEST_F(PersonPickWindowsTest, PickerKeypadPlusTakesTheFirstCandidate)
{
    TFrmSelPerson2 dialog({});
    dialog.show();
    QTest::keyClicks(dialog.Edit1, QStringLiteral("wx"));
    // The keypad plus confirms the dialog with the first candidate without filling the target list
    // first, and it must not end up as a character in the search box.
    QTest::keyClick(dialog.Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.picked(), QStringList{"XA1"});
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("wx"));
}

TEST_F(PersonPickWindowsTest, PickerUnscheduledOptionForSchedules)
{
    // Giving five persons a shift on d2 leaves A2, H01 and XA1 as the live persons without one.
    db().exec(QStringLiteral("update person%1 set d2='A' where emp_no in ('001','002','003','004','A100')").arg(TableSuffix));
    SelPersonParams p;
    // This flag makes rb6 visible and chosen from the start; with default parameters the option is
    // hidden.
    p.unscheduledFlag = 1;
    TFrmSelPerson2 dialog(p);
    dialog.show();
    EXPECT_TRUE(dialog.rb6->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.rb6->isChecked()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"A2", "H01", "XA1"}));
}

TEST_F(PersonPickWindowsTest, OpenersSetEveryParameterForTheirRun)
{
    // The three runs follow each other on purpose: a scope, filter or department left over from
    // one opener would show in the lists of the next.
    onModal<TFrmSelPerson2>([](TFrmSelPerson2 &d) {
        EXPECT_EQ(nos(d.SrcList), QStringList{"R01"});
        QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(PickPersonsByStatus(QString(), QString(), 1), QStringList{"R01"});

    onModal<TFrmSelPerson2>([](TFrmSelPerson2 &d) {
        // The resigned scope of the run before must be gone, and the department is back at the
        // entry for all departments.
        EXPECT_EQ(d.SrcList->count(), 8);
        EXPECT_EQ(d.TreeCombo1->currentText().trimmed(), QStringLiteral("所有部门"));
    });
    // The handler confirms nothing, so the window closes without a choice and the opener returns
    // an empty list.
    EXPECT_TRUE(PickPersons().isEmpty());

    onModal<TFrmSelPerson2>([](TFrmSelPerson2 &d) {
        // A100 is the one person whose rlname the fixture filled in, so the caller's condition has
        // to drop it.
        EXPECT_FALSE(nos(d.SrcList).contains(QStringLiteral("A100")));
        EXPECT_EQ(d.TreeCombo1->currentText(), QStringLiteral("102 品管部"));
    });
    PickPersonsWhere(QStringLiteral(" and (rlname is null) "), QStringLiteral("102 品管部"));
}

TEST_F(PersonPickWindowsTest, FilterStartsFromTheCallersPerson)
{
    QueryDataSet rows(db());
    rows.setCommandText(QStringLiteral("select emp_no,emp_name,dept_no,deptment from person%1 where emp_no='002'").arg(TableSuffix));
    rows.open();
    DataSetPersonRows personRows(rows);
    TFrmPerFilter dialog(QString(), false, &personRows);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("过滤人员"));
    // Opening the dialog copies the caller's current row into the global context, and the fields
    // below are filled to match.
    EXPECT_EQ(CurrentPersonContext[0].toString(), QStringLiteral("002"));
    EXPECT_EQ(dialog.edtemp_no->text(), QStringLiteral("002"));
    EXPECT_EQ(dialog.edtemp_name->text(), QStringLiteral("赵四"));
    EXPECT_EQ(DepartmentCodeOfText(dialog.cbxdept->currentText()), QStringLiteral("10101"));
    EXPECT_TRUE(dialog.rb4->isChecked());
    // The caller's query holds one row, but the candidate list is read independently of it and
    // shows all live persons.
    EXPECT_EQ(dialog.SrcList->count(), 8);

    // With rb1 the choice is the person in the number box, so the list group is switched off and
    // confirming needs no target list.
    dialog.rb1->setChecked(true);
    EXPECT_FALSE(dialog.listGroupEnabled());
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialog.chosen(), QStringList{"002"});
}

TEST_F(PersonPickWindowsTest, FilterOptionsAndTheirMessages)
{
    // The context is global and an earlier test may have left a person in it, which would fill the
    // number box checked below.
    CurrentPersonContext = {};
    TFrmPerFilter dialog(QString(), false, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.edtemp_no->text().isEmpty());

    dialog.rb1->setChecked(true);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("请选择人员!"));

    // one department only, and ">>" twice copies twice
    dialog.cbxdept->setCurrentIndex(0);  // 101
    dialog.rb2->setChecked(true);
    // This option takes the department alone, so 002 of sub-department 10101 is missing, unlike in
    // the tree of the picker.
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"001", "H01"}));
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    // another department empties both lists
    dialog.cbxdept->setCurrentIndex(1);  // 10101
    EXPECT_EQ(dialog.DstList->count(), 0);
    EXPECT_EQ(nos(dialog.SrcList), QStringList{"002"});
    dialog.cbxdept->setCurrentIndex(0);
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    // Changing the option keeps the target, whereas changing the department emptied it.
    dialog.rb4->setChecked(true);
    QTest::keyClicks(dialog.Edit1, QStringLiteral("zs"));
    QTest::mouseClick(dialog.IncAllBtn, Qt::LeftButton);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // The first move brought 001 and H01, the second 001, 002 and H01. This dialog keeps the
    // duplicates, so five sorted entries come out.
    EXPECT_EQ(dialog.chosen(), (QStringList{"001", "001", "002", "H01", "H01"}));

    TFrmPerFilter whole(QString(), false, nullptr);
    whole.show();
    whole.rb3->setChecked(true);
    QTest::mouseClick(whole.BitBtn1, Qt::LeftButton);
    // The option rb3 returns all live persons at once, with nothing moved to the target list.
    EXPECT_EQ(whole.chosen().size(), 8);
}

TEST_F(PersonPickWindowsTest, FilterEmptyTargetAndResignedScope)
{
    TFrmPerFilter dialog(QString(), true, nullptr);
    dialog.show();
    // The second argument switches the candidates from live to resigned persons.
    EXPECT_EQ(nos(dialog.SrcList), QStringList{"R01"});
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("已选人员不能为空！"));
    // The same empty target that the button refuses is no obstacle here, because the keypad plus
    // takes the first candidate itself.
    QTest::keyClick(dialog.Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dialog.chosen(), QStringList{"R01"});
}

TEST_F(PersonPickWindowsTest, QuickFinderLocatesTheCallersRow)
{
    QueryDataSet rows(db());
    rows.setCommandText(QStringLiteral("select emp_no,emp_name from person%1 where cz=0 order by emp_no").arg(TableSuffix));
    rows.open();
    rows.first();
    DataSetPersonRows personRows(rows);
    TFrmFlashloc dialog(false, personRows);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("快速查找"));

    // the finder knows level-2 characters as the database function does
    QTest::keyClicks(dialog.Edit1, QStringLiteral("cs"));
    // The finder matches with the full table, so "cs" reaches 004, which the picker finds only by
    // "?s".
    EXPECT_EQ(nos(dialog.SrcList), QStringList{"004"});
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    // Filtering down to one candidate does not select it; confirming needs a selected row.
    EXPECT_EQ(messages.last(), QStringLiteral("你没有选择任何人员!"));
    // The down key moves from the search box into the list and selects a row there, which Return
    // then confirms.
    QTest::keyClick(dialog.Edit1, Qt::Key_Down);
    QTest::keyClick(dialog.SrcList, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result is the position of the caller's own query: the finder has moved its cursor to the
    // chosen person.
    EXPECT_EQ(rows.fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("004"));
}

TEST_F(PersonPickWindowsTest, QuickFinderMessages)
{
    QueryDataSet rows(db());
    // The caller holds only 001 while the finder lists all live persons, so a person can be chosen
    // that the caller has no row for.
    rows.setCommandText(QStringLiteral("select emp_no,emp_name from person%1 where emp_no='001'").arg(TableSuffix));
    rows.open();
    DataSetPersonRows personRows(rows);
    TFrmFlashloc dialog(false, personRows);
    dialog.show();
    QTest::keyClicks(dialog.Edit1, QStringLiteral("xyz"));
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("人员列表为空，请选择人员!"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    // The keypad plus reports a missing choice even though the list is empty; only the button
    // tells the two cases apart.
    EXPECT_EQ(messages.last(), QStringLiteral("你没有选择任何人员!"));

    dialog.Edit1->clear();
    dialog.SrcList->setCurrentRow(1);  // 002, not among the caller's rows
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Warning);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PersonPickWindowsTest, QuickFinderOnResignedPersonsLocatesByNumber)
{
    // R02 gets the same name as R01, so a search by name would stop at the first row. Only a match
    // by number reaches R02.
    addPerson(QStringLiteral("R02"), QStringLiteral("周五"), QStringLiteral("101"), QDate(2025, 6, 1), 1);
    QueryDataSet rows(db());
    rows.setCommandText(QStringLiteral("select emp_no,emp_name from person%1 where cz=1 order by emp_no").arg(TableSuffix));
    rows.open();
    rows.first();
    DataSetPersonRows personRows(rows);
    TFrmFlashloc dialog(true, personRows);
    dialog.show();
    EXPECT_EQ(nos(dialog.SrcList), (QStringList{"R01", "R02"}));
    dialog.SrcList->setCurrentRow(1);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(rows.fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("R02"));
}

TEST_F(PersonPickWindowsTest, PersonFinderReturnsTheNumberOrNothing)
{
    const QString query = QStringLiteral("select emp_no,emp_name from person%1 where (cz=0) order by emp_no").arg(TableSuffix);
    onModal<TFrmFlashFind>([](TFrmFlashFind &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("人员查找"));
        // Only A100 has a name that starts with l, and "?" stands for its second character.
        QTest::keyClicks(d.Edit1, QStringLiteral("l?"));
        QTest::keyClick(d.Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    });
    FlashFindPerson(query);
    EXPECT_EQ(FoundEmpNo, QStringLiteral("A100"));

    // cancelled after a successful search: no person
    onModal<TFrmFlashFind>([](TFrmFlashFind &d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); });
    // FoundEmpNo still holds A100 from the run before, so this shows that a cancelled search
    // empties it.
    FlashFindPerson(query);
    EXPECT_TRUE(FoundEmpNo.isEmpty());

    TFrmFlashFind dialog(query);
    dialog.show();
    // A value nobody has makes the reset visible: a search without a match must clear it rather
    // than leave it.
    FoundEmpNo = QStringLiteral("X");
    QTest::keyClicks(dialog.Edit1, QStringLiteral("q"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(FoundEmpNo.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
    dialog.SrcList->clear();
    // Emptying the search box changes its text and so fills the list again after the clear above;
    // row 0 is then 001.
    dialog.Edit1->clear();
    dialog.SrcList->setCurrentRow(0);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(FoundEmpNo, QStringLiteral("001"));
}

}  // namespace testfile_core_personpick_windows_dbtest
