// The pay run over the pay account 工人 of the worked examples: the amounts
// of a real run, the order of evaluation, input items left alone, the
// preparation errors, failing runs that write nothing and name the person,
// resigned and hidden persons, the B books, inherited items, 计算全部, and a
// run that meets another workstation's lock.

#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/incometaxstore.h"
#include "payroll/payplan.h"
#include "payroll/payrun.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/taxbrackets.h"

#include <gtest/gtest.h>

namespace testfile_payroll_payrun_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::PayRun;
using Payroll::PayRunResult;
using Payroll::PayRunScope;

namespace {

const QString kFailed = u"计算出错，没有保存任何计算结果。"_s;

class PayRunTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        // threshold 1600 and the brackets of the tax examples
        IncomeTaxStore(db()).save(ExampleBrackets());
    }

    // The computed values of the worked example for one person.
    QStringList sheet(const QString &empNo, const QString &acc = kCode)
    {
        QStringList out;
        for (const char16_t *item : {u"岗位工资", u"加班费", u"全勤奖", u"应发工资", u"个税", u"实发工资", u"零头"})
            out << pay(empNo, QString::fromUtf16(item), kAccount, acc);
        return out;
    }
    PayRunResult run(const PayRunScope &scope = PayRunScope::everyone(), const QString &acc = kCode,
                     PersonScope::Hidden hidden = PersonScope::Hidden::Listed)
    {
        return PayRun(db(), acc, hidden).run(kAccount, scope);
    }

    const QStringList untouched{u"500.00"_s, u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s};
};

}  // namespace

