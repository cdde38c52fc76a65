// The piece-wage windows offscreen: the code lists with their dialog and the
// edit right on every path, 计件金额汇总 with its calculation, and the report
// 计件金额报表 exported to PDF and read back with pdftotext.

#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "payroll/piecewage.h"
#include "payroll/windows/frmpiececodes.h"
#include "payroll/windows/frmpiecewage.h"
#include "payroll/windows/payrollwindows.h"
#include "platform/report/reportexport.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/common/reporttexts.h"
#include "tests/payroll/support/piecefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PieceSetup;

namespace {

class PieceWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kMonth, false);
        dmsys.LoginName = u"admin"_s;
        dmsys.UserRole = u"系统管理员"_s;
        db().exec(u"insert into perdet200712 (parent, dept_no, deptment) values (1,'01','车间'),(1,'02','包装')"_s);
        AddPerson(db(), u"0001"_s, u"张三"_s, u"01"_s, u"车间"_s);
        AddPerson(db(), u"0002"_s, u"李四"_s, u"01"_s, u"车间"_s);
        AddPerson(db(), u"0004"_s, u"赵六"_s, u"02"_s, u"包装"_s);
        AddCode(db(), PieceCodeKind::processes(), u"E01"_s, u"裁剪"_s);
        AddCode(db(), PieceCodeKind::processes(), u"E02"_s, u"车缝"_s);
        AddCode(db(), PieceCodeKind::processes(), u"E03"_s, u"包装"_s);
        AddCode(db(), PieceCodeKind::products(), u"P01"_s, u"衬衫"_s);
        JobFormStore jobs(db());
        jobs.saveNotice({u"J001"_s, QString(), QString()}, QString());
        jobs.saveProduct(u"J001"_s, {u"P01"_s, QString()}, QString());
        jobs.saveProcess(u"J001"_s, u"P01"_s, {u"E01"_s, {}, {}, u"0.1"_s}, QString());
        RegisterPayrollOpeners();
    }
    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPieceCodes *>(top) || qobject_cast<TFrmPieceWage *>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TFrmPieceWageReport::showReport = nullptr;
        ProgramDbTest::TearDown();
    }
    void addPieceRows()
    {
        PieceWorkStore s(db(), kMonth);
        s.add({u"0001"_s}, PieceFixture::Entry(3, u"E01"_s, u"3"_s, u"0.1"_s));
        s.add({u"0001"_s}, PieceFixture::Entry(4, u"E02"_s, u"120"_s, u"0.035"_s));
        s.add({u"0001"_s}, PieceFixture::Entry(5, u"E03"_s, u"7"_s, u"0.125"_s));
        s.add({u"0004"_s}, PieceFixture::Entry(5, u"E03"_s, u"10"_s, u"5"_s));
    }
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }

    TempConfigFolder config;
    MessageRecorder messages;
};

}  // namespace

// 计件工资's menu commands open one window each.
TEST_F(PieceWindowTest, TheMenuCommandsOpenTheirWindows)
{
    for (const QString &name : {u"N39"_s, u"P3"_s, u"E1"_s, u"T3"_s})
        ASSERT_TRUE(MenuCommands::has(name)) << name.toStdString();
    MenuCommands::run(u"P3"_s);
    MenuCommands::run(u"P3"_s);
    MenuCommands::run(u"N39"_s);
    MenuCommands::run(u"E1"_s);
    MenuCommands::run(u"T3"_s);
    ASSERT_NE(PieceCodeListForm(PieceCodeKind::products()), nullptr);
    EXPECT_EQ(PieceCodeListForm(PieceCodeKind::products())->windowTitle(), u"产品资料"_s);
    EXPECT_EQ(PieceCodeListForm(PieceCodeKind::customers())->windowTitle(), u"客户档案"_s);
    EXPECT_EQ(column(PieceCodeListForm(PieceCodeKind::processes())->dset1, u"extra_no"_s),
              (QStringList{u"E01"_s, u"E02"_s, u"E03"_s}));
    ASSERT_NE(PieceWageForm(), nullptr);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// F2: a blank code keeps the dialog open with its message; typed in lower
// case it is saved in upper case and the grid stands on it.
TEST_F(PieceWindowTest, AddingAProductThroughTheDialog)
{
    OpenProductList();
    TFrmPieceCodes *w = PieceCodeListForm(PieceCodeKind::products());
    ASSERT_NE(w, nullptr);
    whenModal<TFrmPieceCode_ad>([this](TFrmPieceCode_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"产品资料增加"_s);
        d->edit(u"prd_name"_s)->setText(u"长裤"_s);
        d->btnOK->click();
        EXPECT_EQ(messages.last(), u"产品编号不能为空!"_s);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(d->edit(u"prd_no"_s), u"p02"_s);
        d->edit(u"unit"_s)->setText(u"条"_s);
        d->btnOK->click();
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(column(w->dset1, u"prd_no"_s), (QStringList{u"P01"_s, u"P02"_s}));
    EXPECT_EQ(w->currentCode(), u"P02"_s);
}

// F4 on a product a notice uses: refused with the notice named; an unused
// process goes after the question.
TEST_F(PieceWindowTest, DeletingAskesAndRefusesACodeInUse)
{
    OpenProductList();
    TFrmPieceCodes *w = PieceCodeListForm(PieceCodeKind::products());
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"产品“P01”正在使用，不能删除：\n生产通知单：J001"_s}));
    EXPECT_EQ(w->dset1->rowCount(), 1);

    OpenExtraList();
    TFrmPieceCodes *e = PieceCodeListForm(PieceCodeKind::processes());
    e->DBGrid1->setCurrentRow(2);
    messages.clear();
    QTest::keyClick(e, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{u"确定要删除吗?"_s});
    EXPECT_EQ(column(e->dset1, u"extra_no"_s), (QStringList{u"E01"_s, u"E02"_s}));
}

