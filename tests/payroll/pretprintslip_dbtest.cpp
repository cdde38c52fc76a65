// The pre-printed payslips of the pay account 工人: one form per person,
// moved 40 mm down the stationery, the fixed fields at the millimetres of
// the layout, the amounts with their items' decimals; read back from the
// PDF with poppler's tools.

#include "database/database.h"
#include "kernel/accountcode.h"
#include "payroll/pretprintlayout.h"
#include "payroll/pretprintslip.h"
#include "platform/report/reportexport.h"
#include "core/kserverini.h"
#include "payroll/windows/pretprintpreview.h"
#include "tests/common/configfolder.h"
#include "tests/common/reporttexts.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace testfile_payroll_pretprintslip_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using namespace PretPrint;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

class PretPrintSlipTest : public PayItemFixture {
protected:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        const QString person = AcctCode(kCode).sharedTableName(u"person"_s);
        db().exec(u"update %1 set deptment=?, bank_no=? where emp_no=?"_s.arg(person),
                  {u"缝纫部"_s, u"6222020011"_s, u"0001"_s});
        db().exec(u"update %1 set deptment=?, bank_no=? where emp_no=?"_s.arg(person),
                  {u"包装部"_s, u"6222020022"_s, u"0002"_s});
        setValue(u"0001"_s, code(u"实发工资"_s), u"1234.5"_s);
        setValue(u"0001"_s, code(u"全勤奖"_s), u"100"_s);
        setValue(u"0002"_s, code(u"实发工资"_s), u"987.65"_s);
        setValue(u"0002"_s, code(u"全勤奖"_s), u"0"_s);
    }
    QString code(const QString &name)
    {
        return store().item(kAccount, name)->code();
    }
    Report::Document slips(const QStringList &empNos, const SlipStyle &style = SlipStyle())
    {
        return layoutPretPrint(db(), kCode, kAccount, empNos, style, u"华南制衣厂"_s);
    }
    // The first item on the page whose text is the given one.
    static const Report::PlacedItem *find(const Report::Page &page, const QString &text)
    {
        for (const Report::PlacedItem &i : page.items)
            if (i.text == text)
                return &i;
        return nullptr;
    }
    // "xMin yMin" of the first word of the PDF page, in millimetres.
    static QPointF wordAt(const QString &bbox, const QString &word)
    {
        const QRegularExpression re(u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>"_s.arg(
            QRegularExpression::escape(word)));
        const QRegularExpressionMatch m = re.match(bbox);
        if (!m.hasMatch())
            return QPointF(-1, -1);
        return QPointF(m.captured(1).toDouble() / kPointsPerMm, m.captured(2).toDouble() / kPointsPerMm);
    }
};

TEST_F(PretPrintSlipTest, ThePrintedFieldsAreThePayslipsWithTheirDecimals)
{
    const QList<SlipColumn> columns = slipColumns(db(), kCode, kAccount);
    ASSERT_EQ(columns.size(), 7);
    EXPECT_EQ(columns.at(2).title, u"全勤奖"_s);
    EXPECT_EQ(columns.at(2).digits, 0);
    EXPECT_EQ(columns.at(5).title, u"实发工资"_s);
    EXPECT_EQ(columns.at(5).digits, 2);
    EXPECT_TRUE(columns.at(5).numeric);

    const QList<SlipPerson> persons = slipPersons(db(), kCode, kAccount, {u"0001"_s, u"0002"_s}, columns, {});
    ASSERT_EQ(persons.size(), 2);
    // by department, then number
    EXPECT_EQ(persons.at(0).empName, u"李四"_s);
    EXPECT_EQ(persons.at(0).deptment, u"包装部"_s);
    EXPECT_EQ(persons.at(1).empName, u"张三"_s);
    EXPECT_EQ(persons.at(1).bankNo, u"6222020011"_s);
    EXPECT_EQ(persons.at(1).values.at(5), u"1234.50"_s);
    EXPECT_EQ(persons.at(1).values.at(2), u"100"_s);
    EXPECT_EQ(persons.at(0).values.at(5), u"987.65"_s);
    EXPECT_EQ(persons.at(0).values.at(2), u"0"_s);

    SlipStyle blank;
    blank.blankZero = true;
    blank.thousands = true;
    const QList<SlipPerson> shown = slipPersons(db(), kCode, kAccount, {u"0001"_s, u"0002"_s}, columns, blank);
    EXPECT_EQ(shown.at(1).values.at(5), u"1,234.50"_s);
    EXPECT_EQ(shown.at(0).values.at(2), QString());  // a zero prints nothing
}

// Only the persons asked for, and only members of the pay account.
TEST_F(PretPrintSlipTest, OnlyThePersonsGivenGetAPayslip)
{
    const QString person = AcctCode(kCode).sharedTableName(u"person"_s);
    db().exec(u"insert into %1 (emp_no, emp_name) values (?,?)"_s.arg(person), {u"0009"_s, u"外人"_s});
    const QList<SlipColumn> columns = slipColumns(db(), kCode, kAccount);
    const QList<SlipPerson> persons = slipPersons(db(), kCode, kAccount, {u"0001"_s, u"0009"_s}, columns, {});
    ASSERT_EQ(persons.size(), 1);
    EXPECT_EQ(persons.at(0).empName, u"张三"_s);
}

