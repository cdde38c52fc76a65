// The results month fixture: the rows the procedures computed are the ones
// its header describes, in both books, and the month figures follow them.

#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QSqlQuery>

namespace testfile_attendance_results_resultsmonth_dbtest {

namespace {

// Compares the stored daily attendance rows of a prepared month with literal expectations, then
// the month figures and the pinned date. expectRows is the shared body: it first matches the full
// list of live rows through liveRows, then reads chosen columns of each row. The A and B book
// tests run the same body with their own table code, so both books must hold equal rows; the B
// book needs useBBook first. The month test has to total a person before it reads any figure back.
class ResultsMonthFixtureTest : public ResultsMonthDbTest {
protected:
    // "emp_no MM-dd" of the live rows of a book.
    QStringList liveRows(const QString &code)
    {
        QStringList out;
        // The code is pasted into the table name because a table cannot be bound as a parameter.
        // The sort makes the result comparable as one list, so the expected order follows how the
        // database sorts emp_no.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,fdate from attendrec%1 where cz=0 order by emp_no,fdate").arg(code));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' + Dialect::dateFromDb(q.value(1)).toString("MM-dd");
        return out;
    }
    void expectRows(const QString &code)
    {
        SCOPED_TRACE(code.toStdString());
        // Comparing the whole list catches a missing, an extra and a doubled row alike. R01 is
        // absent here because its row has cz=1; the last check of this method looks for it
        // separately.
        EXPECT_EQ(liveRows(code), (QStringList{"001 12-10", "001 12-11", "001 12-14", "001 12-15", "002 12-14",
                                               "002 12-15", "003 12-14", "0_4 12-14", "5%5 12-15", "H01 12-14"}));
        struct Expect {
            const char *emp;
            int day;
            QList<std::pair<const char *, const char *>> values;
        };
        // Each entry names just the columns that matter for that day, such as the lateness columns
        // on the 15th; columns left out are not checked.
        const Expect expected[] = {
            {"001", 10, {{"gathers", "07:55 12:02 13:25 17:35"}, {"qiankalist", "17:35"}, {"zbhours", "8"},
                         {"isunr", "0"}, {"ok", "1"}, {"h8_cs", "1"}}},
            {"001", 11, {{"dn2r", ""}, {"quekamemo", "缺卡"}, {"unrqueka", "1"}, {"isunr", "1"}, {"zbhours", "4"},
                         {"rwork_days", "0.5"}, {"reason", "缺卡"}, {"absent_days", "0"}}},
            {"001", 14, {{"go1r", "07:55"}, {"dn2r", "17:35"}, {"zbhours", "8"}, {"att_days", "8"},
                         {"isunr", "0"}, {"ok", "1"}, {"qiankalist", ""}}},
            {"001", 15, {{"late_times", "10"}, {"late_cs", "1"}, {"latelist", "08:10"}, {"unrlate", "1"},
                         {"isunr", "1"}, {"zbhours", "7.83"}, {"reason", "迟到10分"}}},
            {"002", 14, {{"early_times", "20"}, {"early_cs", "1"}, {"earlylist", "17:10"}, {"unrearly", "1"},
                         {"isunr", "1"}, {"zbhours", "7.67"}, {"reason", "早退20分"}}},
            {"002", 15, {{"gathers", ""}, {"absent_days", "8"}, {"absent_cs", "1"}, {"unrabsent", "1"},
                         {"isunr", "1"}, {"zbhours", "0"}, {"reason", "旷工8小时"}}},
            {"003", 14, {{"uncalatt", "是"}, {"zbhours", "8"}, {"isunr", "0"}, {"dept_no", "101"}}},
            {"0_4", 14, {{"emp_name", "周'七"}, {"deptment", "仓库"}, {"zbhours", "8"}}},
            {"5%5", 15, {{"emp_name", "吴_八"}, {"zbhours", "8"}}},
            {"H01", 14, {{"emp_name", "隐身"}, {"zbhours", "8"}}},
        };
        for (const Expect &e : expected) {
            const auto r = row(QString::fromLatin1(e.emp), day(e.day), code);
            for (const auto &[k, v] : e.values) {
                QString got = r.value(QString::fromLatin1(k));
                bool numeric = false;
                const double d = got.toDouble(&numeric);
                // Numbers are brought to their shortest form, so a stored 8.00 matches "8"
                // whatever scale the column has. Clock times, texts and empty values do not parse
                // as numbers and are compared as they are.
                if (numeric && !got.contains(u':'))
                    got = QString::number(d);
                EXPECT_EQ(got, QString::fromUtf8(v)) << e.emp << " 12-" << e.day << " " << k;
            }
        }
        // the resigned person's row is there, not live
        EXPECT_EQ(db().scalar(QStringLiteral("select cz from attendrec%1 where emp_no='R01'").arg(code)).toInt(), 1);
    }
};

TEST_F(ResultsMonthFixtureTest, RowsOfTheABooks)
{
    expectRows(kCode);
    // The other book's table must still be empty, which shows the rows were written to the A book
    // alone.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1").arg(kCodeB)).toInt(), 0);
}

TEST_F(ResultsMonthFixtureTest, RowsOfTheBBooks)
{
    useBBook();
    EXPECT_EQ(AccountCode, kCodeB);
    expectRows(kCodeB);
}

TEST_F(ResultsMonthFixtureTest, MonthFiguresFromTheDailyRows)
{
    totalMonth(QStringLiteral("001"));
    EXPECT_EQ(personValue(QStringLiteral("001"), QStringLiteral("late_times")).toDouble(), 10);
    // The 0.5 is the day with the missing punch, the 11th. The 2 stands for the full days 10 and
    // 14, and 0.98 for the late 15th, where 7.83 of 8 hours are rounded.
    EXPECT_EQ(personValue(QStringLiteral("001"), QStringLiteral("rwork_days")).toDouble(), 0.98 + 0.5 + 2);
    useBBook();
    totalMonthAll(kCodeB);
    // After the B book run the 20 early minutes are found in the K column, and the plain column
    // stays 0.
    EXPECT_EQ(personValue(QStringLiteral("002"), QStringLiteral("early_timesK")).toDouble(), 20);
    EXPECT_EQ(personValue(QStringLiteral("002"), QStringLiteral("early_times")).toDouble(), 0);
}

TEST_F(ResultsMonthFixtureTest, PinnedToday)
{
    pinToday(day(15));
    EXPECT_EQ(DMSYS->serverNow().date(), day(15));
    // The second pin lies before the first, so a pin has to replace the earlier one and not just
    // move the day forward.
    pinToday(day(3));
    EXPECT_EQ(DMSYS->serverNow().date(), day(3));
}

}  // namespace

}  // namespace testfile_attendance_results_resultsmonth_dbtest
