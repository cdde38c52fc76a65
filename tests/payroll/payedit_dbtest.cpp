// The single and the batch edit of input items: the batch equals the single
// edit applied person by person, exactly; the recompute of the changed rows
// with tax and 扣零; refusals that change nothing; the condition read before
// the change; resigned persons left alone; another workstation's lock.

#include "database/columnops.h"
#include "database/database.h"
#include "kernel/decimal.h"
#include "payroll/incometaxstore.h"
#include "payroll/paycell.h"
#include "payroll/payedit.h"
#include "payroll/payrun.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/taxbrackets.h"

#include <gtest/gtest.h>

namespace testfile_payroll_payedit_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::BatchCondition;
using Payroll::BatchEdit;
using Payroll::BatchOperation;
using Payroll::Comparison;
using Payroll::PayEdit;
using Payroll::PayEditResult;
using Payroll::TypedValue;

namespace {


class PayEditTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        IncomeTaxStore(db()).save(ExampleBrackets());
        // two more input items of other digits, both paid
        store().saveItem(Item(kAccount, u"奖金"_s, kInputMode, 0), QString());
        store().saveItem(Item(kAccount, u"补贴"_s, kInputMode, 1), QString());
        store().saveFormula(kAccount, u"应发工资"_s, u"[基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]+[奖金]+[补贴]"_s);
    }

    // Every item of the person's pay row.
    QStringList row(const QString &empNo)
    {
        QStringList out;
        for (const PayItemRecord &r : store().items(kAccount))
            out << pay(empNo, r.gzname);
        return out;
    }
    // the rows as text, one line a person, as a failure shows them
    std::vector<std::string> rows(const QStringList &empNos)
    {
        std::vector<std::string> out;
        for (const QString &e : empNos)
            out.push_back(row(e).join(u' ').toStdString());
        return out;
    }
    void setPay(const QString &empNo, const QString &item, const QString &v) { setValue(empNo, code(item), v); }

    PayEditResult batch(BatchEdit edit, bool canEdit = true)
    {
        edit.payAccount = kAccount;
        return PayEdit(db(), kCode, canEdit).editBatch(edit);
    }
    static BatchEdit multiply(const QStringList &items, const QString &value, const QStringList &empNos)
    {
        BatchEdit e;
        e.items = items;
        e.operation = BatchOperation::Multiply;
        e.value = value;
        e.empNos = empNos;
        return e;
    }

    const QStringList three{u"0001"_s, u"0002"_s, u"0003"_s};
    const QStringList targets{u"岗位工资"_s, u"奖金"_s, u"补贴"_s};
};

}  // namespace

// 统乘 1.1 over three items of three digits and 100 persons gives, row by
// row, what the single edit gives when the exact products are typed: each
// value rounded to its item's digit half away from zero (also below zero),
// the computed items, tax and 扣零 recomputed.
TEST_F(PayEditTest, BatchMultiplyEqualsTheSingleEditPersonByPerson)
{
    QStringList batchPersons, singlePersons;
    {
        Transaction tx(db());
        for (int i = 0; i < 100; ++i) {
            const QString a = QString::number(1000 + i), b = QString::number(2000 + i);
            for (const QString &e : {a, b}) {
                AddMember(db(), kCode, e, u"员工"_s + e);
                setPay(e, u"岗位工资"_s, (Decimal::fromUnits(5, 2) * Decimal(i) - Decimal::fromUnits(250, 2)).toString());
                setPay(e, u"奖金"_s, QString::number(5 * i));
                setPay(e, u"补贴"_s, (Decimal::fromUnits(5, 1) * Decimal(i)).toString());
            }
            batchPersons << a;
            singlePersons << b;
        }
        tx.commit();
    }

    const PayEditResult r = batch(multiply(targets, u"1.1"_s, batchPersons));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u"批量修改OK!\n共修改100人。"_s);
    EXPECT_EQ(r.changed, 100);
    EXPECT_EQ(db().transactionDepth(), 0);

    PayEdit single(db(), kCode, true);
    const Decimal factor = *Decimal::parse(u"1.1"_s);
    for (const QString &e : singlePersons) {
        QList<TypedValue> typed;
        for (const QString &item : targets)
            typed.append({item, (*Decimal::parse(pay(e, item)) * factor).toString()});
        const PayEditResult s = single.editPerson(kAccount, e, typed);
        ASSERT_TRUE(s.ok) << s.message.toStdString();
    }
    EXPECT_EQ(rows(batchPersons), rows(singlePersons));

    // -2.45 * 1.1 = -2.695, 5 * 1.1 = 5.5, 0.5 * 1.1 = 0.55; 应发工资
    // 1500 - 2.70 + 157.50 + 100 + 6 + 0.6 = 1761.40, tax 8.07, 1753.33 扣零
    EXPECT_EQ(row(u"1001"_s), (QStringList{u"-2.70"_s, u"157.50"_s, u"100"_s, u"1761.40"_s, u"8.07"_s, u"1750.00"_s,
                                           u"3.33"_s, u"6"_s, u"0.6"_s}));
    // 2.45 * 1.1 = 2.695, 495 * 1.1 = 544.5, 49.5 * 1.1 = 54.45
    EXPECT_EQ(pay(u"1099"_s, u"岗位工资"_s), u"2.70"_s);
    EXPECT_EQ(pay(u"1099"_s, u"奖金"_s), u"545"_s);
    EXPECT_EQ(pay(u"1099"_s, u"补贴"_s), u"54.5"_s);
    // the fixture's members were not in the scope
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
}

