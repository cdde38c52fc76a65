// The titles over a DataGrid: one line as before unless a title breaks with
// "~" or a column has a group; then two lines, a "~" title in two lines and
// one heading across each run of columns of a group, the same over the
// frozen columns; title clicks still sort and show their arrow.

#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridheader.h"
#include "tests/core/support/gridfixture.h"

#include <QImage>
#include <QTableView>
#include <QTest>

namespace testfile_core_grid_header_dbtest {

namespace {

class GridHeaderTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        openModel(model);
        grid.setGridModel(&model);
        grid.resize(900, 300);
    }
    // Columns of the overtime kind: a two-line title, a plain one, three
    // under one heading, a plain one last.
    void overtimeColumns()
    {
        grid.setColumns({
            {"emp_no", 8, "员工~工号", true, {}},
            {"emp_name", 8, "姓名", true, {}},
            {"pay", 6, "平时", true, "加班H"},
            {"id", 6, "休息~日", true, "加班H"},
            {"cz", 6, "节日", true, "加班H"},
            {"flag", 6, "在职", true, {}},
        });
    }
    void plainColumns()
    {
        grid.setColumns({{"emp_no", 8, "工号", true, {}}, {"emp_name", 8, "姓名", true, {}}});
    }
    static void clickTitle(QHeaderView *header, int section, bool upperHalf = false)
    {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        const int y = upperHalf ? header->height() / 4 : header->height() * 3 / 4;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }

    // Dark pixels in the left half of a section's title (under its heading
    // when it has one): the title is drawn there, the sort arrow beside it.
    static int titleInk(QHeaderView *header, int section)
    {
        const int top = static_cast<GridHeaderView *>(header)->bandRect(section).height();
        const QRect area(header->sectionViewportPosition(section), top, header->sectionSize(section) / 2,
                         header->height() - top);
        const QImage image = header->viewport()->grab(area).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    }

    GridModel model{t.db()};
    DataGrid grid;
};

TEST_F(GridHeaderTest, OneLineUnlessATitleBreaksOrAColumnHasAGroup)
{
    // a stock table view over the same rows: the height of an untouched header
    QTableView stock;
    stock.setModel(&model);
    plainColumns();
    stock.show();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    GridHeaderView *header = grid.titleHeader();
    ASSERT_NE(header, nullptr);
    const int oneLine = stock.horizontalHeader()->height();
    EXPECT_FALSE(header->isTwoLines());
    EXPECT_EQ(header->height(), oneLine);
    EXPECT_EQ(header->sectionTitle(0), "工号");

    struct Case {
        const char *name;
        QList<GridColumn> columns;
        bool twoLines;
    } cases[] = {
        {"plain", {{"emp_no", 8, "工号", true, {}}, {"emp_name", 8, "姓名", true, {}}}, false},
        {"a tilde", {{"emp_no", 8, "员工~工号", true, {}}, {"emp_name", 8, "姓名", true, {}}}, true},
        {"a group", {{"emp_no", 8, "工号", true, {}}, {"pay", 8, "平时", true, "加班H"}}, true},
        {"a tilde under a group", {{"id", 8, "休息~日", true, "加班H"}}, true},
        {"plain again", {{"emp_name", 8, "姓名", true, {}}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.setColumns(c.columns);
        EXPECT_EQ(header->isTwoLines(), c.twoLines);
        if (c.twoLines) {
            EXPECT_GT(header->height(), oneLine);
            EXPECT_GE(header->height(), 2 * header->fontMetrics().height());
            // two lines, never three: a heading over a two-line title gives it one
            EXPECT_LT(header->height(), 3 * header->fontMetrics().height() + oneLine);
        } else {
            EXPECT_EQ(header->height(), oneLine);
        }
        // the rows start under the titles
        EXPECT_GE(grid.viewport()->geometry().top(), header->geometry().bottom());
    }
}

TEST_F(GridHeaderTest, SectionTextsAndTheHeadingAcrossItsColumns)
{
    overtimeColumns();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    GridHeaderView *header = grid.titleHeader();
    ASSERT_TRUE(header->isTwoLines());
    struct Case {
        int section;
        QString title, band;
    } cases[] = {
        {0, "员工\n工号", ""}, {1, "姓名", ""}, {2, "平时", "加班H"},
        {3, "休息日", "加班H"},  // under a heading a title has one line
        {4, "节日", "加班H"},    {5, "在职", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(header->sectionTitle(c.section), c.title) << c.section;
        EXPECT_EQ(header->bandTitle(c.section), c.band) << c.section;
        if (c.band.isEmpty()) {
            EXPECT_TRUE(header->bandRect(c.section).isEmpty()) << c.section;
        }
    }
    // one heading over 平时 / 休息日 / 节日, the upper half of the titles
    const QRect band = header->bandRect(2);
    EXPECT_EQ(header->bandRect(3), band);
    EXPECT_EQ(header->bandRect(4), band);
    EXPECT_EQ(band.left(), header->sectionViewportPosition(2));
    EXPECT_EQ(band.width(), header->sectionSize(2) + header->sectionSize(3) + header->sectionSize(4));
    EXPECT_EQ(band.top(), 0);
    EXPECT_EQ(band.height(), header->height() / 2);
    const GridColumnBand span = header->bandOf(3);
    EXPECT_EQ(span.first, 2);
    EXPECT_EQ(span.last, 4);

    EXPECT_FALSE(grid.grab().isNull());  // drawn without fault
}

TEST_F(GridHeaderTest, TheFrozenColumnsShowTheSameTitles)
{
    overtimeColumns();
    ASSERT_TRUE(grid.setFrozenColumnCount(3));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    GridHeaderView *header = grid.titleHeader();
    GridHeaderView *frozen = grid.frozenTitleHeader();
    ASSERT_NE(frozen, header);
    EXPECT_TRUE(frozen->isTwoLines());
    EXPECT_EQ(frozen->height(), header->height());
    EXPECT_EQ(frozen->sectionTitle(0), "员工\n工号");
    EXPECT_EQ(frozen->bandTitle(2), "加班H");
    // only the frozen part of the heading: the rest is hidden there
    EXPECT_EQ(frozen->bandRect(2).width(), frozen->sectionSize(2));
    EXPECT_FALSE(grid.grab().isNull());

    // back to plain columns: both one line again
    plainColumns();
    ASSERT_TRUE(grid.setFrozenColumnCount(1));
    EXPECT_FALSE(frozen->isTwoLines());
    EXPECT_EQ(frozen->height(), header->height());
}

TEST_F(GridHeaderTest, TitleClicksSortAndShowTheArrow)
{
    overtimeColumns();
    grid.setFrozenColumnCount(1);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.titleHeader();

    clickTitle(header, 3);  // under the heading
    EXPECT_EQ(model.indexFieldNames(), "id ASC");
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    clickTitle(header, 3, true);  // on the heading, over the same column
    EXPECT_EQ(model.indexFieldNames(), "id DESC");
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // the arrow leaves the title its room: under a heading and across both lines
    EXPECT_GT(titleInk(header, 3), 0);
    clickTitle(header, 1);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_GT(titleInk(header, 1), 0);

    // a two-line title over the frozen column
    QHeaderView *frozen = grid.frozenTitleHeader();
    clickTitle(frozen, 0);
    EXPECT_EQ(model.indexFieldNames(), "emp_no ASC");
    EXPECT_TRUE(frozen->isSortIndicatorShown());
    EXPECT_EQ(frozen->sortIndicatorSection(), 0);
    EXPECT_EQ(model.value(0, "emp_no").toString(), "0001");
}

}  // namespace

}  // namespace testfile_core_grid_header_dbtest