// the whole pay sheet of P1, tax and 扣零 included; NULL 夜补金额
// reads 0, 零头 reads 实发工资 after its round-off.
TEST_F(PayRunTest, TheWorkedExampleComputesEveryItem)
{
    QStringList names;
    PayRun payRun(db(), kCode);
    payRun.setProgress([&](const QString &name) { names << name; });
    const PayRunResult r = payRun.run(kAccount);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(names, (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(sheet(u"0001"_s),
              (QStringList{u"500.00"_s, u"157.50"_s, u"100"_s, u"2257.50"_s, u"40.75"_s, u"2210.00"_s, u"6.75"_s}));
    EXPECT_EQ(sheet(u"0002"_s), sheet(u"0001"_s));
    // 上班天数 0: no 全勤奖; 2157.50 - 30.75 = 2126.75, 扣零 to 2120
    EXPECT_EQ(sheet(u"0003"_s),
              (QStringList{u"500.00"_s, u"157.50"_s, u"0"_s, u"2157.50"_s, u"30.75"_s, u"2120.00"_s, u"6.75"_s}));
    EXPECT_EQ(r.persons, 3);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(db().transactionDepth(), 0);

    // a second run finds nothing changed; a changed input rewrites that row only
    EXPECT_EQ(PayRun(db(), kCode).run(kAccount).written, 0);
    setValue(u"0002"_s, u"rover_times"_s, u"0"_s);
    const PayRunResult again = PayRun(db(), kCode).run(kAccount);
    EXPECT_EQ(again.written, 1);
    EXPECT_EQ(pay(u"0002"_s, u"应发工资"_s), u"2100.00"_s);
    EXPECT_EQ(pay(u"0002"_s, u"实发工资"_s), u"2070.00"_s);  // 2100.00 - 25.00, 扣零
    EXPECT_EQ(pay(u"0002"_s, u"零头"_s), u"5.00"_s);
}

// a reference reads the referenced item's final value computed
// before it, whatever the item_no; a stored old value is not read.
TEST_F(PayRunTest, ItemsAreComputedInDependencyOrder)
{
    const QString acc = u"测试"_s;
    store().addAccount(acc);
    store().saveItem(Item(acc, u"YF"_s, kComputedMode, 2), QString());
    store().saveItem(Item(acc, u"JBF"_s, kComputedMode, 2), QString());
    store().saveItem(Item(acc, u"JBGZ"_s, kInputMode, 0), QString());
    store().saveItem(Item(acc, u"JBXS"_s, kInputMode, 0), QString());
    store().saveItem(Item(acc, u"A"_s, kComputedMode, 0), QString());
    store().saveItem(Item(acc, u"B"_s, kComputedMode, 2), QString());
    store().saveFormula(acc, u"YF"_s, u"[JBGZ]+[JBF]"_s);
    store().saveFormula(acc, u"JBF"_s, u"[JBXS]*10"_s);
    store().saveFormula(acc, u"A"_s, u"10/3.0"_s);
    store().saveFormula(acc, u"B"_s, u"[A]*3"_s);
    db().exec(u"insert into person200712 (emp_no, emp_name, accname) values ('0009', '赵六', ?)"_s, {acc});
    setValue(u"0009"_s, code(u"JBGZ"_s, acc), 3000);
    setValue(u"0009"_s, code(u"JBXS"_s, acc), 5);
    setValue(u"0009"_s, code(u"JBF"_s, acc), 999);

    const PayRunResult r = PayRun(db(), kCode).run(acc);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(pay(u"0009"_s, u"JBF"_s, acc), u"50.00"_s);
    EXPECT_EQ(pay(u"0009"_s, u"YF"_s, acc), u"3050.00"_s);
    EXPECT_EQ(pay(u"0009"_s, u"A"_s, acc), u"3"_s);
    EXPECT_EQ(pay(u"0009"_s, u"B"_s, acc), u"9.00"_s);
    // the other pay account's members are not touched
    EXPECT_EQ(sheet(u"0001"_s), untouched);
}

// A formula stored before the check refused texts in arithmetic runs; it is
// ordered and checked for cycles as the run reads it, so it reads the value
// this run computes, never the one stored from an earlier month.
TEST_F(PayRunTest, AStoredFormulaWithATextInArithmeticRunsAfterWhatItReads)
{
    addComputed(u"合计"_s, 2, u"1"_s);
    db().exec(u"update payitems200712 set formula=?, item_no=0 where gzname=?"_s, {u"[加班费]+[部门编号]"_s, u"合计"_s});
    for (const char16_t *emp : {u"0001", u"0002", u"0003"}) {
        setValue(QString::fromUtf16(emp), u"dept_no"_s, u"1"_s);
        setValue(QString::fromUtf16(emp), code(u"加班费"_s), 1000);  // last month's
    }
    PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"加班费"_s), u"157.50"_s);
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"158.50"_s);  // 157.50 + 1, as a fresh order gives

    // a cycle through such formulas fails the run before anything is written
    db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {u"[合计]+[部门编号]"_s, u"加班费"_s});
    setValue(u"0001"_s, u"rover_times"_s, u"0"_s);
    r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, QStringList{u"工资帐套“工人”的工资项目“合计”：工资项目之间存在循环引用：合计 → 加班费 → 合计"_s});
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"158.50"_s);
}

// an input item keeps what was typed, even with a stale formula.
TEST_F(PayRunTest, AnInputItemKeepsItsValue)
{
    db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {u"[基本工资]*2"_s, u"岗位工资"_s});
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"应发工资"_s), u"2257.50"_s);
}

