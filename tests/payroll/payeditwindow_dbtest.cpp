// 工资修改 and 工资批量修改 reached from 工资核算管理 over the pay account 工人
// of the worked examples: F2 and F3 open them on the sheet; the single edit
// shows the computed items as typed values would make them without writing,
// walks the sheet's rows and saves through the same computation as a run;
// the batch edit refuses before anything is written; a save shows the new
// amounts in the sheet; a clerk without the edit right reaches no write.

#include "core/configpaths.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/unsavedchanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/frmpay_ad.h"
#include "payroll/windows/frmpaybatchedt.h"
#include "payroll/windows/payscopebox.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"
#include "tests/payroll/support/taxbrackets.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <QCheckBox>

namespace testfile_payroll_payeditwindow_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

// kWorkerComputed with 岗位工资 600: 应发 1500 + 600 + 157.50 + 100, tax 50.75, 实发 扣零 to 2300
const QStringList kWith600{u"157.50"_s, u"100"_s, u"2357.50"_s, u"50.75"_s, u"2300.00"_s, u"6.75"_s};

class PayEditWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddWorkedExample(db());
        AddMember(db(), kCode, u"0003"_s, u"王五"_s);
        IncomeTaxStore(db()).save(ExampleBrackets());
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }
    void TearDown() override
    {
        TFrmPayBatchEdt::setPersonPicker(nullptr);
        ProgramDbTest::TearDown();
    }

    PayItemStore store() { return PayItemStore(db(), kCode); }
    QString person() { return PersonTable(); }
    QString code(const QString &item) { return ItemCode(db(), item); }
    // The stored value of the item at its decimals.
    QString pay(const QString &empNo, const QString &item, int cz = 0)
    {
        const PayItemRecord r = *store().item(kAccount, item);
        const QVariant v = db().scalar(u"select %1 from %2 where emp_no=? and cz=?"_s.arg(
                                           ColumnOps::payColumnSql(db(), r.code()), person()),
                                       {empNo, cz});
        return v.isNull() ? QString() : Decimal::fromVariant(v)->toString(r.digit);
    }
    QStringList computed(const QString &empNo)
    {
        return WorkerComputedPays([&](const QString &item) { return pay(empNo, item); });
    }
    // The sheet's cell of the person under the item, at the item's decimals.
    QString cell(const TFrmPay &w, const QString &empNo, const QString &item)
    {
        const int field = w.PersonRows->fieldIndex(code(item));
        for (int r = 0; r < w.PersonRows->rowCount(); ++r)
            if (w.PersonRows->value(r, u"emp_no"_s).toString().trimmed() == empNo)
                return Decimal::fromVariantOrZero(w.PersonRows->value(r, field))
                    .toString(store().item(kAccount, item)->digit);
        return u"<none>"_s;
    }
    // The sheet's column of the item (PostgreSQL folds the names).
    int columnOf(const TFrmPay &w, const QString &item)
    {
        for (int c = 0; c < w.PersonRows->columnCount(); ++c)
            if (w.PersonRows->column(c).field.compare(code(item), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    QString footer(const TFrmPay &w, const QString &item)
    {
        const int c = columnOf(w, item);
        return c < 0 ? u"<none>"_s : w.DBGrid1->footerText(w.PersonRows->column(c).field);
    }
    static QStringList shownItems(const TFrmPay_ad &d, const QStringList &items)
    {
        QStringList out;
        for (const QString &item : items)
            out << d.itemEdits.value(item)->text();
        return out;
    }
    // Types into the dialog's field and leaves it with Enter.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"delete from admission where loginname='clerk'"_s);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'N17', '工资核算管理', 1, ?, 1, 1)"_s,
                  {int(edit)});
    }
    // The person rows of the members in emp_no order, as the sheet lists them.
    QList<qint64> issues()
    {
        QList<qint64> out;
        QSqlQuery q = db().query(u"select issue from %1 where cz=0 order by emp_no"_s.arg(person()));
        while (nextRow(q))
            out << q.value(0).toLongLong();
        return out;
    }
    PaySheetContext sheetOf(const QString &current, bool canEdit = true)
    {
        PaySheetContext c;
        c.payAccount = kAccount;
        c.currentEmpNo = current;
        c.canEdit = canEdit;
        c.afterRun = [this] { ++afterRuns; };
        return c;
    }

    TempConfigFolder config;
    MessageRecorder messages;
    int afterRuns = 0;
};

