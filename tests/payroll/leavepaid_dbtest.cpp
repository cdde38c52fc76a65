// Each day worked is paid once over all bank files. 0007 周七 works five
// days (100.00 a day) to Thursday the 6th and resigns; his rent for the
// days lived to then is 150.00. The 离职人员 run computes 350.00 and the
// 离职人员 bank file pays it. He comes back (复职 on the 14th, or the
// resignation revoked), or resigns a second time, and 考勤汇总 and the charge
// run then give his row the figures of every day of the month he worked and
// lived. The next pay counts only the days the file did not pay. (The live
// run used to pay the first stint again: 580.00 where 230.00 is owed.)
//
// The pay account 日薪: 日工资 (input), 应发工资 = [日工资] x [上班天数],
// 房租 = [房租费], 实发工资 = [应发工资] - [房租]. The row's month figures and
// charges are set here as 考勤汇总 and the charge run leave them.

#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/leavepaid.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/common/testdb.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Payroll::PayPersons;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kDaily = u"日薪"_s;
const QString kBank = u"中国工商银行"_s;

class LeavePaidTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PayItemSetup::AddAttendanceAccount(db(), kCode);
        PayItemStore store(db(), kCode);
        store.addAccount(kDaily);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s},
                                         {u"应发工资"_s, u"计算项"_s},
                                         {u"房租"_s, u"计算项"_s},
                                         {u"实发工资"_s, u"计算项"_s}})
            store.saveItem(PayItemSetup::Item(kDaily, name, mode, 2), QString());
        store.saveFormula(kDaily, u"应发工资"_s, u"[日工资]*[上班天数]"_s);
        store.saveFormula(kDaily, u"房租"_s, u"[房租费]"_s);
        store.saveFormula(kDaily, u"实发工资"_s, u"[应发工资]-[房租]"_s);

        Payroll::BankFormat format;
        format.bank = kBank;
        for (const QString &content : {Payroll::BankContent::EmpNo, Payroll::BankContent::Amount}) {
            Payroll::BankPart part;
            part.content = content;
            part.widthStyle = Payroll::BankWidth::Actual;
            format.parts << part;
        }
        format.separator = Payroll::BankSeparator::Comma;
        Payroll::BankFormatStore(db()).save(format);

        issue = addPerson(u"0007"_s, u"周七"_s);
        setFigures(issue, u"5"_s, u"150"_s);
        setState(issue, true, QDate(2007, 12, 6));
    }

    Database &db() { return t.db(); }

    qint64 addPerson(const QString &empNo, const QString &name)
    {
        db().exec(u"insert into %1 (emp_no, emp_name, accname, cz, rz_date, paystyle, bank, bank_no) "
                  "values (?,?,?,0,?,'银行代发',?,?)"_s.arg(kPerson),
                  {empNo, name, kDaily, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1)), kBank, u"622202"_s + empNo});
        const qint64 row = db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
        db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, column(u"日工资"_s)), {row});
        return row;
    }
    QString column(const QString &item)
    {
        return ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kDaily, item)->code());
    }
    // what 考勤汇总 and the charge run leave in the row
    void setFigures(qint64 row, const QString &days, const QString &rent)
    {
        db().exec(u"update %1 set rwork_days=?, roomrent=? where issue=?"_s.arg(kPerson), {days, rent, row});
    }
    // resigned on the day, or (invalid) in employment, hired or back on hired
    void setState(qint64 row, bool resigned, const QDate &day, const QDate &hired = QDate(2007, 1, 1))
    {
        db().exec(u"update %1 set cz=?, cz_date=?, rz_date=? where issue=?"_s.arg(kPerson),
                  {resigned ? 1 : 0, resigned ? Dialect::dateToDb(db().kind(), day) : QVariant(),
                   Dialect::dateToDb(db().kind(), hired), row});
    }
    QString net(qint64 row)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where issue=?"_s.arg(column(u"实发工资"_s), kPerson), {row}))
            .toString(2);
    }
    void run(PayPersons who)
    {
        Payroll::PayRun r(db(), kCode);
        r.setPersons(who);
        const Payroll::PayRunResult result = r.run(kDaily);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
    }
    Payroll::BankFileContent content(bool leavers)
    {
        Payroll::BankFileRequest r;
        r.payAccount = kDaily;
        r.bank = kBank;
        r.amountItem = u"实发工资"_s;
        r.withTitle = false;
        r.resigned = leavers;
        return Payroll::BankFileStore(db(), kCode).build(r);
    }
    // The bank file written as the bank file dialog writes it; its lines.
    QStringList pay(bool leavers)
    {
        const Payroll::BankFileContent c = content(leavers);
        const QString file = dir.filePath(u"pay%1.txt"_s.arg(++files));
        Payroll::WriteBankFileRecorded(db(), kCode, c, file, QDateTime(QDate(2007, 12, 31), QTime(9, 0)),
                                       [&] { Payroll::WriteBankTextFile(c, file); });
        return c.lines;
    }
    int stintsPaid(qint64 row)
    {
        return db().scalar(u"select count(*) from leavepaid200712 where issue=?"_s, {row}).toInt();
    }

    TestDatabase t;
    QTemporaryDir dir;
    int files = 0;
    qint64 issue = 0;
};

}  // namespace

