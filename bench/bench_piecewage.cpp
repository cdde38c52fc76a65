// 计件金额汇总 over a month of piece work against the floor of reading and
// writing the same rows: 10,000 persons x 20 piece-work rows, on SQLite and,
// when a server is given (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests),
// on PostgreSQL.
//
//   bench_piecewage [persons]
//
// Figures: the calculation of every person (one transaction, set-based) in
// piece-work rows per second; the floor reads the live rows' numbers and
// amounts in one query, adds them up per person in the program and writes
// every person's figure with one prepared UPDATE, in one transaction.

#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/piecewage.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QHash>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowsPerPerson = 20;
const QString kMonth = u"200712"_s;

QString empNo(int i)
{
    return u"%1"_s.arg(i + 1, 6, 10, QChar(u'0'));
}

void setUp(Database &db, int persons)
{
    const QDate first(2007, 12, 1);
    {
        Transaction tx(db);
        executeProcedure(db, u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s,
                         {kMonth, kMonth + u"月份帐套"_s, first, first.addMonths(1).addDays(-1), 1});
        tx.commit();
    }
    Transaction tx(db);
    BatchInsert people(db, u"person200712"_s, {u"emp_no"_s, u"emp_name"_s, u"dept_no"_s});
    for (int p = 0; p < persons; ++p)
        people.add({empNo(p), u"员工%1"_s.arg(p + 1), u"01"_s});
    people.finish();
    BatchInsert rows(db, u"piecework200712"_s,
                     {u"fdate"_s, u"emp_no"_s, u"extra_no"_s, u"qty"_s, u"price"_s, u"amount"_s, u"cz"_s});
    quint32 seed = 4711;
    for (int p = 0; p < persons; ++p) {
        for (int k = 0; k < kRowsPerPerson; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const Decimal qty = Decimal::fromUnits(qint64(seed >> 8) % 500000, 3);
            const Decimal price = Decimal::fromUnits(qint64(seed >> 12) % 20000, 4);
            rows.add({Dialect::dateToDb(db.kind(), first.addDays(k)), empNo(p), u"E%1"_s.arg(k % 3 + 1),
                      qty.toSqlValue(), price.toSqlValue(), (qty * price).rounded(2).toSqlValue(), k == 7 ? 1 : 0});
        }
    }
    rows.finish();
    tx.commit();
}

void run(DbKind kind, int persons)
{
    const int entries = persons * kRowsPerPerson;
    std::printf("\n%s, %d persons x %d piece-work rows = %d rows\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL",
                persons, kRowsPerPerson, entries);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    setUp(db, persons);

    QElapsedTimer timer;
    timer.start();
    const int written = Payroll::PieceWageCalc(db, kMonth).all();
    const double calcMs = ms(timer);
    std::printf("  calculation: %10.0f rows/s (%.0f ms, %d persons written)\n", entries * 1000.0 / calcMs, calcMs,
                written);
    const auto figure = [&db, persons] {
        return Decimal::fromVariantOrZero(
                   db.scalar(u"select pieceWage from person200712 where emp_no=?"_s, {empNo(persons / 2)}))
            .toString(2);
    };
    const QString calculated = figure();

    // the floor: the same rows read, summed in the program, every person written
    timer.restart();
    {
        Transaction tx(db);
        QSqlQuery q = db.query(u"select emp_no, amount from piecework200712 where cz=0"_s);
        QHash<QString, Decimal> sums;
        while (nextRow(q))
            sums[q.value(0).toString()] += Decimal::fromVariantOrZero(q.value(1));
        PreparedStatement update(db, u"update person200712 set pieceWage=:v where emp_no=:k and cz=0"_s);
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            update.exec({it.value().toSqlValue(), it.key()});
        tx.commit();
    }
    const double floorMs = ms(timer);
    std::printf("  floor:       %10.0f rows/s (%.0f ms)   calculation x%.2f of the floor\n",
                entries * 1000.0 / floorMs, floorMs, calcMs / floorMs);
    std::printf("  check: person %s has %s by the calculation, %s by the floor\n", qPrintable(empNo(persons / 2)),
                qPrintable(calculated), qPrintable(figure()));
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
