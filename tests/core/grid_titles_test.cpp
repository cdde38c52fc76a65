// Column titles of two lines and group headings: how a title breaks, how it
// reads on one line, and which columns share a heading.

#include "core/grid/gridcolumn.h"

#include <gtest/gtest.h>

namespace testfile_core_grid_titles_test {

namespace {

// Checks the functions that turn titles and group names into a grid's heading, working on plain
// column values without a model or widget. A "~" breaks a title, neighbouring columns of one group
// form a band, and either of these makes the heading two lines high. The field and width given
// here play no part in that.
GridColumn col(const QString &title, const QString &group = {})
{
    return GridColumn{QStringLiteral("f"), 8, title, false, group};
}

TEST(GridTitles, LinesAndOneLine)
{
    // Only the first "~" breaks the title; later ones are dropped, so "a~b~c" gives "a" and "bc".
    // An empty half is kept as a line, and an empty title still has one line.
    struct Case {
        QString title;
        QStringList lines;
        QString oneLine;
    } cases[] = {
        {"员工~工号", {"员工", "工号"}, "员工工号"},
        {"工号", {"工号"}, "工号"},
        {"a~b~c", {"a", "bc"}, "abc"},  // two lines at most
        {"~x", {"", "x"}, "x"},
        {"x~", {"x", ""}, "x"},
        {"", {""}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GridTitleLines(c.title), c.lines) << c.title.toStdString();
        EXPECT_EQ(GridTitleOneLine(c.title), c.oneLine) << c.title.toStdString();
    }
}

TEST(GridTitles, BandsOfAdjacentColumnsOfOneGroup)
{
    using Bands = QList<GridColumnBand>;
    // A band holds the first and last column index, both included: {1, 2} covers the second and
    // third columns.
    struct Case {
        const char *name;
        QList<GridColumn> columns;
        Bands bands;
        bool twoLines;
    } cases[] = {
        {"no columns", {}, {}, false},
        {"no groups", {col("工号"), col("姓名")}, {}, false},
        {"a tilde alone", {col("员工~工号"), col("姓名")}, {}, true},
        {"one band over all", {col("平时", "加班H"), col("休息日", "加班H"), col("节日", "加班H")}, {{0, 2, "加班H"}}, true},
        {"a band between plain columns",
         {col("工号"), col("平时", "加班H"), col("节日", "加班H"), col("姓名")},
         {{1, 2, "加班H"}},
         true},
        {"a column of its own group", {col("工号", "人员"), col("平时", "加班H"), col("节日", "加班H")},
         {{0, 0, "人员"}, {1, 2, "加班H"}}, true},
        {"the same group again after another column",
         {col("平时", "加班H"), col("工号"), col("节日", "加班H")},
         {{0, 0, "加班H"}, {2, 2, "加班H"}},
         true},
        {"groups compare trimmed", {col("平时", " 加班H "), col("节日", "加班H")}, {{0, 1, "加班H"}}, true},
        {"a blank group is none", {col("平时", "  "), col("节日")}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bands bands = GridColumnBands(c.columns);
        // The loop reads the expected bands by the same index, so a different count has to stop
        // the test here.
        ASSERT_EQ(bands.size(), c.bands.size());
        for (int i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands.at(i).first, c.bands.at(i).first) << i;
            EXPECT_EQ(bands.at(i).last, c.bands.at(i).last) << i;
            EXPECT_EQ(bands.at(i).group, c.bands.at(i).group) << i;
        }
        EXPECT_EQ(GridTitlesTwoLines(c.columns), c.twoLines);
    }
}

// A fixed column list written as a table: read-only columns in its order,
// a group only where the line names one.
TEST(GridTitles, ReadOnlyColumnsFromATable)
{
    // The fourth value of a row is the group and may be left out, which leaves it empty.
    const QList<GridColumn> columns = ReadOnlyColumns({{"emp_no", 8, "员工~工号"}, {"go1r", 5, "上班1", "时段一"}});
    EXPECT_EQ(columns, (QList<GridColumn>{GridColumn{"emp_no", 8, "员工~工号", true, ""},
                                          GridColumn{"go1r", 5, "上班1", true, "时段一"}}));
    EXPECT_EQ(columns.first(), ReadOnlyColumn("emp_no", 8, "员工~工号"));
}

}  // namespace

}  // namespace testfile_core_grid_titles_test
