// The printed pay sheet and payslips laid out over rows held in memory: the
// column titles, the wrapping of the payslip form, the amounts' texts.

#include "payroll/amounttext.h"
#include "payroll/payreports.h"
#include "platform/report/reportfonts.h"
#include "tests/common/reporttexts.h"

#include <gtest/gtest.h>

namespace testfile_payroll_payreports_test {

using namespace Qt::StringLiterals;
using namespace PayPrint;

namespace {

Column amount(const QString &field, const QString &title, int digits = 2, double width = 15, const QString &group = {})
{
    Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.group = group;
    c.numeric = true;
    c.digits = digits;
    return c;
}

Column text(const QString &field, const QString &title, double width = 15)
{
    Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

std::shared_ptr<Report::TableSource> rows()
{
    return std::make_shared<Report::TableSource>(
        QStringList{u"emp_no"_s, u"emp_name"_s, u"deptment"_s, u"SALARY"_s, u"JBF"_s, u"SFGZ"_s},
        QList<QVariantList>{{u"0002"_s, u"李四"_s, u"生产部"_s, u"12000"_s, u"0"_s, u"2345.6"_s},
                            {u"0001"_s, u"张三"_s, u"生产部"_s, u"1500.50"_s, u"157.50"_s, u"1234.5"_s},
                            {u"0003"_s, u"王五"_s, u"财务部"_s, u"3000"_s, u"0"_s, u"1000"_s}});
}

Input input(const QList<Column> &columns)
{
    Input in;
    in.setup.mode = Mode::PaySheet;
    in.setup.paperName = u"A4"_s;
    in.setup.paperWidth = 210;
    in.setup.paperHeight = 297;
    in.columns = columns;
    in.rows = rows();
    return in;
}

QList<Report::PlacedItem> itemsOf(const Report::Document &doc, Report::ItemKind kind)
{
    QList<Report::PlacedItem> out;
    for (const Report::Page &p : doc.pages)
        for (const Report::PlacedItem &i : p.items)
            if (i.kind == kind)
                out << i;
    return out;
}

const Report::Item *labelOf(const Report::Band &band, const QString &text)
{
    for (const Report::Item &i : band.items)
        if (i.kind == Report::ItemKind::Text && i.text == text)
            return &i;
    return nullptr;
}

double titleHeight(const Setup &s)
{
    return Report::Fonts::heightMm(Report::FontSpec{s.lblFont, double(s.lblSize)});
}

}  // namespace

TEST(PayAmountText, ItemDecimalsThousandsAndTheBasicPay)
{
    struct Case {
        const char *value;
        int digits;
        bool thousands;
        bool salary;
        const char *expected;
    };
    const Case cases[] = {
        {"1234.5", 2, false, false, "1234.50"},
        {"1234567.5", 2, true, false, "1,234,567.50"},
        {"-1234.5", 2, true, false, "-1,234.50"},
        {"100", 0, false, false, "100"},
        // a value with more decimals than its item keeps them: nothing is rounded away
        {"12.345", 2, false, false, "12.345"},
        {"12000", -1, true, true, "12,000"},
        {"12000.00", -1, false, true, "12000"},
        // the basic pay (SALARY) was printed as a whole number, which would
        // round away the fen of 1500.50: it prints whole only when it is whole
        {"1500.50", -1, false, true, "1500.50"},
        {"88.5", -1, false, false, "88.5"},
    };
    for (const Case &c : cases) {
        Column col = amount(u"X"_s, u"X"_s, c.digits);
        col.salary = c.salary;
        EXPECT_EQ(ValueText(col, QString::fromLatin1(c.value), c.thousands), QString::fromLatin1(c.expected)) << c.value;
    }
    EXPECT_EQ(ValueText(text(u"emp_name"_s, u"姓名"_s), u"张三"_s, true), u"张三"_s);
    EXPECT_EQ(GroupThousands(u"abc"_s), u"abc"_s);
}

TEST(PaySheetReport, SingleLineTitlesWithoutGroupsOrTilde)
{
    const Input in = input({text(u"emp_name"_s, u"姓名"_s), amount(u"SFGZ"_s, u"实发工资"_s)});
    const Built b = BuildPaySheet(in);
    const double e = kRule, f = kRule, h = titleHeight(in.setup);
    // the header block closes with a frame 2f + h high
    const Report::Item *frame = nullptr;
    for (const Report::Item &i : b.definition.pageHeader.items)
        if (i.kind == Report::ItemKind::Box)
            frame = &i;
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->mm.height(), 2 * f + h, 1e-9);
    EXPECT_NEAR(frame->mm.width(), e + kRule + 2 * (15 + 2 * e + kRule), 1e-9);
    const Report::Item *title = labelOf(b.definition.pageHeader, u"实发工资"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->mm.top(), frame->mm.top() + f + kRule, 1e-9);
}

TEST(PaySheetReport, TildeSplitsATitleAndAPlainOneIsCentredOverBothLines)
{
    const Input in = input({amount(u"SALARY"_s, u"基本~工资"_s), amount(u"JBF"_s, u"奖金"_s)});
    const Built b = BuildPaySheet(in);
    const Report::Band &header = b.definition.pageHeader;
    const double f = kRule, h = titleHeight(in.setup);
    const Report::Item *upper = labelOf(header, u"基本"_s);
    const Report::Item *lower = labelOf(header, u"工资"_s);
    const Report::Item *plain = labelOf(header, u"奖金"_s);
    ASSERT_TRUE(upper && lower && plain);
    EXPECT_NEAR(lower->mm.top() - upper->mm.top(), h, 1e-9);
    EXPECT_DOUBLE_EQ(lower->mm.left(), upper->mm.left());
    EXPECT_NEAR(plain->mm.top(), upper->mm.top() + h / 2, 1e-9);
    EXPECT_EQ(labelOf(header, u"基本~工资"_s), nullptr);
    // two lines: the block is 4f + 2h high
    for (const Report::Item &i : header.items)
        if (i.kind == Report::ItemKind::Box)
            EXPECT_NEAR(i.mm.height(), 4 * f + 2 * h, 1e-9);
}

TEST(PaySheetReport, NeighboursOfOneGroupShareOneTitleAndARepeatedNameStartsAnother)
{
    const QString deduct = u"扣款"_s;
    const Input in = input({amount(u"A"_s, u"房租"_s, 2, 15, deduct), amount(u"B"_s, u"水电"_s, 2, 12, deduct),
                            amount(u"C"_s, u"个税"_s, 2, 18, deduct), text(u"emp_name"_s, u"姓名"_s),
                            amount(u"D"_s, u"罚款"_s, 2, 15, deduct)});
    const Built b = BuildPaySheet(in);
    const Report::Band &header = b.definition.pageHeader;
    const double e = kRule, f = kRule, h = titleHeight(in.setup);
    QList<const Report::Item *> groupTitles;
    for (const Report::Item &i : header.items)
        if (i.kind == Report::ItemKind::Text && i.text == deduct)
            groupTitles << &i;
    ASSERT_EQ(groupTitles.size(), 2);
    EXPECT_NEAR(groupTitles.at(0)->mm.width(), 15 + 12 + 18 + 2 * (2 * e), 1e-9);
    EXPECT_NEAR(groupTitles.at(1)->mm.width(), 15, 1e-9);
    // the first field of the report starts its group like any other change
    EXPECT_NEAR(groupTitles.at(0)->mm.left(), e + kRule, 1e-9);
    // two short lines between the three columns, under the group's title only
    int shortLines = 0;
    for (const Report::Item &i : header.items)
        if (i.kind == Report::ItemKind::Line && i.mm.width() == kRule && std::abs(i.mm.height() - (2 * f + h - kRule)) < 1e-9)
            ++shortLines;
    EXPECT_EQ(shortLines, 2);
}

TEST(PaySheetReport, TotalsCountsBlankZerosAndThousands)
{
    Input in = input({text(u"emp_name"_s, u"姓名"_s), amount(u"SALARY"_s, u"基本工资"_s, -1), amount(u"JBF"_s, u"加班费"_s),
                      amount(u"SFGZ"_s, u"实发工资"_s)});
    in.columns[1].salary = true;
    in.setup.blankZero = true;
    in.setup.thousands = true;
    const Report::Document doc = Layout(BuildPaySheet(in));
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = ReportPageTexts(doc, 0);
    EXPECT_TRUE(texts.contains(u"12,000"_s));
    EXPECT_TRUE(texts.contains(u"1,500.50"_s));
    EXPECT_TRUE(texts.contains(u"2,345.60"_s));
    EXPECT_TRUE(texts.contains(u"4,580.10"_s));  // the total of 实发工资
    EXPECT_TRUE(texts.contains(u"16,500.50"_s));
    EXPECT_TRUE(texts.contains(u"总计: 人数"_s));
    EXPECT_TRUE(texts.contains(u"3"_s));
    EXPECT_TRUE(texts.contains(u"批准人："_s + QString(56, u' ') + u"审核人："_s));
    // zero 加班费 of 李四 and 王五 print nothing; 张三's prints
    int jbf = 0;
    for (const Report::PlacedItem &i : itemsOf(doc, Report::ItemKind::Field))
        if (i.text == u"157.50"_s)
            ++jbf;
    EXPECT_EQ(jbf, 1);
    EXPECT_FALSE(texts.contains(u"0.00"_s));
}

// The totals line's caption, head count and sums never print over each
// other: a sum whose column starts under "总计: 人数" and the count moves to
// the next line; with the names first there is room on one line. The same
// holds for a department's subtotal.
TEST(PaySheetReport, TheTotalsLinesItemsDoNotOverlap)
{
    const auto overlapping = [](const Report::Band &band) {
        QStringList out;
        QList<const Report::Item *> placed;
        for (const Report::Item &i : band.items)
            if (i.kind == Report::ItemKind::Text || i.kind == Report::ItemKind::Sum || i.kind == Report::ItemKind::RecordCount)
                placed << &i;
        for (qsizetype a = 0; a < placed.size(); ++a)
            for (qsizetype b = a + 1; b < placed.size(); ++b)
                if (placed[a]->mm.intersects(placed[b]->mm))
                    out << placed[a]->text + placed[a]->field + u" / "_s + placed[b]->text + placed[b]->field;
        return out;
    };
    struct Case {
        const char *what;
        QList<Column> columns;
        bool sumsBelow;  // the sums on a line of their own
    };
    const Case cases[] = {
        {"pay items only", {amount(u"SALARY"_s, u"基本工资"_s, -1), amount(u"JBF"_s, u"加班费"_s), amount(u"SFGZ"_s, u"实发工资"_s)}, true},
        {"number, name, then pay",
         {text(u"emp_no"_s, u"员工工号"_s), text(u"emp_name"_s, u"员工姓名"_s), amount(u"SFGZ"_s, u"实发工资"_s)}, false},
        {"a narrow name before the pay", {text(u"emp_name"_s, u"姓名"_s, 8), amount(u"SFGZ"_s, u"实发工资"_s)}, true},
    };
    for (const Case &c : cases) {
        Input in = input(c.columns);
        in.setup.groupByDept = true;
        const Built b = BuildPaySheet(in);
        const Report::Band &summary = b.definition.summary;
        EXPECT_TRUE(overlapping(summary).isEmpty()) << c.what << ": " << overlapping(summary).join(u", "_s).toStdString();
        ASSERT_FALSE(b.definition.groups.isEmpty()) << c.what;
        const Report::Band &subtotal = b.definition.groups.first().footer;
        EXPECT_TRUE(overlapping(subtotal).isEmpty()) << c.what << ": " << overlapping(subtotal).join(u", "_s).toStdString();
        const Report::Item *caption = labelOf(summary, u"总计: 人数"_s);
        ASSERT_TRUE(caption) << c.what;
        double sumTop = -1, sumBottom = 0, approvalTop = -1;
        for (const Report::Item &i : summary.items) {
            if (i.kind == Report::ItemKind::Sum) {
                sumTop = i.mm.top();
                sumBottom = i.mm.bottom();
            }
            if (i.kind == Report::ItemKind::Text && i.text.startsWith(u"批准人"_s))
                approvalTop = i.mm.top();
        }
        EXPECT_EQ(sumTop > caption->mm.top(), c.sumsBelow) << c.what;
        // the approval line stays below everything
        EXPECT_GT(approvalTop, sumBottom) << c.what;
        EXPECT_GE(summary.heightMm, sumBottom) << c.what;
    }
    // the laid-out page still shows the caption, the count and the total
    const Report::Document doc = Layout(BuildPaySheet(input(cases[0].columns)));
    const QStringList texts = ReportPageTexts(doc, doc.pageCount() - 1);
    for (const QString &t : {u"总计: 人数"_s, u"3"_s, u"4580.10"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
}

TEST(PaySheetReport, GroupedEveryDepartmentOnItsOwnPageWithItsCountAndSubtotal)
{
    Input in = input({text(u"emp_name"_s, u"姓名"_s), amount(u"SFGZ"_s, u"实发工资"_s)});
    in.setup.groupByDept = true;
    in.setup.footer = u"第[页号]页 共[总页数]页 [帐套年份]-[帐套月份]"_s;
    in.macros = [] {
        ReportMacroContext c;
        c.accountYear = 2007;
        c.accountMonth = 3;
        return c;
    };
    const Report::Document doc = Layout(BuildPaySheet(in));
    ASSERT_EQ(doc.pageCount(), 2);
    // departments in name order, persons by number inside them
    const QStringList first = ReportPageTexts(doc, 0);
    const QStringList second = ReportPageTexts(doc, 1);
    EXPECT_TRUE(first.contains(u"部门名称: "_s));
    EXPECT_TRUE(first.contains(u"生产部"_s) != second.contains(u"生产部"_s));
    const QStringList &production = first.contains(u"生产部"_s) ? first : second;
    const QStringList &finance = first.contains(u"生产部"_s) ? second : first;
    EXPECT_LT(production.indexOf(u"张三"_s), production.indexOf(u"李四"_s));
    EXPECT_TRUE(production.contains(u"小计 : "_s));
    EXPECT_TRUE(production.contains(u"3580.10"_s));
    EXPECT_TRUE(production.contains(u"2"_s));
    EXPECT_TRUE(finance.contains(u"1000.00"_s));
    // the grand total and the approval line once, at the end
    EXPECT_FALSE(ReportPageTexts(doc, 0).contains(u"总计: 人数"_s));
    EXPECT_TRUE(ReportPageTexts(doc, 1).contains(u"总计: 人数"_s));
    EXPECT_TRUE(ReportPageTexts(doc, 0).contains(u"第1页 共2页 2007-03"_s));
    EXPECT_TRUE(ReportPageTexts(doc, 1).contains(u"第2页 共2页 2007-03"_s));
}

// A pay sheet of more fields than A4 portrait holds side by side prints every
// field: the columns past the paper's width continue over all the rows on
// the pages after, with 工号 and 姓名 again, each part within the paper, the
// pages numbered through and every part totalled.
TEST(PaySheetReport, ColumnsWiderThanThePaperContinueOnTheFollowingPages)
{
    QList<Column> columns = {text(u"emp_no"_s, u"工号"_s), text(u"emp_name"_s, u"姓名"_s)};
    QStringList fields = {u"emp_no"_s, u"emp_name"_s, u"deptment"_s};
    QVariantList first = {u"0001"_s, u"张三"_s, u"生产部"_s};
    QVariantList second = {u"0002"_s, u"李四"_s, u"生产部"_s};
    constexpr int kItems = 18;
    for (int i = 1; i <= kItems; ++i) {
        fields << u"G%1"_s.arg(i);
        columns << amount(u"G%1"_s.arg(i), u"项目%1"_s.arg(i));
        first << u"%1.50"_s.arg(i);
        second << u"%1.25"_s.arg(100 + i);
    }
    columns.last().title = u"实发工资"_s;
    Input in = input(columns);
    in.rows = std::make_shared<Report::TableSource>(fields, QList<QVariantList>{first, second});
    in.setup.needSignature = true;
    in.setup.signatureWidth = 20;
    in.setup.footer = u"第[页号]页 共[总页数]页"_s;
    const Built b = BuildPaySheet(in);
    ASSERT_FALSE(b.continued.isEmpty());

    const Report::Document doc = Layout(b);
    const double right = doc.page.leftMm + doc.page.printableWidthMm();
    const int pages = doc.pageCount();
    ASSERT_EQ(pages, 1 + b.continued.size());
    QStringList all;
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = ReportPageTexts(doc, p);
        all << texts;
        // every part says whose rows it prints and is numbered through
        for (const QString &t : {u"工号"_s, u"姓名"_s, u"张三"_s, u"李四"_s, u"总计: 人数"_s})
            EXPECT_TRUE(texts.contains(t)) << p << ' ' << t.toStdString();
        EXPECT_TRUE(texts.contains(u"第%1页 共%2页"_s.arg(p + 1).arg(pages))) << p;
        for (const Report::PlacedItem &i : doc.pages.at(p).items)
            EXPECT_LE(i.mm.right(), right + 0.01) << p << ' ' << i.text.toStdString();
    }
    // every field's title, values and total, once
    for (int i = 1; i <= kItems; ++i) {
        const QString title = i == kItems ? u"实发工资"_s : u"项目%1"_s.arg(i);
        const QString total = u"%1.75"_s.arg(100 + 2 * i);
        EXPECT_EQ(all.count(title), 1) << title.toStdString();
        EXPECT_EQ(all.count(u"%1.50"_s.arg(i)), 1) << i;
        EXPECT_EQ(all.count(u"%1.25"_s.arg(100 + i)), 1) << i;
        EXPECT_EQ(all.count(total), 1) << total.toStdString();
    }
    // the signature closes the last part
    EXPECT_EQ(all.count(u"签名"_s), 1);
    EXPECT_TRUE(ReportPageTexts(doc, pages - 1).contains(u"签名"_s));

    // a sheet that fits stays one part
    EXPECT_TRUE(BuildPaySheet(input({text(u"emp_name"_s, u"姓名"_s), amount(u"SFGZ"_s, u"实发工资"_s)})).continued.isEmpty());
}

TEST(PayslipReport, TenFieldsWrapWithinThePrintableWidth)
{
    QList<Column> cols;
    for (int i = 0; i < 10; ++i)
        cols << amount(u"SFGZ"_s, u"项目%1"_s.arg(i));
    Input in = input(cols);
    in.setup.mode = Mode::Payslip;
    const Built b = BuildPayslips(in);
    const double printable = b.definition.page.printableWidthMm();
    EXPECT_NEAR(printable, 210 - 2 * 6.35, 1e-9);
    int frames = 0;
    for (const Report::Item &i : b.definition.detail.items) {
        if (i.kind == Report::ItemKind::Box)
            ++frames;
        if (i.kind == Report::ItemKind::Text || i.kind == Report::ItemKind::Field)
            EXPECT_LE(i.mm.right(), printable + 1e-9) << i.text.toStdString();
    }
    // 15.53 mm a field: the ten fit one row of 197.3 mm
    EXPECT_EQ(frames, 1);

    for (Column &c : in.columns)
        c.width = 40;
    int wideFrames = 0;
    for (const Report::Item &i : BuildPayslips(in).definition.detail.items) {
        if (i.kind == Report::ItemKind::Box)
            ++wideFrames;
        if (i.kind == Report::ItemKind::Text || i.kind == Report::ItemKind::Field)
            EXPECT_LE(i.mm.right(), printable + 1e-9);
    }
    EXPECT_EQ(wideFrames, 3);  // four, four and two fields
}

TEST(PayslipReport, ASingleFieldHasNoInnerLineAndTheCutLineFollows)
{
    Input in = input({amount(u"SFGZ"_s, u"实发工资"_s)});
    in.setup.mode = Mode::Payslip;
    const Built b = BuildPayslips(in);
    const double f = kRule, h = titleHeight(in.setup);
    const double q = 4 * f + 2 * h + 4 * kRule;
    int vertical = 0;
    double lowest = 0;
    for (const Report::Item &i : b.definition.detail.items) {
        if (i.kind == Report::ItemKind::Line && i.mm.width() == kRule)
            ++vertical;
        if (i.kind == Report::ItemKind::Line)
            lowest = std::max(lowest, i.mm.top());
    }
    EXPECT_EQ(vertical, 0);
    // the dotted cut line lies g below the frame, then the band ends g further on
    EXPECT_NEAR(lowest, q + in.setup.gztTop, 1e-9);
    EXPECT_NEAR(b.definition.detail.heightMm, q + 2 * in.setup.gztTop + 3 * kRule, 1e-9);
}

TEST(PayslipReport, AFieldWiderThanThePaperStaysAloneInItsRow)
{
    Input in = input({amount(u"JBF"_s, u"加班费"_s), amount(u"SFGZ"_s, u"实发工资"_s, 2, 250), amount(u"SALARY"_s, u"基本工资"_s)});
    in.setup.mode = Mode::Payslip;
    int frames = 0;
    for (const Report::Item &i : BuildPayslips(in).definition.detail.items)
        if (i.kind == Report::ItemKind::Box)
            ++frames;
    EXPECT_EQ(frames, 3);
}

TEST(PayslipReport, OneFormPerPersonByDepartmentAndNumberWithBlankZeros)
{
    Input in = input({text(u"emp_name"_s, u"姓名"_s), amount(u"JBF"_s, u"加班费"_s), amount(u"SFGZ"_s, u"实发工资"_s)});
    in.setup.mode = Mode::Payslip;
    in.setup.blankZero = true;
    const Report::Document doc = Layout(BuildPayslips(in));
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = ReportPageTexts(doc, 0);
    EXPECT_EQ(texts.count(u"实发工资"_s), 3);
    // by department name (生产部 before 财务部), then 0001 before 0002
    EXPECT_LT(texts.indexOf(u"张三"_s), texts.indexOf(u"李四"_s));
    EXPECT_LT(texts.indexOf(u"李四"_s), texts.indexOf(u"王五"_s));
    EXPECT_TRUE(texts.contains(u"2345.60"_s));
    EXPECT_TRUE(texts.contains(u"157.50"_s));
    EXPECT_FALSE(texts.contains(u"0.00"_s));
}

}  // namespace testfile_payroll_payreports_test
