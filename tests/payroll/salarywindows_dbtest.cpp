// The windows of salary changes, advances and basic pay, driven offscreen
// over the members of the worked examples: their keys and dialogs, what
// they store, the edit right on every path (read again where they write),
// the basic pay grid's typed values, 批量, the question on closing and the
// photo of the detail dialog; the menu commands.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/database.h"
#include "kernel/decimal.h"
#include "payroll/basepaystore.h"
#include "payroll/prepaystore.h"
#include "payroll/windows/frmbasepay.h"
#include "payroll/windows/frmbasepay_ad.h"
#include "payroll/windows/frmbasepaybatch.h"
#include "payroll/windows/frmpaychange.h"
#include "payroll/windows/frmpaychange_ad.h"
#include "payroll/windows/frmpersonprepay.h"
#include "payroll/windows/frmpersonprepay_ad.h"
#include "payroll/windows/payrollwindows.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_payroll_salarywindows_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

// Drives the salary change, advance and basic pay windows as a clerk would, by keys, buttons and
// typed text, then checks the result in the database as well as in the grid. A dialog that blocks
// its caller is handled by a callback given to whenModal before the key or click that opens it.
// Messages go to a recorder, which also supplies the answers to questions. Each test starts from
// the same members and login, and may swap that login for a clerk's in mid-test to change the
// rights under a window that is already open.
class SalaryWindowsTest : public ProgramDbTest {
protected:
    // The base class goes first because the steps after it work on db(). ShowHiddenPersons is a
    // global, so it is set here rather than left as an earlier test had it.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddWorkedExample(db());
        AddMember(db(), kCode, u"0103"_s, u"王五"_s);
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }
    // Replaces the current login by a clerk holding one menu entry, with or without its edit
    // right. Called before a window is built it decides which keys are enabled; called afterwards
    // it tests whether the write itself reads the right again.
    void clerk(const char *menu, const QString &caption, bool edit)
    {
        loginAsClerk(QString::fromLatin1(menu), caption, edit);
    }
    // Reads the table rather than the window, so a match proves the value was stored. Formatting
    // to two decimals lets a typed 3200.5 be compared as "3200.50" whatever form the database
    // returns. cz=0 leaves out persons who have left.
    QString salary(const QString &empNo)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select salary from person200712 where emp_no=? and cz=0"_s, {empNo}))
            .toString(2);
    }
    QString payType(const QString &empNo)
    {
        // A null pay type comes back as an empty string, so a comparison with QString() means that
        // none has been set.
        return db().scalar(u"select paytype from person200712 where emp_no=? and cz=0"_s, {empNo}).toString();
    }
    int count(const QString &table)
    {
        // A table name cannot be a bound parameter, so it is put into the SQL text; callers pass
        // plain literals.
        return db().scalar(u"select count(*) from %1"_s.arg(table)).toInt();
    }
    // Returns the field's values in row order, so comparing the list checks the sorting as well as
    // which rows are there.
    static QStringList column(const GridModel &m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, field).toString();
        return out;
    }

    MessageRecorder messages;
};

// ---------------------------------------------------------------- 调薪记录

