/*
 * Saves and deletes one warehouse movement at a time, keeping the item balances in step with the
 * rows. A change opens a transaction, locks the items it touches, writes the row, has RawBalance
 * recompute those items, announces the two tables and then commits; the recompute has to follow
 * the write, since it works from the rows as they then stand. The column list and the value list
 * at the top form a pair that insert and update share. Reading goes through fromQuery, which turns
 * a full row into a RawMovement.
 */
#include "facilities/rawmovementstore.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/rawbalance.h"
#include "facilities/rawrefused.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kMovementFieldRequired = QStringLiteral("该值不能为空!");

// The columns a save writes, in the order of values() below; bf and bal are
// the recompute's.
const QStringList &writtenColumns()
{
    // Insert and update bind by position, so a column added, dropped or moved here needs the same
    // change at the same place in values(). Leaving out bf and bal means that figures a caller
    // puts in them are not written.
    static const QStringList cols{
        QStringLiteral("prefix"),  QStringLiteral("fdate"),    QStringLiteral("fno"),     QStringLiteral("style_no"),
        QStringLiteral("style"),   QStringLiteral("st_no"),    QStringLiteral("stcode"),  QStringLiteral("ststyle"),
        QStringLiteral("unit"),    QStringLiteral("fin"),      QStringLiteral("fout"),    QStringLiteral("price"),
        QStringLiteral("amount"),  QStringLiteral("vend_no"),  QStringLiteral("vender"),  QStringLiteral("d_no"),
        QStringLiteral("emp_no"),  QStringLiteral("emp_name"), QStringLiteral("dept_no"), QStringLiteral("deptment"),
        QStringLiteral("admin"),   QStringLiteral("rem"),      QStringLiteral("po_no"),   QStringLiteral("barcode"),
        QStringLiteral("retn_iss"), QStringLiteral("version"),
    };
    return cols;
}

// One value per entry of writtenColumns(), 26 in both. The date goes through the dialect because
// its stored form depends on the kind of database. The issue is not among them: an insert gets it
// from the database, and an update appends it for the where clause.
QVariantList values(const RawMovement &m, DbKind kind)
{
    return {m.prefix,
            Dialect::dateToDb(kind, m.fdate),
            m.fno,
            m.style_no,
            m.style,
            m.st_no,
            m.stcode,
            m.ststyle,
            m.unit,
            m.fin.toSqlValue(),
            m.fout.toSqlValue(),
            m.price.toSqlValue(),
            m.amount.toSqlValue(),
            m.vend_no,
            m.vender,
            m.d_no,
            m.emp_no,
            m.emp_name,
            m.dept_no,
            m.deptment,
            m.admin,
            m.rem,
            m.po_no,
            m.barcode,
            m.retn_iss,
            m.version};
}

// Trimmed on reading, so padding in a stored text does not reach comparisons or the editor.
QString columnText(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

Decimal columnDecimal(const QSqlQuery &q, const char *column)
{
    return Decimal::fromVariantOrZero(q.value(QLatin1String(column)));
}

// Used both when the row is already missing as its item is looked up and when the update or delete
// then touches no row.
const QString kMovementGone = QStringLiteral("该记录已被其他用户删除!");

}  // namespace

Decimal RawMovement::amountOf(const Decimal &price, const Decimal &fin, const Decimal &fout)
{
    // The quantity is picked by the sign of fin: at price 1.2500 with fin 0 and fout 3.00 the
    // amount is 3.75. With both quantities zero it is zero.
    return (price * (fin.sign() > 0 ? fin : fout)).rounded(2).withScale(2);
}

RawMovementStore::RawMovementStore(Database &db, WarehouseVariant variant) : m_db(db), m_variant(variant) {}

QString RawMovementStore::tableName() const
{
    return Warehouse::table(WarehouseTable::Movements, m_variant);
}

