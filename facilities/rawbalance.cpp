#include "facilities/rawbalance.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/schema.h"

#include <QSet>
#include <QSqlQuery>

namespace {

QString tableOf(WarehouseTable t, WarehouseVariant v)
{
    return Warehouse::table(t, v);
}

// The movement columns as the schema declares them, in its order.
QString movementColumnList(WarehouseVariant v)
{
    const TableDef *def = Schema::findByActualName(tableOf(WarehouseTable::Movements, v));
    QStringList names;
    for (const ColumnDef &c : def->columns)
        names << c.name;
    return names.join(u',');
}

// Takes the lock of every item with movements up to `issue`, in number
// order as a save takes its two items. A save of one of them waits until
// the purge commits, and a purge waits for a save to finish its chain: the
// opening balance is written from a chain no one is changing, and a save
// never recomputes from a chain whose first movements are just leaving.
// A save that moved a purged movement to another item before its lock was
// taken shows up in the next round.
void lockPurgedItems(Database &db, WarehouseVariant v, qint64 issue)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;  // SQLite's unit of work already holds the write lock
    const QString sql =
        QStringLiteral("select distinct st_no from %1 where issue<=? order by st_no").arg(tableOf(WarehouseTable::Movements, v));
    QSet<QString> locked;
    for (;;) {
        QStringList items;
        QSqlQuery q = db.query(sql, {issue});
        while (nextRow(q))
            if (!locked.contains(q.value(0).toString()))
                items << q.value(0).toString();
        q.finish();
        if (items.isEmpty())
            return;
        for (const QString &item : items) {
            RawBalance::lockItem(db, v, item);
            locked.insert(item);
        }
    }
}

}  // namespace

namespace RawBalance {

Decimal openingBalance(Database &db, WarehouseVariant v, const QString &stNo)
{
    return Decimal::fromVariantOrZero(
        db.scalar(QStringLiteral("select bal from %1 where st_no=?").arg(tableOf(WarehouseTable::OpeningBalances, v)),
                  {stNo}));
}

void lockItem(Database &db, WarehouseVariant v, const QString &stNo)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    db.exec(QStringLiteral("select st_no from %1 where st_no=? for update").arg(tableOf(WarehouseTable::Items, v)),
            {stNo});
}

Decimal recompute(Database &db, WarehouseVariant v, const QString &stNo)
{
    const QString raw = tableOf(WarehouseTable::Movements, v);
    Transaction tx(db);
    lockItem(db, v, stNo);
    Decimal bal = openingBalance(db, v, stNo);

    struct Change {
        qint64 issue;
        Decimal bf;
        Decimal bal;
    };
    QList<Change> changes;
    QSqlQuery q = db.query(QStringLiteral("select issue,bf,fin,fout,bal from %1 where st_no=? order by issue").arg(raw),
                           {stNo});
    while (nextRow(q)) {
        const Decimal bf = bal;
        bal = bf + Decimal::fromVariantOrZero(q.value(2)) - Decimal::fromVariantOrZero(q.value(3));
        if (Decimal::fromVariantOrZero(q.value(1)) != bf || Decimal::fromVariantOrZero(q.value(4)) != bal)
            changes.append(Change{q.value(0).toLongLong(), bf, bal});
    }
    q.finish();
    for (const Change &c : changes)
        db.exec(QStringLiteral("update %1 set bf=?,bal=? where issue=?").arg(raw),
                {c.bf.withScale(2).toSqlValue(), c.bal.withScale(2).toSqlValue(), c.issue});
    db.exec(QStringLiteral("update %1 set bal=? where st_no=?").arg(tableOf(WarehouseTable::Items, v)),
            {bal.withScale(2).toSqlValue(), stNo});
    tx.commit();
    return bal;
}

int release(Database &db, WarehouseVariant v, qint64 issue)
{
    const QString raw = tableOf(WarehouseTable::Movements, v);
    const QString init = tableOf(WarehouseTable::OpeningBalances, v);
    const QString cols = movementColumnList(v);
    Transaction tx(db);
    lockPurgedItems(db, v, issue);
    // the items' new opening balance: the balance of their last purged movement
    db.exec(QStringLiteral("delete from %1 where st_no in (select st_no from %2 where issue<=?)").arg(init, raw),
            {issue});
    db.exec(QStringLiteral("insert into %1 (st_no,bal) select r.st_no,r.bal from %2 r where r.issue=("
                           "select max(p.issue) from %2 p where p.st_no=r.st_no and p.issue<=?)")
                .arg(init, raw),
            {issue});
    db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where issue<=?")
                .arg(tableOf(WarehouseTable::History, v), cols, raw),
            {issue});
    const int moved = db.exec(QStringLiteral("delete from %1 where issue<=?").arg(raw), {issue}).numRowsAffected();
    TableChanges::announceAfterCommit(db, {raw, init, tableOf(WarehouseTable::History, v)});
    tx.commit();
    return moved;
}

}  // namespace RawBalance