// A stored amount reads as its exact value at the item's digit, whatever
// shape its text has (SQLite keeps the text as written): rounded half away
// from zero past the digit, blanks and exponents read as a number.
TEST_F(PayRunTest, StoredAmountsOfEveryShapeReadExactly)
{
    addComputed(u"复核"_s, 3, u"[岗位工资]*1"_s);
    const struct {
        const char *stored;
        const char *read;
    } cases[] = {
        {"1234.5", "1234.500"},   {"-0.05", "-0.050"},     {"007", "7.000"},
        {"12.345", "12.350"},     {"-12.345", "-12.350"},  {" 12.5 ", "12.500"},
        {"1e3", "1000.000"},      {"-0", "0.000"},         {"123456789012.34", "123456789012.340"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        setValue(u"0001"_s, code(u"岗位工资"_s), QString::fromLatin1(c.stored));
        const PayRunResult r = run(PayRunScope::one(u"0001"_s));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(pay(u"0001"_s, u"复核"_s), QString::fromLatin1(c.read));
    }
}

// [房租费] reads the month's rent the residents' charge run writes, not the
// monthly rate (月房租): a resident who came after the term has the rate 300
// and owes 0 for it; a whole month's rent is 300.
TEST_F(PayRunTest, TheRentItemReadsTheMonthsRentNotTheRate)
{
    addComputed(u"宿舍房租"_s, 2, u"[房租费]"_s);
    addComputed(u"房租标准"_s, 2, u"[月房租]"_s);
    for (const auto &[rent, expected] : {std::pair{"0", "0.00"}, std::pair{"300", "300.00"}}) {
        SCOPED_TRACE(rent);
        db().exec(u"update %1 set roomrate=300,roomrent=? where emp_no='0001'"_s.arg(PersonTable()),
                  {QString::fromLatin1(rent)});
        const PayRunResult r = run(PayRunScope::one(u"0001"_s));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(pay(u"0001"_s, u"宿舍房租"_s), QString::fromLatin1(expected));
        EXPECT_EQ(pay(u"0001"_s, u"房租标准"_s), u"300.00"_s);
    }
}

// The checks before a run: every fault is listed, nothing is
// evaluated or written.
TEST_F(PayRunTest, PreparationErrorsAreAllListedAndNothingIsWritten)
{
    store().saveItem(Item(kAccount, u"X"_s, kComputedMode, 2), QString());
    PayRunResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u"工资帐套“工人”的工资项目“X”：是计算项目，但是没有设定计算公式"_s);
    EXPECT_EQ(sheet(u"0001"_s), untouched);

    // more faults at once, in item order, then the cycle
    db().exec(u"update payitems200712 set kl=1, kldigit=? where gzname=?"_s, {u"5元"_s, u"加班费"_s});
    PayItemRecord inherited = Item(kAccount, u"上月实发"_s, u"继承项"_s, 2);
    inherited.getFromLm = true;
    store().saveItem(inherited, QString());
    db().exec(u"update payitems200712 set tax_point=NULL where gzname=?"_s, {u"个税"_s});
    db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {u"[奖金]*2"_s, u"全勤奖"_s});
    addComputed(u"应税"_s, 2, u"[应发工资]-[个税]"_s);
    db().exec(u"update payitems200712 set tax_gzname=? where gzname=?"_s, {u"应税"_s, u"个税"_s});
    r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, (QStringList{
                            u"工资帐套“工人”的工资项目“加班费”：扣零系数必须是“10元”或“100元”"_s,
                            u"工资帐套“工人”的工资项目“全勤奖”：不认识的项目[奖金]（第1个字符）"_s,
                            u"工资帐套“工人”的工资项目“X”：是计算项目，但是没有设定计算公式"_s,
                            u"工资帐套“工人”的工资项目“上月实发”：继承项没有设定来源项目"_s,
                            u"工资帐套“工人”的工资项目“个税”：请设置一个个税起征额!"_s,
                            u"工资帐套“工人”的工资项目“个税”：工资项目之间存在循环引用：个税 → 应税 → 个税"_s,
                        }));
    EXPECT_EQ(sheet(u"0001"_s), untouched);
}

// Run errors: one error anywhere and no person's pay
// changes; the line names the person, the item and the reason.
struct FailingRun {
    const char *what;
    std::function<void(PayRunTest &)> setUp;
    const char16_t *line;
};

