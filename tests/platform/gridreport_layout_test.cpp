// Placement of the grid report's heads, rows, sums and bands, in mm.

#include "platform/report/gridreport.h"
#include "platform/report/reportfonts.h"
#include "tests/platform/support/reportfixture.h"

#include <gtest/gtest.h>

namespace testfile_platform_gridreport_layout_test {

using namespace Report;

namespace {

// Checks where the grid report puts its parts, without printing a page. The same input goes to
// gridReportMetrics, which gives the measures, and to buildGridReport, which gives the bands with
// their items; the tests look items up by kind or by text and compare their positions with the
// measures. Many expectations are therefore sums of metrics, and fixed numbers appear where column
// widths are known. Those sums use decimals such as 0.265 that binary floating point cannot hold
// exactly, hence the tolerance of a millionth of a millimetre.
constexpr double kTol = 1e-6;

// The plain case that tests vary: widths 20, 30 and 25, two text columns and a numeric one, with
// no titles, groups or sums. The fixed positions below follow from these widths, so changing one
// means working them out again.
GridReportInput threeColumns()
{
    GridReportInput in;
    in.rows = ReportFixture::rows(1);
    in.columns = {
        {QStringLiteral("emp_name"), 20, QStringLiteral("姓名"), QString(), false, ColumnKind::Text},
        {QStringLiteral("deptment"), 30, QStringLiteral("部门"), QString(), false, ColumnKind::Text},
        {QStringLiteral("ot_hours"), 25, QStringLiteral("小时"), QString(), false, ColumnKind::Numeric},
    };
    // Set here because the expected lefts, starting at 0.265, allow for no sideways shift.
    in.options.colShiftXMm = 0;
    return in;
}

// Keeps the order of the band, so tests can pick the nth line or box by index; a change in the
// order items are added would break them.
QList<Item> itemsOf(const QList<Item> &items, ItemKind kind)
{
    QList<Item> out;
    for (const Item &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

// Gives the first item whose whole text matches, or null. The pointer leads into the list passed
// in, so that list has to outlive it and stay unchanged; the loop takes references for the same
// reason.
const Item *labelWithText(const QList<Item> &items, const QString &text)
{
    for (const Item &i : items)
        if (i.kind == ItemKind::Text && i.text == text)
            return &i;
    return nullptr;
}

TEST(GridReportLayout, ColumnLeftsAndBlockWidth)
{
    const GridReportMetrics m = gridReportMetrics(threeColumns());
    // Three columns give four lefts: the last one is the right edge of the block, and so its
    // width.
    ASSERT_EQ(m.headLefts.size(), 4);
    // Each left is the one before plus the column width plus three times 0.265: 0.265 + 20 + 0.795
    // = 21.06, then 21.06 + 30 + 0.795 = 51.855, then 51.855 + 25 + 0.795 = 77.65.
    const QList<double> heads = {0.265, 21.06, 51.855, 77.65};
    // The row texts start 0.265 further right than their heads: 21.06 + 0.265 = 21.325.
    const QList<double> rows = {0.53, 21.325, 52.12};
    for (int i = 0; i < heads.size(); ++i)
        EXPECT_NEAR(m.headLefts.at(i), heads.at(i), kTol) << i;
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(m.rowLefts.at(i), rows.at(i), kTol) << i;
}

TEST(GridReportLayout, OneRowHeadsAndBandHeights)
{
    GridReportInput in = threeColumns();
    in.options.title = QStringLiteral("标题");
    in.options.subtitle = QStringLiteral("副标题");
    // Different gaps, 2 and 3, so that mixing up the two would show.
    in.options.titleGapMm = 2;
    in.options.headGapMm = 3;
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;

    const double titleH = Fonts::heightMm(in.options.titleFont);
    EXPECT_NEAR(m.subtitleTop, titleH + 2, kTol);
    // The heights stack up from the top: title, its gap, subtitle, head gap.
    EXPECT_NEAR(m.headTop, titleH + 2 + Fonts::heightMm(in.options.subtitleFont) + 3, kTol);
    EXPECT_FALSE(m.twoRowHeads);
    EXPECT_NEAR(m.blockHeight, 2 * m.Y + m.U, kTol);
    // The band ends with the head block, leaving no space before the first row.
    EXPECT_NEAR(d.pageHeader.heightMm, m.headTop + m.blockHeight, kTol);

    const Item *head = labelWithText(d.pageHeader.items, QStringLiteral("部门"));
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->mm.left(), 21.06, kTol);
    EXPECT_NEAR(head->mm.top(), m.headTop + m.Y, kTol);
    EXPECT_NEAR(head->mm.width(), 30, kTol);

    // the block's rectangle and the vertical rules after each column
    const QList<Item> boxes = itemsOf(d.pageHeader.items, ItemKind::Box);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_NEAR(boxes.at(0).mm.width(), 77.65, kTol);
    const QList<Item> lines = itemsOf(d.pageHeader.items, ItemKind::Line);
    // One rule per column, the last included, whereas the rows have only the two between columns.
    ASSERT_EQ(lines.size(), 3);
    // This makes 20.795, and with the rule's own 0.265 it ends at 21.06, exactly where the next
    // head starts.
    EXPECT_NEAR(lines.at(0).mm.left(), 0.265 + 20 + 0.265 + 0.265, kTol);
    EXPECT_NEAR(lines.at(0).mm.width(), 0.265, kTol);
    EXPECT_NEAR(lines.at(0).mm.height(), m.blockHeight, kTol);

    // detail: texts 0.265 right of their heads, rules between columns only,
    // a box around the row, the band half a rule shorter than the box
    EXPECT_NEAR(d.detail.heightMm, 2 * m.Y + m.Hd - 0.1325, kTol);
    const QList<Item> texts = itemsOf(d.detail.items, ItemKind::Field);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_NEAR(texts.at(2).mm.left(), 52.12, kTol);
    // The column kind decides the side: numbers go right, texts left.
    EXPECT_TRUE(texts.at(2).align & Qt::AlignRight);
    EXPECT_TRUE(texts.at(0).align & Qt::AlignLeft);
    EXPECT_EQ(itemsOf(d.detail.items, ItemKind::Line).size(), 2);
    // 21.325 + 30 + 0.265 = 51.59, the same place the head rule's sum gives for this column (21.06
    // + 30 + 0.53), so head and row rules line up.
    EXPECT_NEAR(itemsOf(d.detail.items, ItemKind::Line).at(1).mm.left(), 21.325 + 30 + 0.265, kTol);
    const QList<Item> rowBox = itemsOf(d.detail.items, ItemKind::Box);
    ASSERT_EQ(rowBox.size(), 1);
    EXPECT_NEAR(rowBox.at(0).mm.height(), 2 * m.Y + m.Hd, kTol);
    // As wide as the head's box, so the outlines meet at the right edge.
    EXPECT_NEAR(rowBox.at(0).mm.width(), 77.65, kTol);
}

TEST(GridReportLayout, TildeSplitsHeadOverTwoRows)
{
    GridReportInput in = threeColumns();
    // A single head with a tilde is enough to make the whole block two rows high, twice the height
    // of the plain one.
    in.columns[2].headTitle = QStringLiteral("加班~小时");
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;
    EXPECT_TRUE(m.twoRowHeads);
    EXPECT_NEAR(m.blockHeight, 4 * m.Y + 2 * m.U, kTol);

    const Item *upper = labelWithText(d.pageHeader.items, QStringLiteral("加班"));
    const Item *lower = labelWithText(d.pageHeader.items, QStringLiteral("小时"));
    const Item *name = labelWithText(d.pageHeader.items, QStringLiteral("姓名"));
    // All three are checked before use, since the lookup gives null for a text that was not
    // printed.
    ASSERT_TRUE(upper && lower && name);
    EXPECT_NEAR(upper->mm.top(), m.headTop + 2 * m.Y + 0.265, kTol);
    EXPECT_NEAR(lower->mm.top(), upper->mm.top() + m.U + 0.265, kTol);
    // a plain head sits centred between the two rows
    EXPECT_NEAR(name->mm.top(), m.headTop + 0.265 + m.U / 2 + 2 * m.Y, kTol);
}

TEST(GridReportLayout, ColumnGroupHeadSpansAdjacentColumns)
{
    GridReportInput in = threeColumns();
    // The same name on neighbouring columns is what joins them under one head.
    in.columns[1].groupName = QStringLiteral("出勤");
    in.columns[2].groupName = QStringLiteral("出勤");
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;
    const Item *group = labelWithText(d.pageHeader.items, QStringLiteral("出勤"));
    ASSERT_TRUE(group);
    // Counted by hand because labelWithText stops at the first match and would not notice a second
    // label over the other column.
    int groupLabels = 0;
    for (const Item &i : d.pageHeader.items)
        groupLabels += (i.kind == ItemKind::Text && i.text == QStringLiteral("出勤")) ? 1 : 0;
    EXPECT_EQ(groupLabels, 1);
    EXPECT_NEAR(group->mm.left(), 21.06, kTol);
    EXPECT_NEAR(group->mm.width(), 30 + 25 + 2 * m.X, kTol);
    EXPECT_NEAR(group->mm.top(), m.headTop + m.Y + 0.265, kTol);

    const QList<Item> lines = itemsOf(d.pageHeader.items, ItemKind::Line);
    // rule under the group head, then one vertical line per column
    ASSERT_EQ(lines.size(), 4);
    // Index 1, because the group starts at the second column and the first column's own line comes
    // before it.
    const Item &rule = lines.at(1);
    EXPECT_NEAR(rule.mm.top(), m.headTop + 2 * m.Y + m.U, kTol);
    EXPECT_NEAR(rule.mm.left(), 21.06 - m.X, kTol);
    // Spans both columns with the space on either side of each, plus the 0.265 of the line between
    // them.
    EXPECT_NEAR(rule.mm.width(), 30 + 2 * m.X + 0.265 + 25 + 2 * m.X, kTol);
    EXPECT_NEAR(rule.mm.height(), 0.265, kTol);
    // the line between the two grouped columns covers the lower row only
    const Item &between = lines.at(2);
    EXPECT_NEAR(between.mm.top(), m.headTop + m.U + 2 * m.Y, kTol);
    // Top offset and height are both 2 * Y + U, which together make the two-row block height, so
    // the line runs from the group's rule down to the bottom.
    EXPECT_NEAR(between.mm.height(), 2 * m.Y + m.U, kTol);
    EXPECT_NEAR(lines.at(3).mm.height(), m.blockHeight, kTol);

    const Item *head = labelWithText(d.pageHeader.items, QStringLiteral("部门"));
    ASSERT_TRUE(head);
    // One Y below the rule under the group head, in the lower row.
    EXPECT_NEAR(head->mm.top(), m.headTop + 3 * m.Y + m.U, kTol);
}

TEST(GridReportLayout, FirstColumnMayStartAGroup)
{
    GridReportInput in = threeColumns();
    // There is no column before this one to compare names with, and none after it shares the name,
    // so the group covers just its own 20 mm.
    in.columns[0].groupName = QStringLiteral("人员");
    const Definition d = buildGridReport(in).definition;
    const Item *group = labelWithText(d.pageHeader.items, QStringLiteral("人员"));
    ASSERT_TRUE(group);
    EXPECT_NEAR(group->mm.left(), 0.265, kTol);
    EXPECT_NEAR(group->mm.width(), 20, kTol);
}

TEST(GridReportLayout, BooleanColumnPrintsCentredCheckBox)
{
    const GridReportInput in = ReportFixture::sheet(1);
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;
    const QList<Item> boxes = itemsOf(d.detail.items, ItemKind::CheckBox);
    ASSERT_EQ(boxes.size(), 1);
    const double w = in.columns.at(3).widthMm;
    // Half of the width the box leaves free goes on each side, counted from the left of the row
    // text.
    EXPECT_NEAR(boxes.at(0).mm.left(), m.rowLefts.at(3) + (w - boxes.at(0).mm.width()) / 2, kTol);
    EXPECT_NEAR(boxes.at(0).mm.top(), m.Y, kTol);
    EXPECT_NEAR(boxes.at(0).mm.height(), m.Hd, kTol);
    EXPECT_EQ(boxes.at(0).field, QStringLiteral("full_att"));
}

TEST(GridReportLayout, EmptyTitlesPutHeadsAtTheHeadGap)
{
    GridReportInput in = threeColumns();
    in.options.headGapMm = 4;
    const GridReportMetrics m = gridReportMetrics(in);
    // Without titles nothing but the head gap is left above the heads.
    EXPECT_NEAR(m.headTop, 4, kTol);
    const Definition d = buildGridReport(in).definition;
    EXPECT_TRUE(d.pageFooter.isEmpty());  // no footer text: no footer band
}

TEST(GridReportLayout, SumsAndTotalLabels)
{
    GridReportInput in = ReportFixture::sheet(1);
    // A value of its own for the offset, so its share in the tops below can be told apart.
    in.options.summaryYMm = 2;
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;
    const QList<Item> sums = itemsOf(d.summary.items, ItemKind::Sum);
    ASSERT_EQ(sums.size(), 1);
    // Same left as the row texts of the column, so the sum stands under its figures.
    EXPECT_NEAR(sums.at(0).mm.left(), m.rowLefts.at(2), kTol);
    EXPECT_NEAR(sums.at(0).mm.top(), 2, kTol);
    // the total label prints although the summed column is not the last
    const Item *total = labelWithText(d.summary.items, QStringLiteral("总计 :"));
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->mm.left(), m.X, kTol);
    const Item *count = labelWithText(d.summary.items, QStringLiteral("共有记录数: "));
    ASSERT_TRUE(count);
    // The offset counts twice here, once above the sums and once between them and the count;
    // without sums, further down, it counts once.
    EXPECT_NEAR(count->mm.top(), m.Hd + 2 + 2, kTol);
    const QList<Item> counter = itemsOf(d.summary.items, ItemKind::RecordCount);
    ASSERT_EQ(counter.size(), 1);
    EXPECT_NEAR(counter.at(0).mm.left(), count->mm.width() + m.X + 10, kTol);

    // without sums the count stands at the summary offset and no label prints
    in.columns[2].sum = false;
    const Definition plain = buildGridReport(in).definition;
    EXPECT_FALSE(labelWithText(plain.summary.items, QStringLiteral("总计 :")));
    EXPECT_NEAR(labelWithText(plain.summary.items, QStringLiteral("共有记录数: "))->mm.top(), 2, kTol);
    EXPECT_NEAR(plain.summary.heightMm, 2 + m.Hd, kTol);
}

TEST(GridReportLayout, NonNumericColumnIsNeverSummed)
{
    GridReportInput in = ReportFixture::sheet(1);
    // The request is ignored for a text column: the one sum found is that of the numeric column
    // the sheet already has.
    in.columns[1].sum = true;  // a text column
    const Definition d = buildGridReport(in).definition;
    EXPECT_EQ(itemsOf(d.summary.items, ItemKind::Sum).size(), 1);
}

TEST(GridReportLayout, GroupingPutsHeadsInTheGroupHeader)
{
    GridReportInput in = ReportFixture::sheet(1);
    in.options.needGroup = true;
    in.options.groupField = QStringLiteral("deptment");
    in.options.groupCaption = QStringLiteral("部门");
    in.options.groupShiftYMm = 1.5;
    const GridReportMetrics m = gridReportMetrics(in);
    const Definition d = buildGridReport(in).definition;
    ASSERT_EQ(d.groups.size(), 1);
    const Group &g = d.groups.at(0);
    EXPECT_TRUE(g.newPage);
    // With grouping, headTop is measured from the top of the group header: 2 * 1.5 = 3 mm of shift
    // plus Dg. The header height below is this plus the head block.
    EXPECT_NEAR(m.headTop, 2 * 1.5 + m.Dg, kTol);
    EXPECT_NEAR(g.header.heightMm, 2 * 1.5 + m.Dg + m.blockHeight, kTol);
    // The page header keeps only the titles and the head gap, as the column heads have moved out.
    EXPECT_NEAR(d.pageHeader.heightMm, m.subtitleTop + m.subtitleHeight + in.options.headGapMm, kTol);
    // The summary offset is left both above and below the sums. The label here is 合计, while the
    // report's own summary uses 总计.
    EXPECT_NEAR(g.footer.heightMm, 2 * in.options.summaryYMm + m.sumHeight, kTol);
    EXPECT_TRUE(labelWithText(g.footer.items, QStringLiteral("合计 :")));
    const QList<Item> value = itemsOf(g.header.items, ItemKind::Field);
    ASSERT_EQ(value.size(), 1);
    // The group's value follows its caption, 2 mm after the caption's width in the head font.
    EXPECT_NEAR(value.at(0).mm.left(), Fonts::widthMm(in.options.headFont, QStringLiteral("部门")) + 2, kTol);
}

// The page number sits on the subtitle line within the columns, and the
// report's own macros still expand the other texts.
TEST(GridReportLayout, PageNumberOnTheSubtitleLine)
{
    GridReportInput in = threeColumns();
    in.options.title = QStringLiteral("标题 [部门]");
    in.options.subtitle = QStringLiteral("日期");
    // Knows only [部门] and leaves [页号] alone, so a page number that gets filled in later must come
    // from what addPageNumberToSubtitle adds.
    in.options.macros = [](const QString &text, const PageInfo &) {
        QString out = text;
        return out.replace(QStringLiteral("[部门]"), QStringLiteral("生产部"));
    };
    GridReport r = buildGridReport(in);
    // Works on a report already built, and needs the same input for the column widths.
    addPageNumberToSubtitle(r, in);
    const Item *page = labelWithText(r.definition.pageHeader.items, QStringLiteral("页号: [页号]"));
    ASSERT_TRUE(page);
    const Item *subtitle = labelWithText(r.definition.pageHeader.items, QStringLiteral("日期"));
    ASSERT_TRUE(subtitle);
    EXPECT_NEAR(page->mm.top(), subtitle->mm.top(), kTol);
    // The label is as wide as the whole block, 77.65, and aligned right, so the number ends at the
    // edge of the last column.
    EXPECT_NEAR(page->mm.width(), gridReportMetrics(in).headLefts.last(), kTol);
    EXPECT_TRUE(page->align & Qt::AlignRight);
    // PageInfo{2, 3} prints as 2/3. The next check shows that the report's own macro still runs
    // after the page number was added.
    EXPECT_EQ(r.definition.macros(page->text, PageInfo{2, 3}), QStringLiteral("页号: 2/3"));
    EXPECT_EQ(r.definition.macros(in.options.title, PageInfo{2, 3}), QStringLiteral("标题 生产部"));

    // without a subtitle there is no line to put it on
    in.options.subtitle.clear();
    GridReport bare = buildGridReport(in);
    // The count is taken before the call; if it is the same afterwards, no label was added.
    const qsizetype items = bare.definition.pageHeader.items.size();
    addPageNumberToSubtitle(bare, in);
    EXPECT_EQ(bare.definition.pageHeader.items.size(), items);
}

}  // namespace

}  // namespace testfile_platform_gridreport_layout_test