// Every person's form carries the fixed fields at the layout's millimetres,
// measured from the page's margins, on the report and in the PDF.
TEST_F(PretPrintSlipTest, TheFixedFieldsPrintAtTheirMillimetresOnEveryPayslip)
{
    LayoutStore layout(db());
    Placement name;
    for (const Placement &p : layout.placements())
        if (p.caption == kEmpName)
            name = p;
    name.leftMm = Decimal::fromUnits(10250, 2);  // 102.50
    name.topMm = Decimal::fromUnits(1575, 2);    // 15.75
    layout.save(name);

    const Report::Document doc = slips({u"0001"_s, u"0002"_s});
    ASSERT_GE(doc.pageCount(), 1);
    const Report::Page &page = doc.pages.at(0);
    ASSERT_EQ(page.bands.size(), 2);  // one payslip per person
    const double margin = doc.page.leftMm;
    const Report::PlacedItem *li = find(page, u"李四"_s);
    const Report::PlacedItem *zhang = find(page, u"张三"_s);
    ASSERT_TRUE(li && zhang);
    EXPECT_NEAR(li->mm.left(), margin + 102.5, 1e-9);
    EXPECT_NEAR(li->mm.top(), page.bands.at(0).topMm + 15.75, 1e-9);
    EXPECT_NEAR(zhang->mm.left(), margin + 102.5, 1e-9);
    EXPECT_NEAR(zhang->mm.top(), page.bands.at(1).topMm + 15.75, 1e-9);
    ASSERT_TRUE(find(page, u"华南制衣厂"_s));  // the unit name given, not a fixed text
    EXPECT_TRUE(find(page, u"2007"_s));
    EXPECT_TRUE(find(page, u"12"_s));
    // the form starts 40 mm down the band
    double formTop = 1e9;
    for (const Report::PlacedItem &i : page.items)
        if (i.kind == Report::ItemKind::Box && i.mm.top() < page.bands.at(1).topMm)
            formTop = std::min(formTop, i.mm.top());
    EXPECT_NEAR(formTop, page.bands.at(0).topMm + kFormDownMm, 1e-9);
    // no cut line: every line lies inside a form
    for (const Report::PlacedItem &i : page.items)
        if (i.kind == Report::ItemKind::Line)
            EXPECT_LT(i.mm.width(), doc.page.printableWidthMm());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"slips.pdf"_s);
    QString error;
    ASSERT_TRUE(Report::exportPdf(doc, pdf, &error)) << error.toStdString();
    const QString text = ToolOutput(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &expected : {u"华南制衣厂"_s, u"张三"_s, u"李四"_s, u"缝纫部"_s, u"6222020022"_s, u"1234.50"_s,
                                    u"987.65"_s, u"实发工资"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    const QString bbox = ToolOutput(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    const QPointF li2 = wordAt(bbox, u"李四"_s);
    EXPECT_NEAR(li2.x(), margin + 102.5, 0.3);
    // the glyphs' top lies a little under the text's top
    EXPECT_NEAR(li2.y(), page.bands.at(0).topMm + 15.75, 1.5);
    EXPECT_TRUE(ToolOutput(u"pdffonts"_s, {pdf}).contains(u"CJK"_s));
}

// A layout row of another field is not printed.
TEST_F(PretPrintSlipTest, ALayoutRowOfAnotherFieldIsIgnored)
{
    db().exec(u"insert into gzttdform (fldname, caption, pleft, ptop) values (?,?,?,?)"_s,
              {u"zz"_s, u"备注"_s, 5, 6});
    const Report::Document doc = slips({u"0001"_s});
    ASSERT_EQ(doc.pageCount(), 1);
    for (const Report::PlacedItem &i : doc.pages.at(0).items)
        EXPECT_NE(i.text, u"备注"_s);
}

// 单位名称 prints the company of the workstation's settings.
TEST_F(PretPrintSlipTest, TheUnitNameIsTheCompanyOfTheSettings)
{
    TempConfigFolder config;
    KServerValues v = KServerIni::read();
    v.company = u"东莞宏达电子有限公司"_s;
    KServerIni::write(v);

    const Report::Document doc = PretPrintPayslips(db(), kCode, kAccount, {u"0001"_s}, SlipStyle());
    ASSERT_EQ(doc.pageCount(), 1);
    const Report::PlacedItem *unit = find(doc.pages.at(0), u"东莞宏达电子有限公司"_s);
    ASSERT_TRUE(unit);
    EXPECT_NEAR(unit->mm.left(), doc.page.leftMm + 43.13, 1e-9);  // the stock place
}

}  // namespace

}  // namespace testfile_payroll_pretprintslip_dbtest