const FailingRun kFailingRuns[] = {
    {"division by zero", [](PayRunTest &t) { t.addComputed(u"日工资"_s, 2, u"[岗位工资]/[上班天数]"_s); },
     u"员工 0003 王五，工资项目“日工资”：除数为零"},
    {"no bracket for the taxable amount",
     [](PayRunTest &t) {
         IncomeTaxStore(t.db()).save({
             bracket(1, "0", "500", "5", "0"),
             bracket(2, "500", "2000", "10", "25"),
             bracket(3, "2000", "5000", "15", "125"),
             bracket(4, "5000", "20000", "20", "375"),
             bracket(5, "20000", "50000", "25", "1375"),
         });
         t.setValue(u"0001"_s, u"salary"_s, u"100000"_s);
     },
     u"员工 0001 张三，工资项目“个税”：应纳税所得额99157.50超出个人所得税税率表的范围"},
    {"a value too large for its column",
     [](PayRunTest &t) {
         t.db().exec(u"update payitems200712 set formula=? where gzname=?"_s,
                     {u"[加班小时]*100000000000000"_s, u"加班费"_s});
         t.setValue(u"0002"_s, u"rover_times"_s, u"1000"_s);
     },
     u"员工 0002 李四，工资项目“加班费”：结果超出该工资项目的数值范围"},
    // a text column cast to a number is refused by 检验公式 and saving; one
    // stored before that check converts each person's text as the run does
    {"a stored formula casting a text to a number that is no number",
     [](PayRunTest &t) {
         t.addComputed(u"部门津贴"_s, 2, u"1"_s);
         t.db().exec(u"update payitems200712 set formula=? where gzname=?"_s,
                     {u"CAST([部门编号] AS decimal(18,2))+1"_s, u"部门津贴"_s});
         t.setValue(u"0001"_s, u"dept_no"_s, u"0101"_s);
         t.setValue(u"0002"_s, u"dept_no"_s, u"A1"_s);
         t.setValue(u"0003"_s, u"dept_no"_s, u"02"_s);
     },
     u"员工 0002 李四，工资项目“部门津贴”：不能把“A1”转换为数值"},
    // a formula saved before 检验公式 refused texts in arithmetic still runs
    // as the evaluator converts: "0101" counts, "A1" fails for its person
    {"a stored formula with a text column in arithmetic",
     [](PayRunTest &t) {
         t.addComputed(u"部门津贴"_s, 2, u"1"_s);
         t.db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {u"[部门编号]+1"_s, u"部门津贴"_s});
         t.setValue(u"0001"_s, u"dept_no"_s, u"0101"_s);
         t.setValue(u"0002"_s, u"dept_no"_s, u"A1"_s);
         t.setValue(u"0003"_s, u"dept_no"_s, u"02"_s);
     },
     u"员工 0002 李四，工资项目“部门津贴”：不能把“A1”转换为数值"},
};

class PayRunFailureTest : public PayRunTest, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(PayRunFailureTest, AFailingRunWritesNothingAndNamesThePerson)
{
    GetParam().setUp(*this);
    const PayRunResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kFailed + u'\n' + QString::fromUtf16(GetParam().line) + u"\n共1处错误"_s);
    for (const char16_t *emp : {u"0001", u"0002", u"0003"})
        EXPECT_EQ(sheet(QString::fromUtf16(emp)), untouched) << QString::fromUtf16(emp).toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PayRunFailureTest, ::testing::ValuesIn(kFailingRuns),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// After a person's first error the rest of that person is skipped; the
// others are still evaluated and counted; the message shows 20 lines.
TEST_F(PayRunTest, ErrorsAreCountedOverTheWholeScope)
{
    addComputed(u"日工资"_s, 2, u"[岗位工资]/[上班天数]"_s);
    addComputed(u"小时工资"_s, 2, u"[日工资]/[迟到次数]"_s);  // fails for everyone the first did not stop
    for (int i = 10; i < 35; ++i)
        AddMember(db(), kCode, u"%1"_s.arg(i, 4, 10, QChar(u'0')), u"员工%1"_s.arg(i), u"0"_s);
    const PayRunResult r = run();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 28);
    EXPECT_EQ(r.errors[0], u"员工 0001 张三，工资项目“小时工资”：除数为零"_s);
    EXPECT_EQ(r.errors[2], u"员工 0003 王五，工资项目“日工资”：除数为零"_s);
    const QStringList lines = r.message.split(u'\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), kFailed);
    EXPECT_EQ(lines.last(), u"共28处错误"_s);
    EXPECT_EQ(sheet(u"0001"_s), untouched);
}

