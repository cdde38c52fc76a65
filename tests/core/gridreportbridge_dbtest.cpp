// A grid's columns and rows as the print-a-grid report reads them, on both
// databases: titles, widths, kinds, group heads and rows in display order.

#include "core/dmsys.h"
#include "core/grid/gridsource.h"
#include "core/loginstate.h"
#include "core/printreport.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridreportbridge.h"
#include "platform/report/reportlayout.h"
#include "tests/common/messagerecorder.h"
#include "tests/core/support/gridfixture.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>

namespace testfile_core_gridreportbridge_dbtest {

namespace {

// Five columns over the fixture's rows, of which pay and flag share the group head 薪资. The tests
// turn the grid into a Report::GridView and check either the view itself or the page laid out from
// it.
class GridReportBridgeTest : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        openModel(model);
        model.setColumns({
            {"emp_no", 10, "工号", true, {}},
            {"emp_name", 12, "姓名", true, {}},
            {"pay", 10, "工资", true, "薪资"},
            {"flag", 6, "在职", true, "薪资"},
            {"born", 11, "出生日期", true, {}},
        });
        grid.setGridModel(&model);
    }

    // Collects one field over all rows in the order the view gives them, so a test can compare a
    // whole column at once. A null value turns into an empty string here; tests that care about
    // null ask the view directly.
    static QStringList column(const Report::GridView &view, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < view.rows->rowCount(); ++r)
            out << view.rows->value(r, field).toString();
        return out;
    }

    // Must outlive the grid, which points to it, and therefore stands first.
    GridModel model{t.db()};
    DataGrid grid;
};

// Checks what the bridge derives for each column. The kind decides the alignment: numbers go
// right, flags to the centre and everything else left, the date included, since it is passed on as
// text.
TEST_F(GridReportBridgeTest, ColumnsAsTheGridShowsThem)
{
    const Report::GridView view = GridViewOf(grid);
    struct Want {
        const char *field, *title, *group;
        int chars;
        Report::ColumnKind kind;
        Qt::Alignment align;
    } const want[] = {
        {"emp_no", "工号", "", 10, Report::ColumnKind::Text, Qt::AlignLeft},
        {"emp_name", "姓名", "", 12, Report::ColumnKind::Text, Qt::AlignLeft},
        {"pay", "工资", "薪资", 10, Report::ColumnKind::Numeric, Qt::AlignRight},
        {"flag", "在职", "薪资", 6, Report::ColumnKind::Boolean, Qt::AlignHCenter},
        {"born", "出生日期", "", 11, Report::ColumnKind::Text, Qt::AlignLeft},
    };
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(view.columns.size(), std::size(want));
    // An inch has 25.4 mm, so at 96 dots per inch a pixel is about 0.265 mm. The printed width
    // thus follows the width on screen.
    const double mmPerPixel = 25.4 / grid.logicalDpiX();
    for (int i = 0; i < view.columns.size(); ++i) {
        const Report::GridViewColumn &c = view.columns.at(i);
        SCOPED_TRACE(want[i].field);
        EXPECT_EQ(c.field, QString::fromUtf8(want[i].field));
        EXPECT_EQ(c.title, QString::fromUtf8(want[i].title));
        EXPECT_EQ(c.groupHeader, QString::fromUtf8(want[i].group));
        EXPECT_EQ(c.kind, want[i].kind);
        EXPECT_EQ(c.alignment, want[i].align);
        EXPECT_NEAR(c.widthMm, grid.charsToPixels(want[i].chars) * mmPerPixel, 1e-9);
        EXPECT_EQ(view.kindOf(c.field), want[i].kind);
    }
    EXPECT_GT(view.columns.at(1).widthMm, view.columns.at(0).widthMm);
    // A title is looked up without its surrounding blanks.
    EXPECT_EQ(view.fieldOfTitle(QStringLiteral(" 工资 ")), QStringLiteral("pay"));
}