// F2 opens 工资修改 on the sheet's current person. Leaving a typed 岗位工资
// shows the computed items as a run would make them, and nothing is written
// until 确定; then the sheet shows the new amounts and footers.
TEST_F(PayEditWindowTest, F2EditsTheCurrentPersonAndTheSheetShowsTheSave)
{
    TFrmPay w;
    w.show();
    w.DBGrid1->setCurrentRow(1);
    whenModal<TFrmPay_ad>([this](TFrmPay_ad *d) {
        EXPECT_EQ(d->edEmpNo->text(), u"0002"_s);
        EXPECT_EQ(d->edEmpName->text(), u"李四"_s);
        EXPECT_EQ(d->edSalary->text(), u"1500.00"_s);
        EXPECT_FALSE(d->edSalary->isEnabled());
        EXPECT_FALSE(d->itemEdits.value(u"应发工资"_s)->isEnabled());
        QLineEdit *post = d->itemEdits.value(u"岗位工资"_s);
        ASSERT_TRUE(post->isEnabled());
        EXPECT_EQ(post->text(), u"500.00"_s);

        typeInto(post, u"600"_s);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(shownItems(*d, kWorkerComputed), kWith600);
        EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"500.00"_s);
        EXPECT_EQ(computed(u"0002"_s), kWorkerUntouched);

        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"600.00"_s);
    EXPECT_EQ(computed(u"0002"_s), kWith600);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);
    EXPECT_EQ(cell(w, u"0002"_s, u"实发工资"_s), u"2300.00"_s);
    EXPECT_EQ(footer(w, u"岗位工资"_s), u"1600.00"_s);
    EXPECT_EQ(footer(w, u"应发工资"_s), u"2357.50"_s);
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
}

// 头笔 上笔 下笔 末笔 move the sheet's current row with the dialog; what
// was typed and not confirmed is asked about, and 放弃 drops it, the person
// left unchanged.
TEST_F(PayEditWindowTest, MovingThroughTheRowsDropsWhatWasNotConfirmed)
{
    TFrmPay w;
    w.show();
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmPay_ad>([&w, this](TFrmPay_ad *d) {
        EXPECT_FALSE(d->btnFirst->isEnabled());
        EXPECT_FALSE(d->btnPrior->isEnabled());
        typeInto(d->itemEdits.value(u"岗位工资"_s), u"900"_s);
        messages.answers = {Msg::Answer::No};
        const struct {
            QPushButton *button;
            QString empNo;
            int row;
        } steps[] = {{d->btnNext, u"0002"_s, 1}, {d->btnLast, u"0003"_s, 2}, {d->btnPrior, u"0002"_s, 1},
                     {d->btnFirst, u"0001"_s, 0}};
        for (const auto &s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            EXPECT_EQ(d->edEmpNo->text(), s.empNo);
            EXPECT_EQ(w.DBGrid1->currentRow(), s.row);
        }
        // asked once, on leaving the typing; back on 0001: the value as
        // stored, the typed 900 gone
        EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
        EXPECT_EQ(d->itemEdits.value(u"岗位工资"_s)->text(), u"500.00"_s);
        EXPECT_EQ(d->itemEdits.value(u"应发工资"_s)->text(), u"0.00"_s);
        d->moveTo(2);
        EXPECT_FALSE(d->btnNext->isEnabled());
        EXPECT_FALSE(d->btnLast->isEnabled());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
}

// A text that is no number is refused when the field is left and at 确定,
// never read as 0: the dialog stays open and nothing is written.
TEST_F(PayEditWindowTest, ATextThatIsNoNumberIsRefusedInTheSingleEdit)
{
    TFrmPay_ad d(sheetOf(u"0001"_s), PayEditRows{issues(), 0, {}});
    d.show();
    const QStringList shownBefore = shownItems(d, kWorkerComputed);
    typeInto(d.itemEdits.value(u"岗位工资"_s), u"abc"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"“abc”不是有效的数值!"_s});
    EXPECT_EQ(shownItems(d, kWorkerComputed), shownBefore);
    messages.clear();
    EXPECT_FALSE(d.OkClick());
    EXPECT_EQ(messages.texts(), QStringList{u"“abc”不是有效的数值!"_s});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(afterRuns, 0);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);
}