// a resigned member is neither read nor written; a scope of
// numbers covers only those persons.
TEST_F(PayRunTest, ResignedPersonsAndPersonsOutOfScopeAreUntouched)
{
    db().exec(u"update person200712 set cz=1 where emp_no='0002'"_s);
    PayRunResult r = run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.persons, 2);
    EXPECT_EQ(sheet(u"0002"_s), untouched);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2210.00"_s);

    setValue(u"0001"_s, u"rover_times"_s, u"0"_s);
    setValue(u"0003"_s, u"rover_times"_s, u"0"_s);
    r = PayRun(db(), kCode).recalcPayRow(kAccount, u"0003"_s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(pay(u"0003"_s, u"加班费"_s), u"0.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"加班费"_s), u"157.50"_s);
    EXPECT_EQ(PayRun(db(), kCode).recalcPayRow(kAccount, u"0002"_s).persons, 0);  // resigned

    r = run(PayRunScope::of({u"0001"_s, u"0002"_s}));
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(pay(u"0001"_s, u"加班费"_s), u"0.00"_s);
    EXPECT_EQ(sheet(u"0002"_s), untouched);
}

// The 离职人员 view: a leaver of the month (resigned on or after the month's
// first day) is computed from the month figures their row holds, the days
// up to resigning, and marked computed in this account, even when nothing
// changed; a leaver of an earlier month keeps what was paid; the live
// members are left to the 在职人员 view, whose runs leave every leaver alone.
TEST_F(PayRunTest, TheLeaversViewComputesTheLeaversOfTheMonthOnly)
{
    // 0002 resigned on the 15th: 11 days to pay; 0003 in November
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-15', rwork_days=11 where emp_no='0002'"_s);
    db().exec(u"update person200712 set cz=1, cz_date='2007-11-20' where emp_no='0003'"_s);
    setValue(u"0003"_s, code(u"实发工资"_s), u"800"_s);
    const QStringList paid = sheet(u"0003"_s);

    // the 在职人员 run: the leavers are neither read nor written
    PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(sheet(u"0002"_s), untouched);

    PayRun leavers(db(), kCode);
    leavers.setPersons(Payroll::PayPersons::Leavers);
    r = leavers.run(kAccount);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(r.written, 1);
    // 1500 + 500 + 157.50 (10.5 hours) and no 全勤奖 for 11 days: 2157.50,
    // tax (2157.50 - 1600) x 10% - 25 = 30.75, 扣零 to 2120.00
    EXPECT_EQ(pay(u"0002"_s, u"全勤奖"_s), u"0"_s);
    EXPECT_EQ(pay(u"0002"_s, u"应发工资"_s), u"2157.50"_s);
    EXPECT_EQ(pay(u"0002"_s, u"个税"_s), u"30.75"_s);
    EXPECT_EQ(pay(u"0002"_s, u"实发工资"_s), u"2120.00"_s);
    EXPECT_EQ(db().scalar(u"select leavepaycalc from person200712 where emp_no='0002'"_s).toString(), kCode);
    EXPECT_EQ(sheet(u"0003"_s), paid);
    EXPECT_TRUE(db().scalar(u"select leavepaycalc from person200712 where emp_no='0003'"_s).isNull());
    // the live member is not the leavers' run's
    EXPECT_EQ(leavers.recalcPayRow(kAccount, u"0001"_s).persons, 0);
    EXPECT_EQ(leavers.recalcPayRow(kAccount, u"0003"_s).persons, 0);

    // a second run with nothing changed still marks the leaver computed
    db().exec(u"update person200712 set leavepaycalc=null where emp_no='0002'"_s);
    r = leavers.recalcPayRow(kAccount, u"0002"_s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(db().scalar(u"select leavepaycalc from person200712 where emp_no='0002'"_s).toString(), kCode);

    // 计算全部 in the 离职人员 view: the same leavers
    db().exec(u"update person200712 set rwork_days=10 where emp_no='0002'"_s);
    r = leavers.calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 1);
    EXPECT_EQ(sheet(u"0003"_s), paid);
    EXPECT_EQ(pay(u"0002"_s, u"应发工资"_s), u"2157.50"_s);
}

// the B books run their own items over accname_k from the B books'
// attendance figures (the "K" twins their month totals write) and leave the
// A books' columns alone; hidden persons are left out when the caller says so.
TEST_F(PayRunTest, TheBBooksRunTheirOwnPayAccount)
{
    AddWorkerPayAccount(db(), kCodeB);
    addComputed(u"天数"_s, 0, u"[本月总天数]"_s, kAccount, kCodeB);
    addComputed(u"出勤"_s, 2, u"[上班天数]*1"_s, kAccount, kCodeB);
    db().exec(u"update person200712 set accname_k=?"_s, {kAccount});
    // the B-book figures in the twins, other A-book figures beside them
    db().exec(u"update person200712 set rover_timesK=rover_times, rwork_daysK=rwork_days, late_csK=late_cs, "
              "rover_times=0, rwork_days=1.5, late_cs=3"_s);
    db().exec(u"update person200712 set invisible=1 where emp_no='0003'"_s);
    setValue(u"0001"_s, code(u"岗位工资"_s, kAccount, kCodeB), u"500"_s);
    setValue(u"0002"_s, code(u"岗位工资"_s, kAccount, kCodeB), u"500"_s);

    const PayRunResult r = run(PayRunScope::everyone(), kCodeB, PersonScope::Hidden::LeftOut);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 2);
    EXPECT_EQ(sheet(u"0001"_s, kCodeB),
              (QStringList{u"500.00"_s, u"157.50"_s, u"100"_s, u"2257.50"_s, u"40.75"_s, u"2210.00"_s, u"6.75"_s}));
    EXPECT_EQ(pay(u"0001"_s, u"天数"_s, kAccount, kCodeB), u"31"_s);
    EXPECT_EQ(pay(u"0001"_s, u"出勤"_s, kAccount, kCodeB), u"22.00"_s);
    EXPECT_EQ(pay(u"0003"_s, u"天数"_s, kAccount, kCodeB), u"0"_s);
    EXPECT_EQ(sheet(u"0001"_s), untouched);
}

