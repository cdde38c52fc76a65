#include "facilities/rawretn.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/rawbalance.h"
#include "facilities/rawmovementstore.h"
#include "facilities/rawrefused.h"
#include "facilities/warehousevariant.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The register always works on the goods.
const QString kRegister = Warehouse::returnablesTable();
const QString kMovements = Warehouse::table(WarehouseTable::Movements, WarehouseVariant::Goods);
const QString kHistory = Warehouse::table(WarehouseTable::History, WarehouseVariant::Goods);
const QString kItems = Warehouse::table(WarehouseTable::Items, WarehouseVariant::Goods);

// the decimals the register and the movements keep of a quantity
constexpr int kQuantityDecimals = 2;

const QString kRetnColumns = QStringLiteral(
    "issue,fdate,prefix,emp_no,emp_name,dept_no,deptment,st_no,stcode,ststyle,unit,style_no,style,barcode,fin,fout,memo");

QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

bool positive(const Decimal &d)
{
    return d > Decimal();
}

RawRetnRow rowFrom(const QSqlQuery &q)
{
    RawRetnRow r;
    r.issue = q.value(0).toLongLong();
    r.fdate = Dialect::dateFromDb(q.value(1));
    r.prefix = valueText(q.value(2));
    r.empNo = valueText(q.value(3));
    r.empName = valueText(q.value(4));
    r.deptNo = valueText(q.value(5));
    r.deptment = valueText(q.value(6));
    r.stNo = valueText(q.value(7));
    r.stcode = valueText(q.value(8));
    r.ststyle = valueText(q.value(9));
    r.unit = valueText(q.value(10));
    r.styleNo = valueText(q.value(11));
    r.style = valueText(q.value(12));
    r.barcode = valueText(q.value(13));
    r.fin = Decimal::fromVariantOrZero(q.value(14));
    r.fout = Decimal::fromVariantOrZero(q.value(15));
    r.memo = valueText(q.value(16));
    return r;
}

}  // namespace

