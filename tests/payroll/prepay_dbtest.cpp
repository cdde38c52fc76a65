// Advances and repayments: the running balance of a person's movements, the
// amount owed at each account's end that the pay run reads as [借支余额],
// the checks of what a clerk types, changes and deletes with their balances,
// and a recording that meets another workstation's lock.

#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/payrun.h"
#include "payroll/prepaystore.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_prepay_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::kAdvance;
using Payroll::kRepayment;
using Payroll::PrePayEntry;
using Payroll::PrePayRefused;
using Payroll::PrePayStore;

namespace {

class PrePayTest : public PayItemFixture {
public:
    PrePayStore prepay(const QString &code = kCode, PersonScope::Hidden hidden = PersonScope::Hidden::Listed)
    {
        return PrePayStore(db(), code, hidden);
    }
    static PrePayEntry advance(int amount, const QDate &day, const QString &reason = u"生活费"_s)
    {
        return PrePayEntry::checked(kAdvance, QString::number(amount), QString(), day, reason);
    }
    static PrePayEntry repayment(int amount, const QDate &day)
    {
        return PrePayEntry::checked(kRepayment, QString(), QString::number(amount), day, u"生活费"_s);
    }
    // "style in out bal date reason accname" of the person's rows by date
    QStringList rows(const QString &empNo)
    {
        QStringList out;
        QSqlQuery q = db().query(u"select style, \"in\", \"out\", bal, \"date\", reason, accname from PersonPrePay "
                                 u"where emp_no=? order by \"date\", issue"_s,
                                 {empNo});
        while (nextRow(q))
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               Decimal::fromVariantOrZero(q.value(3)).toString(2),
                               Dialect::dateFromDb(q.value(4)).toString(Qt::ISODate),
                               q.value(5).isNull() ? u"NULL"_s : q.value(5).toString(), q.value(6).toString()}
                       .join(u' ');
        return out;
    }
    QString owed(const QString &empNo, const QString &suffix = kCode)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select PrePayBalance from person%1 where emp_no=? and cz=0"_s.arg(suffix), {empNo}))
            .toString(2);
    }
    qint64 idOf(const QString &empNo, int nth)
    {
        QSqlQuery q = db().query(u"select issue from PersonPrePay where emp_no=? order by \"date\", issue"_s, {empNo});
        for (int i = 0; i <= nth; ++i)
            nextRow(q);
        return q.value(0).toLongLong();
    }
    QString refusal(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const PrePayRefused &r) {
            return r.message;
        }
        return QString();
    }
};