// an inherited item takes the previous month's value of its source
// item, by name, for the same person; a dependant reads it; a source the
// previous month lacks gives 0 and a warning.
TEST_F(PayRunTest, InheritedItemsReadThePreviousAccount)
{
    const QString prev = u"200711"_s;
    AddAttendanceAccount(db(), prev);
    AddWorkerPayAccount(db(), prev);
    AddMember(db(), prev, u"0001"_s, u"张三"_s);
    AddMember(db(), prev, u"0002"_s, u"李四"_s);
    setValue(u"0001"_s, code(u"实发工资"_s, kAccount, prev), u"1234.56"_s, prev);
    ASSERT_EQ(Payroll::previousAccountCode(db(), kCode), prev);
    ASSERT_EQ(Payroll::previousAccountCode(db(), kCodeB), prev + u'K');
    ASSERT_EQ(Payroll::previousAccountCode(db(), prev), QString());

    PayItemRecord last = Item(kAccount, u"上月实发"_s, u"继承项"_s, 1);
    last.getFromLm = true;
    last.getFromFld = u"实发工资"_s;
    store().saveItem(last, QString());
    PayItemRecord missing = Item(kAccount, u"上月奖金"_s, u"继承项"_s, 2);
    missing.getFromLm = true;
    missing.getFromFld = u"奖金"_s;
    store().saveItem(missing, QString());
    addComputed(u"合计"_s, 2, u"[上月实发]+[上月奖金]+1"_s);
    setValue(u"0003"_s, code(u"上月实发"_s), u"77"_s);

    const PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.warning, u"以下继承项在上月帐套中没有找到来源项目，按0计算：上月奖金（上月工资帐套“工人”中没有工资项目“奖金”）"_s);
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"1234.6"_s);  // rounded to its own digit
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"1235.60"_s);
    EXPECT_EQ(pay(u"0002"_s, u"上月实发"_s), u"0.0"_s);
    EXPECT_EQ(pay(u"0003"_s, u"上月实发"_s), u"0.0"_s);  // not in the previous month
    EXPECT_EQ(pay(u"0003"_s, u"合计"_s), u"1.00"_s);

    // the same step for one person through the procedure
    const QString caljc = u"exec At_Caljc :filename,:emp_no,:gzno,:getfromfld"_s;
    const QString gzno = u'[' + code(u"上月实发"_s) + u']';
    setValue(u"0001"_s, code(u"上月实发"_s), u"5"_s);
    executeProcedure(db(), caljc, {kCode, u"0001"_s, gzno, u"实发工资"_s});
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"1234.6"_s);
    executeProcedure(db(), caljc, {kCode, u"0001"_s, gzno, u"奖金"_s});
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"0.0"_s);
}