void RawMovementStore::check(const RawMovement &m)
{
    if (m.st_no.trimmed().isEmpty())
        throw RawRefused(kMovementFieldRequired, QStringLiteral("st_no"));
    if (!m.fdate.isValid())
        throw RawRefused(kMovementFieldRequired, QStringLiteral("fdate"));
    // The two quantity tests come before the sign tests, so fin -1 with fout 2 is reported as
    // having both, while fin -1 with fout 0 is reported as negative. Whatever passes has exactly
    // one quantity, and that one is positive; save() relies on this when it derives prefix and
    // amount.
    if (m.fin.isZero() && m.fout.isZero())
        throw RawRefused(QStringLiteral("入仓数和出仓数不能同时为零!"), QStringLiteral("fin"));
    if (!m.fin.isZero() && !m.fout.isZero())
        throw RawRefused(QStringLiteral("不能同时既有入仓又有出仓!"), QStringLiteral("fin"));
    if (m.fin.sign() < 0)
        throw RawRefused(QStringLiteral("入仓数不能为负数!"), QStringLiteral("fin"));
    if (m.fout.sign() < 0)
        throw RawRefused(QStringLiteral("出仓数不能为负数!"), QStringLiteral("fout"));
}

void RawMovementStore::save(RawMovement &m)
{
    // the figures as their columns keep them, so both databases hold the
    // same values and a quantity that rounds to nothing is refused
    RawMovement row = m;
    // Rounding must come before check(): a fin of 0.004 becomes 0.00 here and is then refused as
    // zero, where the unrounded figure would have passed. All work is done on the copy, so the
    // caller's movement keeps its content if anything below throws.
    row.fin = m.fin.rounded(2).withScale(2);
    row.fout = m.fout.rounded(2).withScale(2);
    row.price = m.price.rounded(4).withScale(4);
    check(row);
    row.st_no = m.st_no.trimmed().toUpper();
    // After check() a fin that is not positive means fout is, so two cases are enough. The prefix
    // the caller set is overwritten.
    row.prefix = row.fin.sign() > 0 ? QStringLiteral("I") : QStringLiteral("O");
    row.amount = RawMovement::amountOf(row.price, row.fin, row.fout);

    const QString raw = tableName();
    const QStringList &cols = writtenColumns();
    Transaction tx(m_db);
    // both items locked before any row changes, in a fixed order; the item
    // the movement leaves is the one it has under the locks, as another
    // clerk may have moved it meanwhile
    QString before;
    // The callback names the items to lock and overwrites `before` each time it runs, so its last
    // reading is the one used afterwards. For a new movement there is no old item and `before`
    // stays empty. A changed movement that has been deleted meanwhile ends here, as currentItem()
    // throws.
    RawBalance::lockItemsOf(m_db, m_variant, [&] {
        if (row.issue != 0)
            before = currentItem(row.issue);
        return QStringList{row.st_no, before};
    });
    // The old item needs a recompute too when the movement leaves it, or its balances would still
    // count the row. The comparison is exact: an old number stored in small letters differs from
    // the new upper-case one and is recomputed as well.
    QStringList items{row.st_no};
    if (!before.isEmpty() && before != row.st_no)
        items << before;

    if (row.issue == 0) {
        row.issue = m_db.insertReturningKey(QStringLiteral("insert into %1 (%2) values (%3)")
                                                .arg(raw, cols.join(u','),
                                                     QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                                            values(row, m_db.kind()), QStringLiteral("issue"));
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral("=?");
        QVariantList params = values(row, m_db.kind());
        // The issue is bound last because its placeholder stands after those of the set list.
        params << row.issue;
        // a purge that held the item may have moved the row meanwhile
        if (m_db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(raw, sets.join(u',')), params)
                .numRowsAffected()
            == 0)
            throw RawRefused(kMovementGone);
    }
    for (const QString &item : items)
        RawBalance::recompute(m_db, m_variant, item);
    // Read back after the recompute and still inside the transaction, so bf and bal are the new
    // ones. The caller's movement is replaced after the commit, not before it.
    const std::optional<RawMovement> stored = movement(row.issue);
    announce();
    tx.commit();
    m = *stored;
}

