// 工资计算 and 计算全部 driven through their widgets over the pay account 工人
// of the worked examples: every scope computes exactly its persons with the
// worked amounts, the refusals, the number check on leaving the field, the
// person picker's condition, a failing run that saves nothing and keeps the
// dialog open, the B books, 计算全部 over several pay accounts, and a run
// that meets another workstation's lock.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/personpick.h"
#include "database/columnops.h"
#include "database/database.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/incometaxstore.h"
#include "payroll/paycalcscope.h"
#include "payroll/windows/frmcalpay.h"
#include "payroll/windows/payscopebox.h"
#include "core/ui/personscopepanel.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/taxbrackets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_calcpaydialog_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

const QString kFailed = u"计算出错，没有保存任何计算结果。"_s;
const QString kNotMember = u"该工号不存在或不是该工资帐套的员工！"_s;
const QString kNoRange = u"没有选择任何范围!"_s;
const QString kNoMembers = u"没有该工资帐套的人员!"_s;
const QString kCadre = u"干部"_s;

// 岗位工资 加班费 全勤奖 应发工资 个税 实发工资 零头
const QStringList kUntouched{u"500.00"_s, u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s};
const QStringList kFullMonth{u"500.00"_s, u"157.50"_s, u"100"_s, u"2257.50"_s, u"40.75"_s, u"2210.00"_s, u"6.75"_s};
const QStringList kNoBonus{u"500.00"_s, u"157.50"_s, u"0"_s, u"2157.50"_s, u"30.75"_s, u"2120.00"_s, u"6.75"_s};

// Members of 工人: 0001 张三 (01), 0002 李四 (0101), 0003 王五 (02, no
// work days), 0004 周八 (0102); 0005 赵六 (01) is paid under 干部; 0006
// 吴九 (01) has resigned.
const QStringList kPersons{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0006"_s};

class CalcPayDialogTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        IncomeTaxStore(db()).save(ExampleBrackets());
        const QString perdet = AcctCode(kCode).sharedTableName(u"perdet"_s);
        for (const auto &[no, name] : {std::pair{u"01"_s, u"一部"_s}, {u"0101"_s, u"一部一组"_s},
                                       {u"0102"_s, u"一部二组"_s}, {u"02"_s, u"二部"_s}})
            db().exec(u"insert into %1 (parent, dept_no, deptment) values (1, ?, ?)"_s.arg(perdet), {no, name});
        AddMember(db(), kCode, u"0004"_s, u"周八"_s);
        AddMember(db(), kCode, u"0006"_s, u"吴九"_s);
        db().exec(u"update person200712 set cz=1 where emp_no='0006'"_s);
        for (const auto &[emp, dept] : {std::pair{u"0001"_s, u"01"_s}, {u"0002"_s, u"0101"_s}, {u"0003"_s, u"02"_s},
                                        {u"0004"_s, u"0102"_s}, {u"0006"_s, u"01"_s}})
            setValue(emp, u"dept_no"_s, dept);

        store().addAccount(kCadre);
        store().saveItem(Item(kCadre, u"津贴"_s, u"计算项"_s, 2), QString());
        store().saveFormula(kCadre, u"津贴"_s, u"100/[上班天数]"_s);
        db().exec(u"insert into person200712 (emp_no, emp_name, accname, dept_no, rwork_days) "
                  u"values ('0005', '赵六', ?, '01', 20)"_s,
                  {kCadre});

        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        login(false);
        ShowHiddenPersons = false;
    }
    void TearDown() override
    {
        TfrmCalpay::setPersonPicker(nullptr);
        ShowHiddenPersons = false;
        DMSYS = nullptr;
    }

    void login(bool bBooks)
    {
        dmsys.LoginName = u"admin"_s;
        dmsys.UserRole = u"系统管理员"_s;
        dmsys.BBookMode = bBooks ? 1 : 0;
        AccountName = kCode + u"月份帐套"_s;
        ApplyBookSuffix(kCode, bBooks);
    }

    // What the pay sheet hands over; its calls are counted.
    PaySheetContext sheet(const QString &current = QString(), const QStringList &selected = {},
                          const QString &payAccount = kAccount)
    {
        PaySheetContext c;
        c.payAccount = payAccount;
        c.currentEmpNo = current;
        c.selectedEmpNos = selected;
        c.canEdit = true;
        c.clearSelection = [this] { ++cleared; };
        c.afterRun = [this] { ++afterRuns; };
        return c;
    }

    QStringList sheetOf(const QString &empNo, const QString &acc = kCode)
    {
        QStringList out;
        for (const char16_t *item : {u"岗位工资", u"加班费", u"全勤奖", u"应发工资", u"个税", u"实发工资", u"零头"})
            out << pay(empNo, QString::fromUtf16(item), kAccount, acc);
        return out;
    }
    // The persons of 工人 whose pay is no longer as set up; each of them
    // must hold the worked amounts.
    QStringList computed(const QString &acc = kCode)
    {
        QStringList out;
        for (const QString &emp : kPersons) {
            const QStringList s = sheetOf(emp, acc);
            if (s == kUntouched)
                continue;
            out << emp;
            EXPECT_EQ(s, emp == u"0003"_s ? kNoBonus : kFullMonth) << emp.toStdString();
        }
        return out;
    }

    static void selectDepartment(TfrmCalpay &d, const QString &code)
    {
        for (int i = 0; i < d.Scope->cbxdept->count(); ++i)
            if (DepartmentCodeOfText(d.Scope->cbxdept->itemText(i)) == code)
                d.Scope->cbxdept->setCurrentIndex(i);
        ASSERT_EQ(d.departmentCode(), code);
    }
    static void showActive(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    TDMSYS dmsys;
    MessageRecorder messages;
    int cleared = 0;
    int afterRuns = 0;
};