namespace RawRetn {

QString prefixAfterLent(const Decimal &lent, const Decimal &returned, const QString &current)
{
    if (positive(lent))
        return kLent;
    return positive(returned) ? kReturned : current;
}

QString prefixAfterReturned(const Decimal &lent, const Decimal &returned, const QString &current)
{
    if (positive(returned))
        return kReturned;
    return positive(lent) ? kLent : current;
}

QString refusal(const RawRetnRow &row)
{
    if (row.empName.trimmed().isEmpty())
        return QStringLiteral("请选择人员!");
    if (row.stNo.trimmed().isEmpty())
        return QStringLiteral("请选择物品编号!");
    if (row.barcode.trimmed().isEmpty())
        return QStringLiteral("请选择识别码!");
    const Decimal zero;
    if (row.fin == zero && row.fout == zero)
        return QStringLiteral("领用和归还不能同时为零!");
    if (row.fin != zero && row.fout != zero)
        return QStringLiteral("不能同时既有领用又有归还!");
    // a movement never carries a negative quantity, nor more decimals than it keeps
    if (row.fin < zero || row.fout < zero)
        return QStringLiteral("领用和归还不能为负数!");
    if (row.fin.normalized().scale() > kQuantityDecimals || row.fout.normalized().scale() > kQuantityDecimals)
        return QStringLiteral("领用和归还最多两位小数!");
    return {};
}

SqlPart listQuery()
{
    return {QStringLiteral("select * from %1").arg(kRegister), {}};
}

SqlPart personQuery(const QString &empName)
{
    return {QStringLiteral("select * from %1 where (emp_name=?)").arg(kRegister), {empName}};
}

SqlPart itemQuery(const QString &empName, const QString &stcode, const QString &barcode)
{
    return {QStringLiteral("select * from %1 where (emp_name=?) and (stcode=?) and (barcode=?)").arg(kRegister),
            {empName, stcode, barcode}};
}

SqlPart rowsOfPerson(const QString &empNo)
{
    return {QStringLiteral("select * from %1 where emp_no=?").arg(kRegister), {empNo.trimmed()}};
}

SqlPart outstandingOfPerson(Database &db, const QString &empNo)
{
    const QString no = empNo.trimmed();
    if (db.kind() == DbKind::PostgreSQL)
        return {QStringLiteral("select emp_no,st_no,stcode,barcode,coalesce(sum(fout),0)-coalesce(sum(fin),0) as qty,unit "
                               "from %1 where emp_no=? group by emp_no,st_no,stcode,barcode,unit")
                    .arg(kRegister),
                {no}};
    // SQLite keeps the quantities as decimal text: exact_sum adds them
    // exactly, the returns with their sign turned
    return {QStringLiteral("select emp_no,st_no,stcode,barcode,coalesce(exact_sum(q),0) as qty,unit from ("
                           "select emp_no,st_no,stcode,barcode,unit,fout as q from %1 where emp_no=? "
                           "union all select emp_no,st_no,stcode,barcode,unit,'-'||fin from %1 where emp_no=?) g "
                           "group by emp_no,st_no,stcode,barcode,unit")
                .arg(kRegister),
            {no, no}};
}

QList<Outstanding> outstanding(Database &db, const QString &empNo)
{
    QList<Outstanding> out;
    const SqlPart s = outstandingOfPerson(db, empNo);
    QSqlQuery q = db.query(s.sql + QStringLiteral(" order by st_no,stcode,barcode,unit"), s.params);
    while (nextRow(q))
        out.append({valueText(q.value(1)), valueText(q.value(2)), valueText(q.value(3)), valueText(q.value(5)),
                    Decimal::fromVariantOrZero(q.value(4)).normalized()});
    return out;
}

void makeMovement(Database &db, qint64 issue)
{
    Transaction tx(db);
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where issue=?").arg(kRetnColumns, kRegister), {issue});
    if (!nextRow(q))
        throw DbError(QStringLiteral("归还物品领用记录不存在: %1").arg(issue));
    const RawRetnRow r = rowFrom(q);
    if (!db.hasRows(QStringLiteral("select 1 from %1 where st_no=?").arg(kItems), {r.stNo}))
        throw DbError(QStringLiteral("物品编号不存在: %1").arg(r.stNo));
    // one movement per row: one left from before is replaced, and its item
    // (when another) follows
    const QString before = valueText(db.scalar(QStringLiteral("select st_no from %1 where retn_iss=?").arg(kMovements), {issue}));
    db.exec(QStringLiteral("delete from %1 where retn_iss=?").arg(kMovements), {issue});
    if (!before.isEmpty() && before != r.stNo)
        RawBalance::recompute(db, WarehouseVariant::Goods, before);

    RawMovement m;
    m.fdate = r.fdate;
    m.style_no = r.styleNo;
    m.style = r.style;
    m.st_no = r.stNo;
    m.stcode = r.stcode;
    m.ststyle = r.ststyle;
    m.unit = r.unit;
    // a lending issues, a return receives
    m.fin = r.fin;
    m.fout = r.fout;
    m.emp_no = r.empNo;
    m.emp_name = r.empName;
    m.dept_no = r.deptNo;
    m.deptment = r.deptment;
    m.rem = r.memo;
    m.barcode = r.barcode;
    m.retn_iss = issue;
    try {
        RawMovementStore(db, WarehouseVariant::Goods).save(m);
    } catch (const RawRefused &e) {
        throw DbError(e.message);
    }
    tx.commit();
}

}  // namespace RawRetn

RawRetnStore::RawRetnStore(Database &db) : m_db(db) {}

std::optional<RawRetnRow> RawRetnStore::row(qint64 issue)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where issue=?").arg(kRetnColumns, kRegister), {issue});
    if (!nextRow(q))
        return std::nullopt;
    return rowFrom(q);
}

QStringList RawRetnStore::personNames()
{
    QStringList out;
    QSqlQuery q = m_db.query(QStringLiteral("select emp_name from %1 group by emp_name order by emp_name").arg(kRegister));
    while (nextRow(q))
        out << valueText(q.value(0));
    return out;
}

QList<std::pair<QString, QString>> RawRetnStore::itemsOf(const QString &empName)
{
    QList<std::pair<QString, QString>> out;
    QSqlQuery q = m_db.query(
        QStringLiteral("select stcode,barcode from %1 where emp_name=? group by stcode,barcode order by stcode,barcode")
            .arg(kRegister),
        {empName});
    while (nextRow(q))
        out.append({valueText(q.value(0)), valueText(q.value(1))});
    return out;
}

qint64 RawRetnStore::movementOf(qint64 issue)
{
    const QVariant v =
        m_db.scalar(QStringLiteral("select issue from %1 where retn_iss=? order by issue").arg(kMovements), {issue});
    return v.isValid() ? v.toLongLong() : 0;
}

void RawRetnStore::checkNotPurged(qint64 issue, const QString &message)
{
    if (movementOf(issue) != 0)
        return;
    if (m_db.hasRows(QStringLiteral("select 1 from %1 where retn_iss=?").arg(kHistory), {issue}))
        throw RawRetnRefused(message);
}

