// The item master window, its editor, the movement list and the reports,
// driven through their widgets (offscreen).

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "facilities/windows/frmrawst.h"
#include "facilities/windows/frmrawst_ad.h"
#include "core/ui/unsavedchanges.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/rawmaster_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace testfile_facilities_rawstwindow_dbtest {

namespace {

// Drives the item master window with its editor, movement list and report dialogs by keys, clicks
// and menu actions, and checks the result on screen and in the tables. SetUp saves the categories
// and the vendor that the editor looks up; the tests add items and movements before they open the
// list. A dialog holds up the key that opens it, so the whenModal handler comes first and has to
// close the dialog for the test to go on. Reports are caught through the list's showReport hook
// and read as page texts.
class RawStWindowTest : public RawMasterDbTest {
protected:
    void SetUp() override
    {
        RawMasterDbTest::SetUp();
        // The category picker lists 01 before 02, and a test below picks by row, so further
        // categories could shift its choice. The empty second argument marks a new entry.
        categories().save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
        categories().save({QStringLiteral("02"), QStringLiteral("劳保")}, QString());
        vendors().save({QStringLiteral("V1"), QStringLiteral("五金厂")}, QString());
    }
    void TearDown() override
    {
        // Handlers installed by a test refer to its local variables, so they must not outlive it.
        SetInputQueryHandler(nullptr);
        RawMasterDbTest::TearDown();
    }
    TempConfigFolder config;
};

TEST_F(RawStWindowTest, TheListShowsTheItemsByNumber)
{
    // B1 is seeded ahead of A1 so that the expected order can only come from the list's own
    // sorting.
    item(QStringLiteral("B1"), QStringLiteral("手套"), QStringLiteral("02"), QStringLiteral("劳保"));
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("物品设定"));
    QStringList titles;
    for (const GridColumn &c : list.dset1->columns())
        titles << c.title;
    // The comparison takes in the order of the columns too, so a column added or moved needs a
    // change here.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("类别代号"), QStringLiteral("类别名称"), QStringLiteral("物料编号"),
                                   QStringLiteral("物料名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                                   QStringLiteral("余数"), QStringLiteral("库存标准")}));
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
}

TEST_F(RawStWindowTest, AnItemIsAddedWithItsCategoryPickedAndAMinimumStockOfZero)
{
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    // Runs inside the F2 key press below, which returns once btnOK has closed the dialog.
    whenModal<TFrmRawst_ad>([this](TFrmRawst_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品设定增加"));
        EXPECT_EQ(d->GroupBox1->title(), QStringLiteral(" 编辑 "));
        EXPECT_EQ(d->edBalance->text(), QStringLiteral("0"));
        // The balance follows from the movements, so the clerk sees it but cannot type into it.
        EXPECT_FALSE(d->edBalance->isEnabled());
        EXPECT_EQ(d->edMinStock->text(), QStringLiteral("0"));
        // Serves as the starting count: after an item is saved with 双 the list holds one more.
        EXPECT_EQ(d->cbUnit->count(), 47);
        // Enter in the empty category box opens the picker
        whenModal<TFrmSelect>([](TFrmSelect *pick) {
            // Row 1 is the second category, 02 劳保, so a picker that merely returned its first row
            // would be noticed.
            pick->DBGrid1->selectRow(1);
            pick->btnOk->click();
        });
        d->edStyleNo->setFocus();
        QTest::keyClick(d->edStyleNo, Qt::Key_Return);
        EXPECT_EQ(d->edStyleNo->text(), QStringLiteral("02"));
        EXPECT_EQ(d->edStyle->text(), QStringLiteral("劳保"));
        // The field turns letters into capitals while they are typed, before anything is saved.
        QTest::keyClicks(d->edNumber, QStringLiteral("g1"));
        EXPECT_EQ(d->edNumber->text(), QStringLiteral("G1"));
        type(d->edName, QStringLiteral("手套"));
        d->cbUnit->setEditText(QStringLiteral("双"));
        type(d->edVendNo, QStringLiteral("v1"));
        // Called directly instead of moving the focus. The code was typed in lower case and must
        // still find V1 and bring its name.
        d->vendorLeft();
        EXPECT_EQ(d->edVender->text(), QStringLiteral("五金厂"));
        d->btnOK->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    });
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("G1")});
    // After the save the cursor stands on the new item, so a following key would act on it.
    EXPECT_EQ(list.currentNumber(), QStringLiteral("G1"));
    EXPECT_EQ(itemValue(QStringLiteral("G1"), QStringLiteral("style")), QStringLiteral("劳保"));
    EXPECT_EQ(itemValue(QStringLiteral("G1"), QStringLiteral("vender")), QStringLiteral("五金厂"));
    EXPECT_EQ(itemValue(QStringLiteral("G1"), QStringLiteral("unit")), QStringLiteral("双"));

    // the unit used last is offered first next time
    whenModal<TFrmRawst_ad>([](TFrmRawst_ad *d) {
        // 47 units plus the 双 used last make 48. It comes first and is already chosen for the next
        // item.
        EXPECT_EQ(d->cbUnit->count(), 48);
        EXPECT_EQ(d->cbUnit->itemText(0), QStringLiteral("双"));
        EXPECT_EQ(d->cbUnit->currentText(), QStringLiteral("双"));
        d->reject();
    });
    QTest::keyClick(&list, Qt::Key_F2);
}