TEST_F(SalaryWindowsTest, PayChangeRecordsAndCorrectsThroughItsDialog)
{
    TFrmPayChange w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"调薪记录"_s);
    EXPECT_EQ(w.F2BTN->text(), u"F2调薪"_s);
    EXPECT_EQ(w.F3BTN->text(), u"F3更改"_s);
    EXPECT_EQ(w.F4BTN, nullptr);  // no delete

    // The callback must be in place before F2 is sent below: the key opens the dialog modally and
    // control returns here only once it has closed. The last click on OK in the callback is the
    // one that closes it.
    whenModal<TFrmPayChange_ad>([&](TFrmPayChange_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"调薪记录增加"_s);
        EXPECT_TRUE(d->btnSelect->isVisibleTo(d));
        EXPECT_FALSE(d->lblPerson->isVisibleTo(d));
        // Nothing is filled in and nobody is picked, yet the message is about the salary: the
        // amount is checked before the persons. With 3200 entered, the same click gets as far as
        // the missing person.
        d->btnOk->click();
        EXPECT_EQ(messages.last(), u"请输入正确的基本工资"_s);  // empty: not a number
        d->edtNewSalary->setText(u"3200"_s);
        d->btnOk->click();
        EXPECT_EQ(messages.last(), u"请选择人员!"_s);
        // one person: the old values shown
        d->PickedEmpNos = {u"0001"_s};
        // The test fills PickedEmpNos itself instead of going through the selection button, so it
        // must call showPicked() for the fields to follow the new choice.
        d->showPicked();
        EXPECT_EQ(d->edtOldSalary->text(), u"1500.00"_s);
        EXPECT_EQ(d->edtNewSalary->text(), u"0"_s);
        EXPECT_FALSE(d->cbxOldPayType->isEnabled());
        // two persons: none shown, each record keeps its own
        d->PickedEmpNos = {u"0001"_s, u"0002"_s};
        d->showPicked();
        EXPECT_TRUE(d->edtOldSalary->text().isEmpty());
        d->edtNewSalary->setText(u"3200.5"_s);
        SelectComboItem(d->cbxNewPayType, u"计时"_s);
        d->edtReason->setText(u"年度调薪"_s);
        d->btnOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // One pass through the dialog writes one record for each picked person.
    EXPECT_EQ(column(*w.dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0002"_s}));
    EXPECT_EQ(salary(u"0002"_s), u"3200.50"_s);
    EXPECT_EQ(payType(u"0002"_s), u"计时"_s);

    // Row 1 is 0002, by the order just checked, and F3 works on the current row.
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmPayChange_ad>([&](TFrmPayChange_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"调薪记录修改"_s);
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_EQ(d->lblPerson->text(), u"工号: 0002    姓名: 李四"_s);
        // The old salary is the one kept in the record, 1500.00, not the person's present 3200.50,
        // which now stands as the new salary.
        EXPECT_EQ(d->edtOldSalary->text(), u"1500.00"_s);
        EXPECT_EQ(d->edtNewSalary->text(), u"3200.50"_s);
        EXPECT_EQ(d->edtReason->text(), u"年度调薪"_s);
        d->edtNewSalary->setText(u"3300"_s);
        d->btnOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    // The correction reaches only the person of that record: 0002 moves from 3200.50 to 3300.00
    // while 0001, raised in the same pass, stays at 3200.50.
    EXPECT_EQ(salary(u"0002"_s), u"3300.00"_s);
    EXPECT_EQ(salary(u"0001"_s), u"3200.50"_s);
}

// Without the edit right the keys do nothing; a right taken away while the
// dialog is open stops it where it writes.
TEST_F(SalaryWindowsTest, PayChangeNeedsTheEditRightOnEveryPath)
{
    clerk("Z1", u"调薪记录"_s, false);
    {
        TFrmPayChange w;
        w.show();
        EXPECT_FALSE(w.F2BTN->isEnabled());
        EXPECT_FALSE(w.F3BTN->isEnabled());
        // An empty result means that the key opened no dialog.
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F2); }), QString());
    }
    // Building the dialog directly bypasses the window's disabled keys, so only the check made on
    // writing can stop the change. The input is otherwise complete, which leaves the right as the
    // reason for the refusal.
    TFrmPayChange_ad d(u"调薪记录增加"_s, 0);
    d.PickedEmpNos = {u"0001"_s};
    d.edtNewSalary->setText(u"5000"_s);
    d.btnOk->click();
    EXPECT_EQ(count(u"paychange"_s), 0);
    EXPECT_EQ(salary(u"0001"_s), u"1500.00"_s);
}

// Another workstation holds the person: the dialog says so and stays open.
TEST_F(SalaryWindowsTest, PayChangeThatFailsKeepsTheDialogOpen)
{
    Database other;
    other.open(t.settings());
    // The transaction stays open across the click on OK, so the lock taken by the update below is
    // still held when the dialog tries to write.
    Transaction held(other);
    // Setting the name to itself alters no data but still takes the write lock.
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0001'"_s);
    // The lock is released further down by this same thread, so a wait without limit would never
    // end. The short timeout turns the wait into the failure under test.
    db().setLockTimeout(300);
    TFrmPayChange_ad d(u"调薪记录增加"_s, 0);
    // Shown with show() rather than run modally, so the test carries on line by line and can ask
    // afterwards whether the dialog is still visible.
    d.show();
    d.PickedEmpNos = {u"0001"_s};
    d.edtNewSalary->setText(u"5000"_s);
    d.btnOk->click();
    // Only the fixed opening is compared, because the text that follows it is the reason for the
    // failure.
    EXPECT_TRUE(messages.last().startsWith(u"执行该操作发生错误,数据保存失败!\n"_s)) << messages.last().toStdString();
    EXPECT_TRUE(d.isVisible());
    held.rollback();
    EXPECT_EQ(count(u"paychange"_s), 0);
}