QString RawRetnStore::lockWithMovedItem(const QString &stNo, qint64 issue)
{
    QString moved;
    RawBalance::lockItemsOf(m_db, WarehouseVariant::Goods, [&] {
        if (issue != 0)
            moved = valueText(m_db.scalar(QStringLiteral("select st_no from %1 where retn_iss=?").arg(kMovements), {issue}));
        return QStringList{stNo, moved};
    });
    return moved;
}

void RawRetnStore::recomputeBalance(const QString &stNo)
{
    RawBalance::recompute(m_db, WarehouseVariant::Goods, stNo);
}

qint64 RawRetnStore::save(const RawRetnRow &typed)
{
    const QString refused = RawRetn::refusal(typed);
    if (!refused.isEmpty())
        throw RawRetnRefused(refused);
    RawRetnRow r = typed;
    r.stNo = r.stNo.trimmed().toUpper();
    r.empNo = r.empNo.trimmed();
    r.empName = r.empName.trimmed();
    r.barcode = r.barcode.trimmed();
    r.prefix = positive(r.fout) ? RawRetn::kLent : RawRetn::kReturned;
    if (!r.fdate.isValid())
        throw RawRetnRefused(QStringLiteral("日期不能为空!"));

    Transaction tx(m_db);
    // the item as the master has it now
    QSqlQuery item = m_db.query(
        QStringLiteral("select st_no,stcode,ststyle,unit,style_no,style from %1 where st_no=?").arg(kItems), {r.stNo});
    if (!nextRow(item))
        throw RawRetnRefused(QStringLiteral("物品编号不存在!"));
    r.stcode = valueText(item.value(1));
    r.ststyle = valueText(item.value(2));
    r.unit = valueText(item.value(3));
    r.styleNo = valueText(item.value(4));
    r.style = valueText(item.value(5));

    if (r.issue != 0 && !m_db.hasRows(QStringLiteral("select 1 from %1 where issue=?").arg(kRegister), {r.issue}))
        throw RawRetnRefused(QStringLiteral("该记录已被删除!"));
    // the item of the row's present movement; a purge that held it has
    // finished by now
    const QString movedItem = lockWithMovedItem(r.stNo, r.issue);
    if (r.issue != 0)
        checkNotPurged(r.issue, QStringLiteral("该记录的进出仓数据已转入旧数据,不能修改!"));

    const QVariantList values{Dialect::dateToDb(m_db.kind(), r.fdate),
                              r.prefix,
                              r.empNo,
                              r.empName,
                              r.deptNo.trimmed(),
                              r.deptment.trimmed(),
                              r.stNo,
                              r.stcode,
                              r.ststyle,
                              r.unit,
                              r.styleNo,
                              r.style,
                              r.barcode,
                              r.fin.toSqlValue(),
                              r.fout.toSqlValue(),
                              r.memo.trimmed()};
    if (r.issue != 0) {
        m_db.exec(QStringLiteral("update %1 set fdate=?,prefix=?,emp_no=?,emp_name=?,dept_no=?,deptment=?,st_no=?,stcode=?,"
                                 "ststyle=?,unit=?,style_no=?,style=?,barcode=?,fin=?,fout=?,memo=? where issue=?")
                      .arg(kRegister),
                  values + QVariantList{r.issue});
        // the old movement goes, its item's balance follows
        m_db.exec(QStringLiteral("delete from %1 where retn_iss=?").arg(kMovements), {r.issue});
        if (!movedItem.isEmpty())
            recomputeBalance(movedItem);
    } else {
        r.issue = m_db.insertReturningKey(
            QStringLiteral("insert into %1 (fdate,prefix,emp_no,emp_name,dept_no,deptment,st_no,stcode,ststyle,unit,"
                           "style_no,style,barcode,fin,fout,memo) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(kRegister),
            values, QStringLiteral("issue"));
    }
    executeProcedure(m_db, QStringLiteral("execute SP_AutoInsertToRaw :issue"), {r.issue});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {kRegister, kMovements, kItems});
    return r.issue;
}

void RawRetnStore::remove(qint64 issue)
{
    Transaction tx(m_db);
    const std::optional<RawRetnRow> r = row(issue);
    if (!r)
        throw RawRetnRefused(QStringLiteral("该记录已被删除!"));
    const QString movedItem = lockWithMovedItem(r->stNo, issue);
    checkNotPurged(issue, QStringLiteral("该记录的进出仓数据已转入旧数据,不能删除!"));
    m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(kRegister), {issue});
    m_db.exec(QStringLiteral("delete from %1 where retn_iss=?").arg(kMovements), {issue});
    if (!movedItem.isEmpty())
        recomputeBalance(movedItem);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {kRegister, kMovements, kItems});
}