// Each operation on 岗位工资 (2 decimals) of 500.00, rounded at the digit.
TEST_F(PayEditTest, EveryOperationRoundsToTheItemsDigit)
{
    const struct {
        BatchOperation op;
        const char *value;
        const char *result;
    } cases[] = {
        {BatchOperation::Set, "12.345", "12.35"},     {BatchOperation::Set, "-12.345", "-12.35"},
        {BatchOperation::Add, "0.005", "500.01"},     {BatchOperation::Subtract, "500.005", "-0.01"},
        {BatchOperation::Multiply, "0.00001", "0.01"}, {BatchOperation::Divide, "3", "166.67"},
        {BatchOperation::Divide, "-0.3", "-1666.67"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        setPay(u"0001"_s, u"岗位工资"_s, u"500"_s);
        BatchEdit e = multiply({u"岗位工资"_s}, QString::fromLatin1(c.value), {u"0001"_s});
        e.operation = c.op;
        const PayEditResult r = batch(e);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), QString::fromLatin1(c.result));
    }
}

// Refusals are given before anything is written, and nothing changes. An
// empty value is refused for every operation: read as 0 it would wipe the
// item out under 统乘.
TEST_F(PayEditTest, RefusedBatchesChangeNothing)
{
    const std::vector<std::string> before = rows(three);
    const struct {
        const char *name;
        BatchEdit edit;
        bool canEdit;
        QString message;
    } cases[] = {
        {"divide by 0", [this] { BatchEdit e = multiply(targets, u"0"_s, three); e.operation = BatchOperation::Divide; return e; }(),
         true, u"除数不能为0!"_s},
        {"divide by 0.00", [this] { BatchEdit e = multiply(targets, u" 0.00 "_s, three); e.operation = BatchOperation::Divide; return e; }(),
         true, u"除数不能为0!"_s},
        {"multiply by nothing", multiply(targets, QString(), three), true, u"请输入数值!"_s},
        {"not a number", multiply(targets, u"1,1"_s, three), true, u"请输入数值!"_s},
        {"set to a word", [this] { BatchEdit e = multiply(targets, u"abc"_s, three); e.operation = BatchOperation::Set; return e; }(),
         true, u"请输入数值!"_s},
        {"condition not a number",
         [this] { BatchEdit e = multiply(targets, u"2"_s, three); e.condition = BatchCondition{u"岗位工资"_s, Comparison::Greater, u"x"_s}; return e; }(),
         true, u"请输入数值!"_s},
        {"no item", multiply({}, u"2"_s, three), true, u"请选择一个工资项目!"_s},
        {"no operation", [this] { BatchEdit e = multiply(targets, u"2"_s, three); e.operation.reset(); return e; }(),
         true, u"请选择一个操作方式!"_s},
        {"no persons", multiply(targets, u"2"_s, {}), true, u"请选择人员!"_s},
        {"no edit right", multiply(targets, u"2"_s, three), false, u"你没有权限访问此功能!"_s},
        {"a computed item", multiply({u"岗位工资"_s, u"应发工资"_s}, u"2"_s, three), true,
         u"“应发工资”不是工资帐套“工人”的录入项目!"_s},
        {"unknown condition item",
         [this] { BatchEdit e = multiply(targets, u"2"_s, three); e.condition = BatchCondition{u"无此项"_s, Comparison::Equal, u"1"_s}; return e; }(),
         true, u"不认识的项目[无此项]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PayEditResult r = batch(c.edit, c.canEdit);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(rows(three), before);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// A result beyond the column found at the third person: the first two keep
// their values too.
TEST_F(PayEditTest, AnOverflowAtOnePersonChangesNobody)
{
    setPay(u"0003"_s, u"岗位工资"_s, u"1000000000"_s);
    const std::vector<std::string> before = rows(three);
    const PayEditResult r = batch(multiply({u"岗位工资"_s}, u"10000000"_s, three));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u"员工 0003 的工资项目“岗位工资”超出了数值范围（整数部分最多16位）!"_s);
    EXPECT_EQ(rows(three), before);
}

// A condition on the target itself compares the values before the change;
// resigned persons in the scope are not changed; an empty stored value
// counts as 0.
TEST_F(PayEditTest, ConditionResignedAndEmptyValues)
{
    setPay(u"0001"_s, u"岗位工资"_s, u"1500"_s);
    setPay(u"0002"_s, u"岗位工资"_s, u"950"_s);
    BatchEdit e = multiply({u"岗位工资"_s}, u"100"_s, three);
    e.operation = BatchOperation::Add;
    e.condition = BatchCondition{u"岗位工资"_s, Comparison::Greater, u"1000"_s};
    PayEditResult r = batch(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"1600.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"应发工资"_s), u"3357.50"_s);
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"950.00"_s);

    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    const QStringList resigned = row(u"0003"_s);
    e.condition.reset();
    e.items = {u"奖金"_s};  // NULL in every row so far
    r = batch(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"100"_s);
    EXPECT_EQ(pay(u"0002"_s, u"奖金"_s), u"100"_s);
    EXPECT_EQ(row(u"0003"_s), resigned);
}

// 工资批量修改 works on its view's own rows. 0002 resigned on the 15th;
// 0003 left in November and his number went to a new hire in December (a
// number holds one person row a month: a leaver of this month keeps his).
// 补贴 200 in the 离职人员 view changes the month's leaver (recomputed and
// marked computed as a leaver), never the live namesake nor November's
// leaver, and in the 在职人员 view the new hire alone. A batch that meets
// nobody says so and writes nothing. (The batch used to read the live rows
// only: "批量修改OK!" with no leaver changed, and 200.0 given to a new hire
// outside the view.)
TEST_F(PayEditTest, TheBatchChangesItsViewsOwnRowsNeverANamesake)
{
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-15' where emp_no='0002'"_s);
    // 0003 left in November: the row is what was paid then
    db().exec(u"update person200712 set cz=1, cz_date='2007-11-20' where emp_no='0003'"_s);
    AddMember(db(), kCode, u"0003"_s, u"新王五"_s);
    const auto allowance = [&](const QString &empNo, const QString &state) {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from person200712 where emp_no=? and %2"_s.arg(
                                   ColumnOps::payColumnSql(db(), code(u"补贴"_s)), state),
                               {empNo}))
            .toString(1);
    };
    // November's leaver's pay row, beside the new hire of his number
    const auto novemberRow = [&] {
        QStringList out;
        for (const PayItemRecord &item : store().items(kAccount))
            out << db().scalar(u"select %1 from person200712 where emp_no='0003' and cz=1"_s.arg(
                                   ColumnOps::payColumnSql(db(), item.code())))
                       .toString();
        return out;
    };
    const QStringList november = novemberRow();

    BatchEdit e;
    e.items = {u"补贴"_s};
    e.operation = BatchOperation::Set;
    e.value = u"200"_s;
    e.empNos = {u"0002"_s, u"0003"_s};
    e.persons = Payroll::PayPersons::Leavers;
    PayEditResult r = batch(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.message, u"批量修改OK!\n共修改1人。"_s);
    EXPECT_EQ(allowance(u"0002"_s, u"cz=1"_s), u"200.0"_s);
    EXPECT_EQ(allowance(u"0003"_s, u"cz=0"_s), u"0.0"_s);
    // recomputed as a leaver: 1500 + 500 + 157.50 + 100 + 200 = 2457.50
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select %1 from person200712 where emp_no='0002' and cz=1"_s.arg(
                                                         ColumnOps::payColumnSql(db(), code(u"应发工资"_s)))))
                  .toString(2),
              u"2457.50"_s);
    EXPECT_EQ(db().scalar(u"select leavepaycalc from person200712 where emp_no='0002' and cz=1"_s).toString(), kCode);
    EXPECT_EQ(novemberRow(), november);

    e.persons = Payroll::PayPersons::Live;
    e.value = u"50"_s;
    r = batch(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(allowance(u"0003"_s, u"cz=0"_s), u"50.0"_s);
    EXPECT_EQ(allowance(u"0002"_s, u"cz=1"_s), u"200.0"_s);
    EXPECT_EQ(novemberRow(), november);

    // nobody meets the condition, or nobody of the view is chosen
    e.condition = BatchCondition{u"补贴"_s, Comparison::Greater, u"1000"_s};
    r = batch(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.message, u"没有符合条件的人员，没有修改任何数据。"_s);
    e.condition.reset();
    e.empNos = {u"0003"_s};
    e.persons = Payroll::PayPersons::Leavers;
    r = batch(e);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.message, u"没有符合条件的人员，没有修改任何数据。"_s);
    EXPECT_EQ(allowance(u"0003"_s, u"cz=0"_s), u"50.0"_s);
    EXPECT_EQ(allowance(u"0002"_s, u"cz=1"_s), u"200.0"_s);
}

