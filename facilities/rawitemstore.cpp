/*
 * Saves and deletes the items of one warehouse variant together with the rows that refer to them.
 * A save normalizes the texts, locks the old and new numbers, checks the item, writes its row,
 * carries the new values into the movements and reads the stored row back, all before the commit.
 * A delete locks the number, clears the dependent rows and then drops the item's row. Numbers are
 * trimmed and upper-cased before they reach a query, so lookups, renames and comparisons agree on
 * one spelling. A refusal is thrown as RawRefused and ends the save before its commit.
 */
#include "facilities/rawitemstore.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "facilities/rawbalance.h"
#include "facilities/rawrefused.h"

#include <QSqlQuery>

namespace {

const QString kItemFieldRequired = QStringLiteral("该值不能为空!");

QString table(WarehouseTable t, WarehouseVariant v)
{
    return Warehouse::table(t, v);
}

// " ab1 " becomes "AB1"; blanks alone become an empty number, which save and check take to mean a
// new item.
QString normalizedNumber(const QString &typed)
{
    return typed.trimmed().toUpper();
}

// One question mark for each bound value: 3 gives "?,?,?".
QString placeholders(int n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

// The tables an item's change can reach.
void announce(Database &db, WarehouseVariant v)
{
    QStringList tables;
    for (const WarehouseTable t : {WarehouseTable::Items, WarehouseTable::Movements, WarehouseTable::History,
                                   WarehouseTable::OpeningBalances})
        tables << table(t, v);
    if (v == WarehouseVariant::Goods)
        tables << Warehouse::returnablesTable();
    TableChanges::announceAfterCommit(db, tables);
}

// A value that is no decimal is written as null, so an unknown weight does not turn into 0
// kilograms.
QVariant decimalOrNull(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->toSqlValue() : QVariant();
}

}  // namespace

RawItemStore::RawItemStore(Database &db, WarehouseVariant variant) : m_db(db), m_variant(variant) {}

QString RawItemStore::tableName() const
{
    return table(WarehouseTable::Items, m_variant);
}

void RawItemStore::check(const RawItem &item, const QString &oldStNo)
{
    const QString number = normalizedNumber(item.st_no);
    const QString old = normalizedNumber(oldStNo);
    // An unchanged number skips the first query, since the item's own row would match it: AB1
    // renamed to AB2 looks for AB2, while AB1 typed as ab1 looks for nothing. For a new item the
    // name query binds an empty string, not a null, because st_no<>null holds for no row and a
    // taken name would pass.
    auto duplicates = [&] {
        if ((old.isEmpty() || number != old)
            && m_db.hasRows(QStringLiteral("select st_no from %1 where st_no=?").arg(tableName()), {number}))
            throw RawRefused(QStringLiteral("此物料代号已经存在!"), QStringLiteral("st_no"));
        // the name column compares without regard to case; the item's own row
        // does not count, so changing only the case of its name passes
        if (m_db.hasRows(QStringLiteral("select st_no from %1 where stcode=? and st_no<>?").arg(tableName()),
                         {item.stcode.trimmed(), old.isEmpty() ? QStringLiteral("") : old}))
            throw RawRefused(QStringLiteral("此物料名称已经存在!"), QStringLiteral("stcode"));
    };
    // The fields are tried in list order and the first blank one is thrown with its column name.
    // Text made only of blanks counts as empty.
    auto required = [&] {
        const QList<QPair<QString, QString>> fields{{QStringLiteral("style_no"), item.style_no},
                                                    {QStringLiteral("style"), item.style},
                                                    {QStringLiteral("st_no"), item.st_no},
                                                    {QStringLiteral("stcode"), item.stcode},
                                                    {QStringLiteral("unit"), item.unit}};
        for (const auto &f : fields)
            if (f.second.trimmed().isEmpty())
                throw RawRefused(kItemFieldRequired, f.first);
    };
    // The order decides which message comes up when two checks fail: with a taken name and an
    // empty unit, goods report the name and materials the unit.
    if (m_variant == WarehouseVariant::Goods) {
        duplicates();
        required();
    } else {
        required();
        duplicates();
    }
}

// Works on a copy, so the caller's item keeps its values when a refusal or database error leaves
// early; it is replaced only after the commit. An empty oldStNo inserts, another one updates, and
// an st_no that differs from it renames.
void RawItemStore::save(RawItem &item, const QString &oldStNo)
{
    RawItem row = item;
    row.st_no = normalizedNumber(item.st_no);
    row.style_no = item.style_no.trimmed().toUpper();
    row.stcode = item.stcode.trimmed();
    row.vend_no = item.vend_no.trimmed().toUpper();
    const QString old = normalizedNumber(oldStNo);
    const bool materials = m_variant == WarehouseVariant::Materials;

    Transaction tx(m_db);
    // the number the item leaves and the one it takes, in the order every
    // change of movements takes its items
    RawBalance::lockItemsOf(m_db, m_variant, [&] { return QStringList{old, row.st_no}; });
    if (!old.isEmpty()) {
        // An update that matches no row raises no error, so a deleted item has to be found out
        // here.
        if (!m_db.hasRows(QStringLiteral("select st_no from %1 where st_no=?").arg(tableName()), {old}))
            throw RawRefused(QStringLiteral("该记录已被其他用户删除!"));
    }
    check(row, old);

    // the editor's fields; the materials' editor has no minimum stock
    QStringList cols{QStringLiteral("style_no"), QStringLiteral("style"),   QStringLiteral("st_no"),
                     QStringLiteral("stcode"),   QStringLiteral("ststyle"), QStringLiteral("unit"),
                     QStringLiteral("vend_no"),  QStringLiteral("vender"),  QStringLiteral("weight")};
    // Columns and values must grow in step, as they are bound by position. A goods insert ends
    // with 9+1+3 = 13 of each, a new material with 14, and a goods change with 10 columns and 11
    // values.
    QVariantList values{row.style_no, row.style.trimmed(), row.st_no,  row.stcode,
                        row.ststyle,  row.unit.trimmed(),  row.vend_no, row.vender, decimalOrNull(row.weight)};
    const bool creating = old.isEmpty();
    if (!materials || creating) {
        cols << QStringLiteral("minbal");
        values << row.minbal.toSqlValue();
    }
    // a material's department is set where it is known and kept otherwise
    if (materials && (creating || !row.deptment.trimmed().isEmpty())) {
        cols << QStringLiteral("deptment");
        values << row.deptment.trimmed();
    }
    // These three columns are written on insert only. A new item starts at balance 0 whatever its
    // bal holds.
    if (creating) {
        cols << QStringLiteral("bal") << QStringLiteral("place") << QStringLiteral("version");
        values << Decimal(0).toSqlValue() << row.place.toSqlValue() << row.version;
        m_db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tableName(), cols.join(u','), placeholders(cols.size())),
                  values);
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral("=?");
        // The row is found by its old number, because the st_no in the set list already holds the
        // new one.
        values << old;
        m_db.exec(QStringLiteral("update %1 set %2 where st_no=?").arg(tableName(), sets.join(u',')), values);
    }
    carryIntoMovements(m_db, m_variant, row, old);
    // Read after the carry has recomputed the balance, so the caller gets the row as stored rather
    // than as typed.
    const std::optional<RawItem> stored = this->item(row.st_no);
    tx.commit();
    item = *stored;
}

