// The calculate-attendance run over a month against the floor of the same
// run: 10,000 persons x 31 days x 4 punches on a file database (SQLite and,
// when a server is given, PostgreSQL, as for the tests).
//
//   bench_calcattend [persons]
//
// Figures printed per database:
//   floor          the same number of attendrec rows as person-days, inserted
//                  with plain INSERTs in one transaction the fastest way:
//                  SQLite's own interface with one prepared statement; on
//                  PostgreSQL rows the server generates itself
//   computation    CalcAttendanceRange over every person and day of the
//                  month into the empty table (reads, compute, upserts)
//   recomputation  the same run again, every row rewritten
//   leavers       every 30th person resigned on the term's last day (all
//                  their rows cz = 1): the run over the leavers alone, each
//                  day rewritten, against the live recomputation (goal:
//                  within x2), and the company's run with them beside
//   a clerk's wait the run once more while a clerk on a connection of his
//                  own saves a leave of a person chosen at random every
//                  0.2 s (the leave register's store, its recompute
//                  included): the longest a save took, against the
//                  longest chunk of the run
// The goals: on SQLite 60,000 person-days/s and within twice the floor; on
// PostgreSQL 40,000 person-days/s and within three times the floor, each
// chunk computed under its persons' lock.

#include "attendance_records/leaverecstore.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/dayresultwriter.h"
#include "bench/benchmain.h"
#include "core/personlock.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/yesno.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <sqlite3.h>

namespace {

const QString kCode = QStringLiteral("200712");
const QDate kFirst(2007, 12, 1);
constexpr int kDays = 31;

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0'));
}

QString clock(int minute)
{
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
}

void setUpAccount(Database &db, int persons)
{
    const QString add = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
    Transaction tx(db);
    const QString name = kCode + QStringLiteral("月份帐套");
    executeProcedure(db, add, {kCode, name, kFirst, kFirst.addDays(kDays - 1), 1});
    executeProcedure(db, add, {kCode + u'K', name, kFirst, kFirst.addDays(kDays - 1), 1});
    db.exec(QStringLiteral("insert into team%1 (team_no, team_name, special, team_type, haveot, go1, dn1, go2, dn2, "
                           "go3, dn3, Rgo1, Rdn1, Rgo2, Rdn2, Rgo3, Rdn3, teamhours_1, teamhours_2, teamhours, noon) "
                           "values ('D2', '白班', 0, 1, 1, '08:00', '12:00', '13:30', '17:30', '18:00', '21:00', "
                           "'06:00', '13:00', '12:30', '19:00', '17:45', '23:59', '4', '4', '8', 30)")
                .arg(kCode));
    db.exec(QStringLiteral("insert into holiday%1 (holiday_date, holiday_name) values (?, '厂庆')").arg(kCode),
            {Dialect::dateToDb(db.kind(), QDate(2007, 12, 21))});

    BatchInsert person(db, QStringLiteral("person") + kCode,
                       {"emp_no", "emp_name", "dept_no", "deptment", "cz", "invisible", "team_no"});
    for (int i = 0; i < persons; ++i)
        person.add({empNo(i), QStringLiteral("员工%1").arg(i), QStringLiteral("%1").arg(i % 20, 2, 10, QChar(u'0')),
                    QStringLiteral("车间%1").arg(i % 20), 0, 0, QStringLiteral("D2")});
    person.finish();

    BatchInsert punch(db, QStringLiteral("gatherrec") + kCode,
                      {"emp_no", "emp_name", "attdatetime", "att_date", "att_time", "att_timem", "flag", "calqk",
                       "lhide", "cz"});
    const int times[4] = {7 * 60 + 45, 12 * 60 + 1, 13 * 60 + 20, 17 * 60 + 31};
    for (int i = 0; i < persons; ++i) {
        const QString e = empNo(i);
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFirst.addDays(d);
            for (int k = 0; k < 4; ++k) {
                const int m = times[k] + (i + d * 7 + k * 3) % 9;
                punch.add({e, QString(), Dialect::dateTimeToDb(db.kind(), QDateTime(day, QTime(m / 60, m % 60, 12))),
                           Dialect::dateToDb(db.kind(), day), clock(m), m, 0, YesNo::no(), 0, 0});
            }
        }
    }
    punch.finish();
    tx.commit();
    if (db.kind() == DbKind::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
}

