// The piece-wage windows offscreen: the code lists with their dialog and the
// edit right on every path, 计件金额汇总 with its calculation, and the report
// 计件金额报表 exported to PDF and read back with pdftotext.

#include "core/dmsys.h"
#include "core/grid/filtercondition.h"
#include "core/grid/gridmodel.h"
#include "core/grid/savedfilters.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/frmsavedfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "payroll/piecewage.h"
#include "payroll/windows/frmjobform.h"
#include "payroll/windows/frmpiececodes.h"
#include "payroll/windows/frmpiecework.h"
#include "payroll/windows/frmpiecewage.h"
#include "payroll/windows/payrollwindows.h"
#include "platform/report/reportexport.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/common/reporttexts.h"
#include "tests/payroll/support/piecefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QListWidget>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

namespace testfile_payroll_piecewindows_dbtest {

using namespace Qt::StringLiterals;
using namespace PieceSetup;

namespace {

// Each test runs against a freshly seeded month: persons 0001 and 0002 in 车间 and 0004 in 包装, three
// processes, one product and the notice J001 with P01 and E01. The tests open windows through the
// menu commands or the Open functions, fetch them with accessors such as PieceWageForm(), and
// drive them by keys and clicks. Results are read from the grid models, from the database and from
// the recorded messages. Many checks count on this seed, for instance that grid row 2 of the
// summary is 0004.
class PieceWindowTest : public ProgramDbTest {
protected:
    // The SQL in the tests spells out tables such as person200712, so it fits only while kMonth is
    // December 2007.
    PieceWindowTest() : ProgramDbTest({kMonth}) {}

    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kMonth, false);
        // The administrator is the default user; tests about a missing right switch to a clerk
        // with loginAsClerk() before they open the window.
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
        // A notice, its product and that product's process are saved from the outside in, because
        // each call names its parent by code. The price 0.1 given here is the one the entry dialog
        // later takes over.
        JobFormStore jobs(db());
        jobs.saveNotice({u"J001"_s, QString(), QString()}, QString());
        jobs.saveProduct(u"J001"_s, {u"P01"_s, QString()}, QString());
        jobs.saveProcess(u"J001"_s, u"P01"_s, {u"E01"_s, {}, {}, u"0.1"_s}, QString());
        RegisterPayrollOpeners();
    }
    void TearDown() override
    {
        // Windows a test left open are closed here, so that the next test does not meet them.
        // topLevelWidgets() returns its list by value, so closing windows does not disturb the
        // loop.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPieceCodes *>(top) || qobject_cast<TFrmPieceWage *>(top)
                || qobject_cast<TFrmPieceWork *>(top) || qobject_cast<TFrmJobForm *>(top))
                top->close();
        // Deletion requested with deleteLater() waits for an event loop. Sending the
        // DeferredDelete events carries it out now, before the base class tears down what the
        // windows worked with.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both hooks are static and would outlive the test. A showReport lambda captures a test's
        // local variable by reference, so one left in place would write to a variable that no
        // longer exists.
        TFrmPieceWageReport::showReport = nullptr;
        TFrmPieceWork_ad::picker = nullptr;
        ProgramDbTest::TearDown();
    }
    // Gives wages that can be checked by hand. For 0001 the amounts are 3 × 0.1 = 0.30, 120 ×
    // 0.035 = 4.20 and 7 × 0.125 = 0.875, stored as 0.88, together 5.38. For 0004 it is 10 × 5 =
    // 50.00. Person 0002 gets no row, so the wage there must stay zero.
    void addPieceRows()
    {
        PieceWorkStore s(db(), kMonth);
        s.add({u"0001"_s}, PieceFixture::Entry(3, u"E01"_s, u"3"_s, u"0.1"_s));
        s.add({u"0001"_s}, PieceFixture::Entry(4, u"E02"_s, u"120"_s, u"0.035"_s));
        s.add({u"0001"_s}, PieceFixture::Entry(5, u"E03"_s, u"7"_s, u"0.125"_s));
        s.add({u"0004"_s}, PieceFixture::Entry(5, u"E03"_s, u"10"_s, u"5"_s));
    }
    // Reads one field from every row in the model's present order, so a comparison checks the
    // sorting and the filter as well as the values. Trimming keeps padding blanks out of it.
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }

    TempConfigFolder config;
    // The texts pile up over the whole test: last() gives the newest, and a test that compares the
    // full list calls clear() first to drop earlier ones.
    MessageRecorder messages;
};

}  // namespace

