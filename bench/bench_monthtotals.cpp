// The month totals run over a whole company: persons x 31 daily result rows
// on a file database, totalled by TotalAttendRange (month figures and the
// year so far), on SQLite and, when a server is given
// (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on PostgreSQL. A
// sample of persons through the per-person procedures shows what the
// batching saves. The floor is one read of every daily figure the totals
// sum, as raw text.
//
//   bench_monthtotals [persons]

#include "attendance_results/monthfigures.h"
#include "attendance_results/monthtotals.h"
#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rawrows.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// fill() stores persons under these numbers and run() builds its list of persons from them again,
// so both must go through this one function.
QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0'));
}

// Takes whole hundredths, so 1250 becomes twelve and a half without a rounding error.
QString hours(qint64 hundredths)
{
    return Decimal::fromUnits(hundredths, 2).toString();
}

// Fills two teams, the persons and 31 days for each of them in one transaction. The figures depend
// only on the indexes and the weekday, which keeps the runs on both databases comparable.
void fill(Database &db, const QString &code, const QDate &from, int persons)
{
    Transaction tx(db);
    // The daily rows below name these two teams: every fifth person is in H with 4 team hours, the
    // others are in D2 with 8.
    db.exec(QStringLiteral("insert into team%1 (team_no, team_name, teamhours) values ('D2', 'D2', 8), "
                           "('H', 'H', 4)")
                .arg(code));
    BatchInsert people(db, QStringLiteral("person") + code,
                       {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                        QStringLiteral("deptment"), QStringLiteral("cz")});
    // The order here is the order of the values in days.add() below; the two lists must be changed
    // together.
    const QStringList dailyColumns{
        QStringLiteral("emp_no"),      QStringLiteral("fdate"),      QStringLiteral("cz"),
        QStringLiteral("team_no"),     QStringLiteral("zbhours"),    QStringLiteral("teamhours"),
        QStringLiteral("att_days"),    QStringLiteral("over_times"), QStringLiteral("late_times"),
        QStringLiteral("late_cs"),     QStringLiteral("sjts"),       QStringLiteral("leave_times"),
        QStringLiteral("leave_type"),  QStringLiteral("mwork_days"), QStringLiteral("rwork_days"),
        QStringLiteral("nightamt"),    QStringLiteral("approved")};
    BatchInsert days(db, QStringLiteral("attendrec") + code, dailyColumns);
    for (int p = 0; p < persons; ++p) {
        const QString emp = empNo(p);
        people.add({emp, QStringLiteral("员工%1").arg(p), QStringLiteral("01"), QStringLiteral("车间"), 0});
        for (int d = 0; d < 31; ++d) {
            const QDate day = from.addDays(d);
            const bool rest = day.dayOfWeek() >= 6;
            const bool leave = !rest && (p + d) % 17 == 0;
            // Leave halves a working day to 400, or four hours, and the other half is entered
            // below as leave. A rest day has neither, because leave is never set on one.
            const qint64 work = rest ? 0 : leave ? 400 : 800;
            const qint64 over = rest ? 0 : (p + d) % 3 * 50;
            const int late = (p * 7 + d) % 23 == 0 ? 5 + p % 10 : 0;
            // Dividing the work by 8 turns hours into days: 800 gives 100, one day, and 400 gives
            // half a day. Approval follows d % 2, so 15 of each person's 31 rows are approved and
            // the approved-only pass has fewer rows to sum.
            days.add({emp, Dialect::dateToDb(db.kind(), day), 0, (p % 5 == 0) ? QStringLiteral("H") : QStringLiteral("D2"),
                      hours(work), hours(work), hours(work + over), hours(over), late, late ? 1 : 0,
                      hours(leave ? 400 : 0), hours(leave ? 400 : 0), leave ? QStringLiteral("事假") : QString(),
                      hours(rest ? 0 : 100), hours(work / 8), hours(d % 4 == 0 ? 1250 : 0), d % 2});
        }
    }
    // The batches end before the commit so that no row is left outside the transaction.
    people.finish();
    days.finish();
    tx.commit();
}