// ------------------------------------------------------------ the scopes

struct ScopeCase {
    const char *what;
    QString current;             // the pay sheet's current row
    QStringList selected;        // its selected rows
    QStringList picked;          // the answer of the person picker
    std::function<void(TfrmCalpay &)> choose;
    QStringList computed;
    QString lastName;            // the name shown last
};

const ScopeCase kScopes[] = {
    {"number", u"0001"_s, {}, {},
     [](TfrmCalpay &d) {
         d.Scope->edtemp_no->clear();
         QTest::keyClicks(d.Scope->edtemp_no, u" 0002"_s);
     },
     {u"0002"_s}, u"李四"_s},
    {"department with its sub-departments", {}, {}, {},
     [](TfrmCalpay &d) {
         QTest::mouseClick(d.Scope->rbdept, Qt::LeftButton);
         CalcPayDialogTest::selectDepartment(d, u"01"_s);
     },
     {u"0001"_s, u"0002"_s, u"0004"_s}, u"周八"_s},
    {"sub-department alone", {}, {}, {},
     [](TfrmCalpay &d) {
         QTest::mouseClick(d.Scope->rbdept, Qt::LeftButton);
         CalcPayDialogTest::selectDepartment(d, u"0101"_s);
     },
     {u"0002"_s}, u"李四"_s},
    {"whole company", {}, {}, {}, [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rball, Qt::LeftButton); },
     {u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s}, u"周八"_s},
    {"picked persons, only the live members", {}, {}, {u"0005"_s, u"0003"_s, u"0006"_s, u"0001"_s},
     [](TfrmCalpay &d) {
         QTest::mouseClick(d.Scope->rbmulti, Qt::LeftButton);
         QTest::mouseClick(d.Scope->btnSelect, Qt::LeftButton);
     },
     {u"0001"_s, u"0003"_s}, u"王五"_s},
    {"selected rows", u"0004"_s, {u"0003"_s, u"0001"_s}, {},
     [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rbGrid, Qt::LeftButton); }, {u"0001"_s, u"0003"_s}, u"王五"_s},
    {"no row selected: the current row", u"0002"_s, {}, {},
     [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rbGrid, Qt::LeftButton); }, {u"0002"_s}, u"李四"_s},
};