// Another workstation holds the person's row: the preview still shows (it
// reads only), 确定 waits, fails with the database's reason and stays open
// with nothing written; once the row is free the same 确定 goes through.
TEST_F(PayEditWindowTest, AnotherWorkstationsLockKeepsTheSingleEditOpenWithNothingWritten)
{
    TFrmPay_ad d(sheetOf(u"0001"_s), PayEditRows{issues(), 0, {}});
    d.show();
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update %1 set emp_name=emp_name where emp_no='0001'"_s.arg(person()));
    db().setLockTimeout(300);

    typeInto(d.itemEdits.value(u"岗位工资"_s), u"600"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(shownItems(d, kWorkerComputed), kWith600);
    EXPECT_FALSE(d.OkClick());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"执行该操作发生错误!\n"_s)) << messages.last().toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(afterRuns, 0);
    held.rollback();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);

    EXPECT_TRUE(d.OkClick());
    EXPECT_EQ(computed(u"0001"_s), kWith600);
    EXPECT_EQ(afterRuns, 1);
}

// Under 离职人员 the dialog shows a leaver of an earlier month (no resign
// day in this month) read-only: no field takes typing and 确定 is off; a
// save reaching it anyway writes nothing. A leaver of this month is edited
// and computed (PayEditTest, ALeaverOfTheMonthIsEditedAnEarlierOneIsNot).
TEST_F(PayEditWindowTest, AResignedPersonIsShownReadOnly)
{
    db().exec(u"update %1 set cz=1 where emp_no='0003'"_s.arg(person()));
    TFrmPay w;
    w.show();
    w.rbResigned->setChecked(true);
    ASSERT_EQ(w.PersonRows->rowCount(), 1);
    whenModal<TFrmPay_ad>([this](TFrmPay_ad *d) {
        EXPECT_EQ(d->edEmpNo->text(), u"0003"_s);
        EXPECT_TRUE(d->isReadOnly());
        for (QLineEdit *e : d->itemEdits)
            EXPECT_FALSE(e->isEnabled());
        EXPECT_FALSE(d->btnOk->isEnabled());
        d->itemEdits.value(u"岗位工资"_s)->setText(u"800"_s);
        EXPECT_FALSE(d->OkClick());
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s, 1), u"500.00"_s);
}

// Under 离职人员 a leaver of the month (resigned on the 15th) is edited:
// the fields take typing, 确定 is on and writes and computes the pay.
TEST_F(PayEditWindowTest, ALeaverOfTheMonthIsEditedUnderTheLeavers)
{
    db().exec(u"update %1 set cz=1, cz_date='2007-12-15' where emp_no='0003'"_s.arg(person()));
    TFrmPay w;
    w.show();
    w.rbResigned->setChecked(true);
    ASSERT_EQ(w.PersonRows->rowCount(), 1);
    whenModal<TFrmPay_ad>([](TFrmPay_ad *d) {
        EXPECT_EQ(d->edEmpNo->text(), u"0003"_s);
        EXPECT_FALSE(d->isReadOnly());
        EXPECT_TRUE(d->btnOk->isEnabled());
        EXPECT_TRUE(d->itemEdits.value(u"岗位工资"_s)->isEnabled());
        d->itemEdits.value(u"岗位工资"_s)->setText(u"600"_s);
        EXPECT_TRUE(d->OkClick());
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s, 1), u"600.00"_s);
    EXPECT_EQ(pay(u"0003"_s, u"应发工资"_s, 1), u"2357.50"_s);
}