// The values of one result row, as the floor writes them.
QVariantList floorValues(DbKind kind, int i, int d)
{
    QVariantList v{empNo(i), Dialect::dateToDb(kind, kFirst.addDays(d)), QStringLiteral("员工%1").arg(i),
                   QStringLiteral("01"), QStringLiteral("车间"), QStringLiteral("周一"), 0, YesNo::no(),
                   QStringLiteral("D2"), QStringLiteral("白班"), QStringLiteral("07:52"), QStringLiteral("12:03"),
                   QStringLiteral("13:21"), QStringLiteral("17:36"), QString(), QString(),
                   QStringLiteral("07:52 12:03 13:21 17:36"), QString(), QString(), QString()};
    for (int k = 0; k < 6; ++k)
        v << QStringLiteral("8.00");
    v << 0 << 0 << 0 << 0 << QStringLiteral("0.00") << 0 << 0;
    for (int k = 0; k < 4; ++k)
        v << QStringLiteral("0.00");
    v << QString() << 0 << QStringLiteral("0.00") << 0 << 0 << QStringLiteral("0.00") << 1 << QStringLiteral("1.00")
      << QStringLiteral("1.00") << QString() << QString() << QString() << 0 << 0 << 0 << 0 << 0 << QString() << 1
      << QString() << 0 << 0;
    return v;
}