void RawMovementStore::remove(qint64 issue)
{
    const QString raw = tableName();
    Transaction tx(m_db);
    // The item number is taken while the row still exists; after the delete there would be nothing
    // left to tell which item to recompute.
    QString item;
    RawBalance::lockItemsOf(m_db, m_variant, [&] {
        item = currentItem(issue);
        return QStringList{item};
    });
    if (m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(raw), {issue}).numRowsAffected() == 0)
        throw RawRefused(kMovementGone);
    RawBalance::recompute(m_db, m_variant, item);
    announce();
    tx.commit();
}

QString RawMovementStore::currentItem(qint64 issue)
{
    const QVariant stNo = m_db.scalar(QStringLiteral("select st_no from %1 where issue=?").arg(tableName()), {issue});
    // An invalid value means that no row has this issue, which is different from a row whose item
    // number is blank.
    if (!stNo.isValid())
        throw RawRefused(kMovementGone);
    return stNo.toString().trimmed();
}

void RawMovementStore::announce()
{
    // The item table is announced along with the movements because it holds the balance that
    // itemBalance() reads. Both callers do this before they commit.
    TableChanges::announceAfterCommit(m_db, {tableName(), Warehouse::table(WarehouseTable::Items, m_variant)});
}

RawMovement RawMovementStore::fromQuery(const QSqlQuery &q)
{
    // Columns are looked up by name, so their order in the table does not matter, but the query
    // has to deliver all of those named here. Missing figures are read as zero.
    RawMovement m;
    m.issue = q.value(QStringLiteral("issue")).toLongLong();
    m.prefix = columnText(q, "prefix");
    m.fdate = q.value(QStringLiteral("fdate")).toDate();
    m.fno = columnText(q, "fno");
    m.style_no = columnText(q, "style_no");
    m.style = columnText(q, "style");
    m.st_no = columnText(q, "st_no");
    m.stcode = columnText(q, "stcode");
    m.ststyle = columnText(q, "ststyle");
    m.unit = columnText(q, "unit");
    m.bf = columnDecimal(q, "bf");
    m.fin = columnDecimal(q, "fin");
    m.fout = columnDecimal(q, "fout");
    m.bal = columnDecimal(q, "bal");
    m.price = columnDecimal(q, "price");
    m.amount = columnDecimal(q, "amount");
    m.vend_no = columnText(q, "vend_no");
    m.vender = columnText(q, "vender");
    m.d_no = columnText(q, "d_no");
    m.emp_no = columnText(q, "emp_no");
    m.emp_name = columnText(q, "emp_name");
    m.dept_no = columnText(q, "dept_no");
    m.deptment = columnText(q, "deptment");
    m.admin = columnText(q, "admin");
    m.rem = columnText(q, "rem");
    m.po_no = columnText(q, "po_no");
    m.barcode = columnText(q, "barcode");
    const QVariant retn = q.value(QStringLiteral("retn_iss"));
    // Null is kept apart from 0, so that a movement without a returnable-item row is written back
    // with null on the next save.
    m.retn_iss = retn.isNull() ? QVariant() : QVariant(retn.toLongLong());
    m.version = columnText(q, "version");
    return m;
}

std::optional<RawMovement> RawMovementStore::movement(qint64 issue)
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where issue=?").arg(tableName()), {issue});
    if (!nextRow(q))
        return std::nullopt;
    return fromQuery(q);
}

// The latest movement is the one entered last, the highest `issue`: the
// database numbers movements in the order they are saved, and a clerk adding
// a movement continues from the one just typed, whatever its date.
std::optional<RawMovement> RawMovementStore::latest()
{
    // On an empty table max(issue) is null, the comparison matches no row and the result is
    // nullopt.
    QSqlQuery q = m_db.query(
        QStringLiteral("select * from %1 where issue=(select max(issue) from %1)").arg(tableName()));
    if (!nextRow(q))
        return std::nullopt;
    return fromQuery(q);
}

Decimal RawMovementStore::itemBalance(const QString &stNo)
{
    // The number is trimmed and upper-cased just as save() does it, so text still being typed
    // finds the same item.
    return Decimal::fromVariantOrZero(
        m_db.scalar(QStringLiteral("select bal from %1 where st_no=?").arg(Warehouse::table(WarehouseTable::Items, m_variant)),
                    {stNo.trimmed().toUpper()}));
}