class CalcPayScopeTest : public CalcPayDialogTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(CalcPayScopeTest, EachScopeComputesExactlyItsPersons)
{
    const ScopeCase &c = GetParam();
    QStringList pickerAsked;
    TfrmCalpay::setPersonPicker([&](const QString &condition, const QString &department) {
        pickerAsked << condition << department;
        return c.picked;
    });
    TfrmCalpay d(sheet(c.current, c.selected));
    showActive(d);
    c.choose(d);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);

    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(computed(), c.computed);
    EXPECT_EQ(d.ProgressBar1->maximum(), c.computed.size());
    EXPECT_EQ(d.ProgressBar1->value(), c.computed.size());
    EXPECT_EQ(d.lblPerson->text(), u"人员: "_s + c.lastName);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(afterRuns, 1);
    if (!c.picked.isEmpty())
        EXPECT_EQ(pickerAsked, (QStringList{u" and (accname='工人')"_s, u"所有部门"_s}));
    EXPECT_EQ(dmsys.ADOConnection1.transactionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalcPayScopeTest, ::testing::ValuesIn(kScopes),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// ------------------------------------------------------------ opening

// The pay sheet's current person is preselected with the department of
// that person; without one the number is empty and the first department
// chosen. The departments list every one but the root.
TEST_F(CalcPayDialogTest, TheCurrentPersonIsPreselected)
{
    TfrmCalpay d(sheet(u"0002"_s));
    QStringList items;
    for (int i = 0; i < d.Scope->cbxdept->count(); ++i)
        items << d.Scope->cbxdept->itemText(i);
    EXPECT_EQ(items, (QStringList{u"01    一部"_s, u"0101  一部一组"_s, u"0102  一部二组"_s, u"02    二部"_s}));
    EXPECT_EQ(d.Scope->edtemp_no->text(), u"0002"_s);
    EXPECT_EQ(d.Scope->edtemp_name->text(), u"李四"_s);
    EXPECT_EQ(d.departmentCode(), u"0101"_s);
    EXPECT_TRUE(d.Scope->rbCustom->isChecked());
    EXPECT_TRUE(d.Scope->rbemp->isChecked());
    EXPECT_TRUE(d.Scope->edtemp_no->isEnabled());
    EXPECT_FALSE(d.Scope->cbxdept->isEnabled());
    EXPECT_FALSE(d.Scope->btnSelect->isEnabled());

    // each choice enables its own control; the grid's range none of them
    d.show();
    QTest::mouseClick(d.Scope->rbmulti, Qt::LeftButton);
    EXPECT_TRUE(d.Scope->btnSelect->isEnabled());
    EXPECT_FALSE(d.Scope->edtemp_no->isEnabled());
    QTest::mouseClick(d.Scope->rbGrid, Qt::LeftButton);
    EXPECT_FALSE(d.Scope->GroupBox1->isEnabled());
    d.reject();

    TfrmCalpay none(sheet());
    EXPECT_TRUE(none.Scope->edtemp_no->text().isEmpty());
    EXPECT_EQ(none.departmentCode(), u"01"_s);
}

// ------------------------------------------------------------ refusals

// Each refusal shows its message, computes nobody and leaves the dialog
// open for another choice.
TEST_F(CalcPayDialogTest, RefusedScopesComputeNobody)
{
    struct Case {
        const char *what;
        PaySheetContext context;
        std::function<void(TfrmCalpay &)> choose;
        QString message;
    };
    const Case cases[] = {
        {"no row at all in the grid", sheet(), [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rbGrid, Qt::LeftButton); },
         kNoRange},
        {"rows of no live member", sheet(u"0005"_s, {u"0005"_s, u"0006"_s}),
         [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rbGrid, Qt::LeftButton); }, kNoMembers},
        {"nobody picked", sheet(), [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rbmulti, Qt::LeftButton); },
         u"请选择人员!"_s},
        {"a department without members", sheet(),
         [](TfrmCalpay &d) {
             QTest::mouseClick(d.Scope->rbdept, Qt::LeftButton);
             selectDepartment(d, u"0102"_s);
         },
         kNoMembers},
        {"a pay account without members", sheet(QString(), {}, u"空"_s),
         [](TfrmCalpay &d) { QTest::mouseClick(d.Scope->rball, Qt::LeftButton); }, kNoMembers},
        {"no number", sheet(), [](TfrmCalpay &) {}, kNotMember},
        {"the number of another pay account", sheet(u"0005"_s), [](TfrmCalpay &) {}, kNotMember},
    };
    store().addAccount(u"空"_s);
    db().exec(u"update person200712 set dept_no='0103' where emp_no='0004'"_s);
    for (const Case &c : cases) {
        messages.clear();
        TfrmCalpay d(c.context);
        d.show();
        c.choose(d);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
        EXPECT_TRUE(d.isVisible()) << c.what;
        EXPECT_EQ(computed(), QStringList()) << c.what;
        EXPECT_EQ(afterRuns, 0) << c.what;
        d.reject();
    }
}