// ---------------------------------------------------------------- 员工借支管理

TEST_F(SalaryWindowsTest, PrePayRecordsChangesAndDeletes)
{
    TFrmPersonPrePay w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"员工借支管理"_s);
    whenModal<TFrmPersonPrePay_ad>([&](TFrmPersonPrePay_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"员工借支管理增加"_s);
        EXPECT_EQ(d->cbxStyle->currentText(), u"借支"_s);
        // The kind of entry decides which amount can be typed: an advance opens spnIn, and a
        // repayment, further down, opens spnOut and closes both spnIn and the reason.
        EXPECT_TRUE(d->spnIn->isEnabled());
        EXPECT_FALSE(d->spnOut->isEnabled());
        EXPECT_EQ(d->spnIn->singleStep(), 10);
        EXPECT_EQ(d->spnIn->maximum(), 10000);
        EXPECT_GT(d->cbxReason->count(), 0);  // the advance reasons
        d->PickedEmpNos = {u"0001"_s, u"0002"_s};
        // The amount has not been set yet, so OK is refused and the dialog stays open for the
        // valid entry that follows.
        d->btnOk->click();
        EXPECT_EQ(messages.last(), u"借支金额必须是1到10000之间的整数"_s);
        d->spnIn->setValue(500);
        d->dtpDate->setDate(QDate(2007, 12, 3));
        d->btnOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(column(*w.dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0002"_s}));

    // a repayment for the first one
    whenModal<TFrmPersonPrePay_ad>([&](TFrmPersonPrePay_ad *d) {
        d->PickedEmpNos = {u"0001"_s};
        SelectComboItem(d->cbxStyle, u"还款"_s);
        EXPECT_FALSE(d->spnIn->isEnabled());
        EXPECT_FALSE(d->cbxReason->isEnabled());
        d->spnOut->setValue(200);
        d->dtpDate->setDate(QDate(2007, 12, 20));
        d->btnOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // Two advances and one repayment make three rows. The repayment stands at row 1, directly
    // after the advance of the same person and before the row of 0002.
    EXPECT_EQ(column(*w.dset1, u"bal"_s).size(), 3);
    // The balance on the person's row follows the entries: 500 advanced less 200 repaid leaves
    // 300.00.
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select PrePayBalance from person200712 where emp_no='0001'"_s))
                  .toString(2),
              u"300.00"_s);
    // repayments on their own colour
    const QModelIndex repaid = w.dset1->index(1, 0);
    EXPECT_EQ(w.dset1->value(1, u"style"_s).toString(), u"还款"_s);
    EXPECT_EQ(w.dset1->data(repaid, Qt::BackgroundRole).value<QColor>(), QColor(247, 248, 224));
    EXPECT_NE(w.dset1->data(w.dset1->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(247, 248, 224));

    // F3 corrects the current row
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmPersonPrePay_ad>([&](TFrmPersonPrePay_ad *d) {
        EXPECT_EQ(d->lblPerson->text(), u"工号: 0001    姓名: 张三"_s);
        EXPECT_EQ(d->spnOut->value(), 200);
        d->spnOut->setValue(100);
        d->btnOk->click();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    // Correcting the repayment from 200 to 100 recomputes the balance from the new amount: 500 -
    // 100 = 400.00.
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select PrePayBalance from person200712 where emp_no='0001'"_s))
                  .toString(2),
              u"400.00"_s);

    // F4 asks, then deletes with the balances
    w.DBGrid1->setCurrentRow(0);
    // The one answer given here is used up by the first F4, which must leave all three rows. The
    // second F4 runs without a prepared answer and the deletion goes ahead.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.last(), u"确定要删除吗?"_s);
    EXPECT_EQ(w.dset1->rowCount(), 3);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.dset1->rowCount(), 2);
    // With the advance of 500 gone only the repayment of 100 is left, so the balance falls below
    // zero to -100.00.
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select PrePayBalance from person200712 where emp_no='0001'"_s))
                  .toString(2),
              u"-100.00"_s);
}

TEST_F(SalaryWindowsTest, PrePayNeedsTheEditRightOnEveryPath)
{
    // The entry is stored before the login changes, so that the window has a row for F4 and the
    // double click to act on; on an empty list they would do nothing whatever the rights.
    Payroll::PrePayStore(db(), kCode, PersonScope::Hidden::Listed)
        .add({u"0001"_s}, Payroll::PrePayEntry::checked(u"借支"_s, u"500"_s, QString(), QDate(2007, 12, 3), QString()));
    clerk("N52", u"员工借支管理"_s, false);
    TFrmPersonPrePay w;
    w.show();
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    QTest::keyClick(&w, Qt::Key_F4);
    // The double click goes to the viewport, since that is the widget of an item view that
    // receives mouse events.
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton); }), QString());
    EXPECT_EQ(count(u"PersonPrePay"_s), 1);

    // The dialog is again built without the window, to reach the check made on writing; the count
    // stays at the one entry stored above.
    TFrmPersonPrePay_ad d(u"员工借支管理增加"_s, 0);
    d.PickedEmpNos = {u"0002"_s};
    d.spnIn->setValue(100);
    d.btnOk->click();
    EXPECT_EQ(count(u"PersonPrePay"_s), 1);
}

