// The warehouse's balance rules against the floor of writing the same rows:
// 100,000 movements over 5,000 items, on SQLite and, when a server is given
// (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on PostgreSQL.
//
//   bench_rawbalance [movements]
//
// Figures: the movements saved one by one through the movement store (each
// save recomputes its item's chain), committed twenty saves at a time (a
// save inside an open transaction is a savepoint, and PostgreSQL slows down
// once a transaction holds more than 64 of them), then every item's chain
// recomputed again from scratch by the balance procedure, then a thousand
// saves each committed on its own as a clerk makes them; the floor writes
// the same movements, figures computed in the program, with multi-row inserts
// in one transaction.

#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "facilities/rawmovementstore.h"
#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QHash>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kItems = 5000;
constexpr int kSingleSaves = 1000;
constexpr int kSavesPerCommit = 20;

QString itemNo(int i)
{
    return u"M%1"_s.arg(i + 1, 5, 10, QChar(u'0'));
}

void addItems(Database &db)
{
    Transaction tx(db);
    BatchInsert items(db, u"rawst"_s, {u"style_no"_s, u"style"_s, u"st_no"_s, u"stcode"_s, u"unit"_s, u"bal"_s, u"minbal"_s});
    for (int i = 0; i < kItems; ++i)
        items.add({u"01"_s, u"五金"_s, itemNo(i), u"物料%1"_s.arg(i + 1), u"个"_s, u"0"_s, u"0"_s});
    items.finish();
    tx.commit();
}

// The movements, the same for every run: mostly receipts, some issues.
struct Planned {
    int item;
    Decimal fin, fout, price;
    QDate date;
};

QList<Planned> plan(int movements)
{
    QList<Planned> out;
    out.reserve(movements);
    quint32 seed = 4711;
    const QDate first(2026, 1, 1);
    for (int k = 0; k < movements; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const int item = int((seed >> 8) % kItems);
        const Decimal quantity = Decimal::fromUnits(qint64((seed >> 4) % 5000) + 1, 2);
        const bool receipt = (seed >> 20) % 3 != 0;
        out.append(Planned{item, receipt ? quantity : Decimal(0), receipt ? Decimal(0) : quantity,
                           Decimal::fromUnits(qint64(seed >> 14) % 10000, 2), first.addDays(k % 300)});
    }
    return out;
}

RawMovement movementOf(const Planned &p)
{
    RawMovement m;
    m.st_no = itemNo(p.item);
    m.stcode = u"物料%1"_s.arg(p.item + 1);
    m.style_no = u"01"_s;
    m.style = u"五金"_s;
    m.unit = u"个"_s;
    m.fdate = p.date;
    m.fin = p.fin;
    m.fout = p.fout;
    m.price = p.price;
    return m;
}

QString balanceOf(Database &db, const QString &table, int item)
{
    return Decimal::fromVariantOrZero(db.scalar(u"select bal from %1 where st_no=?"_s.arg(table), {itemNo(item)}))
        .normalized()
        .toString();
}

void run(DbKind kind, int movements)
{
    std::printf("\n%s, %d movements over %d items\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", movements,
                kItems);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    addItems(db);
    const QList<Planned> planned = plan(movements);

    // the store: every save recomputes its item
    QElapsedTimer timer;
    timer.start();
    {
        RawMovementStore store(db, WarehouseVariant::Goods);
        for (int from = 0; from < planned.size(); from += kSavesPerCommit) {
            Transaction tx(db);
            for (int k = from; k < qMin(from + kSavesPerCommit, int(planned.size())); ++k) {
                RawMovement m = movementOf(planned.at(k));
                store.save(m);
            }
            tx.commit();
        }
    }
    const double storeMs = ms(timer);
    std::printf("  saves, %d a commit:           %8.0f movements/s (%.0f ms)\n", kSavesPerCommit, movements * 1000.0 / storeMs, storeMs);
    const QString stored = balanceOf(db, u"rawst"_s, kItems / 2);

    // every item recomputed from scratch by the procedure, after the
    // figures were spoiled
    db.exec(u"update raw set bf=0,bal=0"_s);
    timer.restart();
    {
        Transaction tx(db);
        for (int i = 0; i < kItems; ++i)
            executeProcedure(db, u"execute sp_updaterawbalance :pSt_no"_s, {itemNo(i)});
        tx.commit();
    }
    const double recomputeMs = ms(timer);
    std::printf("  full recompute of %d items:  %8.0f movements/s (%.0f ms)\n", kItems, movements * 1000.0 / recomputeMs,
                recomputeMs);
    const QString recomputed = balanceOf(db, u"rawst"_s, kItems / 2);

    // a clerk's saves, each its own transaction
    timer.restart();
    {
        RawMovementStore store(db, WarehouseVariant::Goods);
        for (int k = 0; k < kSingleSaves; ++k) {
            RawMovement m = movementOf(planned.at(k));
            store.save(m);
        }
    }
    const double singleMs = ms(timer);
    std::printf("  %d saves committed singly:  %8.2f ms per save (items then hold ~%d movements)\n", kSingleSaves,
                singleMs / kSingleSaves, movements / kItems);

    // the floor: the same rows with their figures computed in the program
    db.exec(u"create table rawfloor as select * from raw where 1=0"_s);
    timer.restart();
    {
        Transaction tx(db);
        BatchInsert rows(db, u"rawfloor"_s,
                         {u"issue"_s, u"prefix"_s, u"fdate"_s, u"style_no"_s, u"style"_s, u"st_no"_s, u"stcode"_s,
                          u"unit"_s, u"bf"_s, u"fin"_s, u"fout"_s, u"bal"_s, u"price"_s, u"amount"_s});
        QHash<int, Decimal> balances;
        int issue = 0;
        for (const Planned &p : planned) {
            Decimal &bal = balances[p.item];
            const Decimal bf = bal;
            bal = bf + p.fin - p.fout;
            rows.add({++issue, p.fin.sign() > 0 ? u"I"_s : u"O"_s, Dialect::dateToDb(db.kind(), p.date), u"01"_s,
                      u"五金"_s, itemNo(p.item), u"物料%1"_s.arg(p.item + 1), u"个"_s, bf.toSqlValue(),
                      p.fin.toSqlValue(), p.fout.toSqlValue(), bal.toSqlValue(),
                      p.price.toSqlValue(), RawMovement::amountOf(p.price, p.fin, p.fout).toSqlValue()});
        }
        rows.finish();
        tx.commit();
    }
    const double floorMs = ms(timer);
    std::printf("  floor (rows written at once):%8.0f movements/s (%.0f ms)   saves x%.1f, recompute x%.1f of the floor\n",
                movements * 1000.0 / floorMs, floorMs, storeMs / floorMs, recomputeMs / floorMs);
    std::printf("  check: item %s holds %s after the saves, %s after the recompute\n", qPrintable(itemNo(kItems / 2)),
                qPrintable(stored), qPrintable(recomputed));
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 100000, run);
}