// Leaving the number checks it against the pay account's live members:
// the name is shown, or the name is cleared, the message shown and the
// focus stays. Enter moves on to the next control; a move to a push button
// leaves the check to 确定.
TEST_F(CalcPayDialogTest, LeavingTheNumberChecksItsMembership)
{
    TfrmCalpay d(sheet());
    showActive(d);
    struct Case {
        QString typed;
        bool toButton;
        QStringList shown;
        QString name;
    };
    const Case cases[] = {
        {u"0003"_s, false, {}, u"王五"_s},
        {u" 0004 "_s, false, {}, u"周八"_s},
        {u"0005"_s, false, {kNotMember}, QString()},   // paid under 干部
        {u"0006"_s, false, {kNotMember}, QString()},   // resigned
        {u"9999"_s, false, {kNotMember}, QString()},
        {u"9999"_s, true, {}, QString()},
    };
    for (const Case &c : cases) {
        messages.clear();
        d.Scope->edtemp_no->setFocus();
        d.Scope->edtemp_no->clear();
        QTest::keyClicks(d.Scope->edtemp_no, c.typed);
        EXPECT_TRUE(d.Scope->edtemp_name->text().isEmpty());  // typing clears the old name
        if (c.toButton)
            d.btnOk->setFocus();
        else
            QTest::keyClick(d.Scope->edtemp_no, Qt::Key_Return);
        EXPECT_EQ(messages.texts(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(d.Scope->edtemp_name->text(), c.name) << c.typed.toStdString();
        QWidget *expectedFocus = c.toButton ? static_cast<QWidget *>(d.btnOk)
                                 : c.shown.isEmpty() ? static_cast<QWidget *>(d.Scope->rbdept)
                                                     : static_cast<QWidget *>(d.Scope->edtemp_no);
        EXPECT_EQ(QApplication::focusWidget(), expectedFocus) << c.typed.toStdString();
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(computed(), QStringList());
}

// One error anywhere and nobody's pay changes; the message names the
// person, the item and the reason; the dialog stays open and keeps its
// pick, so the clerk can mend the cause and run again.
TEST_F(CalcPayDialogTest, AFailingRunSavesNothingAndStaysOpen)
{
    store().saveItem(Item(kAccount, u"日工资"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"日工资"_s, u"[岗位工资]/[上班天数]"_s);
    TfrmCalpay::setPersonPicker([](const QString &, const QString &) { return QStringList{u"0001"_s, u"0003"_s}; });
    TfrmCalpay d(sheet(u"0001"_s));
    d.show();
    QTest::mouseClick(d.Scope->rbmulti, Qt::LeftButton);
    QTest::mouseClick(d.Scope->btnSelect, Qt::LeftButton);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);

    EXPECT_EQ(messages.texts(),
              QStringList{kFailed + u"\n员工 0003 王五，工资项目“日工资”：除数为零\n共1处错误"_s});
    EXPECT_TRUE(d.isVisible());
    // nothing was saved: the progress is not left part-way
    EXPECT_EQ(d.ProgressBar1->value(), 0);
    EXPECT_EQ(d.lblPerson->text(), u"人员: "_s);
    EXPECT_EQ(computed(), QStringList());
    EXPECT_EQ(pay(u"0001"_s, u"日工资"_s), u"0.00"_s);  // 0001 came first and went through
    EXPECT_EQ(cleared + afterRuns, 0);
    EXPECT_EQ(d.pickedPersons(), (QStringList{u"0001"_s, u"0003"_s}));
    EXPECT_TRUE(d.btnOk->isEnabled());
    EXPECT_EQ(dmsys.ADOConnection1.transactionDepth(), 0);

    messages.clear();
    setValue(u"0003"_s, u"rwork_days"_s, u"20"_s);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(computed(), (QStringList{u"0001"_s, u"0003"_s}));
    EXPECT_EQ(pay(u"0003"_s, u"日工资"_s), u"25.00"_s);
    EXPECT_EQ(afterRuns, 1);
}

// Persons picked in another window are that window's: 多选 with nothing
// picked here is refused, nobody's pay is computed. (The pick used to be
// shared, and this dialog ran pay for the persons another window had left.)
TEST_F(CalcPayDialogTest, MultiWithoutAPickHereIsRefusedWhateverAnotherWindowPicked)
{
    TPersonScopePanel elsewhere;
    elsewhere.setPicker([] { return QStringList{u"0001"_s, u"0002"_s}; });
    elsewhere.show();
    QTest::mouseClick(elsewhere.rbmulti, Qt::LeftButton);
    QTest::mouseClick(elsewhere.btnSelect, Qt::LeftButton);
    ASSERT_EQ(elsewhere.chosenPersons(), (QStringList{u"0001"_s, u"0002"_s}));

    TfrmCalpay d(sheet(u"0001"_s));
    d.show();
    QTest::mouseClick(d.Scope->rbmulti, Qt::LeftButton);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"请选择人员!"_s});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(computed(), QStringList());
    EXPECT_EQ(afterRuns, 0);
}

// A run that went through with a warning shows it and closes.
TEST_F(CalcPayDialogTest, AWarningIsShownAfterTheRun)
{
    PayItemRecord inherited = Item(kAccount, u"上月奖金"_s, u"继承项"_s, 2);
    inherited.getFromLm = true;
    inherited.getFromFld = u"奖金"_s;
    store().saveItem(inherited, QString());
    TfrmCalpay d(sheet(u"0002"_s));
    d.show();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"以下继承项在上月帐套中没有找到来源项目，按0计算：上月奖金（没有上月帐套）"_s});
    EXPECT_EQ(messages.shown.value(0).kind, Msg::Kind::Warning);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(computed(), QStringList{u"0002"_s});
}