// ---------------------------------------------------------------- 基本工资管理

TEST_F(SalaryWindowsTest, BasePayListsLivePersonsAndFiltersAsTyped)
{
    // A person who has left, with cz=1, is added before the window reads its list, and must be
    // missing from both the rows and the count.
    db().exec(u"insert into person200712 (emp_no, emp_name, cz) values ('0009', '离职者', 1)"_s);
    TFrmBasePay w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u"基本工资管理"_s);
    EXPECT_EQ(column(*w.dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0002"_s, u"0103"_s}));
    EXPECT_EQ(w.lblCount->text(), u"共有员工: 3 人"_s);
    // The text matches anywhere in the number: "01" ends 0001 and begins 0103, but does not occur
    // in 0002.
    QTest::keyClicks(w.edtEmpNo, u"01"_s);
    EXPECT_EQ(column(*w.dset1, u"emp_no"_s), (QStringList{u"0001"_s, u"0103"_s}));
    EXPECT_EQ(w.lblCount->text(), u"共有员工: 2 人"_s);
    // Both filters apply together: of the two rows left by "01", only 王五 has 王 in the name.
    w.edtEmpName->setText(u"王"_s);
    EXPECT_EQ(column(*w.dset1, u"emp_no"_s), QStringList{u"0103"_s});
    w.edtEmpNo->clear();
    w.edtEmpName->clear();
    EXPECT_EQ(w.dset1->rowCount(), 3);
}

TEST_F(SalaryWindowsTest, BasePayTakesTypedValuesInItsTwoColumnsOnly)
{
    TFrmBasePay w;
    w.show();
    GridModel &m = *w.dset1;
    // Finds the grid column that shows a field. Column positions and field positions are separate
    // numberings, hence fieldOfColumn, and the name is compared without regard to case. A field
    // not on show gives an invalid index.
    const auto cell = [&](int row, const QString &field) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.fieldNames().at(m.fieldOfColumn(c)).compare(field, Qt::CaseInsensitive) == 0)
                return m.index(row, c);
        return QModelIndex();
    };
    EXPECT_FALSE(m.flags(cell(0, u"emp_name"_s)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m.flags(cell(0, u"salary"_s)) & Qt::ItemIsEditable);
    // setData is the call by which a cell editor hands over its value, and the checks below show
    // that it stores at once, with no separate save step.
    EXPECT_TRUE(m.setData(cell(0, u"salary"_s), u"2800.5"_s));
    EXPECT_TRUE(m.setData(cell(0, u"paytype"_s), u"计件"_s));
    EXPECT_EQ(salary(u"0001"_s), u"2800.50"_s);
    EXPECT_EQ(payType(u"0001"_s), u"计件"_s);
    // A refused value makes setData return false and leaves the stored salary as it was.
    EXPECT_FALSE(m.setData(cell(1, u"salary"_s), u"-3"_s));
    EXPECT_EQ(messages.last(), u"请输入正确的基本工资"_s);
    EXPECT_EQ(salary(u"0002"_s), u"1500.00"_s);

    // a right taken away after the window opened stops the write
    clerk("L3", u"基本工资管理"_s, false);
    // The cell was editable when the window opened, so this refusal comes from the right being
    // read again at the write.
    EXPECT_FALSE(m.setData(cell(1, u"salary"_s), u"3000"_s));
    EXPECT_EQ(salary(u"0002"_s), u"1500.00"_s);
}