// Plain inserts of as many result rows as the run writes, into the B books'
// empty table, in one transaction: on SQLite through its own interface with
// one prepared statement, on PostgreSQL rows the server makes itself
// (INSERT ... SELECT generate_series), no client at all.
double floorRate(Database &db, int persons)
{
    const QString table = QStringLiteral("attendrec") + kCode + u'K';
    QStringList columns = Attendance::DayResultWriter::columns();
    columns << QStringLiteral("cz") << QStringLiteral("approved");
    const int rows = persons * kDays;
    QElapsedTimer t;
    t.start();
    if (db.kind() == DbKind::PostgreSQL) {
        Transaction tx(db);
        if (qEnvironmentVariableIntValue("ATTEND_BENCH_LOCKCHECK") == 1) {
            // the check refuses rows written without their persons' lock
            QStringList all;
            for (int i = 0; i < persons; ++i)
                all << empNo(i);
            PersonLock::Take(db, AcctCode(kCode), all);
        }
        QVariantList v = floorValues(db.kind(), 0, 0);
        QStringList exprs{QStringLiteral("'E' || lpad((g / 31)::text, 6, '0')"),
                          QStringLiteral("DATE '2007-12-01' + (g % 31)")};
        for (int c = 2; c < v.size(); ++c) {
            const QVariant &x = v.at(c);
            exprs << (x.typeId() == QMetaType::Int ? x.toString() : Dialect::quoteLiteral(x.toString()));
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(0, %4) g")
                    .arg(table, columns.join(u','), exprs.join(u','))
                    .arg(rows - 1));
        tx.commit();
    } else {
        sqlite3 *h = *static_cast<sqlite3 *const *>(db.handle().driver()->handle().data());
        QStringList marks;
        for (int c = 0; c < columns.size(); ++c)
            marks << QStringLiteral("?");
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')).toUtf8();
        Transaction tx(db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < persons; ++i) {
            for (int d = 0; d < kDays; ++d) {
                const QVariantList v = floorValues(DbKind::SQLite, i, d);
                for (int c = 0; c < v.size(); ++c) {
                    if (v.at(c).typeId() == QMetaType::Int) {
                        sqlite3_bind_int(st, c + 1, v.at(c).toInt());
                    } else {
                        const QByteArray s = v.at(c).toString().toUtf8();
                        sqlite3_bind_text(st, c + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                    }
                }
                if (sqlite3_step(st) != SQLITE_DONE)
                    std::printf("  floor insert failed: %s\n", sqlite3_errmsg(h));
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        tx.commit();
    }
    const double s = seconds(t);
    std::printf("  floor: %.0f rows/s (%d rows in %.2f s)\n", rows / s, rows, s);
    return rows / s;
}

double computationRate(Database &db, const QStringList &persons, const char *label)
{
    QElapsedTimer t;
    t.start();
    qint64 progressCalls = 0;
    const Attendance::RangeOutcome o =
        Attendance::CalcAttendanceRange(db, kCode, persons, kFirst, kFirst.addDays(kDays - 1), false,
                                        [&](const Attendance::RangeProgress &) { ++progressCalls; });
    const double s = seconds(t);
    std::printf("  %s: %.0f person-days/s (%d person-days, %d rows written, in %.2f s)\n", label, o.personDays / s,
                o.personDays, o.written, s);
    if (progressCalls != qint64(persons.size()) * kDays)
        std::printf("  progress was reported %lld times\n", progressCalls);
    return o.personDays / s;
}

// Every 30th person leaves on the term's last day; their days then cost
// what a live person's do.
void leavers(Database &db, const QStringList &persons, double liveRate)
{
    QStringList gone;
    for (qsizetype i = 0; i < persons.size(); i += 30)
        gone << persons.at(i);
    {
        Transaction tx(db);
        const QString marks = QStringList(gone.size(), QStringLiteral("?")).join(u',');
        QVariantList values;
        for (const QString &e : gone)
            values << e;
        db.exec(QStringLiteral("update person%1 set cz=1, cz_date=? where emp_no in (%2)").arg(kCode, marks),
                QVariantList{Dialect::dateToDb(db.kind(), kFirst.addDays(kDays - 1))} + values);
        for (const QString &t : {QStringLiteral("gatherrec"), QStringLiteral("attendrec")})
            db.exec(QStringLiteral("update %1%2 set cz=1 where emp_no in (%3)").arg(t, kCode, marks), values);
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    const Attendance::RangeOutcome o =
        Attendance::CalcAttendanceRange(db, kCode, gone, kFirst, kFirst.addDays(kDays - 1), false);
    const double s = seconds(t);
    const double rate = o.personDays / s;
    std::printf("  leavers: %.0f person-days/s (%d leavers, %d person-days, %d rows written, in %.2f s); "
                "live recomputation / leavers: x%.2f\n",
                rate, int(gone.size()), o.personDays, o.written, s, liveRate / rate);
    computationRate(db, persons, "the company with its leavers");
}

// The run again with a clerk saving leaves beside it; prints the longest
// save and the longest chunk of the run.
void clerksWait(TestDatabase &test, const QStringList &persons)
{
    std::atomic<bool> running{true};
    double longestSave = 0;
    int saves = 0;
    QString failure;
    std::thread clerk([&] {
        Database db;
        db.open(test.settings());
        db.setLockTimeout(600000);  // a bound, not a figure: the save is to wait as long as it must
        QRandomGenerator random(4711);
        LeaveRecStore store(db, kCode);
        while (running) {
            const QString e = persons.at(random.bounded(int(persons.size())));
            const QDate day = kFirst.addDays(random.bounded(kDays));
            QElapsedTimer save;
            save.start();
            try {
                store.add({e}, LeaveRecs::Entry{QString(), QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(10, 0)),
                                                QStringLiteral("事假"), QString()});
            } catch (const DbError &err) {
                failure = err.reason();
            }
            longestSave = qMax(longestSave, seconds(save));
            ++saves;
            QThread::msleep(200);
        }
    });
    double longestChunk = 0;
    QElapsedTimer chunk;
    QElapsedTimer whole;
    whole.start();
    chunk.start();
    // a chunk ends when the progress moves past its last person
    int index = -1;
    Attendance::CalcAttendanceRange(test.db(), kCode, persons, kFirst, kFirst.addDays(kDays - 1), false,
                                    [&](const Attendance::RangeProgress &step) {
                                        if (step.personIndex / 500 != index) {
                                            if (index >= 0)
                                                longestChunk = qMax(longestChunk, seconds(chunk));
                                            index = step.personIndex / 500;
                                            chunk.restart();
                                        }
                                    });
    longestChunk = qMax(longestChunk, seconds(chunk));
    const double s = seconds(whole);
    running = false;
    clerk.join();
    std::printf("  a clerk's wait: longest save %.2f s over %d saves of a leave during a run of %.2f s "
                "(longest chunk %.2f s)%s%s\n",
                longestSave, saves, s, longestChunk, failure.isEmpty() ? "" : "; a save failed: ",
                qPrintable(failure));
}

void run(DbKind kind, int persons)
{
    std::printf("\n%s, %d persons x %d days x 4 punches\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons,
                kDays);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    QElapsedTimer setup;
    setup.start();
    setUpAccount(db, persons);
    std::printf("  (set up in %.1f s)\n", seconds(setup));

    QStringList list;
    for (int i = 0; i < persons; ++i)
        list << empNo(i);
    const double floor = floorRate(db, persons);
    const double first = computationRate(db, list, "computation");
    const double again = computationRate(db, list, "recomputation");
    std::printf("  floor / computation: x%.2f, floor / recomputation: x%.2f\n", floor / first, floor / again);
    clerksWait(t, list);
    leavers(db, list, again);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
