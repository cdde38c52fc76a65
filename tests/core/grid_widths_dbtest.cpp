// Figures are never cut: a grid opened with its designed widths widens its
// columns of numbers and clock texts to the values read and the footers;
// a column the clerk narrows, or a saved layout, keeps its width and the
// cut shows "…". What the grid draws is read back from its painting.

#include "core/grid/gridlayout.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/gridpaint.h"
#include "tests/core/support/gridfixture.h"

#include <QHeaderView>
#include <QTest>

namespace testfile_core_grid_widths_dbtest {

namespace {

using GridPaint::kEllipsis;

class GridWidthsTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        // an amount wider than its designed column, a clock of the next day
        t.db().exec("update gridcase set pay=? where id=1", {1234567.5});
        model.setFieldDecimals("pay", 2);
        grid.resize(700, 300);
    }

    // Opens the rows with the designed (narrow) widths.
    void open()
    {
        openModel(model, "select id, emp_no, note, pay, 'T05:02' as go1 from gridcase order by id");
        model.setColumns({GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("note\t3\t备注"),
                          GridColumn::fromLine("pay\t4\t工资"), GridColumn::fromLine("go1\t4\t上班")});
        grid.setGridModel(&model);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    int columnOf(const QString &field) const
    {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.column(c).field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // The text drawn in a cell and in a footer, as the clerk reads it.
    QString drawnCell(int row, const QString &field) { return GridPaint::drawnCell(grid, row, columnOf(field)); }
    QString drawnFooter(const QString &field) { return GridPaint::drawnFooter(grid, columnOf(field)); }
    int width(const QString &field) const { return grid.columnWidth(columnOf(field)); }

    GridModel model{t.db()};
    DataGrid grid;
    TempConfigFolder config;
};

TEST_F(GridWidthsTest, NumbersAndClockTextsWidenToTheirValuesAndTextsDoNot)
{
    open();
    EXPECT_GE(width("pay"), grid.cellPixelsForText("1234567.50"));
    EXPECT_GE(width("go1"), grid.cellPixelsForText("T05:02"));
    EXPECT_EQ(drawnCell(0, "pay"), "1234567.50");
    EXPECT_EQ(drawnCell(0, "go1"), "T05:02");
    // a text may be cut, visibly
    EXPECT_EQ(width("note"), grid.charsToPixels(3));
    EXPECT_TRUE(drawnCell(1, "note").endsWith(kEllipsis)) << drawnCell(1, "note").toStdString();
    // the widths are the model's, so they stay after the rows are read again
    const int pay = width("pay");
    model.refresh();
    EXPECT_EQ(width("pay"), pay);
}

TEST_F(GridWidthsTest, TheFooterWidensItsColumnAndANarrowedColumnShowsTheCut)
{
    open();
    grid.setFootersVisible(true);
    grid.setFooterText("pay", "38000000.50");
    EXPECT_GE(width("pay"), grid.cellPixelsForText("38000000.50"));
    EXPECT_EQ(grid.shownFooterText("pay"), "38000000.50");
    EXPECT_EQ(drawnFooter("pay"), "38000000.50");

    // the clerk narrows the column: the cut is shown, never a silent "00.50"
    grid.horizontalHeader()->resizeSection(columnOf("pay"), grid.charsToPixels(3));
    const QString footer = drawnFooter("pay");
    EXPECT_TRUE(footer.contains(kEllipsis)) << footer.toStdString();
    EXPECT_EQ(grid.shownFooterText("pay"), footer);
    const QString cell = drawnCell(0, "pay");
    EXPECT_TRUE(cell.contains(kEllipsis)) << cell.toStdString();
    // and the clerk's width stays when the rows and footers come again
    model.refresh();
    grid.setFooterText("pay", "38000000.50");
    EXPECT_EQ(width("pay"), grid.charsToPixels(3));
}

TEST_F(GridWidthsTest, ASavedLayoutKeepsItsWidths)
{
    IniFile ini(GridLayoutFile());
    WriteGridLayoutSection(ini, "Widths", {GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("pay\t3\t工资")});
    ASSERT_TRUE(ini.save());
    open();
    ASSERT_TRUE(LoadGridLayout(grid, "Widths"));
    EXPECT_FALSE(grid.fitsValueWidths());
    EXPECT_EQ(width("pay"), grid.charsToPixels(3));
    EXPECT_TRUE(drawnCell(0, "pay").contains(kEllipsis));

    // no layout: the designed widths widen again
    EXPECT_FALSE(LoadGridLayout(grid, "None"));
    EXPECT_TRUE(grid.fitsValueWidths());
    EXPECT_GE(width("pay"), grid.cellPixelsForText("1234567.50"));
}

}  // namespace

}  // namespace testfile_core_grid_widths_dbtest