// The first stint paid by the 离职人员 file, then the person back for the
// rest of the month: the live pay counts the days the file did not pay, and
// the two files together pay each day once (350.00 + 230.00 = 8 days less
// 220.00 of rent; revoked: 350.00 + 1440.00 = 21 days less 310.00). Writing
// the leavers' file again (a clerk makes it anew for the bank) replaces the
// stint's record: it is still paid once.
TEST_F(LeavePaidTest, AStintPaidByTheLeaversFileIsNeverPaidAgain)
{
    struct Case {
        const char *name;
        QDate back;  // the first day of the new stint
        const char *days, *rent;
        const char *livePays;
    };
    const Case cases[] = {
        {"re-hired on the 14th", QDate(2007, 12, 14), "8", "220", "230.00"},
        {"resignation revoked", QDate(2007, 1, 1), "21", "310", "1440.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"delete from leavepaid200712"_s);
        setFigures(issue, u"5"_s, u"150"_s);
        setState(issue, true, QDate(2007, 12, 6));

        run(PayPersons::Leavers);
        EXPECT_EQ(net(issue), u"350.00"_s);
        EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
        EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
        EXPECT_EQ(stintsPaid(issue), 1);

        setState(issue, false, QDate(), c.back);
        setFigures(issue, QString::fromLatin1(c.days), QString::fromLatin1(c.rent));
        run(PayPersons::Live);
        EXPECT_EQ(net(issue), QString::fromLatin1(c.livePays));
        EXPECT_EQ(pay(false), QStringList{u"0007,"_s + QString::fromLatin1(c.livePays)});
        // the live file records nothing: the open stint is paid at month end
        EXPECT_EQ(stintsPaid(issue), 1);
        // what the pay sheet shows beside the person's pay
        EXPECT_EQ(Payroll::LeavePaid::paidText(Payroll::LeavePaid(db(), kCode).ofRow(issue)),
                  u"已由离职人员代发文件支付 2007-01-01至2007-12-06 350.00"_s);
    }
}

// Two resignations in the month, the first stint paid by its file: the
// second leaver's pay is the days of the second stint (re-hired on the 14th,
// resigned again on the 20th: 3 days, rent 70.00), and its file records it
// beside the first; made anew, the file still pays 230.00.
TEST_F(LeavePaidTest, TwoResignationsPayEachStintOnce)
{
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});

    setState(issue, true, QDate(2007, 12, 20), QDate(2007, 12, 14));
    setFigures(issue, u"8"_s, u"220"_s);
    run(PayPersons::Leavers);
    EXPECT_EQ(net(issue), u"230.00"_s);
    EXPECT_EQ(pay(true), QStringList{u"0007,230.00"_s});
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,230.00"_s});

    const QList<Payroll::PaidStint> paid = Payroll::LeavePaid(db(), kCode).ofRow(issue);
    ASSERT_EQ(paid.size(), 2);
    EXPECT_EQ(paid.at(0).to, QDate(2007, 12, 6));
    EXPECT_EQ(paid.at(0).figures.value(u"rwork_days"_s).toString(1), u"5.0"_s);
    EXPECT_EQ(paid.at(1).from, QDate(2007, 12, 14));
    EXPECT_EQ(paid.at(1).to, QDate(2007, 12, 20));
    EXPECT_EQ(paid.at(1).figures.value(u"rwork_days"_s).toString(1), u"3.0"_s);
    EXPECT_EQ(paid.at(1).figures.value(u"roomrent"_s).toString(2), u"70.00"_s);
    EXPECT_EQ(paid.at(1).amount.toString(2), u"230.00"_s);
}

// Only what a file paid is left out: a leaver computed but whose file was
// not written, or could not be written, is paid every day by the next pay;
// a new hire given the leaver's number is another person row, paid in full.
TEST_F(LeavePaidTest, WhatNoFilePaidIsPaidInFull)
{
    run(PayPersons::Leavers);
    const Payroll::BankFileContent c = content(true);
    const QString blocked = dir.filePath(u"missing/folder/pay.txt"_s);
    EXPECT_THROW(Payroll::WriteBankFileRecorded(db(), kCode, c, blocked, QDateTime::currentDateTime(),
                                                [&] { Payroll::WriteBankTextFile(c, blocked); }),
                 Payroll::BankFileRefused);
    EXPECT_EQ(stintsPaid(issue), 0);
    EXPECT_EQ(db().transactionDepth(), 0);

    setState(issue, false, QDate(), QDate(2007, 12, 14));
    setFigures(issue, u"8"_s, u"220"_s);
    run(PayPersons::Live);
    EXPECT_EQ(net(issue), u"580.00"_s);

    // paid, then the number given to a new hire while 0007 stays away
    setState(issue, true, QDate(2007, 12, 6));
    setFigures(issue, u"5"_s, u"150"_s);
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    const qint64 newHire = addPerson(u"0007"_s, u"新周七"_s);
    setFigures(newHire, u"10"_s, u"0"_s);
    run(PayPersons::Live);
    EXPECT_EQ(net(newHire), u"1000.00"_s);
    EXPECT_EQ(net(issue), u"350.00"_s);
}
