// 工资计算 (both views of the pay sheet), 计算全部 and 工资批量修改 meet 考勤汇总 of the
// same pay account's persons behind a third clerk who holds one of them, on
// a database that sorts text in a language's order ("a010" before "B013",
// "A_10" before "AB13"), where the persons' locks go by the numbers' code
// points ("B013" first). Each takes its persons' locks in that one order
// before it reads them: the second waits for the first, and both finish.
// (The pay run and the batch edit used to lock `order by emp_no` in the
// database's collation: on PostgreSQL the database found a deadlock and
// 工资计算 said only "执行该操作发生错误!".)

#include "attendance_results/monthtotals.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "payroll/payedit.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_app_paytwoclerks_dbtest {

using namespace Qt::StringLiterals;
using Payroll::PayPersons;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kDaily = u"日薪"_s;
const QString kOther = u"计时"_s;

class PayRunTwoClerks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString add = u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s;
        const QDate first(2007, 12, 1), last(2007, 12, 31);
        Transaction tx(db());
        executeProcedure(db(), add, {kCode, u"200712月份帐套"_s, first, last, 1});
        executeProcedure(db(), add, {QString(kCode + u'K'), u"200712月份帐套"_s, first, last, 1});
        tx.commit();
        PayItemStore store(db(), kCode);
        for (const QString &account : {kDaily, kOther}) {
            store.addAccount(account);
            for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s}, {u"应发工资"_s, u"计算项"_s}}) {
                PayItemRecord r;
                r.accname = account;
                r.gzname = name;
                r.prmode = mode;
                r.digit = 2;
                store.saveItem(r, QString());
            }
            store.saveFormula(account, u"应发工资"_s, u"[日工资]*[上班天数]"_s);
        }
    }
    Database &db() { return t.db(); }

    // Members of the pay account, made in the reverse of the language's
    // order; leavers of the month (resigned on the 15th) when asked; with
    // split, the second and third in the pay account 计算全部 takes second.
    void addPersons(const QStringList &numbers, bool leavers, bool split)
    {
        const QStringList accounts = PayItemStore(db(), kCode).accounts();
        ASSERT_EQ(accounts.size(), 2);
        for (qsizetype i = numbers.size() - 1; i >= 0; --i)
            db().exec(u"insert into %1 (emp_no, emp_name, accname, cz, cz_date, rz_date, rwork_days) "
                      "values (?,?,?,?,?,?,10)"_s.arg(kPerson),
                      {numbers.at(i), u"员工"_s + numbers.at(i), split ? accounts.at(i == 1 || i == 2 ? 1 : 0) : kDaily,
                       leavers ? 1 : 0,
                       leavers ? Dialect::dateToDb(db().kind(), QDate(2007, 12, 15)) : QVariant(),
                       Dialect::dateToDb(db().kind(), QDate(2007, 1, 1))});
    }

    // A language-ordered database on PostgreSQL in every run
    TestDatabase t{TestCollation::Language};
};

}  // namespace

TEST_F(PayRunTwoClerks, PayAndTheMonthTotalsBehindAThirdClerkBothFinish)
{
    struct Case {
        const char *name;
        QStringList numbers;  // in the language's order
        PayPersons view;
        enum { Run, All, Batch } action;  // 工资计算, 计算全部 over two pay accounts, 工资批量修改
    };
    const QStringList lower{u"a010"_s, u"a011"_s, u"B013"_s, u"B014"_s};
    const QStringList marks{u"A_10"_s, u"A_11"_s, u"AB13"_s, u"AB14"_s};
    const Case cases[] = {
        {"工资计算, 在职人员", lower, PayPersons::Live, Case::Run},
        {"工资计算, 在职人员, underscores", marks, PayPersons::Live, Case::Run},
        {"工资计算, 离职人员", lower, PayPersons::Leavers, Case::Run},
        {"工资计算, 离职人员, underscores", marks, PayPersons::Leavers, Case::Run},
        // a010 and B014 in the first pay account, a011 and B013 in the
        // second: the accounts one after the other would lock B014 before
        // B013
        {"计算全部, 在职人员", lower, PayPersons::Live, Case::All},
        {"计算全部, 离职人员", lower, PayPersons::Leavers, Case::All},
        {"工资批量修改, 在职人员", lower, PayPersons::Live, Case::Batch},
        {"工资批量修改, 离职人员", marks, PayPersons::Leavers, Case::Batch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"delete from %1"_s.arg(kPerson));
        addPersons(c.numbers, c.view == PayPersons::Leavers, c.action == Case::All);

        Database third;
        third.open(t.settings());
        Transaction held(third);
        third.exec(u"update %1 set memo='第三位' where emp_no=?"_s.arg(kPerson), {c.numbers.first()});
        SecondClerk pay(t.settings(), [&](Database &db) {
            if (c.action == Case::Batch) {
                Payroll::BatchEdit edit;
                edit.payAccount = kDaily;
                edit.items = {u"日工资"_s};
                edit.operation = Payroll::BatchOperation::Set;
                edit.value = u"120"_s;
                edit.empNos = c.numbers;
                edit.persons = c.view;
                const Payroll::PayEditResult r = Payroll::PayEdit(db, kCode, true).editBatch(edit);
                if (!r.ok || r.changed != 4)
                    throw DbError(r.message);
            } else {
                Payroll::PayRun run(db, kCode);
                run.setPersons(c.view);
                const Payroll::PayRunResult r = c.action == Case::All ? run.calculateAll() : run.run(kDaily);
                if (!r.ok || r.persons != 4)
                    throw DbError(r.message);
            }
        });
        EXPECT_TRUE(pay.waitsForLock(db()));
        SecondClerk totals(t.settings(), [&](Database &db) {
            Attendance::TotalAttendRange(db, kCode, c.numbers, QDate(2007, 12, 1), QDate(2007, 12, 31), false);
        });
        EXPECT_TRUE(totals.waitsForLock(db(), 2));
        held.commit();
        pay.finish();
        totals.finish();
        EXPECT_EQ(pay.failure(), QString());
        EXPECT_EQ(totals.failure(), QString());
        if (c.action == Case::Batch)
            EXPECT_EQ(db().scalar(u"select count(*) from %1 where %2=120"_s.arg(
                                      kPerson, ColumnOps::payColumnSql(
                                                   db(), PayItemStore(db(), kCode).item(kDaily, u"日工资"_s)->code())))
                          .toInt(),
                      4);
        if (c.view == PayPersons::Leavers && c.action != Case::Batch)
            EXPECT_EQ(db().scalar(u"select count(*) from %1 where leavepaycalc=?"_s.arg(kPerson), {kCode}).toInt(), 4);
    }
}

}  // namespace testfile_app_paytwoclerks_dbtest
