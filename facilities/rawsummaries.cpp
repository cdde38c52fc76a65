/*
 * Builds the captions and the SELECT statements of the warehouse summaries; no statement is run
 * here. The caller gets a SqlPart, whose values stand in the order of the placeholders in its
 * text. The variant picks the wording, the table behind Warehouse::table and whether the
 * materials' extra columns are listed. The postgres flag changes just two things: how a decimal
 * column is summed and how a day is bound.
 */
#include "facilities/rawsummaries.h"

#include "database/dbkind.h"
#include "database/dialect.h"

namespace RawSummaries {

namespace {

bool goods(WarehouseVariant v)
{
    return v == WarehouseVariant::Goods;
}

// The column is put into the text and not bound, so callers must pass a fixed column name.
QString sumExpression(bool postgres, const QString &column)
{
    // SQLite keeps decimals as text, which its own SUM adds as doubles
    return (postgres ? QStringLiteral("sum(%1)") : QStringLiteral("exact_sum(%1)")).arg(column);
}

QVariant sqlDay(bool postgres, const QDate &d)
{
    return Dialect::dateToDb(postgres ? DbKind::PostgreSQL : DbKind::SQLite, d);
}

}  // namespace

QString warningCaption(WarehouseVariant v)
{
    return goods(v) ? QStringLiteral("物品仓存警示") : QStringLiteral("材料仓存警示");
}

QString warningHeading(WarehouseVariant v)
{
    return goods(v) ? QStringLiteral("注意: 下列物料低於最小库存警告线,建议及时补进")
                    : QStringLiteral("注意: 下列材料低於最小库存警告线,建议及时补进");
}

QString issueSummaryCaption(WarehouseVariant v)
{
    return goods(v) ? QStringLiteral("物品出库汇总") : QStringLiteral("材料出库汇总");
}

QString receiptSummaryCaption(WarehouseVariant v)
{
    return goods(v) ? QStringLiteral("物品入库汇总") : QStringLiteral("材料入库汇总");
}

SqlPart warningRows(WarehouseVariant v)
{
    // The comparison is not true for a null, so an item without a balance or a minimum is not
    // listed.
    if (goods(v))
        return {QStringLiteral("select style_no,style,st_no,stcode,unit,version,bal,minbal from %1 "
                               "where bal<minbal order by st_no")
                    .arg(Warehouse::table(WarehouseTable::Items, v)),
                {}};
    // The materials lead with deptment in columns and order, so code reading by position finds the
    // other columns one place later than for the goods.
    return {QStringLiteral("select deptment,style_no,style,st_no,stcode,unit,version,bal,minbal from %1 "
                           "where bal<minbal order by deptment,st_no")
                .arg(Warehouse::table(WarehouseTable::Items, v)),
            {}};
}

SqlPart issueRows(WarehouseVariant v, const QString &table)
{
    // A table name cannot be bound as a value, so it is checked before it enters either text.
    const QString name = Dialect::checkedIdentifier(table);
    if (goods(v))
        return {QStringLiteral("select * from %1 order by st_no,syear,smon").arg(name), {}};
    // the materials list only the months with issues
    return {QStringLiteral("select * from %1 where fout<>0 order by deptment,st_no,syear,smon").arg(name), {}};
}

SqlPart receiptRows(bool postgres, WarehouseVariant v, const QDate &from, const QDate &to)
{
    const QString fin = sumExpression(postgres, QStringLiteral("fin"));
    // Grouping by unit keeps unlike quantities apart: receipts of 5 in one unit and 3 in another
    // give two rows, not 8. The materials are also split by vender.
    const QString sql =
        goods(v) ? QStringLiteral("select style,stcode,%1 as fin,unit from %2 where (prefix=?) and (fdate between ? and ?) "
                                  "group by style,stcode,unit")
                 : QStringLiteral("select deptment,style,stcode,%1 as fin,unit,vender from %2 where (prefix=?) and "
                                  "(fdate between ? and ?) group by deptment,style,stcode,unit,vender");
    // Between takes in both ends, so equal dates give that one day, and a first day after the last
    // gives no rows.
    return {sql.arg(fin, Warehouse::table(WarehouseTable::Movements, v)), {QStringLiteral("I"), sqlDay(postgres, from), sqlDay(postgres, to)}};
}

SqlPart deptIssueRows(bool postgres, WarehouseVariant v, const DeptQuery &q)
{
    SqlPart s{QStringLiteral("select deptment,style,st_no,stcode,unit,%1 as fout from %2 where (fdate between ? and ?)")
                  .arg(sumExpression(postgres, QStringLiteral("fout")), Warehouse::table(WarehouseTable::Movements, v)),
              {sqlDay(postgres, q.from), sqlDay(postgres, q.to)}};
    // Each optional term brings its own value along, which keeps the values in step with the
    // placeholders whichever terms are chosen.
    if (!q.department.isEmpty())
        s += SqlPart{QStringLiteral(" and (deptment=?)"), {q.department}};
    if (!q.item.isEmpty())
        s += SqlPart{QStringLiteral(" and (stcode=?)"), {q.item}};
    // The grouping has to follow the last condition, so it is added once the optional terms are
    // in. It binds nothing, hence only the text grows.
    s.sql += QStringLiteral(" group by deptment,style,st_no,stcode,unit");
    return s;
}

SqlPart movementDepartments(WarehouseVariant v)
{
    // Only null is left out: an empty department text would still be listed.
    return {QStringLiteral("select deptment from %1 where deptment is not null group by deptment order by deptment")
                .arg(Warehouse::table(WarehouseTable::Movements, v)),
            {}};
}

SqlPart movementItemNames(WarehouseVariant v)
{
    return {QStringLiteral("select stcode from %1 group by stcode order by stcode").arg(Warehouse::table(WarehouseTable::Movements, v)), {}};
}

QString deptSummaryHeading(const DeptQuery &q)
{
    return QStringLiteral("从: ") + q.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 到: ") +
           q.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("     部门: ") +
           (q.department.isEmpty() ? AllDepartments : q.department) + QStringLiteral("  物品名称: ") +
           (q.item.isEmpty() ? AllItems : q.item);
}

}  // namespace RawSummaries