// 计件工资's menu commands open one window each.
TEST_F(PieceWindowTest, TheMenuCommandsOpenTheirWindows)
{
    // All names are checked before one is run, so a missing registration stops the test with that
    // name. J1 and L5 are only looked up here; other tests open them.
    for (const QString &name : {u"N39"_s, u"P3"_s, u"E1"_s, u"J1"_s, u"L5"_s, u"T3"_s})
        ASSERT_TRUE(MenuCommands::has(name)) << name.toStdString();
    MenuCommands::run(u"P3"_s);
    // The second P3 meets a list that is already open, which is the case to try here.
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
    // Opening the windows must not have raised a single message.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// F2: a blank code keeps the dialog open with its message; typed in lower
// case it is saved in upper case and the grid stands on it.
TEST_F(PieceWindowTest, AddingAProductThroughTheDialog)
{
    OpenProductList();
    TFrmPieceCodes *w = PieceCodeListForm(PieceCodeKind::products());
    ASSERT_NE(w, nullptr);
    // The handler has to be set up before the key press: the dialog is modal, so keyClick()
    // returns only once it has closed. The handler works on the dialog in between, and the checks
    // after keyClick() see the state left behind.
    whenModal<TFrmPieceCode_ad>([this](TFrmPieceCode_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"产品资料增加"_s);
        d->edit(u"prd_name"_s)->setText(u"长裤"_s);
        // The name is filled and only the code is blank, so the message can concern nothing but
        // the code.
        d->btnOK->click();
        EXPECT_EQ(messages.last(), u"产品编号不能为空!"_s);
        EXPECT_TRUE(d->isVisible());
        // Typed as key events instead of setText(), so the field handles the lower-case p02 as it
        // would a clerk's typing.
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
// 产品资料, 客户档案 and 工序资料's dialog asks before a typed name goes
// (保存 / 放弃 / 取消) on 取消, Esc and the close box.
TEST_F(PieceWindowTest, TheCodeDialogAsksBeforeATypedNameGoes)
{
    using namespace EditorQuestions;
    // SetUp adds no customer, and the customer dialog needs an existing code to open on.
    AddCode(db(), PieceCodeKind::customers(), u"C01"_s, u"华南贸易"_s);
    const struct {
        const char *name;
        const PieceCodeKind &kind;
        QString code;
    } lists[] = {{"产品资料", PieceCodeKind::products(), u"P01"_s},
                 {"客户档案", PieceCodeKind::customers(), u"C01"_s},
                 {"工序资料", PieceCodeKind::processes(), u"E01"_s}};
    for (const auto &list : lists) {
        const PieceCodeKind &kind = list.kind;
        // Asks the database again at every call, so it tells whether a save really arrived. Table
        // and column names come from the kind and are put into the text; the code is bound as a
        // parameter.
        const auto storedName = [&] {
            return db().scalar(u"select %1 from %2 where %3=?"_s.arg(kind.nameColumn, kind.table, kind.codeColumn),
                               {list.code})
                .toString()
                .trimmed();
        };
        // The downcast holds because the opener below creates nothing but TFrmPieceCode_ad
        // dialogs.
        const auto name = [&kind](QDialog *d) { return static_cast<TFrmPieceCode_ad *>(d)->edit(kind.nameColumn); };
        // Describes the dialog to the shared check: how to open it, how to set and read the name,
        // what is stored, how to make numbered names, and the three ways of leaving it.
        Editor codes{list.name,
                     [&] {
                         // The row is built at each opening from the stored name, so a dialog
                         // opened after a save starts with the saved name and not with the first
                         // one.
                         const PieceCodeRow row{{kind.codeColumn, list.code}, {kind.nameColumn, storedName()}};
                         auto d = std::make_unique<TFrmPieceCode_ad>(kind, list.code, row, [] { return true; });
                         d->show();
                         return std::unique_ptr<QDialog>(std::move(d));
                     },
                     [&](QDialog *d, const QString &v) { name(d)->setText(v); },
                     [&](QDialog *d) { return name(d)->text(); },
                     storedName,
                     [](int n) { return u"名称%1"_s.arg(n); },
                     {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"取消"_s}}};
        check(codes, messages);
    }
}

// P01 belongs to the seeded notice J001 and must stay, while E03 belongs to no notice and may go.
TEST_F(PieceWindowTest, DeletingAskesAndRefusesACodeInUse)
{
    OpenProductList();
    TFrmPieceCodes *w = PieceCodeListForm(PieceCodeKind::products());
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_F4);
    // The order of the two texts matters: the question comes first, and the use of the code is
    // reported only after it has been answered.
    EXPECT_EQ(messages.texts(), (QStringList{u"确定要删除吗?"_s, u"产品“P01”正在使用，不能删除：\n生产通知单：J001"_s}));
    EXPECT_EQ(w->dset1->rowCount(), 1);

    OpenExtraList();
    TFrmPieceCodes *e = PieceCodeListForm(PieceCodeKind::processes());
    // Row 2 is E03. E01 in row 0 is part of J001 and would not show the plain delete.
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
    // An empty string means that no dialog opened. The keys are tried as well as the buttons,
    // since a disabled button does not by itself stop a key handler.
    EXPECT_EQ(modalOpenedBy([w] { QTest::keyClick(w, Qt::Key_F2); }), QString());
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_TRUE(messages.texts().isEmpty());

    // Built directly, because the window no longer opens it for this clerk. The callback returning
    // false plays a right that is missing when 确定 is pressed.
    TFrmPieceCode_ad d(PieceCodeKind::products(), QString(), {}, [] { return false; }, w);
    d.edit(u"prd_no"_s)->setText(u"P09"_s);
    // Code and name are both filled, so the refusal cannot come from a blank field.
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
    // With these rows a calculation that did run would leave 5.38 for 0001, so the zero read below
    // proves that nothing was written.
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
    // The rows are read without a requery by the test, so the window itself must have refreshed
    // after the calculation.
    for (int r = 0; r < w->dset1->rowCount(); ++r)
        wages << Decimal::fromVariantOrZero(w->dset1->value(r, u"pieceWage"_s)).toString(2);
    EXPECT_EQ(wages, (QStringList{u"5.38"_s, u"0.00"_s, u"50.00"_s}));

    // 表格选择范围 without a selection: the current person only
    db().exec(u"update person200712 set pieceWage=0"_s);
    // The wages were just set to zero in the database, so a figure seen later can only come from
    // the second run. The selection is cleared after the move to row 2, so that none is left over
    // from it.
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
    // 0001 stays at 0.00 although its rows are worth 5.38, which shows that only 0004, the current
    // person, was calculated.
    EXPECT_EQ(wages, (QStringList{u"0.00"_s, u"0.00"_s, u"50.00"_s}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// 计件金额报表 over the whole company: a page per department with its sum,
// the month, exact amounts; exported to PDF, pdftotext reads the same.
TEST_F(PieceWindowTest, TheReportPrintsToPdf)
{
    addPieceRows();
    // Calculates directly, without the dialog, so the wages 5.38 and 50 are in place before the
    // report is asked for.
    Payroll::PieceWageCalc(db(), kMonth).all();
    OpenPieceWageSummary();
    Report::Document shown;
    // The hook receives the finished report. It is copied into a local, so it can still be counted
    // and exported after the dialog has gone.
    TFrmPieceWageReport::showReport = [&shown](const Report::Document &doc) { shown = doc; };
    whenModal<TFrmPieceWageReport>([](TFrmPieceWageReport *d) {
        d->persons->rball->setChecked(true);
        d->btnOk->click();
        // 确定 leaves this dialog open, so the handler has to close it or keyClick() would not
        // return.
        d->reject();
    }, LeftOpen::Closes);
    QTest::keyClick(PieceWageForm(), Qt::Key_F8);
    ASSERT_EQ(shown.pageCount(), 2);  // 车间, 包装

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"piecewage.pdf"_s);
    QString error;
    ASSERT_TRUE(Report::exportPdf(shown, pdf, &error)) << error.toStdString();
    // The final "-" makes pdftotext write to standard output, and -layout keeps the text of a
    // table row together on its line.
    const QString text = ToolOutput(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &s : {u"计件金额报表"_s, u"所属年月: 2007 年 12 月"_s, u"员工工号"_s, u"计件金额"_s, u"签名"_s,
                             u"部门:"_s, u"车间"_s, u"包装"_s, u"张三"_s, u"5.38"_s, u"50"_s, u"合计"_s})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // This is what 3 × 0.1 gives in binary floating point; finding it would mean that an amount
    // had passed through a double.
    EXPECT_FALSE(text.contains(u"0.30000000000000004"_s));
}

// 详细资料 shows the current person's live rows and follows the person; the
// choice is kept for the next window.
TEST_F(PieceWindowTest, TheDetailFollowsTheCurrentPerson)
{
    addPieceRows();
    OpenPieceWageSummary();
    TFrmPieceWage *w = PieceWageForm();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cbDetail->isChecked());
    w->cbDetail->setChecked(true);
    EXPECT_EQ(column(w->dset2, u"extra_no"_s), (QStringList{u"E01"_s, u"E02"_s, u"E03"_s}));
    w->DBGrid1->setCurrentRow(2);  // 0004
    EXPECT_EQ(column(w->dset2, u"extra_no"_s), QStringList{u"E03"_s});
    w->close();
    // A closed window may still be waiting for its deletion. Carrying that out first makes the
    // next opening build a new window, which must then get the choice from where it was kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenPieceWageSummary();
    EXPECT_TRUE(PieceWageForm()->cbDetail->isChecked());
}

// 过滤人员 keeps the chosen persons through a requery; cleared, all come back.
TEST_F(PieceWindowTest, TheSummaryKeepsThePersonFilter)
{
    OpenPieceWageSummary();
    TFrmPieceWage *w = PieceWageForm();
    ASSERT_NE(w, nullptr);
    // Calling an empty std::function throws, so the callback is checked first. The test then calls
    // it directly in place of choosing persons in a dialog.
    ASSERT_TRUE(w->ToolBar1->onPersonsFiltered);
    w->ToolBar1->onPersonsFiltered({u"0004"_s});
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), QStringList{u"0004"_s});
    w->requery();
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), QStringList{u"0004"_s});
    // An empty list means no filter, not a filter that matches nobody.
    w->ToolBar1->onPersonsFiltered({});
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0002"_s, u"0004"_s}));
}