TEST_F(SalaryWindowsTest, BasePayWithoutTheEditRightChangesNothing)
{
    clerk("L3", u"基本工资管理"_s, false);
    TFrmBasePay w;
    w.show();
    for (int c = 0; c < w.dset1->columnCount(); ++c)
        EXPECT_FALSE(w.dset1->flags(w.dset1->index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_FALSE(w.btnBatch->isEnabled());
    EXPECT_FALSE(w.F3BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key_F3); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.btnBatch->click(); }), QString());

    // the 批量 dialog reads the right again where it writes
    TFrmBasePayBatch batch(&w);
    // This dialog too is built directly, because the disabled button would not open it.
    SelectComboItem(batch.cbxField, u"基本工资"_s);
    batch.edtSalary->setText(u"9999"_s);
    batch.btnRun->click();
    EXPECT_EQ(salary(u"0001"_s), u"1500.00"_s);
}

TEST_F(SalaryWindowsTest, BasePayBatchSetsSelectedOrAllRows)
{
    TFrmBasePay w;
    w.show();
    whenModal<TFrmBasePayBatch>([&](TFrmBasePayBatch *d) {
        EXPECT_EQ(d->cbxField->count(), 2);  // only the pay type and the basic pay
        SelectComboItem(d->cbxField, u"基本工资"_s);
        // Three decimals are refused; the basic pay takes two at most.
        d->edtSalary->setText(u"1.234"_s);
        d->btnRun->click();
        EXPECT_EQ(messages.last(), u"请输入正确的基本工资"_s);
        d->edtSalary->setText(u"2600"_s);
        d->rbAll->setChecked(true);
        d->btnRun->click();
        SelectComboItem(d->cbxField, u"计薪方式"_s);
        SelectComboItem(d->cbxPayType, u"计时"_s);
        d->rbSelected->setChecked(true);
        // The row is selected while the dialog is already open, so the selection must be read when
        // the button is clicked. Row 1 is 0002.
        w.DBGrid1->selectRow(1);
        d->btnRun->click();
        // Running a change leaves the dialog open for the next one, so it has to be dismissed here
        // or the click on btnBatch would never return.
        d->reject();
    });
    w.btnBatch->click();
    for (const QString &emp : {u"0001"_s, u"0002"_s, u"0103"_s})
        EXPECT_EQ(salary(emp), u"2600.00"_s) << emp.toStdString();
    EXPECT_EQ(payType(u"0002"_s), u"计时"_s);
    // 0001 was not selected, so its pay type is still unset although its salary changed with the
    // run over all rows.
    EXPECT_EQ(payType(u"0001"_s), QString());
}

// A value still being typed when the window closes: the clerk is asked.
TEST_F(SalaryWindowsTest, BasePayAsksBeforeClosingOverATypedValue)
{
    // No comes first: it leaves the salary at 1500.00, so the second round starts from the same
    // stored value and its 4321.00 can only come from answering Yes.
    for (const Msg::Answer answer : {Msg::Answer::No, Msg::Answer::Yes}) {
        TFrmBasePay w;
        w.show();
        int salaryColumn = -1;
        for (int c = 0; c < w.dset1->columnCount(); ++c)
            if (w.dset1->fieldNames().at(w.dset1->fieldOfColumn(c)).compare(u"salary"_s, Qt::CaseInsensitive) == 0)
                salaryColumn = c;
        ASSERT_GE(salaryColumn, 0);
        const QModelIndex at = w.dset1->index(0, salaryColumn);
        w.DBGrid1->setCurrentIndex(at);
        // Opens the cell editor and leaves it open. The text set below exists only in that editor;
        // the model has not been given it when the window is closed.
        w.DBGrid1->edit(at);
        auto *editor = qobject_cast<QLineEdit *>(w.DBGrid1->indexWidget(at));
        ASSERT_NE(editor, nullptr);
        editor->setText(u"4321"_s);
        // Cleared in each round, so that the comparison below also proves that the question was
        // asked exactly once.
        messages.clear();
        messages.answers = {answer};
        w.close();
        EXPECT_EQ(messages.texts(), QStringList{u"要保存已修改的记录吗?"_s});
        EXPECT_EQ(salary(u"0001"_s), answer == Msg::Answer::Yes ? u"4321.00"_s : u"1500.00"_s);
    }
}

