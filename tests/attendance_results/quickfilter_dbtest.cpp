// 快速筛选's condition on a computed month: which rows each part keeps,
// thresholds in the units of their columns, and the text the clerk reads.

#include "attendance_results/dailystore.h"
#include "attendance_results/quickfilter.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QSqlQuery>

namespace testfile_attendance_results_quickfilter_dbtest {

namespace {

// Runs filter inputs against a prepared month and compares the rows that come back as short
// "number day" texts. month() gives the base input, a case changes a few of its fields, and
// rowsOf() puts the resulting condition into the daily listing and reads the rows in the order the
// query returns them. The second test runs no listing and compares only the sentence built from an
// input. The expected rows rest on the shared month fixture, so a change to its data changes the
// lists here.
class QuickFilterTest : public ResultsMonthDbTest {
protected:
    QStringList rowsOf(const QuickFilterInput &in)
    {
        DailyStore store(db(), kCode);
        const SqlPart q =
            store.listQuery(DailyStore::Scope::All, QString(), DailyFilter(), QuickFilter::condition(in, db().kind()));
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("emp_no")).toString().trimmed() + u' ' +
                       QString::number(Dialect::dateFromDb(r.value(QStringLiteral("fdate"))).day());
        return out;
    }
    // Leaves the abnormal flag at its default, which keeps only abnormal rows; a case that expects
    // normal rows must turn it off.
    static QuickFilterInput month()
    {
        QuickFilterInput in;
        in.from = day(1);
        in.to = day(31);
        return in;
    }
};

TEST_F(QuickFilterTest, EachPartNarrowsTheRows)
{
    struct Case {
        const char *what;
        std::function<void(QuickFilterInput &)> set;
        QStringList rows;
    };
    // 001 11, 001 15, 002 14 and 002 15 are all the abnormal rows of the month, so a case that
    // returns these four has narrowed nothing. Late minutes take two cases to pin the bound: 001
    // 15 is kept at 10 and gone at 11.
    const QList<Case> cases = {
        {"dates and 异常 alone: the abnormal rows of those days", [](QuickFilterInput &in) { in.to = day(14); },
         {"001 11", "002 14"}},
        {"正常", [](QuickFilterInput &in) { in.abnormal = false; },
         {"001 10", "001 14", "0_4 14", "5%5 15", "H01 14"}},
        {"departments 10101..201", [](QuickFilterInput &in) {
             // The three persons of this range have only normal rows, so with the default flag the
             // case would return nothing and prove nothing.
             in.abnormal = false;
             in.deptFrom = QStringLiteral("10101");
             in.deptTo = QStringLiteral("201");
         },
         {"0_4 14", "5%5 15", "H01 14"}},
        {"one department code missing: no range", [](QuickFilterInput &in) { in.deptFrom = QStringLiteral("201"); },
         {"001 11", "001 15", "002 14", "002 15"}},
        {"numbers 002..0_4", [](QuickFilterInput &in) {
             in.empFrom = QStringLiteral("002");
             in.empTo = QStringLiteral("0_4");
         },
         {"002 14", "002 15"}},
        {"a name with a quote, taken as it is", [](QuickFilterInput &in) {
             in.abnormal = false;
             in.empName = QStringLiteral("周'七");
         },
         {"0_4 14"}},
        {"late minutes", [](QuickFilterInput &in) { in.lateMinutes = 10; }, {"001 15"}},
        {"late minutes above any", [](QuickFilterInput &in) { in.lateMinutes = 11; }, {}},
        {"early minutes", [](QuickFilterInput &in) { in.earlyMinutes = 20; }, {"002 14"}},
        {"absent hours (the daily column holds hours)", [](QuickFilterInput &in) { in.absentHours = 7.5; },
         {"002 15"}},
        {"working hours 7.83 and more", [](QuickFilterInput &in) { in.workHours = 7.83; }, {"001 15"}},
        {"a negative threshold adds nothing", [](QuickFilterInput &in) { in.lateMinutes = -5; },
         {"001 11", "001 15", "002 14", "002 15"}},
    };
    for (const Case &c : cases) {
        // A fresh input for each case, so no field set by one carries over to the next.
        QuickFilterInput in = month();
        c.set(in);
        EXPECT_EQ(rowsOf(in), c.rows) << c.what;
    }
}

// The old filter added a negative threshold as it stood ("late_times>=-5"),
// which reads as a filter yet keeps every row: here it is left out, as 0 is.
TEST_F(QuickFilterTest, TheTextNamesEveryPartWithItsValues)
{
    QuickFilterInput in = month();
    in.deptFrom = QStringLiteral("101");
    in.deptTo = QStringLiteral("201");
    in.teamNo = QStringLiteral("A1");
    in.lateMinutes = 5;
    in.overtimeHours = 1.5;
    // Set, yet absent from the expected text, while the 1.5 overtime hours appear there
    // unconverted.
    in.leaveHours = -2;
    EXPECT_EQ(QuickFilter::text(in),
              QStringLiteral("(fdate between '2026-12-01' and '2026-12-31') and (dept_no between '101' and '201') and "
                             "(team_no='A1') and (late_times>=5) and (over_times>=1.5) and (ok=0)"));
}

}  // namespace

}  // namespace testfile_attendance_results_quickfilter_dbtest
