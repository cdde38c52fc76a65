// What a fresh install gives the pay run and what keeps it safe: the month
// attendance figures in formulas, inherited items carried over as stored,
// formulas beyond the limits refused at 保存 and at the run, a run that
// runs out of memory, the income tax brackets in force, and the pay
// accounts' own guards.

#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/formulaeditorlists.h"
#include "payroll/payrun.h"
#include "tests/payroll/support/payitemfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace testfile_payroll_payrunguards_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::PayRun;
using Payroll::PayRunResult;

namespace {


class PayRunGuardsTest : public PayItemFixture {
public:
    // Puts a formula into the item's row as an older program could have
    // left it, past every check of 保存.
    void storeRaw(const QString &item, const QString &formula)
    {
        db().exec(u"update %1 set formula=? where accname=? and gzname=?"_s.arg(AcctCode(kCode).tableName(u"payitems"_s)),
                  {formula, kAccount, item});
    }
    QStringList sheet(const QString &empNo)
    {
        QStringList out;
        for (const char16_t *item : {u"加班费", u"全勤奖", u"应发工资", u"个税", u"实发工资"})
            out << pay(empNo, QString::fromUtf16(item));
        return out;
    }
    PayRunResult run() { return PayRun(db(), kCode).run(kAccount); }
    // A run whose fault strikes at the given person: it ends with a
    // message, never with an exception.
    PayRunResult runFailingAt(int failingPerson, const std::function<void()> &fault)
    {
        PayRun payRun(db(), kCode);
        int persons = 0;
        payRun.setProgress([&](const QString &) {
            if (++persons == failingPerson)
                fault();
        });
        PayRunResult r;
        EXPECT_NO_THROW(r = payRun.run(kAccount));
        return r;
    }
    // The failed run wrote nothing and left no transaction open.
    void expectNothingWritten(const PayRunResult &r)
    {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.written, 0);
        for (const QString &empNo : {u"0001"_s, u"0002"_s, u"0003"_s})
            EXPECT_EQ(sheet(empNo), untouched) << empNo.toStdString();
        EXPECT_EQ(db().transactionDepth(), 0);
    }

    const QStringList untouched{u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s};
};

}  // namespace

// Every account's catalogue names the month figures; the month totals of
// the attendance results feed [上班天数] and [迟到次数] of a pay formula.
TEST_F(PayRunGuardsTest, AttendanceFiguresOfAComputedMonthFeedAFormula)
{
    const QStringList attend = Payroll::editorColumnTitles(db(), kCode, Payroll::kAttendKind);
    for (const char16_t *caption : {u"上班天数", u"迟到次数", u"加班小时", u"夜补金额", u"事假天数"})
        EXPECT_TRUE(attend.contains(QString::fromUtf16(caption))) << QString::fromUtf16(caption).toStdString();

    // three days of work of 0001, late twice, summed by the month totals
    const QString attendrec = u"attendrec"_s + kCode;
    db().exec(u"insert into team%1 (team_no, team_name, teamhours) values ('D2','D2',8)"_s.arg(kCode));
    for (int day = 3; day <= 5; ++day)
        db().exec(u"insert into %1 (emp_no, fdate, cz, team_no, rwork_days, mwork_days, late_cs, late_times) "
                  "values (?,?,0,'D2',1,1,?,?)"_s.arg(attendrec),
                  {u"0001"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, day)), day == 4 ? 0 : 1, day == 4 ? 0 : 5});
    executeProcedure(db(), u"exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved"_s,
                     {kCode, QDate(2007, 12, 1), QDate(2007, 12, 31), u"0001"_s, 0});
    ASSERT_EQ(Decimal::fromVariant(db().scalar(u"select rwork_days from %1 where emp_no='0001'"_s.arg(person())))
                  ->normalized()
                  .toString(),
              u"3"_s);

    addComputed(u"考勤奖"_s, 2, u"[上班天数]*10 - [迟到次数]*5"_s);
    const PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"考勤奖"_s), u"20.00"_s);
    EXPECT_EQ(pay(u"0002"_s, u"考勤奖"_s), u"220.00"_s);  // 22 days as entered, never late
}