TEST_F(GridReportBridgeTest, RowsFollowTheGridsSortAndShowTheirTexts)
{
    // The flag of a key means descending: pay runs from high to low, then id upwards.
    model.setSortKeys({{"pay", true}, {"id", false}});
    const Report::GridView view = GridViewOf(grid);
    ASSERT_EQ(view.rows->rowCount(), 6);
    EXPECT_EQ(column(view, "emp_no"), QStringList({"0003", "0002", "0001", "0006", "0005", "0004"}));
    EXPECT_EQ(column(view, "emp_name").first(), QStringLiteral("王五"));
    EXPECT_EQ(column(view, "born").first(), QStringLiteral("2000-12-31"));
    // Flags arrive as the words True and False. In this order the rows are 3, 2, 1, 6, 5, 4, so
    // the odd ids are the ones set.
    EXPECT_EQ(column(view, "flag"), QStringList({"True", "False", "True", "False", "True", "False"}));
    // the null pay of 0004 stays empty rather than a zero
    EXPECT_FALSE(view.rows->value(5, "pay").isValid());
    EXPECT_DOUBLE_EQ(view.rows->value(0, "pay").toDouble(), 300.25);

    // Takes a new view after the change, which must show the new order.
    model.setSortKeys({{"emp_no", false}});
    EXPECT_EQ(column(GridViewOf(grid), "emp_no"), QStringList({"0001", "0002", "0003", "0004", "0005", "0006"}));
}