// 工人 is renamed in December: its inherited item still finds November's
// 实发工资, filed under the name the month began with, through the run and
// through At_Caljc, also after a second rename. A January carried over
// from December looks under December's name. The warning says why a source
// is missing: no previous account, no such pay account there, no such item.
TEST_F(PayRunTest, ARenamedPayAccountStillInheritsLastMonthsValues)
{
    PayItemRecord last = Item(kAccount, u"上月实发"_s, u"继承项"_s, 1);
    last.getFromLm = true;
    last.getFromFld = u"实发工资"_s;
    store().saveItem(last, QString());
    PayRunResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.warning, u"以下继承项在上月帐套中没有找到来源项目，按0计算：上月实发（没有上月帐套）"_s);

    const QString prev = u"200711"_s;
    AddAttendanceAccount(db(), prev);
    AddWorkerPayAccount(db(), prev);
    AddMember(db(), prev, u"0001"_s, u"张三"_s);
    setValue(u"0001"_s, code(u"实发工资"_s, kAccount, prev), u"1234.56"_s, prev);
    PayItemRecord bonus = Item(kAccount, u"上月奖金"_s, u"继承项"_s, 2);
    bonus.getFromLm = true;
    bonus.getFromFld = u"奖金"_s;
    store().saveItem(bonus, QString());

    store().renameAccount(kAccount, u"员工"_s);
    r = PayRun(db(), kCode).run(u"员工"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s, u"员工"_s), u"1234.6"_s);
    EXPECT_EQ(r.warning, u"以下继承项在上月帐套中没有找到来源项目，按0计算：上月奖金（上月工资帐套“工人”中没有工资项目“奖金”）"_s);

    store().renameAccount(u"员工"_s, u"职员"_s);
    EXPECT_EQ(Payroll::previousPayAccountName(db(), kCode, u"职员"_s), kAccount);
    const QString caljc = u"exec At_Caljc :filename,:emp_no,:gzno,:getfromfld"_s;
    setValue(u"0001"_s, code(u"上月实发"_s, u"职员"_s), u"5"_s);
    executeProcedure(db(), caljc, {kCode, u"0001"_s, u'[' + code(u"上月实发"_s, u"职员"_s) + u']', u"实发工资"_s});
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s, u"职员"_s), u"1234.6"_s);

    // November's pay account itself gone: the warning says so
    db().exec(u"update payitems%1 set accname=? where accname=?"_s.arg(prev), {u"其他"_s, kAccount});
    db().exec(u"update payacc%1 set accname=? where accname=?"_s.arg(prev), {u"其他"_s, kAccount});
    r = PayRun(db(), kCode).run(u"职员"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.warning, u"以下继承项在上月帐套中没有找到来源项目，按0计算：上月实发（上月帐套200711中没有工资帐套“工人”）、"
                         u"上月奖金（上月帐套200711中没有工资帐套“工人”）"_s);
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s, u"职员"_s), u"0.0"_s);

    // January takes December's pay accounts over as they stand now
    AddAttendanceAccount(db(), u"200801"_s);
    ASSERT_TRUE(db().hasRows(u"select accname from payacc200801 where accname=?"_s, {u"职员"_s}));
    EXPECT_EQ(Payroll::previousPayAccountName(db(), u"200801"_s, u"职员"_s), u"职员"_s);
}