TEST_F(RawStWindowTest, TheEditorKeepsTheDialogOpenOnARefusal)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("A2"), QStringLiteral("螺母"), QStringLiteral("01"), QStringLiteral("五金"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    // The list opens on its first row, so F3 brings up A1, while the name typed next belongs to
    // A2.
    whenModal<TFrmRawst_ad>([this](TFrmRawst_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品设定修改"));
        EXPECT_EQ(d->edNumber->text(), QStringLiteral("A1"));
        type(d->edName, QStringLiteral("螺母"));
        d->btnOK->click();
        EXPECT_EQ(messages.last(), QStringLiteral("此物料名称已经存在!"));
        EXPECT_TRUE(d->isVisible());
        // The focus should return to the refused name. Offscreen the dialog may not be the active
        // window, and then no widget has the focus, so that case is let through.
        EXPECT_TRUE(d->edName->hasFocus() || !d->isActiveWindow());
        // The item's own name goes back in, which leaves the category as the one thing still
        // wrong.
        type(d->edName, QStringLiteral("螺丝"));
        // a code the category list lacks leaves no name behind
        type(d->edStyleNo, QStringLiteral("09"));
        d->categoryLeft();
        EXPECT_TRUE(d->edStyle->text().isEmpty());
        d->btnOK->click();
        // the empty value is named (the bare "该值不能为空!" left the clerk guessing)
        EXPECT_EQ(messages.last(), QStringLiteral("物料类别名称不能为空!"));
        d->reject();
    });
    QTest::keyClick(&list, Qt::Key_F3);
    // Name and category were both retyped during the refusals, yet the table still holds the
    // values from before.
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("stcode")), QStringLiteral("螺丝"));
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("style_no")), QStringLiteral("01"));
}

// 取消 closes the editor (it used to put the fields back and stay open),
// asking first about the typing; 放弃 stores nothing of it.
TEST_F(RawStWindowTest, CancelClosesTheEditorAndStoresNothing)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    // Starts as false and is set inside the handler, so the test also fails if the editor never
    // opened. The dialog's state is read there, while the dialog surely still exists.
    bool closed = false;
    whenModal<TFrmRawst_ad>([&](TFrmRawst_ad *d) {
        type(d->edName, QStringLiteral("螺母"));
        messages.answers = {Msg::Answer::No};
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        closed = !d->isVisible() && d->result() == QDialog::Rejected;
    });
    QTest::keyClick(&list, Qt::Key_F3);
    EXPECT_TRUE(closed);
    // Comparing the whole list shows that the question came exactly once and nothing else was
    // said.
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("stcode")), QStringLiteral("螺丝"));
}

TEST_F(RawStWindowTest, RenamingAnItemCarriesItsMovements)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    // Only the number is changed, so the movement must turn up under A2 with name, category and
    // balance as they were: 螺丝/01/10.
    whenModal<TFrmRawst_ad>([](TFrmRawst_ad *d) {
        type(d->edNumber, QStringLiteral("A2"));
        d->btnOK->click();
    });
    QTest::mouseClick(list.F3BTN, Qt::LeftButton);
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("A2")});
    EXPECT_EQ(movementsOf(QStringLiteral("A2")), QStringList{QStringLiteral("螺丝/01/10")});
    EXPECT_TRUE(movementsOf(QStringLiteral("A1")).isEmpty());
}

