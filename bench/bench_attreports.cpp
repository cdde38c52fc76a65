// The attendance reports over a whole company: persons with their month
// figures and 31 daily result rows each, in ten departments, on a file
// database (SQLite) and, when a server is given (ATTEND_TEST_PGHOST/PGPORT/
// PGUSER as for the tests), on PostgreSQL. Timed: the month report's rows
// for the company and its pages, beside the bare query of the same rows;
// the day report's rows and pages of one department beside its bare query.
//
//   bench_attreports [persons]

#include "attendance_results/attendancereportpages.h"
#include "attendance_results/attendancereports.h"
#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

using namespace AttendanceReports;

// Zero-padded to six digits, so the numbers sort as text in the order of i: 12 gives E000012.
QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0'));
}

// Ten departments, 00 to 09, by the last digit of i: persons 3, 13 and 23 share 03, the one the
// day report asks for.
QString deptOf(int i)
{
    return QStringLiteral("0%1").arg(i % 10);
}

// Takes whole hundredths, so that no floating point enters: 800 is 8.00 and 125 is 1.25.
QString hours(qint64 hundredths)
{
    return Decimal::fromUnits(hundredths, 2).toString();
}

// Writes one person row and 31 daily rows per person in a single transaction. The values are
// computed from p, f and d with nothing random, so the same from date and person count give both
// databases the same data.
void fill(Database &db, const QString &code, const QString &suffix, const QDate &from, int persons)
{
    Transaction tx(db);
    QStringList personColumns = {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                                 QStringLiteral("deptment"), QStringLiteral("cz"), QStringLiteral("invisible"),
                                 QStringLiteral("zw_name")};
    const QStringList &figures = MonthReportFigureFields();
    const QStringList counts = {QStringLiteral("late_times"), QStringLiteral("early_times"), QStringLiteral("qk_cs"),
                                QStringLiteral("nightfee")};
    personColumns += figures;
    BatchInsert people(db, QStringLiteral("person") + suffix, personColumns);
    const QStringList dailyColumns{
        QStringLiteral("emp_no"),     QStringLiteral("emp_name"),   QStringLiteral("dept_no"),
        QStringLiteral("deptment"),   QStringLiteral("fdate"),      QStringLiteral("fweek"),
        QStringLiteral("cz"),         QStringLiteral("team_no"),    QStringLiteral("go1r"),
        QStringLiteral("dn1r"),       QStringLiteral("gathers"),    QStringLiteral("zbhours"),
        QStringLiteral("att_days"),   QStringLiteral("over_times"), QStringLiteral("late_times"),
        QStringLiteral("IsUnr")};
    BatchInsert days(db, QStringLiteral("attendrec") + code, dailyColumns);
    for (int p = 0; p < persons; ++p) {
        const QString emp = empNo(p);
        const QString name = QStringLiteral("员工%1").arg(p);
        // Seven fixed values, then one per figure in the column order set above. For p = 3 and f =
        // 6 the base is 9 % 7 = 2, stored as 2 for a count and as 2 * 125 hundredths, 2.50,
        // otherwise.
        QVariantList person = {emp, name, deptOf(p), QStringLiteral("车间"), 0, 0, QStringLiteral("操作工")};
        // minutes and counts are whole numbers, the rest hundredths
        for (int f = 0; f < figures.size(); ++f)
            person << (counts.contains(figures.at(f)) ? QVariant((p + f) % 7) : QVariant(hours((p + f) % 7 * 125)));
        people.add(person);
        // 31 rows whatever the length of the month; run asks for the same span, from to from + 30
        // days.
        for (int d = 0; d < 31; ++d) {
            const QDate day = from.addDays(d);
            const bool rest = day.dayOfWeek() >= 6;
            // About one day in 23 is late, by 5 to 14 minutes: p = 3, d = 2 gives 23 % 23 = 0 and
            // so 5 + 3 = 8. IsUnr is 1 on just those rows.
            const int late = (p * 7 + d) % 23 == 0 ? 5 + p % 10 : 0;
            // Rest days keep their row, with empty times and 0.00 hours. Lateness and over_times,
            // which cycles through 0.00, 0.50 and 1.00, do not depend on rest.
            days.add({emp, name, deptOf(p), QStringLiteral("车间"), Dialect::dateToDb(db.kind(), day),
                      QStringLiteral("周一"), 0, QStringLiteral("D2"), rest ? QString() : QStringLiteral("07:58"),
                      rest ? QString() : QStringLiteral("17:31"),
                      rest ? QString() : QStringLiteral("07:58 12:01 13:29 17:31"), hours(rest ? 0 : 800),
                      hours(rest ? 0 : 800), hours((p + d) % 3 * 50), late, int(late > 0)});
        }
    }
    // Both finish before the commit, so that rows still held by a batch belong to the transaction.
    people.finish();
    days.finish();
    tx.commit();
}