void RawItemStore::remove(const QString &stNo)
{
    const QString number = normalizedNumber(stNo);
    Transaction tx(m_db);
    // Locked before the first delete. The item table needs no announcement of its own here, since
    // deleteItemData announces it too.
    RawBalance::lockItem(m_db, m_variant, number);
    deleteItemData(m_db, m_variant, number);
    m_db.exec(QStringLiteral("delete from %1 where st_no=?").arg(tableName()), {number});
    tx.commit();
}

std::optional<RawItem> RawItemStore::item(const QString &stNo)
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where st_no=?").arg(tableName()), {normalizedNumber(stNo)});
    if (!nextRow(q))
        return std::nullopt;
    auto text = [&](const char *c) { return q.value(QLatin1String(c)).toString().trimmed(); };
    auto number = [&](const char *c) { return Decimal::fromVariantOrZero(q.value(QLatin1String(c))); };
    RawItem r;
    r.style_no = text("style_no");
    r.style = text("style");
    r.st_no = text("st_no");
    r.stcode = text("stcode");
    r.ststyle = text("ststyle");
    r.unit = text("unit");
    r.bal = number("bal");
    r.minbal = number("minbal");
    r.place = number("place");
    r.vend_no = text("vend_no");
    r.vender = text("vender");
    // Other number columns read as 0 when null; the weight stays null, so a later save writes null
    // back.
    const std::optional<Decimal> weight = Decimal::fromVariant(q.value(QStringLiteral("weight")));
    r.weight = weight ? QVariant::fromValue(*weight) : QVariant();
    r.version = text("version");
    if (m_variant == WarehouseVariant::Materials)
        r.deptment = text("deptment");
    return r;
}

