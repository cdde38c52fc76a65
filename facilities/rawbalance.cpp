#include "facilities/rawbalance.h"

#include "core/tablechanges.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "database/schema.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

QString warehouseTableOf(WarehouseTable t, WarehouseVariant v)
{
    return Warehouse::table(t, v);
}

// The movement columns as the schema declares them, in its order.
QString movementColumnList(WarehouseVariant v)
{
    const TableDef *def = Schema::findByActualName(warehouseTableOf(WarehouseTable::Movements, v));
    QStringList names;
    for (const ColumnDef &c : def->columns)
        names << c.name;
    return names.join(u',');
}

// A movement of the purge, as read under its item's lock.
struct PurgedMovement {
    qint64 issue;
    QString stNo;
};

// The movements numbered up to `issue`, in number order.
QList<PurgedMovement> movementsUpTo(Database &db, WarehouseVariant v, qint64 issue)
{
    QList<PurgedMovement> out;
    QSqlQuery q = db.query(QStringLiteral("select issue,st_no from %1 where issue<=? order by issue")
                               .arg(warehouseTableOf(WarehouseTable::Movements, v)),
                           {issue});
    while (nextRow(q))
        out.append(PurgedMovement{q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

QStringList sortedUnique(QStringList items)
{
    items.removeAll(QString());
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

// The marks of an "in (...)" list of n values.
QString marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

}  // namespace

namespace RawBalance {

Decimal openingBalance(Database &db, WarehouseVariant v, const QString &stNo)
{
    return Decimal::fromVariantOrZero(
        db.scalar(QStringLiteral("select bal from %1 where st_no=?").arg(warehouseTableOf(WarehouseTable::OpeningBalances, v)),
                  {stNo}));
}

void lockItem(Database &db, WarehouseVariant v, const QString &stNo)
{
    NamedLock::lockForTransaction(db, warehouseTableOf(WarehouseTable::Items, v), stNo.trimmed());
}

QStringList lockItemsOf(Database &db, WarehouseVariant v, const std::function<QStringList()> &itemsToLock)
{
    if (db.transactionDepth() == 0)
        throw std::logic_error("item locks are held by the caller's transaction");
    QStringList items = sortedUnique(itemsToLock());
    if (db.kind() != DbKind::PostgreSQL)
        return items;  // the unit of work holds the write lock: the answer stands
    for (;;) {
        // a savepoint: rolling back to it gives the locks taken since back
        Transaction attempt(db);
        for (const QString &item : items)
            lockItem(db, v, item);
        const QStringList wanted = sortedUnique(itemsToLock());
        const QStringList all = sortedUnique(items + wanted);
        if (all == items) {
            attempt.commit();
            return items;
        }
        attempt.rollback();
        items = all;
    }
}

Decimal recompute(Database &db, WarehouseVariant v, const QString &stNo)
{
    const QString raw = warehouseTableOf(WarehouseTable::Movements, v);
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
    db.exec(QStringLiteral("update %1 set bal=? where st_no=?").arg(warehouseTableOf(WarehouseTable::Items, v)),
            {bal.withScale(2).toSqlValue(), stNo});
    tx.commit();
    return bal;
}

int release(Database &db, WarehouseVariant v, qint64 issue)
{
    const QString raw = warehouseTableOf(WarehouseTable::Movements, v);
    const QString init = warehouseTableOf(WarehouseTable::OpeningBalances, v);
    const QString history = warehouseTableOf(WarehouseTable::History, v);
    const QString cols = movementColumnList(v);
    Transaction tx(db);
    // A save of one of the items waits until the purge commits, and the
    // purge waits for a save to finish its chain: the opening balance is
    // written from a chain no one is changing, and a save never recomputes
    // from a chain whose first movements are just leaving.
    QList<PurgedMovement> purged;
    lockItemsOf(db, v, [&] {
        purged = movementsUpTo(db, v, issue);
        QStringList items;
        for (const PurgedMovement &m : purged)
            items << m.stNo;
        return items;
    });
    // the items' new opening balance: the balance of their last purged movement
    QHash<QString, qint64> last;
    for (const PurgedMovement &m : purged)
        if (!m.stNo.isEmpty())
            last.insert(m.stNo, m.issue);
    PreparedStatement forget(db, QStringLiteral("delete from %1 where st_no=:st_no").arg(init));
    PreparedStatement keep(db,
                           QStringLiteral("insert into %1 (st_no,bal) select st_no,bal from %2 where issue=:issue").arg(init, raw));
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        forget.exec({it.key()});
        keep.exec({it.value()});
    }
    // copied and deleted by number, so both take the same rows
    constexpr qsizetype kChunk = 500;
    int moved = 0;
    for (qsizetype from = 0; from < purged.size(); from += kChunk) {
        QVariantList issues;
        for (qsizetype i = from; i < std::min(purged.size(), from + kChunk); ++i)
            issues << purged.at(i).issue;
        const QString in = marks(issues.size());
        db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where issue in (%4)").arg(history, cols, raw, in),
                issues);
        moved += db.exec(QStringLiteral("delete from %1 where issue in (%2)").arg(raw, in), issues).numRowsAffected();
    }
    TableChanges::announceAfterCommit(db, {raw, init, history});
    tx.commit();
    return moved;
}

}  // namespace RawBalance
