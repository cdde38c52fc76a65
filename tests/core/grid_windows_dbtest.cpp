// The grid's windows driven like a user: title clicks, 冻结, 排序, 筛选, 导出.

#include "core/grid/gridexport.h"
#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmdataexport.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/frmlocate.h"
#include "core/ui/grid/frmsort.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridfilterdialog.h"
#include "core/ui/grid/gridtools.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/core/support/gridfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace testfile_core_grid_windows_dbtest {

namespace {

// Drives the grid's real windows over the six rows of GridFixture's table. Each test gets its own
// model, grid and message recorder, while PickedList is shared state outside the fixture. Dialog
// tests register a whenModal handler first and then make the call that opens the dialog, because
// that call returns only after the dialog has closed.
class GridWindowsTest : public GridFixture {
protected:
    // The base set-up and openModel come first, and the grid gets its model after the columns are
    // set. Each column line holds field, width in characters and title, separated by tabs, so
    // emp_name is 8 characters wide.
    void SetUp() override
    {
        GridFixture::SetUp();
        // Emptied here and again in TearDown, so no lines picked in one test can show up in the
        // next.
        PickedList.clear();
        openModel(model);
        model.setColumns({GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("emp_name\t8\t姓名"),
                          GridColumn::fromLine("pay\t8\t工资")});
        grid.setGridModel(&model);
        grid.resize(600, 300);
        grid.show();
        // clickTitle works from the header's real geometry, so the window must be on screen before
        // a test clicks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void TearDown() override { PickedList.clear(); }

    // Clicks the middle of a column's title. The position is in viewport coordinates and the event
    // goes to the viewport, since a header view, like other scroll areas, takes its mouse input
    // there. Aiming at the middle keeps the click off the section borders, where a press would
    // resize instead of sort.
    void clickTitle(int section)
    {
        QHeaderView *h = grid.horizontalHeader();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared before the grid and so destroyed after it: the grid keeps a pointer to this model.
    GridModel model{t.db()};
    DataGrid grid;
    MessageRecorder messages;
};

// A first click sorts ascending, a second on the same title reverses it, and a click on another
// title starts ascending again instead of carrying the direction over. The header arrow must agree
// with the model's key after the clicks.
TEST_F(GridWindowsTest, ATitleClickSortsAndTogglesWithTheArrow)
{
    clickTitle(1);
    EXPECT_EQ(model.indexFieldNames(), "emp_name ASC");
    EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(1);
    EXPECT_EQ(model.indexFieldNames(), "emp_name DESC");
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(2);
    EXPECT_EQ(model.indexFieldNames(), "pay ASC");
    // Row 4 has no pay, and an empty pay sorts below every number, so it leads the ascending
    // order.
    EXPECT_EQ(ids(model), QList<int>({4, 5, 6, 1, 2, 3}));
    // column widths survive the reopen
    EXPECT_EQ(grid.columnWidth(1), grid.charsToPixels(8));
}

TEST_F(GridWindowsTest, FreezeRefusesWhatIsNotAColumnCount)
{
    // A word, a fraction, a negative number and a count above the three columns: each gives the
    // same message and leaves nothing frozen.
    for (const char *bad : {"abc", "1.5", "-1", "99"}) {
        // Without this the list compared below would still hold the messages of earlier rounds.
        messages.clear();
        whenModal<QInputDialog>([bad](QInputDialog *box) {
            EXPECT_EQ(box->windowTitle(), "冻结固定列");
            EXPECT_EQ(box->textValue(), "1");
            box->setTextValue(QString::fromUtf8(bad));
            box->accept();
        });
        FreezeGridColumns(grid);
        EXPECT_EQ(messages.texts(), QStringList({"列数输入错误!"})) << bad;
        EXPECT_EQ(grid.frozenColumnCount(), 0);
    }
    whenModal<QInputDialog>([](QInputDialog *box) {
        box->setTextValue("2");
        box->accept();
    });
    messages.clear();
    FreezeGridColumns(grid);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(grid.frozenColumnCount(), 2);
    // Cancelling must ignore the typed 0; were it applied, the two columns frozen above would be
    // released.
    whenModal<QInputDialog>([](QInputDialog *box) {
        box->setTextValue("0");
        box->reject();
    });
    FreezeGridColumns(grid);
    EXPECT_EQ(grid.frozenColumnCount(), 2);
}

TEST_F(GridWindowsTest, SortDialogRefusesAnEmptyChoiceAndSortsByTheChosenLines)
{
    // Runs while SortGridByDialog is waiting on the dialog, so the checks inside see the live
    // window and those after the call see what it did to the grid.
    whenModal<TFrmSort>([this](TFrmSort *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "排序");
        EXPECT_EQ(dlg->candidateLines(), QStringList({"工号", "姓名", "工资"}));
        EXPECT_FALSE(dlg->ExcludeBtn->isEnabled());
        // Nothing is chosen yet: OK shows the message and the dialog stays open, so the same
        // window can be used for the rest of the test.
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        EXPECT_EQ(messages.last(), "已选序列不能为空！");
        EXPECT_TRUE(dlg->isVisible());
        // 工资 descending first, then 工号 ascending
        dlg->rb2->setChecked(true);
        // Row 2 of the candidates is 工资. The direction button is set before the move because the
        // line takes its direction at that moment.
        dlg->SrcList->setCurrentRow(2);
        QTest::mouseClick(dlg->IncludeBtn, Qt::LeftButton);
        // the next candidate is selected after a move
        EXPECT_EQ(dlg->SrcList->selectedItems().size(), 1);
        dlg->rb1->setChecked(true);
        // Drops the selection the dialog made by itself, so the plus key moves row 0 alone, which
        // is 工号.
        dlg->SrcList->clearSelection();
        dlg->SrcList->setCurrentRow(0);
        QTest::keyClick(dlg->SrcList, Qt::Key_Plus);
        EXPECT_EQ(dlg->chosenLines().size(), 2);
        // Switching to ascending for the second line must not change the line already chosen.
        EXPECT_TRUE(dlg->chosenLines().at(0).endsWith("降序"));
        EXPECT_EQ(dlg->candidateLines(), QStringList({"姓名"}));
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    SortGridByDialog(grid, "gridcase");
    EXPECT_EQ(model.indexFieldNames(), "pay DESC,emp_no ASC");
    EXPECT_TRUE(PickedList.isEmpty());
    // A sort by two keys shows no arrow, unlike the sort by a title click.
    EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());
    // Highest pay first, with the empty pay of row 4 now at the end.
    EXPECT_EQ(ids(model), QList<int>({3, 2, 1, 6, 5, 4}));
}

// Covers the way back: all lines are chosen, turned to descending together, and one is returned
// with the minus key. Cancel then has to leave the model unsorted in spite of all these changes.
TEST_F(GridWindowsTest, SortDialogMovesBackAndChangesDirections)
{
    whenModal<TFrmSort>([](TFrmSort *dlg) {
        QTest::mouseClick(dlg->IncAllBtn, Qt::LeftButton);
        EXPECT_FALSE(dlg->IncludeBtn->isEnabled());
        dlg->DstList->selectAll();
        dlg->setSelectedDirection(false);
        for (const QString &line : dlg->chosenLines())
            EXPECT_TRUE(line.endsWith("降序"));
        dlg->DstList->clearSelection();
        // The chosen lines kept the order of the columns, so row 1 is 姓名.
        dlg->DstList->setCurrentRow(1);
        QTest::keyClick(dlg->DstList, Qt::Key_Minus);
        EXPECT_EQ(dlg->candidateLines(), QStringList({"姓名"}));
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    SortGridByDialog(grid);
    EXPECT_EQ(model.indexFieldNames(), "");
}

TEST_F(GridWindowsTest, FilterDialogFiltersByTheTypedValue)
{
    // Outlives both dialogs: the first one fills it and the second one shows what it holds.
    GridFilter filter;
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "筛选");
        ASSERT_EQ(dlg->FieldList->count(), 3);
        EXPECT_EQ(dlg->FieldList->item(1)->text(), "姓名");
        dlg->FieldList->setCurrentRow(1);
        dlg->AnywhereRb->setChecked(true);
        dlg->ValueEdit->setText("hao");
        // Moving to another field must keep what was typed for 姓名, which is why two conditions
        // come out in the end.
        dlg->FieldList->setCurrentRow(2);
        dlg->ByRangeRb->setChecked(true);
        // Only the upper end of the range is given; the lower end stays open.
        dlg->ToEdit->setText("60");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    ShowGridFilter(grid, filter);
    ASSERT_EQ(filter.conditions.size(), 2);
    // Both conditions have to hold: a name containing "hao" and a pay up to 60 leave row 5 alone.
    EXPECT_EQ(ids(model), QList<int>({5}));

    // the dialog shows the conditions it holds
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        dlg->selectField("emp_name");
        EXPECT_EQ(dlg->ValueEdit->text(), "hao");
        EXPECT_TRUE(dlg->AnywhereRb->isChecked());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    ShowGridFilter(grid, filter);
    // Cancelling the second dialog keeps the filter of the first in force.
    EXPECT_EQ(ids(model), QList<int>({5}));
}

// A filter the database refuses (here the table is gone: another workstation
// removed the account while the grid was open): the sentence and the reason
// without the query; the rows and the model's filter stay as they were.
TEST_F(GridWindowsTest, AFilterTheDatabaseRefusesLeavesTheRowsAsTheyWere)
{
    GridFilter filter;
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        dlg->FieldList->setCurrentRow(0);
        dlg->StartRb->setChecked(true);
        // The numbers run from 0001 to 0006, so the prefix 000 keeps all six rows. The model now
        // holds a condition that can be told apart from the refused one.
        dlg->ValueEdit->setText("000");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    ShowGridFilter(grid, filter);
    ASSERT_EQ(model.rowCount(), 6);

    {
        // A second connection drops the table behind the open grid. It lives only in this block,
        // so it is gone before the next filter runs.
        Database other;
        other.open(t.settings());
        other.exec("drop table gridcase");
    }
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        dlg->FieldList->setCurrentRow(2);
        dlg->ByRangeRb->setChecked(true);
        dlg->ToEdit->setText("60");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    // The refusal leaves ShowGridFilter as an error, and runGuarded turns it into the recorded
    // message.
    runGuarded([&] { ShowGridFilter(grid, filter); });
    EXPECT_EQ(messages.texts(), QStringList{"执行该操作发生错误!\n数据表不存在: gridcase"});
    EXPECT_EQ(model.rowCount(), 6);
    // The condition on emp_no is still the only one: the range on pay did not reach the model.
    ASSERT_EQ(model.filterConditions().size(), 1);
    EXPECT_EQ(model.filterConditions().first().field, "emp_no");
}

// The dialog is used directly, without a modal loop, so its buttons can be clicked in line.
// Matching ignores case unless CaseCb is set, and First and Next report a miss with different
// sentences.
TEST_F(GridWindowsTest, LocateFindsTheFirstAndNextRows)
{
    TFrmLocate dlg(grid);
    EXPECT_EQ(dlg.windowTitle(), "查找字段值");
    dlg.FieldCombo->setCurrentIndex(1);
    dlg.ValueEdit->setText("ZHAO");
    QTest::mouseClick(dlg.FirstBtn, Qt::LeftButton);
    // "ZHAO" finds rows 3 and 4, counted from zero. A third search finds nothing and must leave
    // the current row at 4.
    EXPECT_EQ(grid.currentRow(), 3);
    QTest::mouseClick(dlg.NextBtn, Qt::LeftButton);
    EXPECT_EQ(grid.currentRow(), 4);
    QTest::mouseClick(dlg.NextBtn, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "已没有匹配的记录");
    EXPECT_EQ(grid.currentRow(), 4);
    dlg.CaseCb->setChecked(true);
    // With case observed no row holds "ZHAO" in capitals, so the search from the top fails at
    // once.
    QTest::mouseClick(dlg.FirstBtn, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "未找到匹配的记录");
}

TEST_F(GridWindowsTest, ExportWritesTheChosenKindAndOpensTheFile)
{
    QTemporaryDir dir;
    QString opened;
    // The chooser returns a name without an extension; the file opened later is persons.csv, so
    // the export adds the extension of the chosen kind.
    SetExportFileChooser([&](QWidget *, const ExportKindInfo &kind) {
        EXPECT_EQ(kind.extension, "csv");
        return dir.filePath("persons");
    });
    DesktopFiles::hasHandler = [](const QString &) { return true; };
    // These hooks are global and hold references to locals of this test. They must be reset before
    // the test ends, and they are reset ahead of the first ASSERT, which could leave the function
    // early.
    DesktopFiles::open = [&](const QString &file) {
        opened = file;
        return true;
    };
    whenModal<TFrmDataExport>([](TFrmDataExport *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "资料导出");
        EXPECT_EQ(dlg->ComboBox1->currentText(), "Excel 文件 (*.xlsx)");
        dlg->ComboBox1->setCurrentIndex(2);
        dlg->Edit1->setText("人员");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    // With no selection the file gets all six rows.
    grid.clearSelection();
    ExportGrid(grid);
    SetExportFileChooser(nullptr);
    DesktopFiles::hasHandler = nullptr;
    DesktopFiles::open = nullptr;
    ASSERT_EQ(opened, dir.filePath("persons.csv"));
    EXPECT_EQ(messages.last(), kExportedMessage + opened + kOpenExportedQuestion);
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Eight lines, each with a line end, split into nine parts, the last one empty.
    EXPECT_EQ(lines.size(), 9);  // title, titles, 6 rows, end
    EXPECT_TRUE(lines.at(2).startsWith("\"0001\","));
}

}  // namespace

}  // namespace testfile_core_grid_windows_dbtest