// A blank oldStNo means no rename: old equals number, and the update writes the same number back.
// The seven values follow the question marks of the carry statement: five item fields, the new
// number, then the old one for the where clause.
void RawItemStore::carryIntoMovements(Database &db, WarehouseVariant v, const RawItem &item, const QString &oldStNo)
{
    const QString number = normalizedNumber(item.st_no);
    const QString old = oldStNo.trimmed().isEmpty() ? number : normalizedNumber(oldStNo);
    Transaction tx(db);
    const QVariantList itemValues{item.style_no.trimmed(), item.style.trimmed(), item.ststyle, item.stcode.trimmed(),
                                  item.unit.trimmed(),     number,               old};
    const QString carry = QStringLiteral("update %1 set style_no=?,style=?,ststyle=?,stcode=?,unit=?,st_no=? where st_no=?");
    db.exec(carry.arg(table(WarehouseTable::Movements, v)), itemValues);
    if (old != number) {
        // the purged movements and the opening balance follow the number, so
        // the renamed item keeps its history and its balance
        db.exec(QStringLiteral("update %1 set st_no=? where st_no=?").arg(table(WarehouseTable::History, v)),
                {number, old});
        db.exec(QStringLiteral("update %1 set st_no=? where st_no=?").arg(table(WarehouseTable::OpeningBalances, v)),
                {number, old});
    }
    if (v == WarehouseVariant::Goods)
        db.exec(carry.arg(Warehouse::returnablesTable()), itemValues);
    // Comes after the rows have moved, because it works by the new number; before that, a renamed
    // item's movements would still stand under the old one.
    RawBalance::recompute(db, v, number);
    announce(db, v);
    tx.commit();
}

// Leaves the item's own row in place; remove deletes that afterwards in its own transaction.
void RawItemStore::deleteItemData(Database &db, WarehouseVariant v, const QString &stNo)
{
    const QString number = normalizedNumber(stNo);
    Transaction tx(db);
    // the history and the opening balance go too: a later item given the same
    // number starts from nothing
    for (const WarehouseTable t : {WarehouseTable::Movements, WarehouseTable::History, WarehouseTable::OpeningBalances})
        db.exec(QStringLiteral("delete from %1 where st_no=?").arg(table(t, v)), {number});
    announce(db, v);
    tx.commit();
}

// Fixed to the materials' table and free of parameters, so it needs no store object and can be run
// as it stands.
QString RawItemStore::materialBalancesSql()
{
    return QStringLiteral("select style_no,style,st_no,stcode,ststyle,unit,bal,deptment,vender from %1 order by st_no")
        .arg(table(WarehouseTable::Items, WarehouseVariant::Materials));
}

RowSet RawItemStore::materialBalances(Database &db)
{
    QSqlQuery q = db.query(materialBalancesSql());
    return RowSet::fromQuery(q);
}
