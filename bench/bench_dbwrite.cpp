// Writing many rows through the database layer against the raw floor of the
// same run: 310,000 attendance-like rows on SQLite and, when a server is
// given (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on PostgreSQL.
//
//   bench_dbwrite [rows]
//
// Paths measured, each into an empty table inside one transaction:
//   exec per row      Database::exec, which prepares every call (a sample of
//                     20,000 rows, reported as rows per second)
//   prepared once     one PreparedStatement run for every row
//   batched           BatchInsert: multi-row statements, each prepared once
//   raw floor         SQLite: the C API with one prepared statement;
//                     PostgreSQL: the server generating the rows itself
//                     (INSERT ... SELECT generate_series), no client at all

#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <cstdio>
#include <sqlite3.h>

namespace {

const char *kColumns = "(id integer, emp_no varchar(20), day date, shift varchar(10), hours numeric(18,2), "
                       "amount numeric(18,2), late integer)";

QVariantList rowValues(DbKind kind, int i)
{
    return {i + 1, QStringLiteral("%1").arg(i % 2000, 6, 10, QChar(u'0')),
            Dialect::dateToDb(kind, QDate(2026, 12, 1).addDays(i % 31)), QStringLiteral("A%1").arg(i % 7),
            Decimal::fromUnits(800 + i % 300, 2).toSqlValue(), Decimal::fromUnits(12345 + i, 2).toSqlValue(), i % 5};
}

const QStringList kNames{"id", "emp_no", "day", "shift", "hours", "amount", "late"};

void newTable(Database &db, const char *name)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(name)));
    db.exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(name), QLatin1String(kColumns)));
}

void report(const char *path, int rows, double ms, double floorMs)
{
    const double perSecond = ms > 0 ? rows / (ms / 1000.0) : 0;
    if (floorMs > 0)
        std::printf("  %-16s %8d rows %10.1f ms %10.0f rows/s   x%.2f of the raw floor\n", path, rows, ms, perSecond,
                    ms / floorMs);
    else
        std::printf("  %-16s %8d rows %10.1f ms %10.0f rows/s\n", path, rows, ms, perSecond);
}

double elapsedMs(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double rawFloor(Database &db, int rows)
{
    newTable(db, "w_raw");
    QElapsedTimer t;
    t.start();
    if (db.kind() == DbKind::PostgreSQL) {
        db.exec(QStringLiteral(
                    "INSERT INTO w_raw SELECT g, lpad((g %% 2000)::text, 6, '0'), DATE '2026-12-01' + (g %% 31), "
                    "'A' || (g %% 7), (800 + g %% 300) / 100.0, (12345 + g) / 100.0, g %% 5 "
                    "FROM generate_series(1, %1) g").arg(rows).replace(QStringLiteral("%%"), QStringLiteral("%")));
        return elapsedMs(t);
    }
    sqlite3 *h = *static_cast<sqlite3 *const *>(db.handle().driver()->handle().data());
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO w_raw VALUES (?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QVariantList v = rowValues(DbKind::SQLite, i);
        sqlite3_bind_int(st, 1, v.at(0).toInt());
        for (int c = 1; c < 6; ++c) {
            const QByteArray s = v.at(c).toString().toUtf8();
            sqlite3_bind_text(st, c + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(st, 7, v.at(6).toInt());
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return elapsedMs(t);
}

void run(DbKind kind, int rows)
{
    std::printf("\n%s, %d rows\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", rows);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();

    const double floorMs = rawFloor(db, rows);
    report("raw floor", rows, floorMs, 0);

    const int sample = qMin(rows, 20000);
    newTable(db, "w_exec");
    QElapsedTimer timer;
    timer.start();
    {
        Transaction tx(db);
        for (int i = 0; i < sample; ++i)
            db.exec(QStringLiteral("INSERT INTO w_exec VALUES (:a,:b,:c,:d,:e,:f,:g)"), rowValues(kind, i));
        tx.commit();
    }
    const double execMs = elapsedMs(timer);
    report("exec per row", sample, execMs, floorMs * sample / rows);

    newTable(db, "w_prepared");
    timer.restart();
    {
        Transaction tx(db);
        PreparedStatement insert(db, QStringLiteral("INSERT INTO w_prepared VALUES (:a,:b,:c,:d,:e,:f,:g)"));
        for (int i = 0; i < rows; ++i)
            insert.exec(rowValues(kind, i));
        tx.commit();
    }
    report("prepared once", rows, elapsedMs(timer), floorMs);

    newTable(db, "w_batch");
    timer.restart();
    {
        Transaction tx(db);
        BatchInsert batch(db, QStringLiteral("w_batch"), kNames);
        for (int i = 0; i < rows; ++i)
            batch.add(rowValues(kind, i));
        batch.finish();
        tx.commit();
    }
    report("batched", rows, elapsedMs(timer), floorMs);
    const qint64 written = db.scalar(QStringLiteral("SELECT COUNT(*) FROM w_batch")).toLongLong();
    if (written != rows)
        std::printf("  batched wrote %lld rows, expected %d\n", written, rows);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 310000, run);
}
