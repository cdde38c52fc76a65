// The item cross-tab (考勤项目统计) over a whole company: persons x 31 daily
// result rows, on SQLite and, when a server is given
// (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on PostgreSQL. Timed:
// At_ItemTotal for an hours item and for the attendance marks (every row
// read back, as the procedure's callers do) and the window's way (the rows
// summed into its table, the grid counted and paged), beside the floor: one
// read of the daily rows and columns the cross-tab uses, as raw text.
//
//   bench_itemstats [persons]

#include "attendance_results/itemcrosstab.h"
#include "attendance_results/monthtotals.h"
#include "bench/benchmain.h"
#include "core/grid/gridmodel.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Zero-padding to six digits, as 7 to E000007, keeps the text order of the numbers the same as
// their numeric order up to 999,999.
QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0'));
}

// Amounts are built as whole hundredths so that no binary fraction enters them: 800 stands for 8
// hours, 50 for half an hour.
QString hours(qint64 hundredths)
{
    return Decimal::fromUnits(hundredths, 2).toString();
}

// Stores one person row and 31 daily rows for each person. Every value follows from the person's
// index p, the day's index d and the weekday, so repeated runs and both databases work on the same
// figures.
void fill(Database &db, const QString &code, const QDate &from, int persons)
{
    Transaction tx(db);
    BatchInsert people(db, QStringLiteral("person") + code,
                       {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                        QStringLiteral("deptment"), QStringLiteral("cz")});
    BatchInsert days(db, QStringLiteral("attendrec") + code,
                     {QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("cz"),
                      QStringLiteral("teamhours"), QStringLiteral("att_days"), QStringLiteral("over_times"),
                      QStringLiteral("restover_times"), QStringLiteral("late_times"), QStringLiteral("late_cs"),
                      QStringLiteral("absent_days"), QStringLiteral("leave_type"), QStringLiteral("mwork_days"),
                      QStringLiteral("UnrQueka")});
    for (int p = 0; p < persons; ++p) {
        const QString emp = empNo(p);
        people.add({emp, QStringLiteral("员工%1").arg(p), QStringLiteral("%1").arg(p % 40, 2, 10, QChar(u'0')),
                    QStringLiteral("车间%1").arg(p % 40), 0});
        // The loop writes 31 days whatever the term's length. In a shorter term the last rows lie
        // past its end, where the date range of the floor query leaves them out.
        for (int d = 0; d < 31; ++d) {
            const QDate day = from.addDays(d);
            // Qt numbers the days from Monday as 1, so 6 and 7 are Saturday and Sunday.
            const bool rest = day.dayOfWeek() >= 6;
            const bool leave = !rest && (p + d) % 17 == 0;
            const bool absent = !rest && (p + d) % 41 == 0;
            // Absence is tested before leave, so a weekday with p + d = 0, which meets both
            // conditions, gets no work. With p + d = 17 only leave applies and the day counts 400,
            // which is four hours.
            const qint64 work = rest || absent ? 0 : leave ? 400 : 800;
            const qint64 over = rest ? 0 : (p + d) % 3 * 50;
            // A sparse pattern: p = 3 and d = 2 give 23, so that day is late by 5 + 3 = 8. Rest
            // days are not excluded here.
            const int late = (p * 7 + d) % 23 == 0 ? 5 + p % 10 : 0;
            // The values stand in the order of the column list given to the batch above; a column
            // added there needs its value at the same place here. The date goes through Dialect
            // because its stored form depends on the database.
            days.add({emp, Dialect::dateToDb(db.kind(), day), 0, hours(work), hours(work), hours(over),
                      hours(rest && p % 4 == 0 ? 800 : 0), late, late ? 1 : 0, hours(absent ? 800 : 0),
                      leave ? QStringLiteral("事假") : QString(), hours(rest ? 0 : 100), (p + d) % 53 == 0 ? 1 : 0});
        }
    }
    // Both batches are finished before the commit, so that all their rows belong to this one
    // transaction.
    people.finish();
    days.finish();
    tx.commit();
}