void run(DbKind kind, int persons)
{
    std::printf("\n%s, %d persons x 31 days\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons);
    // Has to be set before the TestDatabase below is constructed, which picks its database by it.
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    // The first six characters of the lowest accname name the account's tables: 200712月份帐套 would
    // give 200712.
    const QString code =
        db.scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    const QDate from = Dialect::dateFromDb(
        db.scalar(QStringLiteral("select termfrom from attaccount where accname like ?"), {code + u'%'}));
    // the person table the books share
    const QString suffix = code;

    QElapsedTimer timer;
    timer.start();
    fill(db, code, suffix, from, persons);
    std::printf("  filled in %.2f s\n", timer.nsecsElapsed() / 1e9);

    const ReportStore store(db, code);
    const AttendanceReportPages::Month month{from.year(), from.month()};
    const Selection company{Scope::Company, {}, {}, Status::Live};

    // The bare query runs before the timer restarts, so its time stays out of the store's figure
    // and serves as the floor to divide by.
    const double monthFloor = bareQuery(db, store.monthQuery(company, false, PersonScope::Hidden::Listed));
    timer.restart();
    const Table figures = store.monthRows(company, false, PersonScope::Hidden::Listed);
    const double monthRows = ms(timer);
    timer.restart();
    // Works on the rows already in figures, so this times building the pages, not reading.
    const Report::Document monthDoc = AttendanceReportPages::Layout(AttendanceReportPages::MonthFigures(figures, month));
    const double monthPages = ms(timer);
    // A floor of 0 ms prints x0.00 instead of dividing by zero.
    std::printf("  month report, company: %d rows in %.0f ms (bare query %.0f ms, x%.2f), %d pages in %.0f ms\n",
                figures.size(), monthRows, monthFloor, monthFloor > 0 ? monthRows / monthFloor : 0.0,
                monthDoc.pageCount(), monthPages);

    timer.restart();
    const Table zeroLeftOut = store.monthRows(company, true, PersonScope::Hidden::Listed);
    std::printf("  month report, all-zero persons left out: %d rows in %.0f ms\n", zeroLeftOut.size(), ms(timer));

    const Selection dept{Scope::Department, QStringLiteral("03"), {}, Status::Live};
    const QDate to = from.addDays(30);
    const double dayFloor = bareQuery(db, store.dayQuery(dept, from, to));
    timer.restart();
    const Table days = store.dayRows(dept, from, to);
    const double dayRows = ms(timer);
    timer.restart();
    // store.positions is called inside this argument, so its time counts with the pages and not
    // with the rows.
    const Report::Document dayDoc = AttendanceReportPages::Layout(
        AttendanceReportPages::Day(days, store.positions(Status::Live, PersonScope::Hidden::Listed), month));
    const double dayPages = ms(timer);
    std::printf("  day report, one department: %d rows in %.0f ms (bare query %.0f ms, x%.2f), %d pages in %.0f ms\n",
                days.size(), dayRows, dayFloor, dayFloor > 0 ? dayRows / dayFloor : 0.0, dayDoc.pageCount(), dayPages);

    const double abnormalFloor = bareQuery(db, store.abnormalQuery(company, from, to));
    timer.restart();
    const Table abnormal = store.abnormalRows(company, from, to);
    const double abnormalRows = ms(timer);
    std::printf("  abnormal days, company: %d rows in %.0f ms (bare query %.0f ms)\n", abnormal.size(), abnormalRows,
                abnormalFloor);
}

}  // namespace

int main(int argc, char **argv)
{
    // RunBenchmark calls run with a database kind and a person count, 10000 unless the argument
    // gives another.
    return RunBenchmark(argc, argv, 10000, run);
}
