// Pages of a laid-out report: page breaks, groups, sums and page numbers.

#include "platform/report/decimalsum.h"
#include "platform/report/reportlayout.h"
#include "tests/platform/support/reportfixture.h"

#include <gtest/gtest.h>

namespace testfile_platform_reportlayout_test {

using namespace Report;

namespace {

// Keeps the order of the page's items and keeps empty texts too, so a test can address a field by
// its position, as the blank-zero test does with at(2).
QStringList textsOf(const Page &page, ItemKind kind)
{
    QStringList out;
    for (const PlacedItem &p : page.items)
        if (p.kind == kind)
            out << p.text;
    return out;
}

QStringList allTexts(const Page &page)
{
    QStringList out;
    for (const PlacedItem &p : page.items)
        if (!p.text.isEmpty())
            out << p.text;
    return out;
}

int bandsOf(const Page &page, BandKind kind)
{
    int n = 0;
    for (const PlacedBand &b : page.bands)
        n += b.kind == kind ? 1 : 0;
    return n;
}

TEST(ReportLayout, ShortReportFitsOnePage)
{
    const Document doc = ReportFixture::layoutOf(ReportFixture::sheet(3));
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.pages.at(0);
    // sheet(n) gives three rows for each n: 9 here, 120 for sheet(40).
    EXPECT_EQ(bandsOf(p, BandKind::Detail), 9);
    EXPECT_TRUE(allTexts(p).contains(QStringLiteral("第1页 共1页")));
    // 1.5 + 2.5 + ... + 9.5, summed exactly
    EXPECT_EQ(textsOf(p, ItemKind::Sum), QStringList{QStringLiteral("49.5")});
    EXPECT_EQ(textsOf(p, ItemKind::RecordCount), QStringList{QStringLiteral("9")});
}

TEST(ReportLayout, LongReportBreaksPagesAndNumbersThem)
{
    const Document doc = ReportFixture::layoutOf(ReportFixture::sheet(40));  // 120 rows
    ASSERT_GT(doc.pageCount(), 2);
    int rows = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page &p = doc.pages.at(i);
        // Added up over the pages, the detail bands have to come to 120 again, so a row lost or
        // printed twice at a page break changes the total.
        rows += bandsOf(p, BandKind::Detail);
        // title and heads on every page, the footer at the page's foot
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("加班统计表"))) << i;
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("姓名"))) << i;
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(doc.pageCount()))) << i;
        // No band may end below 297 - 6.35 = 290.65 mm; the 1e-6 only absorbs rounding of the
        // floating-point sum.
        for (const PlacedBand &b : p.bands)
            EXPECT_LE(b.topMm + b.heightMm, 297 - 6.35 + 1e-6) << i;
    }
    EXPECT_EQ(rows, 120);
    EXPECT_EQ(bandsOf(doc.pages.last(), BandKind::Summary), 1);
}

TEST(ReportLayout, EveryGroupStartsANewPageWithItsOwnSubtotal)
{
    GridReportInput in = ReportFixture::sheet(3);
    in.options.needGroup = true;
    in.options.groupField = QStringLiteral("deptment");
    in.options.groupCaption = QStringLiteral("部门");
    const Document doc = ReportFixture::layoutOf(in);
    // The same nine rows fit on one page without grouping, so the three pages come from the
    // groups' own breaks.
    ASSERT_EQ(doc.pageCount(), 3);
    // sorted by department; each page one department with its subtotal
    const QStringList depts = {QStringLiteral("仓库"), QStringLiteral("品管部"), QStringLiteral("生产部")};
    // In the order of depts above; together 19.5 + 16.5 + 13.5 make the grand total of 49.5
    // checked on the last page.
    const QStringList subtotals = {QStringLiteral("19.5"), QStringLiteral("16.5"), QStringLiteral("13.5")};
    for (int i = 0; i < 3; ++i) {
        const Page &p = doc.pages.at(i);
        const QStringList fields = textsOf(p, ItemKind::Field);
        EXPECT_EQ(fields.count(depts.at(i)), 4) << i;  // group value + three rows
        EXPECT_EQ(bandsOf(p, BandKind::GroupFooter), 1);
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("合计 :")));
        // The last page holds a subtotal and the grand total, in this order among its items:
        // first() reads 13.5 there and last() below reads 49.5.
        EXPECT_EQ(textsOf(p, ItemKind::Sum).first(), subtotals.at(i)) << i;
        // page numbers run on across groups
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("第%1页 共3页").arg(i + 1)));
    }
    EXPECT_TRUE(allTexts(doc.pages.last()).contains(QStringLiteral("总计 :")));
    EXPECT_EQ(textsOf(doc.pages.last(), ItemKind::Sum).last(), QStringLiteral("49.5"));
    EXPECT_FALSE(allTexts(doc.pages.first()).contains(QStringLiteral("总计 :")));
}