// Reading does not restart the timer. Two calls without a restart between them both count from the
// same start, which run() relies on for its window figures.
double seconds(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void run(DbKind kind, int persons)
{
    std::printf("\n%s, %d persons x 31 days\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons);
    // Set before the TestDatabase is constructed, so that the database built next is of the kind
    // this run names.
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    // The first six characters of the account's name are the code that ends the table names, as in
    // person and attendrec followed by the code.
    const QString code =
        db.scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    Attendance::MonthTotals totals(db, code);
    const std::pair<QDate, QDate> term = totals.term();
    const QDate from = term.first;
    const QDate to = term.second;

    QElapsedTimer timer;
    timer.start();
    fill(db, code, from, persons);
    std::printf("  filled in %.2f s\n", seconds(timer));

    // the floors: the daily rows the cross-tab reads, as raw text
    const auto floorOf = [&](const QString &columns) {
        // The timer starts before the query is issued, so the floor holds its execution as well as
        // the reading of every field.
        QElapsedTimer f;
        f.start();
        RawRows rows(db,
                     QStringLiteral("select emp_no, fdate, %1 from attendrec%2 where cz=0 and fdate>=? and fdate<=?")
                         .arg(columns, code),
                     {Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to)});
        // Two fixed columns, then one more than the commas in the list: "teamhours" gives 3 fields
        // to read, the list of 14 marks gives 16.
        const int n = 2 + int(columns.count(u',')) + 1;
        qint64 sink = 0;
        while (rows.next())
            for (int i = 0; i < n; ++i)
                sink += rows.utf8(i).size();
        // The sum of sizes cannot be negative. Testing it gives the reads a visible use, so the
        // optimizer cannot drop them.
        if (sink < 0)
            std::printf("?");
        return seconds(f);
    };
    const double hoursFloor = floorOf(QStringLiteral("teamhours"));
    const double marksFloor =
        floorOf(QStringLiteral("absent_days,absent_cs,UnrQueka,late_cs,late_times,early_cs,early_times,leave_type,"
                               "isholiday,mwork_days,att_days,over_times,restover_times,hover_times"));

    struct Case {
        const char *item;
        double floor;
    };
    // Each item is set against the floor of its own columns, since the marks need far more of each
    // row than the hours do.
    for (const Case &c : {Case{"teamhours", hoursFloor}, Case{"attdetail", marksFloor}}) {
        timer.restart();
        const RowSet rows = totals.itemTotal(QString::fromLatin1(c.item));
        const double s = seconds(timer);
        std::printf("  At_ItemTotal %-9s: %d persons in %.2f s (%.0f person-days/s)   floor %.2f s   x%.2f\n", c.item,
                    rows.rowCount(), s, s > 0 ? persons * 31 / s : 0.0, c.floor, c.floor > 0 ? s / c.floor : 0.0);

        // the window: the grid counts the rows and reads its first page
        Attendance::CrossTabScope scope;
        scope.code = AcctCode(code);
        scope.from = from;
        scope.to = to;
        const Attendance::CrossTabQuery q = Attendance::BuildCrossTab(db.kind(), scope, QString::fromLatin1(c.item));
        timer.restart();
        // The table is declared before the model and so outlives it; the model's query reads the
        // rows that were summed into it.
        Attendance::CrossTabTable table(db);
        const SqlPart rows2 = table.fill(q);
        const double filled = seconds(timer);
        GridModel model(db);
        model.setUniqueKey({QStringLiteral("emp_no")});
        {
            GridModel::Batch batch(model);
            model.open(rows2.sql, rows2.params);
            model.setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
            batch.finish();
        }
        // Reading a value is part of the timed work, so the figure includes fetching the first
        // page and not just opening the query.
        const QVariant first = model.value(0, QStringLiteral("vtotal"));
        // Still counted from before the table was filled: 0.30 s filled and 0.45 s here mean that
        // the grid itself took 0.15 s.
        const double grid = seconds(timer);
        // a page further down, as the clerk scrolls
        timer.restart();
        // The middle row, 5,000 of 10,000, lies far from the page already read.
        const QVariant later = model.value(model.rowCount() / 2, QStringLiteral("vtotal"));
        const double page = seconds(timer);
        // The same grouped query without table or grid. The division by 1000 turns milliseconds
        // into the seconds printed beside it.
        const double bare = bareQuery(db, q.sql) / 1000;
        std::printf("    window: summed into its table in %.2f s, grid open in %.2f s (%d rows, first total %s), "
                    "a page further %.3f s (%s); the grouped query alone %.2f s\n",
                    filled, grid, model.rowCount(), qPrintable(first.toString()), page, qPrintable(later.toString()),
                    bare);
    }
}

}  // namespace

// Without an argument 10,000 persons are used, which makes 310,000 daily rows in each database.
int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