// Follows one report from grid to page: the view gives a definition, the resolver ties titles to
// fields, and the layout places the items that are counted here.
TEST_F(GridReportBridgeTest, ReportOfTheGridSumsAndChecksItsColumns)
{
    const Report::GridView view = GridViewOf(grid);
    // A fixed time keeps the definition the same on every run.
    PrintReportDefinition def = NewPrintReportDefinition(QStringLiteral("测试"), QString(), view, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    def.setup.paperName = QStringLiteral("A4");
    ASSERT_EQ(def.columns.size(), 5);
    EXPECT_EQ(def.columns.at(2).fldName, QStringLiteral("工资"));
    EXPECT_EQ(def.columns.at(2).groupName, QStringLiteral("薪资"));
    // An empty catalogue function is enough, since every title used here belongs to a column of
    // the grid.
    const ReportFieldResolver resolver(view, {});
    // Only numeric columns can be summed. 在职 is refused although a flag could be counted as 0 or
    // 1.
    EXPECT_TRUE(resolver.canSum(QStringLiteral("工资")));
    EXPECT_FALSE(resolver.canSum(QStringLiteral("姓名")));
    EXPECT_FALSE(resolver.canSum(QStringLiteral("在职")));
    def.columns[2].calc = true;

    const Report::GridReport report = BuildPrintGridReport(def, view, resolver, [] { return ReportMacroContext(); });
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    // The item checks below read the first page only, so everything has to fit on it.
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList texts;
    int checkBoxes = 0, checked = 0;
    for (const Report::PlacedItem &item : doc.pages.first().items) {
        texts << item.text;
        if (item.kind == Report::ItemKind::CheckBox) {
            ++checkBoxes;
            checked += item.checked ? 1 : 0;
        }
    }
    // The total of 工资 over the six rows; the row without pay adds nothing.
    EXPECT_TRUE(texts.contains(QStringLiteral("725.75")));
    EXPECT_TRUE(texts.contains(QStringLiteral("赵六")));
    // One box for each row, and the three rows whose flag is set have it checked.
    EXPECT_EQ(checkBoxes, 6);
    EXPECT_EQ(checked, 3);
}

// The view also carries fields that have no column, here note and id. A report can print them by
// caption, provided the resolver is given a function that turns the caption into a field name.
TEST_F(GridReportBridgeTest, FieldsTheGridDoesNotShowPrintByTheirCatalogueCaption)
{
    const Report::GridView view = GridViewOf(grid);
    ASSERT_EQ(view.columns.size(), 5);
    EXPECT_TRUE(view.hasField(QStringLiteral("note")));
    EXPECT_EQ(view.kindOf(QStringLiteral("id")), Report::ColumnKind::Numeric);
    EXPECT_EQ(column(view, "note").at(1), QStringLiteral("50% off"));

    PrintReportDefinition def = NewPrintReportDefinition(QStringLiteral("测试"), QString(), view, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    def.setup.paperName = QStringLiteral("A4");
    // The grid's own columns take the places 0 to 4, so 备注 becomes 5 and 序号 becomes 6, the one
    // summed below.
    PrintReportColumns::append(def.columns, {QStringLiteral("备注"), QStringLiteral("序号")});
    def.columns[6].calc = true;
    // Answers "NOTE" although the view knows the field as note, so the resolver has to match names
    // without regard to case. An unknown caption gives an empty string.
    const ReportFieldResolver resolver(view, [](const QString &caption) {
        return caption == QStringLiteral("备注") ? QStringLiteral("NOTE") : caption == QStringLiteral("序号") ? QStringLiteral("id") : QString();
    });
    EXPECT_TRUE(resolver.canSum(QStringLiteral("序号")));
    const Report::GridReport report = BuildPrintGridReport(def, view, resolver, [] { return ReportMacroContext(); });
    // the document must outlive the loop: first() would hand out a reference
    // into a temporary
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    QStringList texts;
    for (const Report::PlacedItem &item : doc.pages.first().items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("it's"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("21"))) << texts.join(u'|').toStdString();  // 1 + 2 + ... + 6
}

// A tilde splits a title into two lines. Where the column has both head rows to itself, 员工 and 工号
// are printed as separate items; under a group head only one row is left, and the parts are joined
// to 平时工资.
TEST_F(GridReportBridgeTest, TwoLineTitlesPrintWithoutTheirTilde)
{
    // a "~" title alone gets both head rows; under a group's head it has one
    model.setColumns({
        {"emp_no", 10, "员工~工号", true, {}},
        {"pay", 10, "平时~工资", true, "加班H"},
        {"flag", 6, "在职", true, "加班H"},
    });
    // Taken after the columns were replaced, so that it holds the three new ones.
    const Report::GridView view = GridViewOf(grid);
    PrintReportDefinition def = NewPrintReportDefinition(QStringLiteral("测试"), QString(), view, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    def.setup.paperName = QStringLiteral("A4");
    const ReportFieldResolver resolver(view, {});
    const Report::GridReport report = BuildPrintGridReport(def, view, resolver, [] { return ReportMacroContext(); });
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    ASSERT_GE(doc.pageCount(), 1);
    QStringList texts;
    for (const Report::PlacedItem &item : doc.pages.first().items)
        if (!item.text.isEmpty())
            texts << item.text;
    for (const QString &t : texts)
        EXPECT_FALSE(t.contains(u'~')) << t.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("员工")));
    EXPECT_TRUE(texts.contains(QStringLiteral("工号")));
    EXPECT_TRUE(texts.contains(QStringLiteral("平时工资")));
    // The group head spans both of its columns and is printed once.
    EXPECT_EQ(texts.count(QStringLiteral("加班H")), 1);
}

// PrintGridReport blocks in a modal window, so the check has to run from inside its event loop.
// The window must list the grid's five titles in their order and open without a message.
TEST_F(GridReportBridgeTest, PrintGridReportOpensTheWindowOnTheGrid)
{
    TDMSYS dmsys;
    dmsys.ADOConnection1.open(t.settings());
    // The global points to a local object and is set back to null below, before that object is
    // destroyed.
    DMSYS = &dmsys;
    // Takes the first account by name and uses the first six characters of that name as both
    // account code and table suffix.
    AccountCode = t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    TableSuffix = AccountCode;
    MessageRecorder messages;
    QStringList names;
    // Queued before the call and run once the window's event loop starts, when the window is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TFrmPrintReport *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        for (int r = 0; r < w->DBGrid1->rowCount(); ++r)
            names << w->DBGrid1->item(r, TFrmPrintReport::ColFldName)->text();
        // Closes the window; PrintGridReport returns only after this.
        w->reject();
    });
    PrintGridReport(grid, QStringLiteral("测试"), QStringLiteral("PERSON"));
    DMSYS = nullptr;
    EXPECT_EQ(names, QStringList({"工号", "姓名", "工资", "在职", "出生日期"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Needs no database: a TableGridSource holds two columns and two rows as text. Without a
// conversion function the widths come from GridCharsToMm.
TEST(GridViewOfSource, CharactersMeasuredInTheCellFontWhenNoConversionIsGiven)
{
    const TableGridSource source({{"a", "短", 4}, {"b", "长", 16, Qt::AlignRight, true}},
                                 {{"x", "1.5"}, {"y", ""}});
    const Report::GridView view = GridViewOf(source);
    ASSERT_EQ(view.columns.size(), 2);
    EXPECT_DOUBLE_EQ(view.columns.at(0).widthMm, GridCharsToMm(4));
    EXPECT_DOUBLE_EQ(view.columns.at(1).widthMm, GridCharsToMm(16));
    EXPECT_GT(GridCharsToMm(16), GridCharsToMm(4));
    EXPECT_EQ(view.columns.at(1).kind, Report::ColumnKind::Numeric);
    EXPECT_EQ(view.rows->rowCount(), 2);
    EXPECT_EQ(view.rows->value(0, "b").toString(), QStringLiteral("1.5"));
    // An empty text in a numeric column counts as no value, not as zero.
    EXPECT_FALSE(view.rows->value(1, "b").isValid());

    // A given conversion replaces the measuring: 16 characters at 2 mm each make 32 mm.
    const Report::GridView fixed = GridViewOf(source, [](int chars) { return chars * 2.0; });
    EXPECT_DOUBLE_EQ(fixed.columns.at(1).widthMm, 32.0);
}

}  // namespace

}  // namespace testfile_core_gridreportbridge_dbtest