TEST(ReportLayout, GroupRunningOverAPageRepeatsItsHeads)
{
    GridReportInput in = ReportFixture::sheet(40);
    in.options.needGroup = true;
    in.options.groupField = QStringLiteral("deptment");
    in.options.groupCaption = QStringLiteral("部门");
    const Document doc = ReportFixture::layoutOf(in);
    // With one page per group, three departments would fill three pages, so going past three takes
    // a group that runs over.
    ASSERT_GT(doc.pageCount(), 3);
    for (const Page &p : doc.pages) {
        EXPECT_TRUE(allTexts(p).contains(QStringLiteral("姓名")));
        // Exactly one: a page that continues a group repeats its header, and no page holds the
        // start of a second group.
        EXPECT_EQ(bandsOf(p, BandKind::GroupHeader), 1);
    }
}

TEST(ReportLayout, BlankZeroLeavesZeroValuesEmpty)
{
    GridReportInput in = ReportFixture::sheet(1);
    // The zeros come once as a number and once as the text 0.00; both have to go blank, while 2.25
    // stays.
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_name"), QStringLiteral("deptment"),
                                                          QStringLiteral("ot_hours"), QStringLiteral("full_att")},
                                              QList<QVariantList>{{QStringLiteral("甲"), QStringLiteral("A"), 0, true},
                                                                  {QStringLiteral("乙"), QStringLiteral("A"), QStringLiteral("0.00"), false},
                                                                  {QStringLiteral("丙"), QStringLiteral("A"), 2.25, false}});
    in.rows = rows;
    in.options.blankZero = true;
    // Three fields a row, nine in all; the full_att value is no Field item. A blanked zero still
    // places an item with empty text, so positions 2 and 5 stay in the list.
    const QStringList fields = textsOf(ReportFixture::layoutOf(in).pages.at(0), ItemKind::Field);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("甲"), QStringLiteral("A"), QString(), QStringLiteral("乙"),
                                   QStringLiteral("A"), QString(), QStringLiteral("丙"), QStringLiteral("A"),
                                   QStringLiteral("2.25")}));
    // Only the option changes; at(2) is the first row's ot_hours, the number 0.
    in.options.blankZero = false;
    EXPECT_EQ(textsOf(ReportFixture::layoutOf(in).pages.at(0), ItemKind::Field).at(2), QStringLiteral("0"));
}

TEST(ReportLayout, CheckBoxFollowsTheValue)
{
    const Document doc = ReportFixture::layoutOf(ReportFixture::sheet(1));
    QList<bool> ticks;
    for (const PlacedItem &p : doc.pages.at(0).items)
        if (p.kind == ItemKind::CheckBox)
            ticks << p.checked;
    EXPECT_EQ(ticks, (QList<bool>{false, true, false}));
}