// Another workstation holding one row of the scope: the batch waits, fails,
// and no row of the scope is changed.
TEST_F(PayEditTest, AnotherConnectionHoldingARowStopsTheWholeBatch)
{
    const std::vector<std::string> before = rows(three);
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0003'"_s);
    db().setLockTimeout(300);

    const PayEditResult r = batch(multiply(targets, u"2"_s, three));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(u"执行该操作发生错误!"_s)) << r.message.toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(rows(three), before);
    ASSERT_TRUE(batch(multiply(targets, u"2"_s, three)).ok);
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s), u"1000.00"_s);
}

// The single edit: typed values rounded and recomputed; a text that is no
// number, a computed item, a resigned person and a missing right are refused
// with the row unchanged.
TEST_F(PayEditTest, TheSingleEditWritesAndRecomputesOrRefuses)
{
    PayEdit edit(db(), kCode, true);
    PayEditResult r = edit.editPerson(kAccount, u"0001"_s, {{u"岗位工资"_s, u"600.005"_s}, {u"奖金"_s, u""_s}});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"600.01"_s);
    EXPECT_EQ(pay(u"0001"_s, u"奖金"_s), u"0"_s);
    EXPECT_EQ(pay(u"0001"_s, u"应发工资"_s), u"2357.51"_s);

    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    const std::vector<std::string> before = rows(three);
    const struct {
        const char *empNo;
        QList<TypedValue> values;
        bool canEdit;
        QString message;
    } cases[] = {
        {"0001", {{u"岗位工资"_s, u"1,000"_s}}, true, u"“1,000”不是有效的数值!"_s},
        {"0001", {{u"实发工资"_s, u"1"_s}}, true, u"“实发工资”不是工资帐套“工人”的录入项目!"_s},
        {"0003", {{u"岗位工资"_s, u"1"_s}}, true, u"员工 0003 已离职，工资不能修改!"_s},
        {"9999", {{u"岗位工资"_s, u"1"_s}}, true, u"没有这个员工工号!"_s},
        {"0001", {{u"岗位工资"_s, u"1"_s}}, false, u"你没有权限访问此功能!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        r = PayEdit(db(), kCode, c.canEdit).editPerson(kAccount, QString::fromLatin1(c.empNo), c.values);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(rows(three), before);
    }
}