// A number that matches nobody prints nothing.
TEST_F(PieceWindowTest, TheReportOfAnUnknownNumberPrintsNothing)
{
    OpenPieceWageSummary();
    bool shown = false;
    TFrmPieceWageReport::showReport = [&shown](const Report::Document &) { shown = true; };
    // The dialog is never shown; OkClick() is called directly, and the flag stays false unless the
    // report hook is reached.
    TFrmPieceWageReport d(PieceWageForm(), PieceWageForm());
    d.persons->rbemp->setChecked(true);
    d.persons->edtemp_no->setText(u"0777"_s);
    d.OkClick();
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.last(), u"没有符合条件的记录!"_s);
}

// 计件录入: adding for two picked persons takes the notice's copies and the
// process's price; the amount saved is qty × price exactly, also when the
// process was chosen after the quantity and the field still shows the old
// figure (the amount once was the field's text as last shown).
TEST_F(PieceWindowTest, PieceWorkEntryAddsForThePickedPersons)
{
    MenuCommands::run(u"L5"_s);
    TFrmPieceWork *w = PieceWorkForm();
    ASSERT_NE(w, nullptr);
    // Stands in for the person selection, so btnSelect yields these two numbers without a second
    // dialog.
    TFrmPieceWork_ad::picker = [] { return QStringList{u"0001"_s, u"0002"_s}; };
    whenModal<TFrmPieceWork_ad>([this](TFrmPieceWork_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"计件录入增加"_s);
        d->btnOK->click();
        EXPECT_EQ(messages.last(), u"请选择人员!"_s);
        d->btnSelect->click();
        d->edtDate->setDate(QDate(2007, 12, 3));
        // Notice, product and process are chosen in the order in which they are nested. findText()
        // returns -1 for a missing entry, which would leave the box without a choice.
        d->cbxJob->setCurrentIndex(d->cbxJob->findText(u"J001"_s));
        d->cbxPrd->setCurrentIndex(d->cbxPrd->findText(u"P01"_s));
        d->edtQty->setText(u"7"_s);
        d->showAmount();
        EXPECT_EQ(d->edtAmount->text(), u"0"_s);  // no price yet
        d->cbxExtra->setCurrentIndex(d->cbxExtra->findText(u"E01"_s));
        EXPECT_EQ(d->edtPrice->text(), u"0.1"_s);
        EXPECT_EQ(d->edtExtraName->text(), u"裁剪"_s);
        // The field still shows the figure from before the price was known. Saving must
        // nevertheless store 7 × 0.1 = 0.70, as the rows below show.
        EXPECT_EQ(d->edtAmount->text(), u"0"_s);
        d->btnOK->click();
    });
    QTest::keyClick(w, Qt::Key_F2);
    ASSERT_EQ(w->dset1->rowCount(), 2);
    QStringList amounts;
    for (int r = 0; r < 2; ++r)
        amounts << w->dset1->value(r, u"emp_name"_s).toString() + u' '
                       + Decimal::fromVariantOrZero(w->dset1->value(r, u"amount"_s)).toString(2) + u' '
                       + w->dset1->value(r, u"extra_name"_s).toString();
    EXPECT_EQ(amounts, (QStringList{u"张三 0.70 裁剪"_s, u"李四 0.70 裁剪"_s}));

    // F3: the quantity changed; the person stays
    w->DBGrid1->setCurrentRow(1);
    // Row 1 is 0002, so only that person's amount changes, to 3 × 0.1 = 0.30.
    whenModal<TFrmPieceWork_ad>([](TFrmPieceWork_ad *d) {
        EXPECT_EQ(d->lblPerson->text(), u"工号: 0002    姓名: 李四"_s);
        EXPECT_EQ(d->edtQty->text(), u"7"_s);
        d->edtQty->setText(u"3"_s);
        d->btnOK->click();
    });
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(Decimal::fromVariantOrZero(
                  db().scalar(u"select amount from piecework200712 where emp_no='0002'"_s)).toString(2),
              u"0.30"_s);

    // the same person, day and process again: refused, the dialog stays
    whenModal<TFrmPieceWork_ad>([this](TFrmPieceWork_ad *d) {
        d->btnSelect->click();
        d->edtDate->setDate(QDate(2007, 12, 3));
        d->cbxJob->setCurrentIndex(d->cbxJob->findText(u"J001"_s));
        d->cbxPrd->setCurrentIndex(d->cbxPrd->findText(u"P01"_s));
        d->cbxExtra->setCurrentIndex(d->cbxExtra->findText(u"E01"_s));
        d->btnOK->click();
        // Both picked persons already have E01 on the 3rd, but the message names only the first.
        EXPECT_EQ(messages.last(), u"同一工号,同一日期,同一工序已经存在!\n0001 张三"_s);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->dset1->rowCount(), 2);
}