// An inherited item is the month before's value as stored: no 扣零 even
// when an older program left it ticked, and formulas read it as such.
TEST_F(PayRunGuardsTest, AnInheritedItemIsCarriedOverAsStored)
{
    const QString prev = u"200711"_s;
    AddAttendanceAccount(db(), prev);
    AddWorkerPayAccount(db(), prev);
    AddMember(db(), prev, u"0001"_s, u"张三"_s);
    db().exec(u"update %1 set %2=? where emp_no='0001'"_s.arg(person(prev), ColumnOps::payColumnSql(db(), code(u"实发工资"_s, kAccount, prev))),
              {u"1312.45"_s});

    PayItemRecord carried = Item(kAccount, u"继承实发"_s, kInheritedMode, 2);
    carried.getFromLm = true;
    carried.getFromFld = u"实发工资"_s;
    carried.kl = true;
    carried.kldigit = u"10元"_s;
    EXPECT_EQ(refusal([&] { store().saveItem(carried, QString()); }), u"继承项不能扣零"_s);
    carried.kl = false;
    carried.kldigit.clear();
    store().saveItem(carried, QString());
    addComputed(u"双倍"_s, 2, u"[继承实发]*2"_s);
    // as an older program could have stored it
    db().exec(u"update %1 set kl=1, kldigit='10元' where gzname='继承实发'"_s.arg(AcctCode(kCode).tableName(u"payitems"_s)));

    const PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"继承实发"_s), u"1312.45"_s);
    EXPECT_EQ(pay(u"0001"_s, u"双倍"_s), u"2624.90"_s);
}

// 是否扣零 needs its 系数 on 保存, not only at the next run.
TEST_F(PayRunGuardsTest, RoundOffWithoutItsUnitIsRefusedOnSave)
{
    for (const QString &unit : {QString(), u"5元"_s}) {
        PayItemRecord r = Item(kAccount, u"补贴"_s, kComputedMode, 2);
        r.kl = true;
        r.kldigit = unit;
        EXPECT_EQ(refusal([&] { store().saveItem(r, QString()); }), u"扣零系数必须是“10元”或“100元”"_s);
        EXPECT_FALSE(store().item(kAccount, u"补贴"_s).has_value());
    }
}

// A formula nested 7,000 deep or summing 40,000 terms is refused by 检验公式
// and 保存 with a message; stored by an older program it fails the run's
// preparation, which writes nothing, rather than the program.
TEST_F(PayRunGuardsTest, HostileFormulasAreRefusedAtSaveAndAtTheRun)
{
    const QString tooLong = u"公式太长，不能超过8000个字符（第8001个字符）"_s;
    const QString deep = QString(u"("_s).repeated(7000) + u"1"_s + QString(u")"_s).repeated(7000);
    const QString sum = u"[岗位工资]"_s + QString(u"+[岗位工资]"_s).repeated(39999);
    const QString nested = QString(u"("_s).repeated(300) + u"1"_s + QString(u")"_s).repeated(300);
    const QString tooDeep = u"公式嵌套太深，不能超过256层（第257个字符）"_s;
    struct Case {
        QString formula, message;
    };
    for (const Case &c : {Case{deep, tooLong}, Case{sum, tooLong}, Case{nested, tooDeep}}) {
        const Payroll::CheckedFormula checked = store().checkFormula(kAccount, c.formula);
        ASSERT_TRUE(checked.error.has_value());
        EXPECT_EQ(checked.error->text(), c.message);
        EXPECT_EQ(refusal([&] { store().saveFormula(kAccount, u"加班费"_s, c.formula); }), c.message);
        EXPECT_EQ(store().item(kAccount, u"加班费"_s)->formula, u"[加班小时]*15"_s);

        storeRaw(u"加班费"_s, c.formula);
        const PayRunResult r = run();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, u"工资帐套“工人”的工资项目“加班费”："_s + c.message);
        EXPECT_EQ(sheet(u"0001"_s), untouched);
        EXPECT_EQ(db().transactionDepth(), 0);
        storeRaw(u"加班费"_s, u"[加班小时]*15"_s);
    }
}

