// The form of the pre-printed payslip: fields wrapped into rows that fit the
// printable width, a vertical line between neighbours, no cut line.

#include "payroll/pretprintslip.h"
#include "platform/report/reportfonts.h"

#include <gtest/gtest.h>

namespace testfile_payroll_pretprintform_test {

using namespace Qt::StringLiterals;
using namespace PretPrint;

namespace {

QList<SlipColumn> columnsOf(const QList<double> &widths)
{
    QList<SlipColumn> out;
    for (int i = 0; i < widths.size(); ++i) {
        SlipColumn c;
        c.title = u"项目%1"_s.arg(i + 1);
        c.field = u"F%1"_s.arg(i + 1);
        c.widthMm = widths.at(i);
        c.numeric = true;
        c.digits = 2;
        out << c;
    }
    return out;
}

QList<Report::Item> itemsOf(const Report::Definition &r, Report::ItemKind kind)
{
    QList<Report::Item> out;
    for (const Report::Item &i : r.detail.items)
        if (i.kind == kind)
            out << i;
    return out;
}

TEST(PretPrintForm, TenFieldsWrapIntoRowsInsideThePrintableWidth)
{
    const SlipStyle style;  // A4 portrait, 6.35 mm margins: about 197 mm
    const double printable = style.page.printableWidthMm();
    // ten of 15 mm fit one row; ten of 20 mm need a second
    EXPECT_EQ(itemsOf(slipReport(style, columnsOf(QList<double>(10, 15)), {}, {}, {}), Report::ItemKind::Box).size(), 1);
    const Report::Definition r = slipReport(style, columnsOf(QList<double>(10, 20)), {}, {}, {});
    const QList<Report::Item> frames = itemsOf(r, Report::ItemKind::Box);
    ASSERT_EQ(frames.size(), 2);
    for (const Report::Item &f : frames)
        EXPECT_LE(f.mm.right(), printable);
    const double h = Report::Fonts::heightMm(style.titleFont);
    const double q = 4 * 0.265 + 2 * h + 1.06;
    EXPECT_NEAR(frames.at(0).mm.top(), kFormDownMm, 1e-9);
    EXPECT_NEAR(frames.at(1).mm.top(), kFormDownMm + q, 1e-9);
    EXPECT_NEAR(r.detail.heightMm, kFormDownMm + 2 * q + 0.53, 1e-9);
    // every title lies inside its row's frame
    for (const Report::Item &i : itemsOf(r, Report::ItemKind::Text))
        EXPECT_LE(i.mm.right(), printable) << i.text.toStdString();
    // a line between neighbours: nine fields share a row with another
    EXPECT_EQ(itemsOf(r, Report::ItemKind::Line).size(), 2 /* middle lines */ + 9);
}

TEST(PretPrintForm, ASingleFieldHasOneFrameAndNoVerticalLine)
{
    const Report::Definition r = slipReport(SlipStyle(), columnsOf({20}), {}, {}, {});
    EXPECT_EQ(itemsOf(r, Report::ItemKind::Box).size(), 1);
    const QList<Report::Item> lines = itemsOf(r, Report::ItemKind::Line);
    ASSERT_EQ(lines.size(), 1);  // the middle line, and no cut line
    EXPECT_NEAR(lines.at(0).mm.width(), 0.265 + 20 + 0.265 + 0.265, 1e-9);
}

// A field wider than the paper stays alone in its row and runs past the
// margin, as the stationery's frame decides where it may print.
TEST(PretPrintForm, AFieldWiderThanThePaperStaysAloneInItsRow)
{
    const SlipStyle style;
    const Report::Definition r = slipReport(style, columnsOf({20, 250, 20}), {}, {}, {});
    const QList<Report::Item> frames = itemsOf(r, Report::ItemKind::Box);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_GT(frames.at(1).mm.right(), style.page.printableWidthMm());
    EXPECT_LT(frames.at(2).mm.right(), style.page.printableWidthMm());
}

// The year and month print as the account has them; a month prints without
// its leading zero; a row of another field is left out.
TEST(PretPrintForm, YearAndMonthPrintAtTheirPlaces)
{
    const QList<Placement> layout = {
        Placement{u"year"_s, kYear, Decimal(150), Decimal(20), 0, 0},
        Placement{u"month"_s, kMonth, Decimal(170), Decimal(20), 0, 0},
        Placement{u"zz"_s, u"备注"_s, Decimal(10), Decimal(10), 0, 0},
    };
    const Report::Definition r = slipReport(SlipStyle(), columnsOf({20}), layout, SlipHeading{u"厂"_s, 2026, 3}, {});
    QStringList texts;
    for (const Report::Item &i : itemsOf(r, Report::ItemKind::Text))
        if (i.mm.top() < kFormDownMm)
            texts << u"%1@%2,%3"_s.arg(i.text).arg(i.mm.left()).arg(i.mm.top());
    EXPECT_EQ(texts, (QStringList{u"2026@150,20"_s, u"3@170,20"_s}));
}

TEST(PretPrintForm, AmountsKeepEveryDigit)
{
    SlipColumn item;
    item.numeric = true;
    item.digits = 2;
    SlipStyle style;
    struct Case {
        QVariant value;
        bool thousands, blankZero;
        const char *text;
    };
    const Case cases[] = {
        {u"12345678901234.5"_s, false, false, "12345678901234.50"},
        {u"12345678901234.5"_s, true, false, "12,345,678,901,234.50"},
        {u"-1234.565"_s, true, false, "-1,234.57"},  // half away from zero
        {u"0"_s, false, false, "0.00"},
        {u"0.00"_s, false, true, ""},
        {QVariant(), false, false, ""},
    };
    for (const Case &c : cases) {
        style.thousands = c.thousands;
        style.blankZero = c.blankZero;
        EXPECT_EQ(slipText(item, c.value, style), QString::fromLatin1(c.text)) << c.text;
    }
    // basic pay, a person column: whole with thousands, as it is without
    SlipColumn salary;
    salary.field = u"salary"_s;
    salary.numeric = true;
    salary.columnScale = 2;
    style.blankZero = false;
    style.thousands = true;
    EXPECT_EQ(slipText(salary, u"12500.50"_s, style), u"12,501"_s);
    style.thousands = false;
    EXPECT_EQ(slipText(salary, u"12500.5"_s, style), u"12500.50"_s);
    // a text column prints as it is
    SlipColumn text;
    text.field = u"zw_name"_s;
    EXPECT_EQ(slipText(text, u" 组长 "_s, style), u"组长"_s);
}

}  // namespace

}  // namespace testfile_payroll_pretprintform_test