// F3 opens 工资批量修改 on the sheet's pay account; 统乘 1.1 of 岗位工资
// over the whole company answers "批量修改OK!" with the number of persons
// changed, and the sheet shows the new amounts.
TEST_F(PayEditWindowTest, F3MultipliesOverTheCompanyAndTheSheetShowsIt)
{
    TFrmPay w;
    w.show();
    whenModal<TFrmPayBatchEdt>([](TFrmPayBatchEdt *d) {
        EXPECT_EQ(d->lblInfo->text(), u"当前工资帐套：工人"_s);
        // the input items alone are offered; the condition takes any item
        QStringList offered;
        for (int i = 0; i < d->lstItems->count(); ++i)
            offered << d->lstItems->item(i)->text();
        EXPECT_EQ(offered, QStringList{u"岗位工资"_s});
        EXPECT_EQ(d->cbxCondItem->count(), 7);
        EXPECT_FALSE(d->cbxCondItem->isEnabled());
        d->checkItem(u"岗位工资"_s);
        d->cbxOperation->setCurrentText(u"统乘"_s);
        d->edtValue->setText(u"1.1"_s);
        QTest::mouseClick(d->Scope->rball, Qt::LeftButton);
        QTest::mouseClick(d->btnRun, Qt::LeftButton);
        // each person computed again was shown
        EXPECT_EQ(d->lblPerson->text(), u"人员: 王五"_s);
        EXPECT_EQ(d->ProgressBar1->value(), 3);
        d->reject();
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{u"批量修改OK!\n共修改3人。"_s});
    for (const QString &e : {u"0001"_s, u"0002"_s, u"0003"_s}) {
        EXPECT_EQ(pay(e, u"岗位工资"_s), u"550.00"_s);
        EXPECT_EQ(pay(e, u"应发工资"_s), u"2307.50"_s);
        EXPECT_EQ(cell(w, e, u"应发工资"_s), u"2307.50"_s);
    }
    EXPECT_EQ(footer(w, u"岗位工资"_s), u"1650.00"_s);
}

// What the request alone refuses is said before the persons are asked for
// (员工工号 is left empty here, which would answer "请选择一个员工!"),
// and nothing is written: 统除 by 0, 统乘 with no value, a value or a
// condition value that is no number, no item, no operation.
TEST_F(PayEditWindowTest, TheBatchRefusesBeforeAnythingIsWritten)
{
    const struct {
        const char *what;
        bool item;
        QString operation;
        QString value;
        QString conditionValue;  // the condition on when not empty
        QString message;
    } cases[] = {
        {"divide by 0", true, u"统除"_s, u"0"_s, {}, u"除数不能为0!"_s},
        {"multiply by nothing", true, u"统乘"_s, u""_s, {}, u"请输入数值!"_s},
        {"a word", true, u"置数"_s, u"abc"_s, {}, u"请输入数值!"_s},
        {"a condition value that is a word", true, u"统加"_s, u"1"_s, u"x"_s, u"请输入数值!"_s},
        {"no item", false, u"统加"_s, u"1"_s, {}, u"请选择一个工资项目!"_s},
        {"no operation", true, QString(), u"1"_s, {}, u"请选择一个操作方式!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        TFrmPayBatchEdt d(sheetOf(QString()));
        d.show();
        d.checkItem(u"岗位工资"_s, c.item);
        d.cbxOperation->setCurrentIndex(d.cbxOperation->findText(c.operation));
        d.edtValue->setText(c.value);
        if (!c.conditionValue.isEmpty()) {
            d.cbCondition->setChecked(true);
            d.edtCondValue->setText(c.conditionValue);
        }
        QTest::mouseClick(d.btnRun, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(afterRuns, 0);
        for (const QString &e : {u"0001"_s, u"0002"_s, u"0003"_s})
            EXPECT_EQ(pay(e, u"岗位工资"_s), u"500.00"_s);
    }
    // with the request right, the empty number is the refusal
    messages.clear();
    TFrmPayBatchEdt d(sheetOf(QString()));
    d.checkItem(u"岗位工资"_s);
    d.cbxOperation->setCurrentText(u"统加"_s);
    d.edtValue->setText(u"1"_s);
    d.RunClick();
    EXPECT_EQ(messages.texts(), QStringList{u"请选择一个员工!"_s});
}

// Leaving 员工工号 checks the number against the live persons and the pay
// account: an unknown number and another pay account's person are refused
// with the number cleared; a member's name is shown.
TEST_F(PayEditWindowTest, LeavingTheBatchNumberChecksPersonAndPayAccount)
{
    store().addAccount(u"干部"_s);
    db().exec(u"insert into %1 (emp_no, emp_name, accname) values ('0009', '赵六', '干部')"_s.arg(person()));
    db().exec(u"update %1 set cz=1 where emp_no='0003'"_s.arg(person()));
    TFrmPayBatchEdt d(sheetOf(QString()));
    const struct {
        QString number;
        QString message;  // empty: taken
        QString name;
    } cases[] = {
        {u"9999"_s, u"没有这个员工工号!"_s, {}},
        {u"0003"_s, u"没有这个员工工号!"_s, {}},
        {u"0009"_s, u"该员工是另外一个工资帐套!"_s, {}},
        {u" 0002"_s, {}, u"李四"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        messages.clear();
        d.Scope->edtemp_no->setText(c.number);
        EXPECT_EQ(d.checkEmployee(), c.message.isEmpty());
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(d.Scope->edtemp_name->text(), c.name);
        EXPECT_EQ(d.Scope->edtemp_no->text().isEmpty(), !c.message.isEmpty());
    }
}

// 工资批量修改 opened from the 离职人员 view: 员工工号 takes a leaver of the
// month, refuses a live person, and the batch changes the leaver's row
// only. (A new hire can no longer hold a leaver's number in the leaver's
// month, so the namesake this test once added is gone.)
TEST_F(PayEditWindowTest, TheLeaversViewsBatchTakesALeaverNotTheNewHireOfTheNumber)
{
    db().exec(u"update %1 set cz=1, cz_date='2007-12-15' where emp_no='0002'"_s.arg(person()));
    PaySheetContext sheet = sheetOf(QString());
    sheet.leavers = true;
    TFrmPayBatchEdt d(sheet);
    d.Scope->rbemp->setChecked(true);
    d.Scope->edtemp_no->setText(u"0001"_s);
    EXPECT_FALSE(d.checkEmployee());
    EXPECT_EQ(messages.texts(), QStringList{u"没有这个员工工号!"_s});
    messages.clear();
    d.Scope->edtemp_no->setText(u"0002"_s);
    ASSERT_TRUE(d.checkEmployee());
    EXPECT_EQ(d.Scope->edtemp_name->text(), u"李四"_s);

    d.checkItem(u"岗位工资"_s);
    d.cbxOperation->setCurrentText(u"置数"_s);
    d.edtValue->setText(u"700"_s);
    d.RunClick();
    EXPECT_EQ(messages.texts(), QStringList{u"批量修改OK!\n共修改1人。"_s});
    const auto post = [&](int cz) {
        return Decimal::fromVariantOrZero(db().scalar(u"select %1 from %2 where emp_no='0002' and cz=?"_s.arg(
                                                          ColumnOps::payColumnSql(db(), code(u"岗位工资"_s)), person()),
                                                      {cz}))
            .toString(2);
    };
    EXPECT_EQ(post(1), u"700.00"_s);
    EXPECT_EQ(post(0), u"0.00"_s);
}

// 多选 takes the persons picked in this dialog (members of the pay account
// only).
TEST_F(PayEditWindowTest, TheBatchTakesThePersonsPickedInIt)
{
    TFrmPayBatchEdt::setPersonPicker([] { return QStringList{u"0002"_s, u"0404"_s}; });
    TFrmPayBatchEdt d(sheetOf(QString()));
    d.checkItem(u"岗位工资"_s);
    d.cbxOperation->setCurrentText(u"置数"_s);
    d.edtValue->setText(u"700"_s);
    d.Scope->rbmulti->setChecked(true);
    d.SelectClick();
    d.RunClick();
    EXPECT_EQ(messages.texts(), QStringList{u"批量修改OK!\n共修改1人。"_s});
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"700.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(afterRuns, 1);
}

// A clerk without the edit right: F2 and F3, their buttons and their pop-up
// entries do nothing, a double click on an input cell opens no editor, and
// the dialogs, reached anyway, offer no save and write nothing.
TEST_F(PayEditWindowTest, AClerkWithoutTheEditRightReachesNoWrite)
{
    loginAsClerk(false);
    TFrmPay w;
    w.show();
    ASSERT_GT(w.PersonRows->rowCount(), 0);
    for (QPushButton *b : {w.F2BTN, w.F3BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (QAction *a : {w.mnuSingleEdit, w.mnuBatchEdit})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (int key : {Qt::Key_F2, Qt::Key_F3})
        EXPECT_EQ(modalOpenedBy([&w, key] { QTest::keyClick(&w, Qt::Key(key)); }), QString());
    EXPECT_EQ(modalOpenedBy([&w] { w.F2BTNClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&w] { w.F3BTNClick(); }), QString());

    const int column = columnOf(w, u"岗位工资"_s);
    ASSERT_GE(column, 0);
    const QModelIndex input = w.PersonRows->index(0, column);
    const QRect rect = w.DBGrid1->visualRect(input);
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(w.DBGrid1->indexWidget(input), nullptr);

    TFrmPay_ad single(w.sheetContext(), PayEditRows{issues(), 0, {}});
    EXPECT_FALSE(single.btnOk->isEnabled());
    single.itemEdits.value(u"岗位工资"_s)->setText(u"800"_s);
    EXPECT_FALSE(single.OkClick());
    TFrmPayBatchEdt batch(w.sheetContext());
    EXPECT_FALSE(batch.btnRun->isEnabled());
    batch.checkItem(u"岗位工资"_s);
    batch.cbxOperation->setCurrentText(u"置数"_s);
    batch.edtValue->setText(u"800"_s);
    batch.Scope->rball->setChecked(true);
    batch.RunClick();
    for (const QString &e : {u"0001"_s, u"0002"_s, u"0003"_s})
        EXPECT_EQ(pay(e, u"岗位工资"_s), u"500.00"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// F2 on a sheet without rows says so and opens nothing.
TEST_F(PayEditWindowTest, F2OnAnEmptySheetSaysThereIsNothing)
{
    db().exec(u"update %1 set cz=1"_s.arg(person()));
    TFrmPay w;
    w.show();
    ASSERT_EQ(w.PersonRows->rowCount(), 0);
    EXPECT_EQ(modalOpenedBy([&w] { QTest::keyClick(&w, Qt::Key_F2); }), QString());
    EXPECT_EQ(messages.texts(), QStringList{u"没有记录可操作!"_s});
}

}  // namespace

}  // namespace testfile_payroll_payeditwindow_dbtest