// 取消 and Esc close the dialog without a run, whatever was picked
// meanwhile. A picker that returns nobody keeps the earlier choice.
TEST_F(CalcPayDialogTest, CancellingRunsNothingWhateverWasPicked)
{
    const std::function<void(TfrmCalpay *)> closers[] = {
        [](TfrmCalpay *d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); },
        [](TfrmCalpay *d) { QTest::keyClick(d, Qt::Key_Escape); },
    };
    for (const auto &close : closers) {
        QStringList answer{u"0001"_s};
        TfrmCalpay::setPersonPicker([&](const QString &, const QString &) { return answer; });
        whenModal<TfrmCalpay>([&](TfrmCalpay *d) {
            QTest::mouseClick(d->Scope->rbmulti, Qt::LeftButton);
            QTest::mouseClick(d->Scope->btnSelect, Qt::LeftButton);
            EXPECT_EQ(d->pickedPersons(), QStringList{u"0001"_s});
            answer.clear();
            QTest::mouseClick(d->Scope->btnSelect, Qt::LeftButton);
            EXPECT_EQ(d->pickedPersons(), QStringList{u"0001"_s});
            close(d);
        });
        ShowCalcPayDialog(sheet(u"0001"_s), nullptr);
    }
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(computed(), QStringList());
    EXPECT_EQ(afterRuns, 0);
}

// ------------------------------------------------------------ the B books