// 生产通知单: a product and a process added under the current notice copy
// their names; a second row of the process is refused with the dialog left
// open; a deleted notice takes its rows along; without a notice a product
// cannot be added.
TEST_F(PieceWindowTest, NoticesProductsAndProcessesThroughTheirDialogs)
{
    AddCode(db(), PieceCodeKind::products(), u"P02"_s, u"长裤"_s);
    MenuCommands::run(u"J1"_s);
    TFrmJobForm *w = JobFormForm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentJob(), u"J001"_s);
    EXPECT_EQ(w->currentProduct(), u"P01"_s);
    EXPECT_EQ(w->currentProcess(), u"E01"_s);

    whenModal<TFrmJobEdit_ad>([](TFrmJobEdit_ad *d) {
        d->cbxCode->setCurrentIndex(d->cbxCode->findText(u"P02"_s));
        EXPECT_EQ(d->edit(u"prd_name"_s)->text(), u"长裤"_s);
        d->edit(u"qty"_s)->setText(u"500"_s);
        d->btnOK->click();
    });
    // The click returns only when the handler set up above has closed the dialog.
    w->btnPrdAdd->click();
    EXPECT_EQ(w->currentProduct(), u"P02"_s);
    // The new product becomes the current one, and its process list is empty because E01 belongs
    // to P01.
    EXPECT_EQ(w->dset3->rowCount(), 0);
    // The same process is added twice: the first pass saves it, the second must be refused and
    // then has to close the dialog itself.
    for (int i = 0; i < 2; ++i) {
        whenModal<TFrmJobEdit_ad>([this, i](TFrmJobEdit_ad *d) {
            d->cbxCode->setCurrentIndex(d->cbxCode->findText(u"E02"_s));
            EXPECT_EQ(d->edit(u"extra_name"_s)->text(), u"车缝"_s);
            d->edit(u"price"_s)->setText(u"0.2"_s);
            d->btnOK->click();
            if (i == 1) {
                EXPECT_EQ(messages.last(), u"同一工程单，同一产品，同一工序已经存在!"_s);
                EXPECT_TRUE(d->isVisible());
                d->reject();
            }
        });
        w->btnExtraAdd->click();
    }
    EXPECT_EQ(w->dset3->rowCount(), 1);

    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_EQ(w->dset1->rowCount(), 0);
    // J001 was the only notice, so both tables must be completely empty once its products and
    // processes have gone with it.
    EXPECT_FALSE(db().hasRows(u"select 1 from jobprod"_s));
    EXPECT_FALSE(db().hasRows(u"select 1 from jobextra"_s));
    messages.clear();
    EXPECT_EQ(modalOpenedBy([w] { w->btnPrdAdd->click(); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{u"没有记录可操作!"_s});
}

// Without the edit right the notices' and the entry's commands stay off.
TEST_F(PieceWindowTest, NoticesAndEntriesNeedTheEditRight)
{
    loginAsClerk(u"J1"_s, u"生产通知单"_s, false);
    OpenJobFormList();
    for (QPushButton *b : {JobFormForm()->F2BTN, JobFormForm()->F4BTN, JobFormForm()->btnPrdAdd,
                           JobFormForm()->btnPrdDelete, JobFormForm()->btnExtraAdd, JobFormForm()->btnExtraEdit})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // The key is tried besides the buttons, and the seeded notice must still be there afterwards.
    QTest::keyClick(JobFormForm(), Qt::Key_F4);
    EXPECT_TRUE(db().hasRows(u"select 1 from JobForm"_s));

    loginAsClerk(u"L5"_s, u"计件录入"_s, false);
    OpenPieceWorkList();
    EXPECT_FALSE(PieceWorkForm()->F2BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([] { QTest::keyClick(PieceWorkForm(), Qt::Key_F2); }), QString());
    TFrmPieceWork_ad d(kMonth, 0, [] { return false; }, PieceWorkForm());
    // Somebody is picked, so the refusal comes from the missing right and not from an empty choice
    // of persons.
    d.picked = {u"0001"_s};
    d.btnOKClick();
    EXPECT_EQ(messages.last(), u"你没有权限访问此功能!"_s);
    EXPECT_FALSE(db().hasRows(u"select 1 from piecework200712"_s));
}

// Only 计件金额汇总 keeps a layout: 格式 saves the grid as shown, a requery
// keeps it, and the next window opens with it. The code, notice and entry
// lists have no 显示, 冻结 or 格式.
TEST_F(PieceWindowTest, TheSummaryKeepsItsSavedLayout)
{
    MenuCommands::run(u"P3"_s);
    MenuCommands::run(u"J1"_s);
    MenuCommands::run(u"L5"_s);
    for (GridToolbar *bar : {PieceCodeListForm(PieceCodeKind::products())->ToolBar1, JobFormForm()->ToolBar1,
                             PieceWorkForm()->ToolBar1}) {
        // A null pointer here means that the toolbar was built without the button, not that it is
        // hidden or disabled.
        EXPECT_EQ(bar->btnColumns, nullptr);
        EXPECT_EQ(bar->btnFreeze, nullptr);
        EXPECT_EQ(bar->btnFormat, nullptr);
    }

    OpenPieceWageSummary();
    TFrmPieceWage *w = PieceWageForm();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ToolBar1->btnColumns, nullptr);
    ASSERT_NE(w->ToolBar1->btnFreeze, nullptr);
    ASSERT_NE(w->ToolBar1->btnFormat, nullptr);
    EXPECT_EQ(w->DBGrid1->columns().size(), 7);
    // Keeps the first and the last of the seven columns and changes one width, so the number of
    // columns and their widths both differ from the default.
    QList<GridColumn> two{w->DBGrid1->columns().at(0), w->DBGrid1->columns().at(6)};
    two[1].width = 20;
    w->DBGrid1->setColumns(two);
    QTest::mouseClick(w->ToolBar1->btnFormat, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"格式保存OK!"_s);
    // Joins title and width, so one comparison covers which columns are shown, their order and
    // their widths.
    auto titles = [](DataGrid *grid) {
        QStringList out;
        for (const GridColumn &c : grid->columns())
            out << c.title + u' ' + QString::number(c.width);
        return out;
    };
    w->requery();
    EXPECT_EQ(titles(w->DBGrid1), (QStringList{u"员工工号 10"_s, u"计件金额 20"_s}));

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenPieceWageSummary();
    ASSERT_NE(PieceWageForm(), nullptr);
    EXPECT_EQ(titles(PieceWageForm()->DBGrid1), (QStringList{u"员工工号 10"_s, u"计件金额 20"_s}));
    // The layout concerns columns only; all three persons are still listed.
    EXPECT_EQ(PieceWageForm()->dset1->rowCount(), 3);
}