// Two months: the balances run over both, each account owes what was lent
// up to its own last day, and the pay run reads it exactly.
TEST_F(PrePayTest, BalancesRunOverMonthsAndThePayRunReadsTheAmountOwed)
{
    AddAttendanceAccount(db(), u"200801"_s);
    prepay().add({u"0001"_s}, advance(500, QDate(2007, 12, 3)));
    prepay().add({u"0001"_s}, repayment(200, QDate(2007, 12, 20)));
    prepay(u"200801"_s).add({u"0001"_s}, advance(100, QDate(2008, 1, 5)));

    EXPECT_EQ(rows(u"0001"_s), (QStringList{u"借支 500 0 500.00 2007-12-03 生活费 200712"_s,
                                            u"还款 0 200 300.00 2007-12-20 NULL 200712"_s,
                                            u"借支 100 0 400.00 2008-01-05 生活费 200801"_s}));
    // each recording writes the account it was made in
    EXPECT_EQ(owed(u"0001"_s), u"300.00"_s);
    EXPECT_EQ(owed(u"0001"_s, u"200801"_s), u"400.00"_s);
    EXPECT_EQ(owed(u"0002"_s), u"0.00"_s);

    store().saveItem(Item(kAccount, u"扣借支"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"扣借支"_s, u"[借支余额]"_s);
    ASSERT_TRUE(Payroll::PayRun(db(), kCode).run(kAccount).ok);
    const QString code = store().item(kAccount, u"扣借支"_s)->code();
    EXPECT_EQ(value(u"0001"_s, code), u"300.00"_s);
    EXPECT_EQ(value(u"0002"_s, code), u"0.00"_s);
}

// The procedures keep the balances by themselves when called by name.
TEST_F(PrePayTest, TheProceduresRecomputeFromTheRows)
{
    db().exec(u"insert into PersonPrePay (emp_no, style, \"in\", \"out\", \"date\", accname, cz) values "
              u"('0002', '借支', 700, 0, ?, '200712', 0), ('0002', '还款', 0, 300, ?, '200712', 0), "
              u"('0002', '借支', 900, 0, ?, '200712', 1)"_s,
              {Dialect::dateToDb(db().kind(), QDate(2007, 12, 5)), Dialect::dateToDb(db().kind(), QDate(2007, 12, 1)),
               Dialect::dateToDb(db().kind(), QDate(2007, 12, 2))});
    executeProcedure(db(), u"exec At_CalBalofPrePay :filename,:emp_no"_s, {kCode, u"0002"_s});
    executeProcedure(db(), u"exec At_TotalPrePay :filename,:emp_no"_s, {kCode, u"0002"_s});
    // a deleted row (cz 1) counts for nothing and keeps its balance
    EXPECT_EQ(rows(u"0002"_s), (QStringList{u"还款 0 300 -300.00 2007-12-01 NULL 200712"_s,
                                            u"借支 900 0 0.00 2007-12-02 NULL 200712"_s,
                                            u"借支 700 0 400.00 2007-12-05 NULL 200712"_s}));
    EXPECT_EQ(owed(u"0002"_s), u"400.00"_s);
    EXPECT_THROW(executeProcedure(db(), u"exec At_TotalPrePay :filename,:emp_no"_s, {u"2007"_s, u"0002"_s}), DbError);
}

TEST_F(PrePayTest, ThreePersonsEachGetTheirRowAndBalance)
{
    prepay().add({u"0001"_s, u"0002"_s, u"0003"_s}, advance(500, QDate(2007, 12, 3)));
    for (const QString &emp : {u"0001"_s, u"0002"_s, u"0003"_s}) {
        EXPECT_EQ(rows(emp), QStringList{u"借支 500 0 500.00 2007-12-03 生活费 200712"_s}) << emp.toStdString();
        EXPECT_EQ(owed(emp), u"500.00"_s);
    }
    EXPECT_EQ(db().scalar(u"select emp_name from PersonPrePay where emp_no='0002'"_s).toString(), u"李四"_s);
}

// Amounts that are not whole numbers were once stored as 0, and the amount
// of the other direction kept whatever it showed; a movement of 0, or one
// that is an advance and a repayment at once, only corrupts the balance, so
// both are refused or cleared before anything is written.
TEST_F(PrePayTest, WhatAClerkTypesIsChecked)
{
    const QDate day(2007, 12, 3);
    const struct {
        const char16_t *style;
        const char *in;
        const char *out;
        const char16_t *message;  // empty: taken
    } cases[] = {
        {u"借支", "1", "", u""},
        {u"借支", "10000", "5", u""},
        {u"借支", "0", "", u"借支金额必须是1到10000之间的整数"},
        {u"借支", "10001", "", u"借支金额必须是1到10000之间的整数"},
        {u"借支", "12.5", "", u"借支金额必须是1到10000之间的整数"},
        {u"借支", "abc", "", u"借支金额必须是1到10000之间的整数"},
        {u"借支", "", "300", u"借支金额必须是1到10000之间的整数"},
        {u"还款", "", "-5", u"还款金额必须是1到10000之间的整数"},
        {u"还款", "500", "", u"还款金额必须是1到10000之间的整数"},
        {u"还款", "", "300", u""},
    };
    for (const auto &c : cases) {
        const QString message = refusal([&] {
            PrePayEntry::checked(QString::fromUtf16(c.style), QString::fromUtf8(c.in), QString::fromUtf8(c.out), day,
                                 u"生活费"_s);
        });
        EXPECT_EQ(message, QString::fromUtf16(c.message)) << c.in << "/" << c.out;
    }
    // the other amount is 0 and a repayment has no reason
    const PrePayEntry a = PrePayEntry::checked(kAdvance, u"10000"_s, u"5"_s, day, u"生活费"_s);
    EXPECT_EQ((std::vector<int>{a.in, a.out}), (std::vector<int>{10000, 0}));
    const PrePayEntry r = PrePayEntry::checked(kRepayment, u"500"_s, u"300"_s, day, u"生活费"_s);
    EXPECT_EQ((std::vector<int>{r.in, r.out}), (std::vector<int>{0, 300}));
    EXPECT_TRUE(r.reason.isEmpty());
}

// Resigned, unknown and (where they are not listed) hidden persons are
// refused by number, and nobody gets a row.
TEST_F(PrePayTest, PersonsNotLiveRefuseTheWholeRecording)
{
    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    db().exec(u"update person200712 set invisible=1 where emp_no='0002'"_s);
    const QString message = refusal(
        [&] { prepay().add({u"0001"_s, u"0003"_s, u"0009"_s}, advance(500, QDate(2007, 12, 3))); });
    EXPECT_EQ(message, u"以下员工不在职，不能登记借支：0003，0009"_s);
    EXPECT_EQ(refusal([&] {
                  prepay(kCodeB, PersonScope::Hidden::LeftOut).add({u"0002"_s}, advance(500, QDate(2007, 12, 3)));
              }),
              u"以下员工不在职，不能登记借支：0002"_s);
    EXPECT_EQ(db().scalar(u"select count(*) from PersonPrePay"_s).toInt(), 0);
    // the A books list hidden persons
    prepay().add({u"0002"_s}, advance(500, QDate(2007, 12, 3)));
    EXPECT_EQ(owed(u"0002"_s), u"500.00"_s);
}

TEST_F(PrePayTest, ChangingAndDeletingRecomputeTheBalances)
{
    prepay().add({u"0001"_s}, advance(500, QDate(2007, 12, 3)));
    prepay().add({u"0001"_s}, advance(300, QDate(2007, 12, 10)));
    // the advance becomes a repayment: its advance amount and reason go
    prepay().edit(idOf(u"0001"_s, 1), repayment(200, QDate(2007, 12, 10)));
    EXPECT_EQ(rows(u"0001"_s), (QStringList{u"借支 500 0 500.00 2007-12-03 生活费 200712"_s,
                                            u"还款 0 200 300.00 2007-12-10 NULL 200712"_s}));
    EXPECT_EQ(owed(u"0001"_s), u"300.00"_s);
    // moved past the account's end, it no longer counts for this month
    prepay().edit(idOf(u"0001"_s, 1), repayment(200, QDate(2008, 1, 2)));
    EXPECT_EQ(owed(u"0001"_s), u"500.00"_s);

    prepay().remove(idOf(u"0001"_s, 1));
    prepay().remove(idOf(u"0001"_s, 0));
    EXPECT_TRUE(rows(u"0001"_s).isEmpty());
    EXPECT_EQ(owed(u"0001"_s), u"0.00"_s);
}

// Another workstation holds a person's row: the recording waits, fails and
// leaves no movement and no balance. (Each row once stood alone, so a
// failure left the persons before it recorded and the rest not: the
// recording is one transaction now.)
TEST_F(PrePayTest, ARecordingThatMeetsALockStoresNothing)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0002'"_s);
    db().setLockTimeout(300);

    EXPECT_THROW(prepay().add({u"0001"_s, u"0002"_s}, advance(500, QDate(2007, 12, 3))), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(db().scalar(u"select count(*) from PersonPrePay"_s).toInt(), 0);
    EXPECT_EQ(owed(u"0001"_s), u"0.00"_s);
}

}  // namespace

}  // namespace testfile_payroll_prepay_dbtest