TEST_F(RawStWindowTest, DeletingAnItemTakesItsMovementsAlong)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("A2"), QStringLiteral("螺母"), QStringLiteral("01"), QStringLiteral("五金"));
    // Both items get a movement, so the deletion can be seen to spare the one that belongs to A2.
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A2"), QDate(2026, 12, 1), QStringLiteral("4"), QStringLiteral("0"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    // The No serves the first F4, which must leave both rows. The second F4 has no queued answer,
    // and the deletion goes through.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(
                                    "物料设定中删除一个物料后,物料进出仓管理中相同的物料之进出记录也会同时被删除,确定要删除吗?")});
    EXPECT_EQ(list.dset1->rowCount(), 2);
    QTest::keyClick(&list, Qt::Key_F4);
    EXPECT_EQ(column(list.dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("A2")});
    EXPECT_TRUE(movementsOf(QStringLiteral("A1")).isEmpty());
    EXPECT_EQ(movementsOf(QStringLiteral("A2")), QStringList{QStringLiteral("螺母/01/4")});
}

TEST_F(RawStWindowTest, FindMovesToTheFirstNumberBeginningWithTheText)
{
    // As text A10 sorts before A2, which puts it in the first row. It is also the one number here
    // that begins with A1.
    item(QStringLiteral("A10"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("A2"), QStringLiteral("螺母"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("B1"), QStringLiteral("手套"), QStringLiteral("02"), QStringLiteral("劳保"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    QString answer;
    QString prompt;
    // Replaces the input box for both searches. It reads answer when it is called, so the test can
    // change the text between two key presses, and it hands the prompt out for checking.
    SetInputQueryHandler([&](const QString &caption, const QString &p, QString &value) {
        EXPECT_EQ(caption, QStringLiteral("查找"));
        prompt = p;
        value = answer;
        return true;
    });
    // Starting on the last row shows that the search also reaches rows above the cursor.
    list.DBGrid1->setCurrentRow(2);
    answer = QStringLiteral("A1");
    QTest::keyClick(&list, Qt::Key_F6);
    EXPECT_EQ(prompt, QStringLiteral("物料编号: "));
    EXPECT_EQ(list.currentNumber(), QStringLiteral("A10"));
    // No number begins with C, so the message appears and the cursor has to stay on A10.
    answer = QStringLiteral("C");
    QTest::keyClick(&list, Qt::Key_F6);
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
    EXPECT_EQ(list.currentNumber(), QStringLiteral("A10"));
}

TEST_F(RawStWindowTest, TheItemsMovementsArePaintedByKind)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 2), QStringLiteral("0"), QStringLiteral("3"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    whenModal<TFrmSt_io>([](TFrmSt_io *io) {
        EXPECT_EQ(io->windowTitle(), QStringLiteral("进出记录"));
        ASSERT_EQ(io->dset1->rowCount(), 2);
        // 10 received less 3 issued leaves 7 on the second row.
        EXPECT_EQ(io->dset1->value(1, QStringLiteral("bal")).toString().toDouble(), 7.0);
        const QVariant receipt = io->dset1->data(io->dset1->index(0, 0), Qt::BackgroundRole);
        const QVariant issue = io->dset1->data(io->dset1->index(1, 0), Qt::BackgroundRole);
        // A receipt may have no background of its own, so the colour is looked at only if there is
        // one. The receipt just must not look like an issue.
        EXPECT_FALSE(receipt.isValid() && receipt.value<QBrush>().color() == QColor(247, 248, 224));
        EXPECT_EQ(issue.value<QBrush>().color(), QColor(247, 248, 224));
        // the kind in words under 进出, on screen and in what is exported
        // or printed from the list; the codes stay in the table
        EXPECT_EQ(io->dset1->headerData(0, Qt::Horizontal).toString(), QStringLiteral("进出"));
        EXPECT_EQ(io->dset1->data(io->dset1->index(0, 0)).toString(), QStringLiteral("进"));
        EXPECT_EQ(io->dset1->displayText(1, 0), QStringLiteral("出"));
        // The words are laid over the value when it is shown. Code that reads the field still gets
        // O.
        EXPECT_EQ(io->dset1->value(1, QStringLiteral("prefix")).toString().trimmed(), QStringLiteral("O"));
        // Closes the movement list, without which the F7 key press would not return.
        QTest::keyClick(io, Qt::Key_Escape);
    });
    QTest::keyClick(&list, Qt::Key_F7);
}

TEST_F(RawStWindowTest, TheReportsComeThroughTheirRangeDialogs)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    // Category 031 lies beyond 03 when compared as text, so B1 must be absent from the report on
    // 01 to 03.
    item(QStringLiteral("B1"), QStringLiteral("手套"), QStringLiteral("031"), QStringLiteral("劳保"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 2), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("机修"));
    TFrmRawSt list(WarehouseVariant::Goods);
    list.show();
    QList<Report::Document> shown;
    // Collects the finished reports instead of showing them, so the size of the list tells whether
    // a menu action produced one.
    list.showReport = [&](const Report::Document &d) { shown << d; };

    whenModal<TFrmStrFromto>([](TFrmStrFromto *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("范围输入"));
        EXPECT_EQ(d->GroupBox1->title(), QStringLiteral(" 类别代号 "));
        // The blanks around 01 are deliberate: the range must still include A1.
        d->Edit1->setText(QStringLiteral(" 01 "));
        d->Edit2->setText(QStringLiteral("03"));
        d->btnOk->click();
    });
    list.mnuStock->trigger();
    ASSERT_EQ(shown.size(), 1);
    QStringList texts = ReportPageTexts(shown.last(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("A1")));
    EXPECT_FALSE(texts.contains(QStringLiteral("B1")));

    // a range without items
    whenModal<TFrmStrFromto>([](TFrmStrFromto *d) {
        // The seeded categories are 01 and 031, so nothing falls between 05 and 09. A message
        // takes the place of an empty report, and the count of reports stays at one.
        d->Edit1->setText(QStringLiteral("05"));
        d->Edit2->setText(QStringLiteral("09"));
        d->btnOk->click();
    });
    list.mnuStock->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));
    EXPECT_EQ(shown.size(), 1);

    // Both date reports ask through the same dialog, so one handler serves twice. It is set up
    // again before each menu action.
    const auto range = [](TFrmDateFromto *d) {
        d->DateTimePicker1->setDate(QDate(2026, 12, 1));
        d->DateTimePicker2->setDate(QDate(2026, 12, 31));
        d->btnOk->click();
    };
    whenModal<TFrmDateFromto>(range);
    list.mnuMovements->trigger();
    ASSERT_EQ(shown.size(), 2);
    texts = ReportPageTexts(shown.last(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("物料进出汇总")));
    // The closing balance of A1 inside the range: 10 in, 3 out.
    EXPECT_TRUE(texts.contains(QStringLiteral("7")));
    whenModal<TFrmDateFromto>(range);
    list.mnuDeptIssues->trigger();
    ASSERT_EQ(shown.size(), 3);
    texts = ReportPageTexts(shown.last(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("部门领料汇总")));
    // The issue of 3 was booked for 机修, so that department must appear in the summary.
    EXPECT_TRUE(texts.contains(QStringLiteral("机修")));
}