// 单项修改 of a leaver of the month (the 离职人员 view) writes and computes
// as for a live member and marks the pay computed this month; a leaver of
// an earlier month is refused and keeps the pay that was paid.
TEST_F(PayEditTest, ALeaverOfTheMonthIsEditedAnEarlierOneIsNot)
{
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-15' where emp_no='0002'"_s);
    db().exec(u"update person200712 set cz=1, cz_date='2007-11-20' where emp_no='0003'"_s);
    PayEdit edit(db(), kCode, true);
    const QList<TypedValue> typed{{u"岗位工资"_s, u"600"_s}};
    const Payroll::PayPreviewResult preview = edit.previewPerson(kAccount, u"0002"_s, typed);
    ASSERT_TRUE(preview.ok) << preview.message.toStdString();
    EXPECT_EQ(preview.values.value(u"应发工资"_s).toString(2), u"2357.50"_s);
    const PayEditResult r = edit.editPerson(kAccount, u"0002"_s, typed);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"600.00"_s);
    EXPECT_EQ(pay(u"0002"_s, u"应发工资"_s), u"2357.50"_s);
    EXPECT_EQ(db().scalar(u"select leavepaycalc from person200712 where emp_no='0002'"_s).toString(), kCode);

    const std::vector<std::string> before = rows(three);
    const PayEditResult refused = edit.editPerson(kAccount, u"0003"_s, typed);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"员工 0003 已离职，工资不能修改!"_s);
    EXPECT_FALSE(edit.previewPerson(kAccount, u"0003"_s, typed).ok);
    EXPECT_EQ(rows(three), before);
}