// The B books decide membership by accname_k and leave hidden persons out:
// the number check, the picker's condition and the scope all follow it, and
// only the B books' columns are written.
TEST_F(CalcPayDialogTest, TheBBooksUseTheirOwnMembership)
{
    AddWorkerPayAccount(db(), kCodeB);
    login(true);
    db().exec(u"update person200712 set accname_k=? where emp_no in ('0001', '0002', '0004')"_s, {kAccount});
    db().exec(u"update person200712 set accname_k=? where emp_no='0003'"_s, {kCadre});
    db().exec(u"update person200712 set invisible=1 where emp_no='0002'"_s);
    // B-book pay reads the B books' own attendance figures
    db().exec(u"update person200712 set rover_timesK=rover_times, rwork_daysK=rwork_days, late_csK=late_cs"_s);
    const QString post = store(kCodeB).item(kAccount, u"岗位工资"_s)->code();
    for (const QString &emp : kPersons)
        setValue(emp, post, u"500"_s);

    // 0003 is paid under 干部 here, 0002 is hidden; 0004 goes through
    TfrmCalpay d(sheet());
    d.show();
    for (const QString &emp : {u"0003"_s, u"0002"_s, u"0004"_s}) {
        messages.clear();
        d.Scope->edtemp_no->setText(emp);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        const bool member = emp == u"0004"_s;
        EXPECT_EQ(messages.texts(), member ? QStringList() : QStringList{kNotMember}) << emp.toStdString();
        EXPECT_EQ(d.isVisible(), !member) << emp.toStdString();
    }
    EXPECT_EQ(computed(kCodeB), QStringList{u"0004"_s});

    QStringList pickerAsked;
    TfrmCalpay::setPersonPicker([&](const QString &condition, const QString &) {
        pickerAsked << condition;
        return QStringList();
    });
    whenModal<TfrmCalpay>([&](TfrmCalpay *d) {
        QTest::mouseClick(d->Scope->rbmulti, Qt::LeftButton);
        QTest::mouseClick(d->Scope->btnSelect, Qt::LeftButton);
        QTest::mouseClick(d->Scope->rbdept, Qt::LeftButton);
        selectDepartment(*d, u"01"_s);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ShowCalcPayDialog(sheet(), nullptr);
    EXPECT_EQ(pickerAsked, QStringList{u" and (accname_k='工人')"_s});
    EXPECT_EQ(computed(kCodeB), (QStringList{u"0001"_s, u"0004"_s}));
    EXPECT_EQ(computed(kCode), QStringList());
}

// ------------------------------------------------------------ 计算全部

// Every pay account with members, in accno order, each shown with its
// members on the bar; one without members is passed over silently.
TEST_F(CalcPayDialogTest, CalculateAllRunsEveryPayAccount)
{
    store().addAccount(u"空"_s);
    store().saveItem(Item(u"空"_s, u"Y"_s, u"计算项"_s, 2), QString());  // no formula, but no members either
    QStringList accountsShown;
    QMap<QString, int> bars;  // the bar's length while each pay account ran
    whenModal<TFrmCalGzAll>([&](TFrmCalGzAll *d) {
        QObject::connect(d->edtPayAccount, &QLineEdit::textChanged, [&](const QString &t) { accountsShown << t; });
        QObject::connect(d->ProgressBar1, &QProgressBar::valueChanged,
                         [&, d] { bars[d->edtPayAccount->text()] = d->ProgressBar1->maximum(); });
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ShowCalcAllDialog(sheet(), nullptr);

    // the run ends saying what it did: every member of both pay accounts
    EXPECT_EQ(messages.texts(), QStringList{u"计算全部完成: 5 人。"_s});
    EXPECT_EQ(accountsShown, (QStringList{kAccount, kCadre}));
    EXPECT_EQ(bars, (QMap<QString, int>{{kAccount, 4}, {kCadre, 1}}));
    EXPECT_EQ(computed(), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s}));
    EXPECT_EQ(pay(u"0005"_s, u"津贴"_s, kCadre), u"5.00"_s);
    EXPECT_EQ(afterRuns, 1);
    EXPECT_EQ(cleared, 0);
}

// The 离职人员 view: F7 of the leaver of the month (0004, resigned on the
// 15th) finds and computes them from their month figures; a leaver of an
// earlier month (0006) is no member there, nor is a live member; 计算全部
// takes the leavers of the month only.
TEST_F(CalcPayDialogTest, TheLeaversViewComputesTheLeaverOfTheMonth)
{
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-15' where emp_no='0004'"_s);
    PaySheetContext leavers = sheet(u"0004"_s);
    leavers.leavers = true;
    {
        TfrmCalpay d(leavers);
        showActive(d);
        EXPECT_EQ(d.Scope->edtemp_name->text(), u"周八"_s);
        for (const QString &other : {u"0006"_s, u"0001"_s}) {
            messages.clear();
            d.Scope->edtemp_no->setFocus();
            d.Scope->edtemp_no->clear();
            QTest::keyClicks(d.Scope->edtemp_no, other);
            QTest::keyClick(d.Scope->edtemp_no, Qt::Key_Return);
            EXPECT_EQ(messages.texts(), QStringList{kNotMember}) << other.toStdString();
        }
        messages.clear();
        d.Scope->edtemp_no->setText(u"0004"_s);
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(computed(), QStringList{u"0004"_s});
    EXPECT_EQ(sheetOf(u"0004"_s), kFullMonth);

    whenModal<TFrmCalGzAll>([](TFrmCalGzAll *d) { QTest::mouseClick(d->btnOk, Qt::LeftButton); });
    ShowCalcAllDialog(leavers, nullptr);
    EXPECT_EQ(messages.texts(), QStringList{u"计算全部完成: 1 人。"_s});
    EXPECT_EQ(computed(), QStringList{u"0004"_s});
}

// ------------------------------------------------------------ another workstation

// Another workstation holds a member's row: the run reports the database's
// refusal, writes nobody, and the dialog stays; once the other lets go the
// same dialog runs through.
TEST_F(CalcPayDialogTest, ARunThatMeetsALockSavesNothing)
{
    dmsys.ADOConnection1.setLockTimeout(300);
    struct Case {
        const char *what;
        std::function<QDialog *()> open;
        std::function<void(QDialog *)> ok;
        QStringList done;  // what the run says once it went through
    };
    const Case cases[] = {
        {"工资计算",
         [this] {
             auto *d = new TfrmCalpay(sheet());
             QTest::mouseClick(d->Scope->rball, Qt::LeftButton);
             return static_cast<QDialog *>(d);
         },
         [](QDialog *d) { QTest::mouseClick(static_cast<TfrmCalpay *>(d)->btnOk, Qt::LeftButton); },
         {}},
        {"计算全部", [this] { return static_cast<QDialog *>(new TFrmCalGzAll(sheet())); },
         [](QDialog *d) { QTest::mouseClick(static_cast<TFrmCalGzAll *>(d)->btnOk, Qt::LeftButton); },
         {u"计算全部完成: 5 人。"_s}},
    };
    for (const Case &c : cases) {
        messages.clear();
        std::unique_ptr<QDialog> d(c.open());
        d->show();
        {
            // the fixture's own connection is the other workstation
            Transaction held(db());
            db().exec(u"update person200712 set emp_name=emp_name where emp_no='0002'"_s);
            c.ok(d.get());
            ASSERT_EQ(messages.texts().size(), 1) << c.what;
            const QString text = messages.last();
            EXPECT_TRUE(text.startsWith(u"执行该操作发生错误!\n"_s)) << c.what << ": " << text.toStdString();
            EXPECT_GT(text.size(), QString(u"执行该操作发生错误!\n"_s).size()) << c.what;
            EXPECT_TRUE(d->isVisible()) << c.what;
            EXPECT_EQ(dmsys.ADOConnection1.transactionDepth(), 0) << c.what;
            held.rollback();
        }
        EXPECT_EQ(computed(), QStringList()) << c.what;
        EXPECT_EQ(pay(u"0005"_s, u"津贴"_s, kCadre), u"0.00"_s) << c.what;
        EXPECT_EQ(afterRuns, 0) << c.what;

        messages.clear();
        c.ok(d.get());
        EXPECT_EQ(messages.texts(), c.done) << c.what;
        EXPECT_FALSE(d->isVisible()) << c.what;
        EXPECT_EQ(computed(), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s})) << c.what;
        afterRuns = 0;
        // back to the state before, for the next dialog
        db().exec(u"update person200712 set %1=0, %2=0, %3=0, %4=0, %5=0, %6=0"_s.arg(
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"加班费"_s)->code()),
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"全勤奖"_s)->code()),
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"应发工资"_s)->code()),
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"个税"_s)->code()),
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"实发工资"_s)->code()),
            ColumnOps::payColumnSql(db(), store().item(kAccount, u"零头"_s)->code())));
    }
}

