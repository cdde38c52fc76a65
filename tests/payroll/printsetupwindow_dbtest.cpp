// 页面设置 reached from 工资核算管理 with F8 (工资条) and F9 (工资表) over the
// pay account 工人: the rows shown printed to PDF, the field list edited,
// settings changed and then closed without a preview asked about, and a
// clerk without the print right kept away from all of it.

#include "core/loginstate.h"
#include "database/database.h"
#include "database/columnops.h"
#include "kernel/accountcode.h"
#include "payroll/payitemstore.h"
#include "payroll/payprintsetup.h"
#include "payroll/windows/frmgzprintsetup.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/paysheetprint.h"
#include "payroll/windows/pretprintpreview.h"
#include "platform/report/reportexport.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/common/reporttexts.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_printsetupwindow_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using PayPrint::Mode;

namespace {

const QString kAskSave = u"页面设置已修改，是否保存?"_s;

class PrintSetupWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddWorkedExample(db());
        AddMember(db(), kCode, u"0003"_s, u"王五"_s, u"0"_s);
        const QString person = AcctCode(kCode).sharedTableName(u"person"_s);
        const QString net = ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, u"实发工资"_s)->code());
        const QList<std::pair<QString, QString>> paid = {{u"0001"_s, u"2345.60"_s}, {u"0002"_s, u"1888.05"_s}, {u"0003"_s, u"907.10"_s}};
        for (const auto &[empNo, amount] : paid)
            db().exec(u"update %1 set %2=?, deptment=? where emp_no=?"_s.arg(person, net), {amount, u"生产部"_s, empNo});
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }

    void loginAsClerk(bool print)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"delete from admission where loginname='clerk'"_s);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'N17', '工资核算管理', 1, 1, 1, ?)"_s,
                  {int(print)});
    }

    PayPrint::Store printStore() { return PayPrint::Store(db(), kCode); }
    // The mode prints the sheet's columns from its next opening on.
    void clearFields(Mode mode)
    {
        db().exec(u"delete from %1 where tagname=?"_s.arg(AcctCode(kCode).tableName(u"printgzFlds"_s)), {int(mode)});
    }

    // A sheet of the pay account as the page setup sees it, without the window.
    PayPrintSheet sheet(bool canPrint = true)
    {
        PayPrintSheet s;
        s.accountCode = kCode;
        s.payAccount = kAccount;
        s.columnTitles = {u"员工工号"_s, u"员工姓名"_s};
        s.canPrint = canPrint;
        s.rows = [] { return std::make_shared<Report::TableSource>(); };
        return s;
    }

    // pdftotext's text of what the preview was given.
    QString pdfText(const Report::Document &doc)
    {
        const QString path = dir.filePath(u"preview.pdf"_s);
        EXPECT_TRUE(Report::exportPdf(doc, path));
        return ToolOutput(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    }

    MessageRecorder messages;
    QTemporaryDir dir;
};

}  // namespace