// What the single edit shows while the clerk types is what 确定 then
// stores, item by item (rounding, tax and 扣零 included), and showing it
// writes nothing; a text that is no number is refused as the save refuses it.
TEST_F(PayEditTest, ThePreviewIsWhatTheSaveStoresAndWritesNothing)
{
    const QList<TypedValue> typed{{u"岗位工资"_s, u"600.005"_s}, {u"奖金"_s, u""_s}, {u"补贴"_s, u"3.25"_s}};
    const std::vector<std::string> before = rows(three);
    PayEdit edit(db(), kCode, true);
    const Payroll::PayPreviewResult preview = edit.previewPerson(kAccount, u"0001"_s, typed);
    ASSERT_TRUE(preview.ok) << preview.message.toStdString();
    EXPECT_EQ(rows(three), before);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(preview.values.value(u"应发工资"_s).toString(2), u"2360.81"_s);

    ASSERT_TRUE(edit.editPerson(kAccount, u"0001"_s, typed).ok);
    for (const PayItemRecord &r : store().items(kAccount))
        EXPECT_EQ(preview.values.value(r.gzname).toString(r.digit), pay(u"0001"_s, r.gzname)) << r.gzname.toStdString();

    const Payroll::PayPreviewResult refused = edit.previewPerson(kAccount, u"0002"_s, {{u"岗位工资"_s, u"1,000"_s}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"“1,000”不是有效的数值!"_s);
}

// A number given again after its person resigned: the single edit changes
// the live person who has it now, never the resigned row (which the
// database may well give first).
TEST_F(PayEditTest, TheSingleEditTakesTheLivePersonOfAReusedNumber)
{
    db().exec(u"update person200712 set cz=1 where emp_no='0001'"_s);
    AddMember(db(), kCode, u"0001"_s, u"新张三"_s);
    const PayEditResult r = PayEdit(db(), kCode, true).editPerson(kAccount, u"0001"_s, {{u"岗位工资"_s, u"600"_s}});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(db().scalar(u"select count(*) from person200712 where emp_no='0001' and cz=0 and %1=600"_s.arg(
                              ColumnOps::payColumnSql(db(), code(u"岗位工资"_s))))
                  .toInt(),
              1);
    const QVariant stored = db().scalar(u"select %1 from person200712 where emp_no='0001' and cz=1"_s.arg(
        ColumnOps::payColumnSql(db(), code(u"岗位工资"_s))));
    EXPECT_EQ(Decimal::fromVariant(stored)->toString(2), u"500.00"_s);
}

// A computation that fails for the typed values says for whom and where,
// and the preview writes nothing either.
TEST_F(PayEditTest, APreviewThatCannotComputeNamesThePersonAndTheItem)
{
    store().saveItem(Item(kAccount, u"日工资"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"日工资"_s, u"[岗位工资]/[奖金]"_s);
    const std::vector<std::string> before = rows(three);
    const Payroll::PayPreviewResult r =
        PayEdit(db(), kCode, true).previewPerson(kAccount, u"0002"_s, {{u"岗位工资"_s, u"600"_s}, {u"奖金"_s, u"0"_s}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u"计算出错。\n员工 0002 李四，工资项目“日工资”：除数为零"_s);
    EXPECT_EQ(rows(three), before);
}

// An inherited item keeps the value it holds through both edits' recompute
// (the clerk corrected the previous account's 1234.56 to 2000.00): the other
// computed items are recomputed from it, and the preview shows the same.
TEST_F(PayEditTest, EditsLeaveACorrectedInheritedValueAsItIs)
{
    const QString prev = u"200711"_s;
    AddAttendanceAccount(db(), prev);
    AddWorkerPayAccount(db(), prev);
    AddMember(db(), prev, u"0001"_s, u"张三"_s);
    setValue(u"0001"_s, store(prev).item(kAccount, u"实发工资"_s)->code(), u"1234.56"_s, prev);
    PayItemRecord last = Item(kAccount, u"上月实发"_s, u"继承项"_s, 2);
    last.getFromLm = true;
    last.getFromFld = u"实发工资"_s;
    store().saveItem(last, QString());
    store().saveItem(Item(kAccount, u"合计"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"合计"_s, u"[上月实发]+[岗位工资]"_s);
    ASSERT_TRUE(Payroll::PayRun(db(), kCode).run(kAccount).ok);
    ASSERT_EQ(pay(u"0001"_s, u"上月实发"_s), u"1234.56"_s);
    setPay(u"0001"_s, u"上月实发"_s, u"2000"_s);

    PayEdit edit(db(), kCode, true);
    const Payroll::PayPreviewResult preview = edit.previewPerson(kAccount, u"0001"_s, {{u"岗位工资"_s, u"600"_s}});
    ASSERT_TRUE(preview.ok) << preview.message.toStdString();
    EXPECT_EQ(preview.values.value(u"上月实发"_s).toString(2), u"2000.00"_s);
    EXPECT_EQ(preview.values.value(u"合计"_s).toString(2), u"2600.00"_s);

    PayEditResult r = edit.editPerson(kAccount, u"0001"_s, {{u"岗位工资"_s, u"600"_s}});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"2000.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"2600.00"_s);

    BatchEdit add;
    add.items = {u"岗位工资"_s};
    add.operation = BatchOperation::Add;
    add.value = u"1"_s;
    add.empNos = {u"0001"_s};
    r = batch(add);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"2000.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"2601.00"_s);

    // a value typed into the pay sheet's grid recomputes its row the same way
    Payroll::PayCellPost cell;
    cell.payAccount = kAccount;
    cell.issue = db().scalar(u"select issue from person200712 where emp_no=?"_s, {u"0001"_s}).toLongLong();
    cell.empNo = u"0001"_s;
    cell.code = code(u"岗位工资"_s);
    cell.text = u"700"_s;
    const Payroll::PayCellResult posted =
        Payroll::PostPayCell(db(), kCode, PersonScope::Hidden::Listed, QDateTime(), cell);
    ASSERT_TRUE(posted.ok) << posted.message.toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"2000.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"合计"_s), u"2700.00"_s);

    // the pay run itself takes the previous account's value again
    ASSERT_TRUE(Payroll::PayRun(db(), kCode).run(kAccount).ok);
    EXPECT_EQ(pay(u"0001"_s, u"上月实发"_s), u"1234.56"_s);
}

}  // namespace testfile_payroll_payedit_dbtest
