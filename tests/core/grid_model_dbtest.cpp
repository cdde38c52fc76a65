// The grid model and the grid tools on both databases: paging, sorting,
// title sort, widths, layouts, footers.

#include "core/grid/gridlayout.h"
#include "core/grid/gridmodel.h"
#include "core/grid/gridsource.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "database/schema.h"
#include "kernel/decimal.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/core/support/gridfixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace testfile_core_grid_model_dbtest {

namespace {

// Runs GridModel and the tools around it against the fixture's database. Most tests open a model
// over the fixture's six rows, change its sort, filters, colours or columns, directly or through a
// DataGrid, and check what model, grid, footer or export source then show. Sums, paging and field
// spelling use tables of their own. PickedList outlives a single test and title sorting writes to
// it, so it is emptied before and after each one. Layout tests go through the ini file that
// GridLayoutFile() names.
class GridModelTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        PickedList.clear();
    }
    void TearDown() override { PickedList.clear(); }
    // The table "many" must exist already. n counts from 0, so in the order of n a row's number
    // equals its value, and names are padded to five digits: 7 gives 名00007. One transaction spans
    // all inserts, which spares a commit for each row.
    void fillMany(int n)
    {
        Transaction tx(t.db());
        for (int i = 0; i < n; ++i)
            t.db().exec("insert into many (n, name) values (?, ?)", {i, QStringLiteral("名%1").arg(i, 5, 10, QChar(u'0'))});
        tx.commit();
    }
    // googletest builds a new fixture object for each test, so each test has a folder object of
    // its own.
    TempConfigFolder config;
};