// The photo: none without a name, an empty picture for a missing file or a
// name that is not a plain file name, the picture of a file in the folder.
TEST_F(SalaryWindowsTest, BasePayDetailShowsThePhotoOfAPlainFileName)
{
    QTemporaryDir folder, outside;
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder.filePath(u"p1.png"_s)));
    // A readable picture outside the folder: if it fails to show, the cause is the refused name
    // and not a bad file.
    ASSERT_TRUE(image.save(outside.filePath(u"x.png"_s)));
    Payroll::BasePayStore store(db(), kCode);
    const qint64 issue = db().scalar(u"select issue from person200712 where emp_no='0001'"_s).toLongLong();
    // Each case pairs a stored name with whether the photo field is visible and whether it holds a
    // picture. The last name climbs out with ".." and comes down in the other directory; both
    // temporary directories share a parent, so that path does lead to the existing x.png.
    const struct {
        QVariant photo;
        bool visible;
        bool picture;
    } cases[] = {
        {QVariant(), false, false},
        {u"p1.png"_s, true, true},
        {u"missing.png"_s, true, false},
        {outside.filePath(u"x.png"_s), true, false},
        {u"../"_s + QDir(outside.path()).dirName() + u"/x.png"_s, true, false},
    };
    for (const auto &c : cases) {
        // The name is stored before the dialog is built, and each case gets a new dialog, so no
        // picture carries over from the case before.
        db().exec(u"update person200712 set photo=? where issue=?"_s, {c.photo, issue});
        TFrmBasePay_ad d(store, issue, folder.path());
        EXPECT_EQ(d.imgPhoto->isVisibleTo(&d), c.visible) << c.photo.toString().toStdString();
        EXPECT_EQ(!d.imgPhoto->pixmap().isNull(), c.picture) << c.photo.toString().toStdString();
    }
}

TEST_F(SalaryWindowsTest, BasePayDetailWritesBothValues)
{
    TFrmBasePay w;
    w.show();
    whenModal<TFrmBasePay_ad>([&](TFrmBasePay_ad *d) {
        EXPECT_EQ(d->edtEmpNo->text(), u"0001"_s);
        EXPECT_TRUE(d->edtEmpName->isReadOnly());
        EXPECT_EQ(d->edtSalary->text(), u"1500.00"_s);
        d->edtSalary->setText(u"abc"_s);
        d->btnOk->click();
        EXPECT_EQ(messages.last(), u"请输入正确的基本工资"_s);
        d->edtSalary->setText(u"2700"_s);
        SelectComboItem(d->cbxPayType, u"月薪"_s);
        d->btnOk->click();
    });
    // No row was chosen beforehand, so F3 opens the first one, 0001. The refused "abc" leaves the
    // dialog open, and the second OK stores salary and pay type together.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(salary(u"0001"_s), u"2700.00"_s);
    EXPECT_EQ(payType(u"0001"_s), u"月薪"_s);
}

// ---------------------------------------------------------------- the menu

TEST_F(SalaryWindowsTest, TheMenuCommandsOpenOneWindowEach)
{
    RegisterPayrollOpeners();
    // Counts the visible top-level windows of a class by its name, derived classes included.
    const auto shown = [](const char *cls) {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            n += top->inherits(cls) && top->isVisible() ? 1 : 0;
        return n;
    };
    for (const auto &[item, cls] : {std::pair{"Z1", "TFrmPayChange"}, std::pair{"N52", "TFrmPersonPrePay"},
                                    std::pair{"L3", "TFrmBasePay"}}) {
        const QString name = QString::fromLatin1(item);
        ASSERT_TRUE(MenuCommands::has(name)) << item;
        MenuCommands::run(name);
        // The command is run a second time on purpose: it must reuse the window already open, so
        // the count below stays at one.
        MenuCommands::run(name);
        EXPECT_EQ(shown(cls), 1) << item;
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("TFrmPayRecordList") || top->inherits("TFrmBasePay"))
            top->close();
    // Closed windows are destroyed by a deferred delete, which waits for an event loop that is not
    // running here. Delivering those events by hand lets the three accessors below be checked for
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PayChangeForm(), nullptr);
    EXPECT_EQ(PersonPrePayForm(), nullptr);
    EXPECT_EQ(BasePayForm(), nullptr);
    // The command table outlives this test, so the names are taken out again; the list goes beyond
    // the three commands run above.
    for (const QString &name : {u"P2"_s, u"C1"_s, u"N17"_s, u"N9"_s, u"Z1"_s, u"N52"_s, u"L3"_s})
        MenuCommands::remove(name);
}

}  // namespace

}  // namespace testfile_payroll_salarywindows_dbtest