void run(DbKind kind, int persons)
{
    std::printf("\n%s, %d persons x 31 days\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    const QString code =
        db.scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    // The account is found again by the code its name begins with, and its term start becomes the
    // first day filled.
    const QDate from = Dialect::dateFromDb(
        db.scalar(QStringLiteral("select termfrom from attaccount where accname like ?"), {code + u'%'}));
    // Both ends count, so 30 days later covers exactly the 31 days that fill() writes.
    const QDate to = from.addDays(30);

    QElapsedTimer timer;
    timer.start();
    fill(db, code, from, persons);
    std::printf("  filled in %.2f s\n", timer.nsecsElapsed() / 1e9);

    // the floor: every figure the totals sum, read once as raw text
    timer.restart();
    {
        // The columns come from the totals' own list, so a figure added to DailyColumns() enters
        // the floor as well.
        QStringList cols;
        for (const Attendance::FigureColumn &c : Attendance::DailyColumns())
            cols << c.name;
        RawRows rows(db,
                     QStringLiteral("select emp_no, team_no, leave_type, %1 from attendrec%2 "
                                    "where cz=0 and fdate>=? and fdate<=?")
                         .arg(cols.join(u','), code),
                     {Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to)});
        qint64 sink = 0;
        // Three leading columns, number, team and leave type, come before the figures, hence 3
        // plus the size of the list.
        while (rows.next())
            for (int i = 0; i < 3 + int(cols.size()); ++i)
                sink += rows.utf8(i).size();
        // Never true, as sizes only add up; the test keeps the reading loop from being optimized
        // away.
        if (sink < 0)
            std::printf("?");
    }
    const double floor = timer.nsecsElapsed() / 1e9;

    QStringList emps;
    for (int p = 0; p < persons; ++p)
        emps << empNo(p);
    // Both passes run on the same database, so the approved-only pass starts from the state the
    // first one left.
    for (bool approvedOnly : {false, true}) {
        timer.restart();
        // The speed is worked out from the number of persons returned here, not from the number
        // asked for.
        const int n = Attendance::TotalAttendRange(db, code, emps, from, to, approvedOnly);
        const double s = timer.nsecsElapsed() / 1e9;
        std::printf("  month totals%s: %.0f persons/s (%d persons in %.2f s)   floor %.2f s   x%.2f\n",
                    approvedOnly ? " (approved rows only)" : "", s > 0 ? n / s : 0.0, n, s, floor,
                    floor > 0 ? s / floor : 0.0);
    }

    // At most 500 persons go through the slow way; a run over 200 takes all 200. Speeds per second
    // stay comparable with the batch although the counts differ.
    const int sample = qMin(persons, 500);
    timer.restart();
    // Each person costs two procedure calls, the month and then the year so far, and both are in
    // the time.
    for (int p = 0; p < sample; ++p) {
        executeProcedure(db, QStringLiteral("exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved"),
                         {code, from, to, empNo(p), false});
        executeProcedure(db, QStringLiteral("exec At_TotalWholeYearAtt :filename,:emp_no"), {code, empNo(p)});
    }
    const double s = timer.nsecsElapsed() / 1e9;
    std::printf("  per-person procedures: %.0f persons/s (%d persons in %.2f s)\n", s > 0 ? sample / s : 0.0, sample,
                s);

    // This procedure is given only the account code and no person, so its time is for the whole
    // account and is not divided by the sample.
    timer.restart();
    executeProcedure(db, QStringLiteral("exec At_TotalLeave :filename"), {code});
    std::printf("  leave run over every person: %.2f s\n", timer.nsecsElapsed() / 1e9);
}

}  // namespace

// The default of 10,000 persons can be replaced by the argument; run() gets the count together
// with the kind of database.
int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