// Out of memory in the middle of a run ends it with its message; the
// rows evaluated before are not written.
TEST_F(PayRunGuardsTest, ARunThatRunsOutOfMemoryWritesNothing)
{
    const PayRunResult r = runFailingAt(3, [] { throw std::bad_alloc(); });
    EXPECT_EQ(r.message, u"计算出错，没有保存任何计算结果。\n内存不足"_s);
    expectNothingWritten(r);

    // 计算全部 the same
    PayRun all(db(), kCode);
    all.setProgress([](const QString &) { throw std::bad_alloc(); });
    EXPECT_EQ(all.calculateAll().message, u"计算出错，没有保存任何计算结果。\n内存不足"_s);
    EXPECT_EQ(sheet(u"0001"_s), untouched);
}

// A fault of the program or the library in the middle of a run: its what()
// ("vector::_M_range_check: ...") never reaches the clerk, nothing is written.
TEST_F(PayRunGuardsTest, AProgramFaultInARunShowsNoLibraryText)
{
    const PayRunResult r = runFailingAt(2, [] { (void)std::vector<int>(3).at(5); });
    EXPECT_EQ(r.message, u"计算出错，没有保存任何计算结果。\n程序内部错误"_s);
    expectNothingWritten(r);
}

// A new installation carries the monthly brackets in force and a new tax
// item the threshold 5000: it computes without any setting.
TEST_F(PayRunGuardsTest, ANewTaxItemComputesOnTheSeededBrackets)
{
    const QString acc = u"职员"_s;
    store().addAccount(acc);
    store().saveItem(Item(acc, u"应发"_s, kInputMode, 2), QString());
    PayItemRecord tax = Item(acc, u"个税"_s, u"所得税项"_s, 2);
    tax.taxGzname = u"应发"_s;
    store().saveItem(tax, QString());
    EXPECT_EQ(store().item(acc, u"个税"_s)->taxPoint, 5000);

    struct Case {
        const char *income, *tax;
    };
    const Case cases[] = {
        {"5000", "0.00"},      {"8000", "90.00"},       {"17000", "990.00"},    {"30000", "3590.00"},
        {"40000", "6090.00"},  {"60000", "12090.00"},   {"90000", "23090.00"},  {"100000", "27590.00"},
    };
    const QString staff = u"0009"_s;
    db().exec(u"insert into %1 (emp_no, emp_name, accname) values (?,?,?)"_s.arg(person()), {staff, u"赵六"_s, acc});
    for (const Case &c : cases) {
        db().exec(u"update %1 set %2=? where emp_no=?"_s.arg(person(), ColumnOps::payColumnSql(db(), code(u"应发"_s, acc))),
                  {QString::fromUtf8(c.income), staff});
        const PayRunResult r = PayRun(db(), kCode).run(acc);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(pay(staff, u"个税"_s, acc), QString::fromUtf8(c.tax)) << c.income;
    }
}

// A pay account that persons still belong to is not deleted; the message
// says how many. Its name has 30 characters at most, as every table keeps it.
TEST_F(PayRunGuardsTest, PayAccountsWithMembersStayAndNamesFitEveryTable)
{
    const QString acc = u"职员"_s;
    store().addAccount(acc);
    db().exec(u"update %1 set accname=? where emp_no in ('0002','0003')"_s.arg(person()), {acc});
    db().exec(u"update %1 set cz=1 where emp_no='0003'"_s.arg(person()));  // resigned, still a member
    EXPECT_EQ(refusal([&] { store().removeAccount(acc); }), u"工资帐套“职员”还有2名员工，不能删除!"_s);
    EXPECT_TRUE(store().accounts().contains(acc));
    // the B books count their own members
    PayItemStore b(db(), kCodeB);
    b.addAccount(acc);
    EXPECT_EQ(refusal([&] { b.removeAccount(acc); }), QString());

    db().exec(u"update %1 set accname=null where accname=?"_s.arg(person()), {acc});
    EXPECT_EQ(refusal([&] { store().removeAccount(acc); }), QString());
    EXPECT_FALSE(store().accounts().contains(acc));

    const QString longest = QString(30, u'甲');
    EXPECT_EQ(refusal([&] { store().addAccount(longest + u'乙'); }), u"工资帐套名称不能超过30个字符!"_s);
    EXPECT_EQ(refusal([&] { store().addAccount(longest); }), QString());
    EXPECT_EQ(refusal([&] { store().renameAccount(longest, longest + u'乙'); }), u"工资帐套名称不能超过30个字符!"_s);
    EXPECT_TRUE(store().accounts().contains(longest));
}

}  // namespace testfile_payroll_payrunguards_dbtest