TEST_F(RawStWindowTest, EveryPathFollowsTheCaptionsRights)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    // The four combinations let each right be granted in one case and withheld in another, and set
    // export apart from the other two.
    const struct {
        bool edit, exportRows, print;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "edit " << c.edit << " export " << c.exportRows << " print " << c.print);
        // The rights are set before the window is built, and a new window is opened for each case.
        clerkWith(QStringLiteral("N42"), QStringLiteral("物品设定"), c.edit, c.exportRows, c.print);
        TFrmRawSt list(WarehouseVariant::Goods);
        list.show();
        for (QPushButton *b : {list.F2BTN, list.F3BTN, list.F4BTN})
            EXPECT_EQ(b->isEnabled(), c.edit);
        // The report button and the three report menu entries follow the print right, not the edit
        // right.
        EXPECT_EQ(list.F8BTN->isEnabled(), c.print);
        for (QAction *a : {list.mnuStock, list.mnuMovements, list.mnuDeptIssues})
            EXPECT_EQ(a->isEnabled(), c.print);
        EXPECT_EQ(list.ToolBar1->btnExport->isEnabled(), c.exportRows);
        // the movements may be looked at by anyone who may open the window
        EXPECT_TRUE(list.F7BTN->isEnabled());
        // modalOpenedBy gives the class name of the dialog that came up, so with the edit right F3
        // must open the editor and without it nothing.
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F3); }),
                  c.edit ? QStringLiteral("TFrmRawst_ad") : QString());
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key_F8); }), QString());
        // Clearing the messages makes the count below belong to this case alone.
        messages.clear();
        // The No keeps A1 in the table. The following cases, and the check after the loop, still
        // need it.
        messages.answers = {Msg::Answer::No};
        QTest::keyClick(&list, Qt::Key_F4);
        EXPECT_EQ(messages.shown.size(), c.edit ? 1 : 0);
    }
    // the editor asks for the right again when it writes
    TFrmRawst_ad d(WarehouseVariant::Goods, QStringLiteral("A1"), [] { return false; });
    // The editor was given a function that denies the right, although the last case left the clerk
    // with all of them. The refusal can therefore only come from asking that function when OK is
    // pressed.
    d.show();
    d.edName->setText(QStringLiteral("别名"));
    d.btnOK->click();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("stcode")), QStringLiteral("螺丝"));
}

}  // namespace

}  // namespace testfile_facilities_rawstwindow_dbtest