// 计件录入's 筛选 drop-down: a filter saved under a name comes back by
// 载入筛选条件, outlives a requery, and 清除筛选条件 shows every row again.
TEST_F(PieceWindowTest, PieceWorkEntryKeepsNamedFilters)
{
    // SavedFilters() hands out one store that outlasts the test. The copy is put back on the last
    // line, so that the filter saved here does not remain for later tests.
    const SavedFilterStore shared = SavedFilters();
    addPieceRows();
    MenuCommands::run(u"L5"_s);
    TFrmPieceWork *w = PieceWorkForm();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->ToolBar1->filterMenu(), nullptr);
    EXPECT_EQ(w->ToolBar1->mnuFilterPersons, nullptr);
    EXPECT_EQ(w->dset1->rowCount(), 4);

    FilterCondition c;
    c.field = u"emp_no"_s;
    c.match = MatchType::StartsWith;
    c.value = u"0004"_s;
    // Puts the condition in place without the filter dialog; 保存 then takes it from the toolbar's
    // filter.
    w->ToolBar1->filter().conditions = {c};
    whenModal<QInputDialog>([](QInputDialog *d) {
        EXPECT_EQ(d->windowTitle(), u"筛选条件保存"_s);
        EXPECT_EQ(d->labelText(), u"请输入要保存的筛选条件名称 ：      "_s);
        d->setTextValue(u"赵六"_s);
        d->accept();
    });
    w->ToolBar1->mnuSaveFilter->trigger();
    bool found = false;
    EXPECT_EQ(SavedFilters().ReadSet(u"赵六"_s, &found), QList<FilterCondition>{c});
    EXPECT_TRUE(found);

    // The filter is cleared before loading, so the single row seen afterwards must come from the
    // loaded conditions.
    w->ToolBar1->mnuClearFilter->trigger();
    EXPECT_EQ(w->dset1->rowCount(), 4);
    whenModal<TSelectSaveFilter>([](TSelectSaveFilter *d) {
        d->FiltersBox->setCurrentRow(0);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    w->ToolBar1->mnuLoadFilter->trigger();
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), QStringList{u"0004"_s});
    w->requery();
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), QStringList{u"0004"_s});
    w->ToolBar1->mnuClearFilter->trigger();
    EXPECT_EQ(w->dset1->rowCount(), 4);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    SavedFilters() = shared;
}