TEST(ReportLayout, EmptyRowsGiveOnePageWithHeads)
{
    GridReportInput in = ReportFixture::sheet(0);
    const Document doc = ReportFixture::layoutOf(in);
    ASSERT_EQ(doc.pageCount(), 1);
    // Without rows the count is still printed, as 0, rather than left out.
    EXPECT_EQ(textsOf(doc.pages.at(0), ItemKind::RecordCount), QStringList{QStringLiteral("0")});
}

// Amounts read exactly from a column of two decimals total with its two
// decimals: 306.00 and 1180.00, not 306.0 and 1180.
TEST(ReportLayout, TotalsOfExactAmountsKeepTheirColumnsScale)
{
    // Each text given here must be a valid decimal, since the parse result is dereferenced at
    // once. fromValue keeps the Decimal type in the variant, so the rows hold an exact amount and
    // not a double or a text.
    const auto amount = [](const char *text) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text))); };
    GridReportInput in;
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_name"), QStringLiteral("fee"),
                                                          QStringLiteral("pay")},
                                              QList<QVariantList>{});
    rows->addRow({QStringLiteral("王一"), amount("100.50"), amount("500.00")});
    rows->addRow({QStringLiteral("李二"), amount("205.50"), amount("680.00")});
    in.rows = rows;
    in.columns = {
        {QStringLiteral("emp_name"), 25, QStringLiteral("姓名"), QString(), false, ColumnKind::Text},
        {QStringLiteral("fee"), 30, QStringLiteral("水电费"), QString(), true, ColumnKind::Numeric},
        {QStringLiteral("pay"), 30, QStringLiteral("计件工资"), QString(), true, ColumnKind::Numeric},
    };
    const Document doc = ReportFixture::layoutOf(in);
    ASSERT_EQ(doc.pageCount(), 1);
    // Only the two columns whose flag is true give a sum, in column order. The cents add up to
    // whole amounts, .50 + .50 and .00 + .00, so the printed zeros depend on the scale being kept.
    EXPECT_EQ(textsOf(doc.pages.at(0), ItemKind::Sum), (QStringList{QStringLiteral("306.00"), QStringLiteral("1180.00")}));
}

TEST(DecimalSum, AddsExactly)
{
    struct Case {
        QVariantList values;
        QString sum;
    };
    // The sum takes the most decimals among its values: 1234567890123.45 + 0.55 ends in .00. A
    // double brings only the digits it needs, so 8000.0 + 30000.5 gives 38000.5 where the printed
    // texts give 38000.50. A text that is no number and an invalid variant add nothing, and no
    // values at all give 0.
    const QList<Case> cases = {
        {{0.1, 0.2}, QStringLiteral("0.3")},
        {{QStringLiteral("1234567890123.45"), QStringLiteral("0.55")}, QStringLiteral("1234567890124.00")},
        {{QStringLiteral("-1.5"), 1}, QStringLiteral("-0.5")},
        // printed texts keep their decimals: a pay sheet's 8000.00 + 30000.50
        {{QStringLiteral("8000.00"), QStringLiteral("30000.50")}, QStringLiteral("38000.50")},
        {{8000.0, 30000.5}, QStringLiteral("38000.5")},
        // an exact amount keeps its column's scale
        {{QVariant::fromValue(Decimal::fromUnits(10050, 2)), QVariant::fromValue(Decimal::fromUnits(20550, 2))},
         QStringLiteral("306.00")},
        {{QVariant::fromValue(Decimal::fromUnits(50000, 2)), QVariant::fromValue(Decimal::fromUnits(68000, 2))},
         QStringLiteral("1180.00")},
        {{qlonglong(7), QStringLiteral("abc"), QVariant()}, QStringLiteral("7")},
        {{}, QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        // A new sum for each case, since the total and its decimals build up with every add().
        DecimalSum s;
        for (const QVariant &v : c.values)
            s.add(v);
        EXPECT_EQ(s.text(), c.sum) << c.sum.toStdString();
    }
}

}  // namespace

}  // namespace testfile_platform_reportlayout_test