// ------------------------------------------------------------ the queries

// The department is a prefix compared as plain text; the picker's
// condition quotes the pay account's name so any name is safe; a list is
// narrowed to the live members, each once.
TEST_F(CalcPayDialogTest, ScopeQueriesTakeTheMembersOnly)
{
    const PayCalcScope scope(db(), kCode, PersonScope::Hidden::Listed);
    struct Case {
        QString code;
        QStringList members;
    };
    const Case cases[] = {
        {u"01"_s, {u"0001"_s, u"0002"_s, u"0004"_s}},
        {u"0101"_s, {u"0002"_s}},
        {u"0_"_s, {}},
        {u"0%"_s, {}},
        {u"03"_s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scope.department(kAccount, c.code), c.members) << c.code.toStdString();
    EXPECT_EQ(scope.membersAmong(kAccount, {u"0006"_s, u"0003 "_s, u"0005"_s, u"0003"_s, u"9999"_s}),
              QStringList{u"0003"_s});

    const QString odd = u"甲'乙"_s;
    db().exec(u"insert into person200712 (emp_no, emp_name, accname) values ('0010', '郑十', ?)"_s, {odd});
    const QString condition = scope.pickerCondition(odd);
    EXPECT_EQ(condition, u" and (accname='甲''乙')"_s);
    EXPECT_EQ(PersonPickQueries(db(), false, condition).scoped(), QStringList{PersonItemText(u"0010"_s, u"郑十"_s)});
    EXPECT_EQ(PersonPickQueries(db(), false, scope.pickerCondition(kAccount)).scoped().size(), 4);
}

}  // namespace

}  // namespace testfile_payroll_calcpaydialog_dbtest