// 筛选记录... narrows the rows and the count line under the grid follows them.
TEST_F(PieceWindowTest, PieceWorkEntryCountFollowsTheFilterDialog)
{
    addPieceRows();
    MenuCommands::run(u"L5"_s);
    TFrmPieceWork *w = PieceWorkForm();
    ASSERT_NE(w, nullptr);
    // Looks for the label by the start of its text at every call. If there is none it returns an
    // empty string, and the comparison fails without a null pointer being used.
    auto countLine = [w] {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().startsWith(u"共有记录"_s))
                return l->text();
        return QString();
    };
    EXPECT_EQ(countLine(), DataGrid::recordCountText(4));
    whenModal<TFrmFilter>([](TFrmFilter *dlg) {
        dlg->selectField(u"emp_no"_s);
        dlg->ExactRb->setChecked(true);
        dlg->ValueEdit->setText(u"0004"_s);
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    w->ToolBar1->mnuFilterRecords->trigger();
    EXPECT_EQ(column(w->dset1, u"emp_no"_s), QStringList{u"0004"_s});
    // The count must drop from 4 to 1 together with the rows, without a requery by the test.
    EXPECT_EQ(countLine(), DataGrid::recordCountText(1));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// A new entry's date is the server's day, not the workstation's.
TEST_F(PieceWindowTest, ANewEntryIsDatedByTheServerClock)
{
    // An hour close to midnight is needed for the two days to differ: 23:00 on the 20th plus two
    // hours is 01:00 on the 21st.
    dmsys.workstationClock = [] { return QDateTime(QDate(2007, 12, 20), QTime(23, 0)); };
    dmsys.setClockOffsetMs(2 * 3600 * 1000);  // the server is two hours ahead: already the 21st
    MenuCommands::run(u"L5"_s);
    TFrmPieceWork *w = PieceWorkForm();
    ASSERT_NE(w, nullptr);
    // A default QDate is invalid, so the comparison at the end also fails if the dialog never
    // opens.
    QDate shown;
    whenModal<TFrmPieceWork_ad>([&shown](TFrmPieceWork_ad *d) {
        shown = d->edtDate->date();
        d->reject();
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(shown, QDate(2007, 12, 21));
}

}  // namespace testfile_payroll_piecewindows_dbtest