TEST_F(GridModelTest, OpensWithEveryFieldAsAColumn)
{
    GridModel m(t.db());
    openModel(m);
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.columnCount(), 8);
    EXPECT_EQ(m.column(1).field, "emp_no");
    EXPECT_EQ(m.displayText(0, 2), "张三");
    EXPECT_EQ(m.displayText(1, 5), "1985-06-15");
    EXPECT_EQ(m.displayText(3, 4), QString());  // null pay
    // The flag column answers in two ways: as a check state for the view and as the text "False"
    // for display.
    EXPECT_EQ(m.data(m.index(0, 7), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(m.data(m.index(1, 7), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(m.displayText(1, 7), "False");
    // The role returns combined alignment flags, so the mask leaves only the horizontal part to
    // compare.
    EXPECT_EQ(m.data(m.index(0, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // Compared as a number because the text may differ in trailing zeros between the databases.
    EXPECT_DOUBLE_EQ(m.displayText(0, 4).toDouble(), 100.5);
}

TEST_F(GridModelTest, FieldNamesMatchWithoutCase)
{
    // PostgreSQL reports the column as raw_approved, SQLite as written
    t.db().exec("create table casecols (id integer, raw_Approved varchar(4))");
    t.db().exec("insert into casecols (id, raw_Approved) values (1, ?)", {QStringLiteral("是")});
    GridModel m(t.db());
    m.open("select * from casecols");
    // The first two spellings are those the databases may report and the third is neither of them.
    // That is why the case-sensitive lookup of the third one below fails on both.
    for (const QString name : {"raw_Approved", "raw_approved", "RAW_APPROVED"}) {
        EXPECT_EQ(m.fieldIndex(name), 1) << name.toStdString();
        EXPECT_EQ(m.value(0, name).toString(), "是") << name.toStdString();
    }
    EXPECT_EQ(m.fieldIndex("missing"), -1);
    // the exact spelling is still there to ask for (saved layouts)
    EXPECT_EQ(m.fieldIndex("RAW_APPROVED", Qt::CaseSensitive), -1);
}

TEST_F(GridModelTest, FormatWithoutASectionSavesUnderTheWindowsName)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    // The window owns grid and toolbar as their Qt parent. The model is declared before it and so
    // outlives the grid that shows it.
    QWidget window;
    window.setObjectName("FrmSample");
    auto *grid = new DataGrid(&window);
    grid->setGridModel(&m);
    grid->setColumns({GridColumn::fromLine("emp_no\t6\t工号")});
    GridToolbarOptions options;
    options.tableName = "gridcase";
    auto *bar = new GridToolbar(grid, options, &window);
    // No section was set in the options, so the toolbar takes the object name of its window.
    EXPECT_EQ(bar->layoutSection(), "FrmSample");
    bar->btnFormat->click();
    EXPECT_EQ(messages.last(), "格式保存OK!");
    // Read from the file again, so the click must have saved to disk and not only changed the
    // grid.
    const IniFile ini(GridLayoutFile());
    const QList<GridColumn> saved = ReadGridLayoutSection(ini, "FrmSample");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().field, "emp_no");
    EXPECT_EQ(saved.first().width, 6);
    EXPECT_TRUE(ReadGridLayoutSection(ini, "").isEmpty());

    // A section given in the options wins over the window's name.
    options.layoutSection = "FrmOwn";
    GridToolbar own(grid, options, &window);
    EXPECT_EQ(own.layoutSection(), "FrmOwn");
}

// Rules are tried in the order of the list and the first match decides the whole row. Field names
// match without case ("NOTE" finds note), values only with it.
TEST_F(GridModelTest, RowColoursFollowTheFirstMatchingRule)
{
    GridModel m(t.db());
    // rules may come before the rows; a rule on a field the query lacks never matches
    m.setRowColorRules({{"missing", "1", Qt::red, Qt::red},
                        {"NOTE", "ab", Qt::black, QColor(255, 233, 254)},
                        {"cz", "1", Qt::blue, QColor()},
                        {"emp_no", "0006", Qt::green, Qt::green}});
    openModel(m);
    const QColor pink(255, 233, 254);
    // Row 5 fits two rules, note "ab" and emp_no "0006". The earlier one wins, so the row is pink
    // and not green.
    EXPECT_EQ(m.data(m.index(5, 0), Qt::BackgroundRole).value<QColor>(), pink);  // note "ab" before emp_no 0006
    EXPECT_EQ(m.data(m.index(5, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(m.data(m.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(m.data(m.index(2, 1), Qt::BackgroundRole).isValid());  // that rule gives no background
    EXPECT_FALSE(m.data(m.index(3, 0), Qt::BackgroundRole).isValid());  // "AbC": values compare whole, with case
    // Row 0 matches no rule and gets an invalid variant, which leaves the colour to the view.
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::ForegroundRole).isValid());
}

// The cell function is asked first, and each colour it leaves invalid is taken from the row rule
// on its own. Foreground and background of one cell can therefore come from different places.
TEST_F(GridModelTest, CellColoursComeBeforeTheRowRules)
{
    GridModel m(t.db());
    m.setRowColorRules({{"cz", "1", Qt::blue, Qt::yellow}});
    openModel(m);
    const int payColumn = 4;
    QList<QPair<int, int>> asked;
    // The function holds asked and payColumn by reference, so it must not be called once they are
    // gone; it is taken out again near the end of the test.
    m.setCellColorFunction([&](int row, int column, GridModel::CellColors &colors) {
        asked << qMakePair(row, column);
        if (column != payColumn)
            return false;
        // Only the background is set here, so the foreground must still come out blue from the
        // rule on cz.
        if (row == 2) {  // the rule's row: only the background is the cell's own
            colors.background = Qt::red;
            return true;
        }
        if (row == 0) {
            colors.foreground = Qt::darkGreen;
            colors.background = Qt::cyan;
            return true;
        }
        // True for row 1 with both colours untouched: the return value alone must not hide the
        // fallback.
        return row == 1;  // says it set colours but left both invalid
    });
    struct Case {
        int row, column;
        QColor foreground, background;  // invalid: no colour
    } cases[] = {
        {2, payColumn, Qt::blue, Qt::red},    // the cell's background, the rule's foreground
        {2, 1, Qt::blue, Qt::yellow},         // the rest of the row follows the rule
        {0, payColumn, Qt::darkGreen, Qt::cyan},
        {0, 1, QColor(), QColor()},           // no rule, no cell colour
        {1, payColumn, QColor(), QColor()},   // invalid colours fall back (no rule either)
    };
    for (const Case &c : cases) {
        const QVariant fg = m.data(m.index(c.row, c.column), Qt::ForegroundRole);
        const QVariant bg = m.data(m.index(c.row, c.column), Qt::BackgroundRole);
        // An invalid variant is turned into an invalid QColor, so "no colour" can stand in the
        // table like any other value.
        EXPECT_EQ(fg.isValid() ? fg.value<QColor>() : QColor(), c.foreground) << c.row << "," << c.column;
        EXPECT_EQ(bg.isValid() ? bg.value<QColor>() : QColor(), c.background) << c.row << "," << c.column;
    }
    // asked with the view's row and column
    EXPECT_TRUE(asked.contains(qMakePair(2, payColumn)));
    EXPECT_TRUE(asked.contains(qMakePair(0, 1)));

    // a new function repaints every cell; none leaves the row rules alone
    QSignalSpy repaint(&m, &QAbstractItemModel::dataChanged);
    // The whole range must be reported in one signal, from the first cell to the last of six rows
    // and eight columns, or a view would keep old colours in some cells.
    m.setCellColorFunction({});
    ASSERT_EQ(repaint.size(), 1);
    EXPECT_EQ(repaint.first().at(0).toModelIndex(), m.index(0, 0));
    EXPECT_EQ(repaint.first().at(1).toModelIndex(), m.index(5, 7));
    // Without the function the rule's yellow is back on row 2, while row 0, which has no rule,
    // loses its cyan.
    EXPECT_EQ(m.data(m.index(2, payColumn), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m.data(m.index(0, payColumn), Qt::BackgroundRole).isValid());
}

// Sums read back as exact decimals, whatever type the driver hands over.
static QString sumText(const QHash<QString, QVariant> &sums, const QString &field)
{
    // A missing key is told apart from a value that is no number, so a failed check shows which of
    // the two happened.
    if (!sums.contains(field))
        return QStringLiteral("<absent>");
    // Normalizing drops the trailing zeros, so sums that differ only in their scale compare equal
    // as text.
    const std::optional<Decimal> d = Decimal::fromVariant(sums.value(field));
    return d ? d->normalized().toString() : QStringLiteral("<not a number: %1>").arg(sums.value(field).toString());
}

// Sums must cover the rows left by both filters, stay exact beyond the digits of a double, and
// agree with a walk over the rows.
TEST_F(GridModelTest, SumsCoverExactlyTheRowsShown)
{
    // amounts in the system's own decimal columns, which SQLite keeps as text
    t.db().exec(QStringLiteral("create table sumcase (id integer, grp varchar(4), hours %1, days integer)")
                    .arg(Schema::columnTypeSql(Col::decimal("hours", 18, 2), t.db().kind())));
    // The small amounts cancel out: 0.10 + 0.20 + 0.05 - 0.35 = 0. The sum of every row is
    // therefore exactly the big value, and a rounding error would show in its last digits.
    struct Row {
        int id;
        const char *grp;
        const char *hours;  // null when empty
        QVariant days;
    } rows[] = {
        {1, "A", "0.10", 1}, {2, "A", "0.20", 2}, {3, "B", "1234567890123456.78", 3},
        {4, "B", "", QVariant()}, {5, "A", "0.05", 4}, {6, "C", "-0.35", 5},
    };
    // Empty hours are stored as null, not as zero; row 4 has null days as well.
    for (const Row &r : rows)
        t.db().exec("insert into sumcase (id, grp, hours, days) values (?,?,?,?)",
                    {r.id, QString::fromLatin1(r.grp),
                     *r.hours ? Decimal::parse(QString::fromLatin1(r.hours))->toSqlValue() : QVariant(), r.days});
    GridModel m(t.db());
    m.open("select id, grp, hours, days, days * 2 as twice from sumcase order by id");
    // Where the column is kept as text the model cannot tell that it holds numbers, so the kind is
    // set by hand.
    m.setFieldKind("hours", FieldKind::Number);
    // "DAYS" differs in case from the column, and twice exists only in the query, so the sum has
    // to run over the query and not over the table.
    const QStringList fields{"hours", "DAYS", "twice"};

    FilterCondition groupA;
    groupA.field = "grp";
    groupA.match = MatchType::Exact;
    groupA.value = "A";
    // A copy of groupA with a value no row has, for a filter that leaves nothing.
    FilterCondition nothing = groupA;
    nothing.value = "Z";
    // Worked through: the filter keeps ids 1, 2 and 5, so hours are 0.10 + 0.20 + 0.05 = 0.35 and
    // days 1 + 2 + 4 = 7. With keys 2, 5 and 6 on top only 2 and 5 remain: 0.25 and 6. Keys 3, 4
    // and 6 alone give the big value less 0.35, and 3 + 5 = 8 days.
    struct Case {
        const char *name;
        QList<FilterCondition> conditions;
        QStringList keys;  // key filter on id; empty: none
        // Needed beside the keys because an empty key set is a filter too: it shows no rows, while
        // no key filter shows them all.
        bool keyFilter;
        QString hours, days, twice;
    } cases[] = {
        // 0.1 + 0.2 as doubles is 0.30000000000000004; the big value has 18 digits
        {"every row", {}, {}, false, "1234567890123456.78", "15", "30"},
        {"filter", {groupA}, {}, false, "0.35", "7", "14"},
        {"filter and key filter", {groupA}, {"2", "5", "6"}, true, "0.25", "6", "12"},
        {"key filter alone", {}, {"3", "4", "6"}, true, "1234567890123456.43", "8", "16"},
        {"only nulls", {}, {"4"}, true, "0", "0", "0"},
        {"no rows", {nothing}, {}, false, "0", "0", "0"},
        {"empty key set", {}, {}, true, "0", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all cases, so both filters are set or cleared each time; a key filter
        // left over from the case before would change the sums.
        m.setFilterConditions(c.conditions);
        if (c.keyFilter)
            m.setKeyFilter("id", c.keys);
        else
            m.clearKeyFilter();
        const QHash<QString, QVariant> sums = m.sums(fields + QStringList{"nosuch", "emp_no"});
        EXPECT_EQ(sumText(sums, "hours"), c.hours);
        EXPECT_EQ(sumText(sums, "DAYS"), c.days);  // keyed by the name asked
        EXPECT_EQ(sumText(sums, "twice"), c.twice);
        // fields the query lacks are left out
        EXPECT_FALSE(sums.contains("nosuch"));
        EXPECT_FALSE(sums.contains("emp_no"));
        // Exactly the three known fields have an entry, even where no row is left: their sum is
        // then 0 and not absent.
        EXPECT_EQ(sums.size(), 3);
        // the same rows as the grid counts
        int shown = 0;
        Decimal total;
        // The same total is added up row by row as a cross-check. Index 2 is hours in the select
        // list, nulls count as zero, and returning true carries on to the next row.
        m.forEachRow([&](int, const QVariantList &values) {
            ++shown;
            total += Decimal::fromVariantOrZero(values.value(2));
            return true;
        });
        EXPECT_EQ(shown, m.rowCount());
        EXPECT_EQ(total.normalized().toString(), c.hours);
    }
    EXPECT_TRUE(m.sums({"nosuch"}).isEmpty());
    // A closed model has no query to sum over, so even known fields give no entry.
    m.close();
    EXPECT_TRUE(m.sums(fields).isEmpty());
}

TEST_F(GridModelTest, ReadsOnlyThePagesThatAreShown)
{
    t.db().exec("create table many (n integer, name varchar(20))");
    fillMany(1000);
    GridModel m(t.db());
    // Set before the query is opened, so all pages have 50 rows.
    m.setPageSize(50);
    m.open("select * from many order by n");
    EXPECT_EQ(m.rowCount(), 1000);
    // The number of rows is known although none has been read yet.
    EXPECT_EQ(m.loadedRowCount(), 0);
    EXPECT_EQ(m.value(990, "n").toInt(), 990);
    // Asking for row 990 reads one page, not the 990 rows before it.
    EXPECT_EQ(m.loadedRowCount(), 50);
    EXPECT_EQ(m.value(0, "name").toString(), "名00000");
    EXPECT_EQ(m.value(999, "n").toInt(), 999);
    // Still two pages: row 0 brought the second one, and row 999 lies in the page already read for
    // row 990.
    EXPECT_EQ(m.loadedRowCount(), 100);
    // Row numbers end at 999; one past the end gives an invalid value and not an error.
    EXPECT_FALSE(m.value(1000, "n").isValid());

    // A new order makes the pages read so far wrong, so they are dropped. True means descending,
    // which puts 999 into row 0.
    m.setSortKeys({{"n", true}});
    EXPECT_EQ(m.loadedRowCount(), 0);
    EXPECT_EQ(m.value(0, "n").toInt(), 999);
}

TEST_F(GridModelTest, ABatchCountsTheRowsOnceForEverythingSetInIt)
{
    GridModel m(t.db());
    QSignalSpy reopened(&m, &GridModel::rowsReopened);
    {
        // While the batch is open the model holds back the reopening that open, sort and filter
        // would each cause; finish then does it once for all of them.
        GridModel::Batch batch(m);
        openModel(m);
        m.setSortKeys({{"emp_no", true}});
        m.setKeyFilter("emp_no", {"0001", "0002", "0003"});
        EXPECT_EQ(reopened.count(), 0);
        batch.finish();
    }
    EXPECT_EQ(reopened.count(), 1);
    EXPECT_EQ(m.rowCount(), 3);
    // Both settings made in the batch are in force: three keys remain, and descending order puts
    // 0003 first.
    EXPECT_EQ(m.value(0, "emp_no").toString(), "0003");

    // a batch that ends without finish (an error on the way) shows no rows
    // rather than a count of the earlier query
    {
        GridModel::Batch batch(m);
        m.clearKeyFilter();
    }
    EXPECT_EQ(m.rowCount(), 0);
    // The cleared key filter was kept although the batch never finished, so a refresh brings back
    // all six rows.
    m.refresh();
    EXPECT_EQ(m.rowCount(), 6);
}

TEST_F(GridModelTest, ColumnsOfFieldsTheQueryLacksAreDropped)
{
    GridModel m(t.db());
    openModel(m);
    // A column line is divided by tabs: field, width, title, then T for read-only, then the group.
    // The last two may be left out.
    m.setColumns({GridColumn::fromLine("EMP_NAME\t10\t姓名"), GridColumn::fromLine("nosuch\t5\tX"),
                  GridColumn::fromLine("emp_no\t6\t工号\tT\t基本")});
    ASSERT_EQ(m.columnCount(), 2);
    // The column takes the query's spelling of the field, not the one in the line.
    EXPECT_EQ(m.column(0).field, "emp_name");
    EXPECT_EQ(m.column(1).group, "基本");
    EXPECT_TRUE(m.column(1).readOnly);
    // A group stands above the title in the header text, parted by a line break.
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "基本\n工号");
}

// The steps build on each other. A click on the sorted field turns the direction, a click on
// another field starts ascending, and an unknown field leaves the order as it was. Case and
// trailing blanks do not matter, so "EMP_NAME " turns the order of emp_name.
TEST_F(GridModelTest, TitleSortToggles)
{
    GridModel m(t.db());
    openModel(m);
    struct Step {
        QString click;
        QString index;
    } steps[] = {
        {"emp_name", "emp_name ASC"}, {"emp_name", "emp_name DESC"}, {"EMP_NAME ", "emp_name ASC"},
        {"pay", "pay ASC"},           {"nosuch", "pay ASC"},
    };
    for (const Step &s : steps) {
        ToggleTitleSort(m, s.click);
        EXPECT_EQ(m.indexFieldNames(), s.index) << s.click.toStdString();
    }
    // Sorted by pay: null for id 4, then 50, 75, 100.5, 200 and 300.25.
    EXPECT_EQ(ids(m), QList<int>({4, 5, 6, 1, 2, 3}));  // null first

    // With two sort fields the clicked one does not simply turn: cz was descending and becomes the
    // only field, ascending.
    m.setIndexFieldNames("cz DESC,pay ASC");
    ToggleTitleSort(m, "cz");
    EXPECT_EQ(m.indexFieldNames(), "cz ASC");  // from two fields: the clicked one ascending
}

TEST_F(GridModelTest, TitleSortGlyphs)
{
    GridModel m(t.db());
    openModel(m);
    // 5 is none of the results expected here (-1, 0 and 1), so it shows whether the function wrote
    // to image at all.
    int image = 5;
    TitleSortGlyph(m, "pay", image);
    EXPECT_EQ(image, -1);
    m.setIndexFieldNames("pay DESC");
    image = 5;
    TitleSortGlyph(m, "pay", image);
    // Descending gives 0 and ascending 1; -1 stands for no arrow.
    EXPECT_EQ(image, 0);
    image = 5;
    TitleSortGlyph(m, "emp_no", image);
    // With a single sort field the other columns are left alone, so the caller's value stays.
    EXPECT_EQ(image, 5);
    m.setIndexFieldNames("pay");
    TitleSortGlyph(m, "pay", image);
    EXPECT_EQ(image, 1);
    m.setIndexFieldNames("pay,emp_no");
    TitleSortGlyph(m, "pay", image);
    // Sorted by more than one field, even the first of them gets no arrow.
    EXPECT_EQ(image, -1);
}

TEST_F(GridModelTest, TitleSortUpdatesAPendingSortChoice)
{
    GridModel m(t.db());
    openModel(m);
    m.setColumns({GridColumn::fromLine("emp_name\t8\t姓名")});
    PickedList = QStringList{"old"};
    ToggleTitleSort(m, "emp_name");
    ToggleTitleSort(m, "emp_name");
    // The old entry is replaced, not added to. What remains is the column title, 13 blanks and the
    // word for descending, since the second click turned the order.
    EXPECT_EQ(PickedList, QStringList({QStringLiteral("姓名") + QString(13, u' ') + QStringLiteral("降序")}));
}

// Widths are counted in GBK bytes, two for a Chinese character and one for a Latin letter, and the
// longest of title and values gets one more. A title of six characters gives 6 * 2 + 1 = 13.
TEST_F(GridModelTest, AutoFitMeasuresGbkBytesAndKeepsTheCurrentRow)
{
    GridModel m(t.db());
    openModel(m);
    m.setColumns({GridColumn::fromLine("emp_name\t3\t姓名"), GridColumn::fromLine("note\t2\t备注说明文字")});
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setCurrentRow(2);
    AutoFitColumns(m, grid);
    EXPECT_EQ(m.column(0).width, 5);   // "Zhao" 4, "张三" 4, title 4 -> 4 + 1
    EXPECT_EQ(m.column(1).width, 13);  // the title's 12 bytes + 1
    // Measuring has to look at the rows, but the user's place in the grid must not move.
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.columnWidth(1), grid.charsToPixels(13));
}

TEST_F(GridModelTest, LayoutRoundTripThroughTheIniFile)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setColumns({GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("emp_name\t9\t姓名\tF\t人员"),
                     GridColumn::fromLine("note\t12\t备注;;说明"), GridColumn::fromLine("flag\t4\t标志")});
    // The last argument decides on the message: 1 reports the save, 0 stays silent, as the
    // deleting test below relies on.
    SaveGridLayout(grid, "FrmGridCase_1", 1);
    EXPECT_EQ(messages.last(), "格式保存OK!");
    const QList<GridColumn> saved = grid.columns();

    // Other columns are put in first, so the comparison can only hold if loading really replaced
    // them.
    grid.setColumns({GridColumn::fromLine("id\t3\tID")});
    ASSERT_TRUE(LoadGridLayout(grid, "FrmGridCase_1"));
    EXPECT_EQ(grid.columns(), saved);  // every column, the last one too
    EXPECT_EQ(grid.columnWidth(1), grid.charsToPixels(9));

    // An unknown section returns false and leaves the columns as they are.
    EXPECT_FALSE(LoadGridLayout(grid, "NoSuchWindow"));
    EXPECT_EQ(grid.columns(), saved);
}

TEST_F(GridModelTest, ALayoutWithADroppedColumnStillLoads)
{
    IniFile ini(GridLayoutFile());
    ini.writeString("FrmOld", "emp_no", "7;;工号");
    ini.writeString("FrmOld", "dropped", "7;;旧列");
    ini.writeString("FrmOld", "EMP_NAME", "7;;姓名");  // another spelling: not this field
    ini.writeString("FrmOld", "pay", "9;;工资;;金额");
    // LoadGridLayout is given only the grid and the section name, so the entries must be on disk
    // before it is called.
    ASSERT_TRUE(ini.save());
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    ASSERT_TRUE(LoadGridLayout(grid, "FrmOld"));
    // Two of four entries remain: "dropped" is no field of the query, and EMP_NAME fails because
    // layouts match field names with case, unlike the lookups elsewhere.
    ASSERT_EQ(grid.columns().size(), 2);
    EXPECT_EQ(grid.columns().at(0).field, "emp_no");
    EXPECT_EQ(grid.columns().at(1).group, "金额");
}

TEST_F(GridModelTest, DeletingALayoutReportsEvenWhenThereIsNone)
{
    MessageRecorder messages;
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    // Saved without a message, so the deletions below account for all recorded texts.
    SaveGridLayout(grid, "FrmX", 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    DeleteGridLayout(grid, "FrmX");
    EXPECT_EQ(messages.last(), "格式删除OK!");
    // A new IniFile reads the file again, which proves that the section is gone from disk.
    EXPECT_FALSE(IniFile(GridLayoutFile()).sectionExists("FrmX"));
    DeleteGridLayout(grid, "FrmX");
    EXPECT_EQ(messages.texts(), QStringList({"格式删除OK!", "格式删除OK!"}));
}

TEST_F(GridModelTest, NavigationButtons)
{
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    QPushButton first, prior, last, next;
    // Mind the two orders: the Nav functions take first, prior, last, next, while this list has
    // first, prior, next, last, as the buttons lie along the rows.
    auto state = [&] {
        return QList<bool>{first.isEnabled(), prior.isEnabled(), next.isEnabled(), last.isEnabled()};
    };
    NavLast(grid, &first, &prior, &last, &next);
    EXPECT_EQ(grid.currentRow(), 5);
    // On the last of six rows next and last are off, since they lead nowhere.
    EXPECT_EQ(state(), QList<bool>({true, true, false, false}));
    NavPrior(grid, &first, &prior, &last, &next);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(state(), QList<bool>({true, true, true, true}));
    NavFirst(grid, &first, &prior, &last, &next);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(state(), QList<bool>({false, false, true, true}));
    // Prior on the first row is no error: the buttons keep the state of row 0, and the next step
    // goes to row 1.
    NavPrior(grid, &first, &prior, &last, &next);
    EXPECT_EQ(state(), QList<bool>({false, false, true, true}));
    NavNext(grid, &first, &prior, &last, &next);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(state(), QList<bool>({true, true, true, true}));
}

TEST_F(GridModelTest, RecordCountFooterFollowsTheRows)
{
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setRecordCountFooter("emp_no");
    EXPECT_EQ(grid.footerText("emp_no"), "共有记录: 6 条");
    FilterCondition leftOnly;
    leftOnly.field = "cz";
    leftOnly.match = MatchType::Exact;
    leftOnly.value = "1";
    // The footer is not set again: it has to follow the filter by itself. One row has cz "1".
    m.setFilterConditions({leftOnly});
    EXPECT_EQ(grid.footerText("emp_no"), "共有记录: 1 条");
}

TEST_F(GridModelTest, TheSourceForExportAndPrintShowsWhatTheGridShows)
{
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setColumns({GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("pay\t8\t工资"),
                     GridColumn::fromLine("flag\t4\t标志")});
    // Set on the model, not on the grid: the source must give the rows in the order shown, so 0006
    // comes first.
    m.setIndexFieldNames("emp_no DESC");
    const DataGridSource all(grid);
    const QList<GridSourceColumn> columns = all.columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_TRUE(columns.at(1).numeric);
    EXPECT_EQ(columns.at(1).alignment, Qt::AlignRight);
    EXPECT_TRUE(columns.at(2).boolean);
    QList<QStringList> rows;
    all.forEachRow([&](int, const QStringList &texts) {
        rows << texts;
        return true;
    });
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.first().at(0), "0006");
    // A boolean field is handed over as text, here "False" for employee 0006.
    EXPECT_EQ(rows.first().at(2), "False");

    grid.setCurrentRow(4);
    // With true the source covers only the selected row. In descending order row 4 is 0002 (0006,
    // 0005, 0004, 0003, 0002).
    const DataGridSource selected(grid, true);
    EXPECT_EQ(selected.rowCount(), 1);
    selected.forEachRow([](int, const QStringList &texts) {
        EXPECT_EQ(texts.at(0), "0002");
        return true;
    });
}

// A field of fixed decimals shows every value with them, whatever the
// database kept ("200" and 200.0 alike), on screen and in what export and
// print read; a text field takes none, and -1 shows the stored value again.
TEST_F(GridModelTest, FixedDecimalsShowEveryFigureAlike)
{
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setColumns({GridColumn::fromLine("emp_no\t6\t工号"), GridColumn::fromLine("pay\t8\t工资")});
    // The field name matches without case here too.
    m.setFieldDecimals("PAY", 2);
    m.setFieldDecimals("emp_no", 2);
    auto pays = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.displayText(r, 1);
        return out;
    };
    // A null pay stays blank; it must not turn into 0.00.
    EXPECT_EQ(pays(), (QStringList{"100.50", "200.00", "300.25", "", "50.00", "75.00"}));
    EXPECT_EQ(m.displayText(0, 0), "0001");
    // The 2 set above for a text field has no effect, so its decimals still read -1.
    EXPECT_EQ(m.fieldDecimals(m.fieldIndex("emp_no")), -1);
    const QList<GridSourceColumn> columns = DataGridSource(grid).columns();
    EXPECT_EQ(columns.at(0).decimals, -1);
    EXPECT_EQ(columns.at(1).decimals, 2);
    QStringList shown;
    DataGridSource(grid).forEachRow([&](int, const QStringList &texts) {
        shown << texts.at(1);
        return true;
    });
    // Export and print have to give the same texts as the screen, the blank one included.
    EXPECT_EQ(shown, pays());

    m.setFieldDecimals("pay", -1);
    // Parsed and normalized because the databases may hand back the stored 200 with or without
    // decimals.
    EXPECT_EQ(Decimal::parse(m.displayText(1, 1))->normalized().toString(), "200");
    EXPECT_EQ(DataGridSource(grid).columns().at(1).decimals, -1);
}

TEST_F(GridModelTest, FieldNameOfAColumnTitle)
{
    GridModel m(t.db());
    openModel(m);
    DataGrid grid;
    grid.setGridModel(&m);
    grid.setColumns({GridColumn::fromLine("emp_no\t6\t工号")});
    EXPECT_EQ(FieldNameOfColumnTitle(grid, "工号"), "emp_no");
    // A title that no column carries gives no field name.
    EXPECT_EQ(FieldNameOfColumnTitle(grid, "无"), "");
}

}  // namespace

}  // namespace testfile_core_grid_model_dbtest