// F9: the pay sheet's page setup, its header and grouping tabs shown;
// 预览 prints the rows the sheet shows, amounts at their decimals.
TEST_F(PrintSetupWindowTest, F9PreviewsThePaySheetOfTheRowsShown)
{
    clearFields(Mode::PaySheet);
    TFrmPay w;
    w.show();
    QString text;
    bool headerTab = false, groupTab = false, taoShown = true;
    whenModal<TFrmGzPrintSetup>([&](TFrmGzPrintSetup *d) {
        EXPECT_EQ(d->windowTitle(), u"页面设置"_s);
        EXPECT_EQ(d->mode(), Mode::PaySheet);
        headerTab = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->tabHeader));
        groupTab = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->tabGroup));
        taoShown = d->btnTao->isVisibleTo(d);
        d->edtheader->setText(u"[工资帐套]工资表"_s);
        d->showPreview = [&](const Report::Document &doc, const PayPrint::Setup &) { text = pdfText(doc); };
        d->previewClick();
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_TRUE(headerTab);
    EXPECT_TRUE(groupTab);
    EXPECT_FALSE(taoShown);
    for (const char *expected : {"工人工资表", "张三", "2345.60", "李四", "1888.05", "王五", "907.10", "5140.75"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // the preview saved the settings: closing asked nothing
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(printStore().setup(Mode::PaySheet)->headerCaption, u"[工资帐套]工资表"_s);
}

// F8 (and the pop-up's 工资条): the payslips; 套打 and 套打设置 are shown in
// this mode only.
TEST_F(PrintSetupWindowTest, F8PreviewsAPayslipPerPerson)
{
    clearFields(Mode::Payslip);
    TFrmPay w;
    w.show();
    QString text;
    bool headerTab = true, taoShown = false, taoEnabled = false;
    whenModal<TFrmGzPrintSetup>([&](TFrmGzPrintSetup *d) {
        EXPECT_EQ(d->mode(), Mode::Payslip);
        headerTab = d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->tabHeader));
        taoShown = d->btnTao->isVisibleTo(d) && d->btnTaoSetup->isVisibleTo(d);
        taoEnabled = d->btnTao->isEnabled() && d->btnTaoSetup->isEnabled();
        d->showPreview = [&](const Report::Document &doc, const PayPrint::Setup &) { text = pdfText(doc); };
        d->previewClick();
        d->reject();
    });
    w.mnuPayslip->trigger();
    EXPECT_FALSE(headerTab);
    EXPECT_TRUE(taoShown);
    EXPECT_TRUE(taoEnabled);
    EXPECT_EQ(text.count(u"实发工资"_s), 3) << text.toStdString();
    for (const char *expected : {"张三", "2345.60", "李四", "1888.05", "王五", "907.10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// 套打 prints the pre-printed payslips of the rows the sheet shows in the
// payslip's fonts and number formats; 套打设置 opens the layout designer.
TEST_F(PrintSetupWindowTest, TaoPrintsThePrePrintedPayslipsOfTheRowsShown)
{
    TFrmPay w;
    w.show();
    QStringList empNos;
    PretPrint::SlipStyle style;
    QString designer;
    whenModal<TFrmGzPrintSetup>([&](TFrmGzPrintSetup *d) {
        d->showPretPrint = [&](const QStringList &persons, const PretPrint::SlipStyle &s, const PayPrint::Setup &) {
            empNos = persons;
            style = s;
        };
        d->cbxThou->setChecked(true);
        d->btnTao->click();
        designer = modalOpenedBy([&] { d->btnTaoSetup->click(); });
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(empNos, (QStringList{u"0001"_s, u"0002"_s, u"0003"_s}));
    EXPECT_TRUE(style.thousands);
    EXPECT_EQ(designer, u"TFrmGztTdForm"_s);
    // 套打 saved the settings it printed with
    EXPECT_TRUE(printStore().setup(Mode::Payslip)->thousands);
    const QString text = pdfText(PretPrintPayslips(db(), kCode, kAccount, empNos, style));
    for (const char *expected : {"张三", "2,345.60", "李四", "1,888.05", "王五", "907.10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// A pay account's first page setup prints the columns the sheet shows, in
// their order, 15 mm each; the payslip's list is its own.
TEST_F(PrintSetupWindowTest, AFirstOpeningListsTheSheetsColumns)
{
    clearFields(Mode::PaySheet);
    TFrmPay w;
    w.show();
    QStringList titles;
    for (const GridColumn &c : w.PersonRows->columns())
        titles << c.title.trimmed();
    QStringList listed;
    QList<double> widths;
    whenModal<TFrmGzPrintSetup>([&](TFrmGzPrintSetup *d) {
        for (const PayPrint::Field &f : d->fields()) {
            listed << f.gzname;
            widths << f.width;
        }
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(listed, titles);
    EXPECT_EQ(widths, QList<double>(titles.size(), 15));
    EXPECT_EQ(printStore().fields(kAccount, Mode::Payslip).size(), 7);
}

// The pay account's items were made in the item editor, which lists each for
// both modes; nobody set the lists up. F9's and F8's first opening list the
// sheet's columns, 工号 and 姓名 first, and the payslips print the names
// (the old default printed pay items only).
TEST_F(PrintSetupWindowTest, AFirstOpeningAfterTheItemEditorListsNumberAndName)
{
    TFrmPay w;
    w.show();
    QStringList titles;
    for (const GridColumn &c : w.PersonRows->columns())
        titles << c.title.trimmed();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles.mid(0, 2), (QStringList{u"员工工号"_s, u"员工姓名"_s}));
    for (const auto &[key, mode] : {std::pair{Qt::Key_F9, Mode::PaySheet}, std::pair{Qt::Key_F8, Mode::Payslip}}) {
        QStringList listed;
        QString text;
        whenModal<TFrmGzPrintSetup>([&](TFrmGzPrintSetup *d) {
            for (const PayPrint::Field &f : d->fields())
                listed << f.gzname;
            d->showPreview = [&](const Report::Document &doc, const PayPrint::Setup &) { text = pdfText(doc); };
            d->previewClick();
            d->reject();
        });
        QTest::keyClick(&w, key);
        EXPECT_EQ(listed, titles) << int(mode);
        EXPECT_EQ(printStore().fields(kAccount, mode).size(), titles.size()) << int(mode);
        for (const char *expected : {"0001", "张三", "0002", "李四", "0003", "王五"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << int(mode) << " " << expected << "\n"
                                                                    << text.toStdString();
    }
}

// Settings changed and the window closed without a preview: the old window
// dropped such a change without a word (only a preview kept it); here the
// clerk is asked. 否 leaves the stored settings as they were, 是 stores the
// change.
TEST_F(PrintSetupWindowTest, ClosingAfterAChangeAsksWhetherToSave)
{
    {
        TFrmGzPrintSetup d(Mode::PaySheet, sheet());
        d.show();
        d.btnExit->click();
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    {
        TFrmGzPrintSetup d(Mode::PaySheet, sheet());
        d.show();
        d.edtLeft->setValue(20);
        messages.answers = {Msg::Answer::No};
        d.btnExit->click();
        EXPECT_EQ(messages.texts(), QStringList{kAskSave});
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(printStore().setup(Mode::PaySheet).has_value());
    }
    messages.clear();
    {
        TFrmGzPrintSetup d(Mode::PaySheet, sheet());
        d.show();
        d.edtLeft->setValue(20);
        d.cbxThou->setChecked(true);
        messages.answers = {Msg::Answer::Yes};
        d.close();
        EXPECT_EQ(messages.texts(), QStringList{kAskSave});
        EXPECT_FALSE(d.isVisible());
    }
    const std::optional<PayPrint::Setup> stored = printStore().setup(Mode::PaySheet);
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->marginLeft, 20);
    EXPECT_TRUE(stored->thousands);
    // the payslip's settings were not touched
    EXPECT_FALSE(printStore().setup(Mode::Payslip).has_value());
    messages.clear();
    {
        // Esc after a macro picked into the footer asks too
        TFrmGzPrintSetup d(Mode::PaySheet, sheet());
        d.pickVariable = [](const QString &text, int) { return text + u"第[页号]页"_s; };
        d.show();
        d.btnFooterVar->click();
        EXPECT_EQ(d.edtfooter->text(), u"第[页号]页"_s);
        messages.answers = {Msg::Answer::No};
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(messages.texts(), QStringList{kAskSave});
    }
}

// 增加, 删除, 上移, 下移 and 字段宽度... write the field list at once.
TEST_F(PrintSetupWindowTest, TheFieldButtonsEditTheStoredList)
{
    // a payslip list set up before (its last title changed): opened as it is
    db().exec(u"update %1 set TitleName=? where tagname=0 and gzname=?"_s.arg(AcctCode(kCode).tableName(u"printgzFlds"_s)),
              {u"尾数"_s, u"零头"_s});
    TFrmGzPrintSetup d(Mode::Payslip, sheet());
    QStringList offered;
    d.pickItems = [&](const QStringList &listed) {
        offered = listed;
        return QStringList{u"员工姓名"_s, u"部门名称"_s};
    };
    d.show();
    ASSERT_EQ(d.fields().size(), 7);
    d.btnAdd->click();
    EXPECT_EQ(offered.size(), 7);
    ASSERT_EQ(d.DBGrid1->rowCount(), 9);
    EXPECT_EQ(d.DBGrid1->item(8, TFrmGzPrintSetup::ColName)->text(), u"部门名称"_s);

    d.DBGrid1->setCurrentCell(8, TFrmGzPrintSetup::ColName);
    d.btnUp->click();
    EXPECT_EQ(d.DBGrid1->currentRow(), 7);
    EXPECT_EQ(d.fields().at(7).gzname, u"部门名称"_s);
    EXPECT_EQ(d.fields().at(8).gzname, u"员工姓名"_s);

    d.DBGrid1->setCurrentCell(2, TFrmGzPrintSetup::ColName);
    const QString third = d.fields().at(2).gzname;
    d.btnDelete->click();
    ASSERT_EQ(d.fields().size(), 8);
    for (const PayPrint::Field &f : d.fields())
        EXPECT_NE(f.gzname, third);
    for (int i = 0; i < d.fields().size(); ++i)
        EXPECT_EQ(d.fields().at(i).itemNo, i + 1);
    EXPECT_EQ(d.DBGrid1->currentRow(), 2);

    // a typed title and group go to the stored row
    d.DBGrid1->item(0, TFrmGzPrintSetup::ColTitle)->setText(u"岗位~工资"_s);
    d.DBGrid1->item(0, TFrmGzPrintSetup::ColGroup)->setText(u"应发"_s);
    d.DBGrid1->item(0, TFrmGzPrintSetup::ColWidth)->setText(u"abc"_s);
    EXPECT_FALSE(messages.texts().isEmpty());
    const PayPrint::Field first = printStore().fields(kAccount, Mode::Payslip).at(0);
    EXPECT_EQ(first.title, u"岗位~工资"_s);
    EXPECT_EQ(first.group, u"应发"_s);
    EXPECT_EQ(first.width, 15);

    d.askWidth = [](double) { return std::make_optional(std::make_pair(PayPrint::WidthMode::Add, 5.0)); };
    d.btnWidth->click();
    for (const PayPrint::Field &f : printStore().fields(kAccount, Mode::Payslip))
        EXPECT_EQ(f.width, 20) << f.gzname.toStdString();
    // the pay sheet's list stayed as it was
    EXPECT_EQ(printStore().fields(kAccount, Mode::PaySheet).size(), 7);
}

// With the print right the keys reach the page setup; without it neither
// the keys, nor the pop-up, nor the window's own buttons print or write.
TEST_F(PrintSetupWindowTest, AClerkWithoutThePrintRightReachesNoPrint)
{
    loginAsClerk(true);
    {
        TFrmPay w;
        w.show();
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F8); }), u"TFrmGzPrintSetup"_s);
    }
    loginAsClerk(false);
    TFrmPay w;
    w.show();
    EXPECT_FALSE(w.F8BTN->isEnabled());
    EXPECT_FALSE(w.F9BTN->isEnabled());
    EXPECT_FALSE(w.mnuPayslip->isEnabled());
    EXPECT_FALSE(w.mnuPaySheet->isEnabled());
    for (const auto &open : std::initializer_list<std::function<void()>>{
             [&] { QTest::keyClick(&w, Qt::Key_F8); }, [&] { QTest::keyClick(&w, Qt::Key_F9); },
             [&] { w.mnuPayslip->trigger(); }, [&] { ShowSheetPrintSetup(Mode::PaySheet, w); }})
        EXPECT_EQ(modalOpenedBy(open), QString());
    EXPECT_FALSE(PayPrintSheetOf(w).canPrint);

    // the window handed a sheet without the right previews and writes nothing
    clearFields(Mode::PaySheet);
    TFrmGzPrintSetup d(Mode::PaySheet, sheet(false));
    bool previewed = false;
    d.showPreview = [&](const Report::Document &, const PayPrint::Setup &) { previewed = true; };
    d.pickItems = [](const QStringList &) { return QStringList{u"员工姓名"_s}; };
    d.show();
    d.edtLeft->setValue(30);
    d.previewClick();
    d.addClick();
    d.btnExit->click();
    EXPECT_FALSE(previewed);
    EXPECT_FALSE(printStore().setup(Mode::PaySheet).has_value());
    EXPECT_TRUE(printStore().fields(kAccount, Mode::PaySheet).isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace testfile_payroll_printsetupwindow_dbtest