// At_CalKL: 扣零 of one active person's stored value; a unit other than
// "10元" or "100元" is refused and changes nothing.
TEST_F(PayRunTest, TheRoundOffProcedureCutsTheStoredValue)
{
    const QString calkl = u"exec At_CalKL :filename,:emp_no,:gzno,:kldigit"_s;
    const QString net = code(u"实发工资"_s);
    setValue(u"0001"_s, net, u"2216.75"_s);
    setValue(u"0002"_s, net, u"-35"_s);
    setValue(u"0003"_s, net, u"3057.80"_s);
    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    executeProcedure(db(), calkl, {kCode, u"0001"_s, u'[' + net + u']', u"10元"_s});
    executeProcedure(db(), calkl, {kCode, u"0002"_s, net, u"10元"_s});
    executeProcedure(db(), calkl, {kCode, u"0003"_s, net, u"100元"_s});
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2210.00"_s);
    EXPECT_EQ(pay(u"0002"_s, u"实发工资"_s), u"-30.00"_s);
    EXPECT_EQ(pay(u"0003"_s, u"实发工资"_s), u"3057.80"_s);  // resigned
    setValue(u"0001"_s, net, u"2216.75"_s);
    EXPECT_THROW(executeProcedure(db(), calkl, {kCode, u"0001"_s, net, u"5元"_s}), DbError);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2216.75"_s);
}

// 计算全部: every pay account with members, one transaction; an error in
// one leaves the other unwritten and its lines name the pay account.
TEST_F(PayRunTest, CalculateAllRunsEveryPayAccountInOneTransaction)
{
    const QString acc = u"干部"_s;
    store().addAccount(acc);
    store().addAccount(u"空"_s);
    store().saveItem(Item(u"空"_s, u"Y"_s, kComputedMode, 2), QString());  // no formula, but no members
    store().saveItem(Item(acc, u"津贴"_s, kComputedMode, 2), QString());
    store().saveFormula(acc, u"津贴"_s, u"100/[上班天数]"_s);
    db().exec(u"insert into person200712 (emp_no, emp_name, accname, rwork_days) values ('0009', '赵六', ?, 0)"_s,
              {acc});

    PayRunResult r = PayRun(db(), kCode).calculateAll();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kFailed + u"\n工资帐套“干部”：员工 0009 赵六，工资项目“津贴”：除数为零\n共1处错误"_s);
    EXPECT_EQ(sheet(u"0001"_s), untouched);

    db().exec(u"update person200712 set rwork_days=20 where emp_no='0009'"_s);
    r = PayRun(db(), kCode).calculateAll();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written, 4);
    EXPECT_EQ(pay(u"0009"_s, u"津贴"_s, acc), u"5.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2210.00"_s);
}

// Another workstation writing the members' rows: the run waits, then fails
// and writes nothing; afterwards it goes through.
TEST_F(PayRunTest, ARunThatMeetsALockWritesNothing)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0002'"_s);
    db().setLockTimeout(300);

    const PayRunResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(u"执行该操作发生错误!"_s)) << r.message.toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(sheet(u"0001"_s), untouched);
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(pay(u"0002"_s, u"实发工资"_s), u"2210.00"_s);
}

// Many members: the rows are written in several statements, and a scope of
// more numbers than are bound picks its persons from the members read.
TEST_F(PayRunTest, ManyMembersAreAllWritten)
{
    QStringList scope;
    {
        Transaction tx(db());
        for (int i = 1000; i < 1620; ++i) {
            const QString emp = QString::number(i);
            db().exec(u"insert into person200712 (emp_no, emp_name, accname, salary, rover_times, rwork_days) "
                      u"values (?,?,?,?,?,?)"_s,
                      {emp, u"员工"_s + emp, kAccount, QString::number(1000 + i), u"2"_s, u"22"_s});
            if (i % 2 == 0)
                scope << emp;
        }
        tx.commit();
    }
    scope << u"0001"_s;
    PayRunResult r = run(PayRunScope::of(scope));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.persons, 311);
    EXPECT_EQ(r.written, 311);
    EXPECT_EQ(pay(u"1000"_s, u"应发工资"_s), u"2130.00"_s);  // 2000 + 30 + 100
    EXPECT_EQ(pay(u"1001"_s, u"应发工资"_s), u"0.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2210.00"_s);

    r = run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, 312);
    EXPECT_EQ(pay(u"1619"_s, u"应发工资"_s), u"2749.00"_s);  // 2619 + 30 + 100
    EXPECT_EQ(pay(u"1619"_s, u"实发工资"_s), u"2650.00"_s);  // tax of 1149: 89.90; 2659.10 扣零
    EXPECT_EQ(pay(u"1619"_s, u"零头"_s), u"9.10"_s);
}

}  // namespace testfile_payroll_payrun_dbtest
