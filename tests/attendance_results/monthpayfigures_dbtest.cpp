// A late worker's month as the month results window shows it and as a pay
// formula reads it: 21 days of the A1 shift, one of them 17 minutes late,
// computed from punches, totalled, and read by pay items of every day
// figure of the catalogue.

#include "attendance_results/monthstore.h"
#include "database/columnops.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_attendance_results_monthpayfigures_dbtest {

namespace {

using namespace Qt::StringLiterals;

const QString kWorker = u"L01"_s;
const QString kPayAccount = u"工人"_s;

class MonthPayFiguresTest : public ResultsMonthDbTest {
protected:
    void SetUp() override
    {
        ResultsMonthDbTest::SetUp();
        addPerson(kWorker, u"迟到"_s, u"101"_s);
        db().exec(u"update person%1 set team_no='A1', deptment='生产部' where emp_no=?"_s.arg(kCode), {kWorker});
        int worked = 0;
        for (int d = 1; worked < 21; ++d) {
            if (day(d).dayOfWeek() > 5)
                continue;
            ++worked;
            const QString in = worked == 7 ? u"08:17"_s : u"07:55"_s;
            for (const QString &t : {in, u"12:02"_s, u"13:25"_s, u"17:35"_s})
                punch(kWorker, day(d), t);
            calc(kWorker, day(d));
        }
        totalMonth(kWorker);
    }

    // The figure the month results window lists for the worker.
    QString shown(const QString &field)
    {
        const SqlPart list = MonthStore(db(), kCode).listQuery(MonthStore::Scope::Person, kWorker,
                                                                PersonScope::Hidden::Listed);
        QSqlQuery q = db().query(list.sql, list.params);
        if (!nextRow(q))
            return u"no row"_s;
        return Decimal::fromVariantOrZero(q.value(q.record().indexOf(field))).rounded(2).toString();
    }
};

}  // namespace

// Each day figure of the window equals, to the last digit, what a pay item
// of two decimals reads under the catalogue's title of that figure:
// 出勤天数 (hours worked, overtime included, over the day's hours) and
// 正班天数 are 20.97 = 20 + 7.72/8, the day's 463 minutes taken at the
// hundredth of an hour as the day rows keep them; 上班天数 (the days
// counted for pay, from the minutes of each day) is 20.96 = 20 + 463/480.
TEST_F(MonthPayFiguresTest, TheWindowShowsWhatAPayFormulaReads)
{
    PayItemStore items(db(), kCode);
    items.addAccount(kPayAccount);
    const struct {
        const char *title;
        const char *field;
        const char *value;
    } figures[] = {
        {"出勤天数", "att_days", "20.97"},
        {"正班天数", "zbhours", "20.97"},
        {"上班天数", "rwork_days", "20.96"},
    };
    int n = 0;
    for (const auto &f : figures) {
        const QString item = u"读"_s + QString::number(++n);
        PayItemRecord r;
        r.accname = kPayAccount;
        r.gzname = item;
        r.prmode = u"计算项"_s;
        r.digit = 2;
        items.saveItem(r, QString());
        items.saveFormula(kPayAccount, item, u'[' + QString::fromUtf8(f.title) + u']');
    }
    db().exec(u"update person%1 set accname=? where emp_no=?"_s.arg(kCode), {kPayAccount, kWorker});
    const Payroll::PayRunResult run = Payroll::PayRun(db(), kCode).run(kPayAccount);
    ASSERT_TRUE(run.ok) << run.message.toStdString();

    n = 0;
    for (const auto &f : figures) {
        SCOPED_TRACE(f.title);
        const QString item = u"读"_s + QString::number(++n);
        const QString column = ColumnOps::payColumnSql(db(), items.item(kPayAccount, item)->code());
        const QString paid = Decimal::fromVariantOrZero(
                                 db().scalar(u"select %1 from person%2 where emp_no=? and cz=0"_s.arg(column, kCode),
                                             {kWorker}))
                                 .rounded(2)
                                 .toString();
        EXPECT_EQ(shown(QString::fromUtf8(f.field)), QString::fromUtf8(f.value));
        EXPECT_EQ(paid, shown(QString::fromUtf8(f.field)));
    }
}

}  // namespace testfile_attendance_results_monthpayfigures_dbtest