// A clerk without the edit right: the keys and buttons do nothing, and the
// dialog's 确定 asks for the right again when it writes.
TEST_F(PieceWindowTest, WithoutTheEditRightNothingIsWritten)
{
    loginAsClerk(u"P3"_s, u"产品资料"_s, false);
    OpenProductList();
    TFrmPieceCodes *w = PieceCodeListForm(PieceCodeKind::products());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->F2BTN->isEnabled());
    EXPECT_FALSE(w->F4BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([w] { QTest::keyClick(w, Qt::Key_F2); }), QString());
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_TRUE(messages.texts().isEmpty());

    TFrmPieceCode_ad d(PieceCodeKind::products(), QString(), {}, [] { return false; }, w);
    d.edit(u"prd_no"_s)->setText(u"P09"_s);
    d.edit(u"prd_name"_s)->setText(u"外套"_s);
    d.btnOKClick();
    EXPECT_EQ(messages.last(), u"你没有权限访问此功能!"_s);
    EXPECT_FALSE(PieceCodeStore(db(), PieceCodeKind::products(), kMonth).codeExists(u"P09"_s));

    loginAsClerk(u"T3"_s, u"计件金额汇总"_s, false);
    OpenPieceWageSummary();
    EXPECT_FALSE(PieceWageForm()->F2BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([] { QTest::keyClick(PieceWageForm(), Qt::Key_F2); }), QString());
    TFrmTotalPieceWage calc(PieceWageForm(), PieceWageForm());
    calc.persons->rball->setChecked(true);
    messages.clear();
    addPieceRows();
    calc.OkClick();
    EXPECT_EQ(messages.last(), u"你没有权限访问此功能!"_s);
    EXPECT_TRUE(Decimal::fromVariant(db().scalar(u"select pieceWage from person200712 where emp_no='0001'"_s))->isZero());
}

// F2汇总 over the whole company, then the grid's selection; the list shows
// the figures afterwards.
TEST_F(PieceWindowTest, TheSummaryCalculatesItsScope)
{
    addPieceRows();
    OpenPieceWageSummary();
    TFrmPieceWage *w = PieceWageForm();
    ASSERT_NE(w, nullptr);
    whenModal<TFrmTotalPieceWage>([](TFrmTotalPieceWage *d) {
        EXPECT_EQ(d->persons->edtemp_no->text(), u"0001"_s);  // the window's current person
        d->persons->rball->setChecked(true);
        d->btnOk->click();
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0002"_s, u"0004"_s}));
    QStringList wages;
    for (int r = 0; r < w->dset1->rowCount(); ++r)
        wages << Decimal::fromVariantOrZero(w->dset1->value(r, u"pieceWage"_s)).toString(2);
    EXPECT_EQ(wages, (QStringList{u"5.38"_s, u"0.00"_s, u"50.00"_s}));

    // 表格选择范围 without a selection: the current person only
    db().exec(u"update person200712 set pieceWage=0"_s);
    w->DBGrid1->setCurrentRow(2);
    w->DBGrid1->clearSelection();
    whenModal<TFrmTotalPieceWage>([](TFrmTotalPieceWage *d) {
        d->rbGrid->setChecked(true);
        EXPECT_FALSE(d->persons->isEnabled());
        d->btnOk->click();
    });
    QTest::keyClick(w, Qt::Key_F2);
    wages.clear();
    for (int r = 0; r < w->dset1->rowCount(); ++r)
        wages << Decimal::fromVariantOrZero(w->dset1->value(r, u"pieceWage"_s)).toString(2);
    EXPECT_EQ(wages, (QStringList{u"0.00"_s, u"0.00"_s, u"50.00"_s}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// 计件金额报表 over the whole company: a page per department with its sum,
// the month, exact amounts; exported to PDF, pdftotext reads the same.
TEST_F(PieceWindowTest, TheReportPrintsToPdf)
{
    addPieceRows();
    Payroll::PieceWageCalc(db(), kMonth).all();
    OpenPieceWageSummary();
    Report::Document shown;
    TFrmPieceWageReport::showReport = [&shown](const Report::Document &doc) { shown = doc; };
    whenModal<TFrmPieceWageReport>([](TFrmPieceWageReport *d) {
        d->persons->rball->setChecked(true);
        d->btnOk->click();
        d->reject();
    }, LeftOpen::Closes);
    QTest::keyClick(PieceWageForm(), Qt::Key_F8);
    ASSERT_EQ(shown.pageCount(), 2);  // 车间, 包装

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"piecewage.pdf"_s);
    QString error;
    ASSERT_TRUE(Report::exportPdf(shown, pdf, &error)) << error.toStdString();
    const QString text = ToolOutput(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &s : {u"计件金额报表"_s, u"所属年月: 2007 年 12 月"_s, u"员工工号"_s, u"计件金额"_s, u"签名"_s,
                             u"部门:"_s, u"车间"_s, u"包装"_s, u"张三"_s, u"5.38"_s, u"50"_s, u"合计"_s})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"0.30000000000000004"_s));
}

// A number that matches nobody prints nothing.
TEST_F(PieceWindowTest, TheReportOfAnUnknownNumberPrintsNothing)
{
    OpenPieceWageSummary();
    bool shown = false;
    TFrmPieceWageReport::showReport = [&shown](const Report::Document &) { shown = true; };
    TFrmPieceWageReport d(PieceWageForm(), PieceWageForm());
    d.persons->rbemp->setChecked(true);
    d.persons->edtemp_no->setText(u"0777"_s);
    d.OkClick();
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.last(), u"没有符合条件的记录!"_s);
}
