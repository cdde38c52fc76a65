/*
 * Adds up receipts and issues per item from the current and the purged movements and writes the
 * results to temporary tables of the connection. dailyFlows sums the movements by item and day in
 * one query, masterItems supplies the items to list, and monthRows and writeIssueTotals match the
 * two in memory by trimmed item number. writeMonthReport replaces its own table on each call. The
 * issue totals go in steps: newIssueTableName, createIssueTable, writeIssueTotals, and
 * dropTemporaryTable once the rows have been read.
 */
#include "facilities/rawtotals.h"

#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "facilities/rawperiods.h"

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>

#include <atomic>

namespace RawTotals {

namespace {

bool isPg(Database &db)
{
    return db.kind() == DbKind::PostgreSQL;
}

// SQLite keeps decimals as text, which its own SUM would add as doubles.
QString totalsSumOf(Database &db, const QString &column)
{
    return (isPg(db) ? QStringLiteral("sum(%1)") : QStringLiteral("exact_sum(%1)")).arg(column);
}

// The current and the purged movements of the variant, as one source.
QString allMovements(WarehouseVariant v, const QString &columns)
{
    // The union must be "all": a plain union would merge two movements with the same item, day and
    // quantities into one and lose the second.
    return QStringLiteral("(select %1 from %2 union all select %1 from %3)")
        .arg(columns, Warehouse::table(WarehouseTable::Movements, v), Warehouse::table(WarehouseTable::History, v));
}

QString temporarySchema(Database &db)
{
    return isPg(db) ? QStringLiteral("pg_temp.") : QStringLiteral("temp.");
}

QString columnList(Database &db, const QList<ColumnDef> &columns)
{
    QStringList out;
    for (const ColumnDef &c : columns)
        out << Schema::columnSql(c, db.kind());
    return out.join(u',');
}

// "pg_temp.x" names the connection's own table x on PostgreSQL, "temp.x" on
// SQLite: never a shared table of the same name.
void createTemporary(Database &db, const QString &qualifiedName, const QList<ColumnDef> &columns)
{
    // There is no IF NOT EXISTS, so a table left from an earlier call has to be dropped first, as
    // writeMonthReport does.
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(qualifiedName, columnList(db, columns)));
}

bool isOwnTemporaryTable(Database &db, const QString &name)
{
    // PostgreSQL stores unquoted names in lower case, so the name is lowered to match. The schema
    // test limits the search to this session's temporary tables.
    if (isPg(db))
        return db.hasRows(QStringLiteral("select 1 from pg_class where relname=? and relnamespace=pg_my_temp_schema()"),
                          {name.toLower()});
    // SQLite keeps a name as it was written at creation but treats case as equal, so the
    // comparison does too.
    return db.hasRows(QStringLiteral("select 1 from temp.sqlite_master where type='table' and name=? collate nocase"),
                      {name});
}

QDate dayOf(const QVariant &v)
{
    return Dialect::dateFromDb(v);
}

// The texts are trimmed on reading; st_no is the key into the flows, and deptment is empty for the
// goods.
struct Item {
    QString style, st_no, stcode, unit, deptment;
};

QList<Item> masterItems(Database &db, WarehouseVariant v, const QString &order)
{
    const bool materials = v == WarehouseVariant::Materials;
    // The goods select an empty text in deptment's place, so the positions read below hold for
    // both variants. The order is put into the text unbound and must be a fixed column list.
    QSqlQuery q = db.query(QStringLiteral("select style,st_no,stcode,unit,%1 from %2 order by %3")
                               .arg(materials ? QStringLiteral("deptment") : QStringLiteral("''"),
                                    Warehouse::table(WarehouseTable::Items, v), order));
    QList<Item> items;
    while (nextRow(q))
        items << Item{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed(), q.value(4).toString().trimmed()};
    return items;
}

struct Flow {
    Decimal fin, fout;
};

// The received and issued quantities of each item per day up to the last
// day, from the current and the purged movements.
QHash<QString, QMap<QDate, Flow>> dailyFlows(Database &db, WarehouseVariant v, const QDate &from, const QDate &to)
{
    QString sql = QStringLiteral("select st_no,fdate,%1,%2 from %3 m where fdate<=?")
                      .arg(totalsSumOf(db, QStringLiteral("fin")), totalsSumOf(db, QStringLiteral("fout")),
                           allMovements(v, QStringLiteral("st_no,fdate,fin,fout")));
    QVariantList params{Dialect::dateToDb(db.kind(), to)};
    // An invalid first day means no lower limit. monthRows asks for that because the opening
    // balance needs the whole past; writeIssueTotals passes its real first day. The value is
    // appended after the last day, as its placeholder is.
    if (from.isValid()) {
        sql += QStringLiteral(" and fdate>=?");
        params << Dialect::dateToDb(db.kind(), from);
    }
    sql += QStringLiteral(" group by st_no,fdate");
    QHash<QString, QMap<QDate, Flow>> flows;
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q)) {
        // Adding, not assigning, matters: numbers that differ only in outer spaces are separate
        // groups in the database but one key here. The inner map keeps the days ascending, which
        // the month scan of writeIssueTotals relies on.
        Flow &f = flows[q.value(0).toString().trimmed()][dayOf(q.value(1))];
        f.fin += Decimal::fromVariantOrZero(q.value(2));
        f.fout += Decimal::fromVariantOrZero(q.value(3));
    }
    return flows;
}

// The connection's own table takes the shape the schema gives the report
// table.
QList<ColumnDef> monthReportColumns(WarehouseVariant v)
{
    const TableDef *def = Schema::findByActualName(Warehouse::table(WarehouseTable::MonthReport, v));
    if (!def)
        throw DbError(QStringLiteral("没有这个表: ") + Warehouse::table(WarehouseTable::MonthReport, v));
    return def->columns;
}

// A range of one day is valid; an invalid date or a last day before the first throws.
void checkRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        throw DbError(QStringLiteral("日期范围无效"));
}

}  // namespace

QList<MonthRow> monthRows(Database &db, WarehouseVariant v, const QDate &from, const QDate &to)
{
    checkRange(from, to);
    const auto flows = dailyFlows(db, v, QDate(), to);
    QList<MonthRow> rows;
    // The master decides what is listed: an item without movements gets a row of zeros, and
    // movements whose number is not in the master appear nowhere.
    for (const Item &item : masterItems(db, v, QStringLiteral("style,st_no"))) {
        MonthRow r{item.style, item.st_no, item.stcode, item.unit, {}, {}, {}, {}, {}, {}};
        const auto it = flows.constFind(item.st_no);
        if (it != flows.constEnd()) {
            for (auto d = it->constBegin(); d != it->constEnd(); ++d) {
                // Days before the range touch only the opening balance. With a range from 1 March,
                // 10 received and 4 issued on 20 February add 6 to bf and leave the other columns
                // alone.
                if (d.key() < from) {
                    r.bf += d->fin - d->fout;
                    continue;
                }
                r.fin += d->fin;
                // Whatever is neither part 1 nor part 2 goes to out3, so each issue in the range
                // lands in exactly one column and bal misses none.
                const int part = RawPeriods::partOfMonth(d.key());
                (part == 1 ? r.out1 : part == 2 ? r.out2 : r.out3) += d->fout;
            }
        }
        // For example bf 6, fin 20 and issues of 5, 3 and 2 close at 16.
        r.bal = r.bf + r.fin - r.out1 - r.out2 - r.out3;
        rows << r;
    }
    return rows;
}

QString monthReportTable(Database &db, WarehouseVariant v)
{
    return temporarySchema(db) + Warehouse::table(WarehouseTable::MonthReport, v);
}

void writeMonthReport(Database &db, WarehouseVariant v, const QDate &from, const QDate &to)
{
    // The rows are computed before the old table is dropped, so an invalid range throws while the
    // previous report is still there.
    const QList<MonthRow> rows = monthRows(db, v, from, to);
    const QString table = monthReportTable(db, v);
    dropMonthReport(db, v);
    createTemporary(db, table, monthReportColumns(v));
    // Prepared only now because the table must exist by then. The values below go in as a list and
    // must keep the order of these placeholders.
    PreparedStatement insert(db, QStringLiteral("insert into %1 (style,st_no,stcode,unit,bf,fin,out1,out2,out3,bal) "
                                                "values (:style,:st_no,:stcode,:unit,:bf,:fin,:out1,:out2,:out3,:bal)")
                                     .arg(table));
    for (const MonthRow &r : rows)
        insert.exec({r.style, r.st_no, r.stcode, r.unit, r.bf.toSqlValue(), r.fin.toSqlValue(), r.out1.toSqlValue(),
                         r.out2.toSqlValue(), r.out3.toSqlValue(), r.bal.toSqlValue()});
}

void dropMonthReport(Database &db, WarehouseVariant v)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(monthReportTable(db, v)));
}

QString newIssueTableName()
{
    // The counter is shared by the whole process and atomic, so summaries started on different
    // threads still draw different numbers.
    static std::atomic<int> serial{0};
    // the tick of the moment and a serial: two summaries in one millisecond
    // still get two names
    return QStringLiteral("rawmon_%1_%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++serial);
}

void createIssueTable(Database &db, WarehouseVariant v, const QString &name)
{
    // The names must match the insert of writeIssueTotals, which also puts deptment in for the
    // materials only.
    QList<ColumnDef> columns;
    if (v == WarehouseVariant::Materials)
        columns << Col::text(QStringLiteral("deptment"), 10);
    columns << Col::text(QStringLiteral("STCODE"), 24) << Col::text(QStringLiteral("ST_NO"), 9)
            << Col::decimal(QStringLiteral("fin"), 18, 2) << Col::decimal(QStringLiteral("fout"), 18, 2)
            << Col::integer(QStringLiteral("syear")) << Col::integer(QStringLiteral("smon"))
            << Col::text(QStringLiteral("style"), 12) << Col::text(QStringLiteral("UNIT"), 4);
    createTemporary(db, temporarySchema(db) + Dialect::checkedIdentifier(name), columns);
}

void writeIssueTotals(Database &db, WarehouseVariant v, const QString &table, const QDate &from, const QDate &to)
{
    checkRange(from, to);
    const QString name = Dialect::checkedIdentifier(table.trimmed());
    // only the caller's own scratch table takes these rows, never a table
    // other workstations share
    if (!isOwnTemporaryTable(db, name))
        throw DbError(QStringLiteral("没有这个临时表: ") + name);
    // Days outside the range are not read, so a month cut by the range counts in part: from 15
    // January to 10 March, the January row covers the 15th to the 31st.
    const auto flows = dailyFlows(db, v, from, to);
    const bool materials = v == WarehouseVariant::Materials;
    PreparedStatement insert(db, QStringLiteral("insert into %1%2 (%3STCODE,ST_NO,fin,fout,syear,smon,style,UNIT) "
                                                "values (%4:stcode,:st_no,:fin,:fout,:syear,:smon,:style,:unit)")
                                     .arg(temporarySchema(db), name, materials ? QStringLiteral("deptment,") : QString(),
                                          materials ? QStringLiteral(":deptment,") : QString()));
    const QList<Item> items = masterItems(db, v, QStringLiteral("st_no"));
    // Stepping from the first of the month avoids the clipping of addMonths at short months. The
    // range 15 January to 10 March gives three passes, hence three rows per item.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
        const QDate last = month.addDays(month.daysInMonth() - 1);
        for (const Item &item : items) {
            Flow total;
            const auto it = flows.constFind(item.st_no);
            // The days are sorted, so the scan starts at the first one in this month and stops
            // after its last.
            if (it != flows.constEnd())
                for (auto d = it->lowerBound(month); d != it->constEnd() && d.key() <= last; ++d) {
                    total.fin += d->fin;
                    total.fout += d->fout;
                }
            // The order follows the column list of the insert, where deptment comes first when
            // present.
            QVariantList values;
            if (materials)
                values << item.deptment;
            values << item.stcode << item.st_no << total.fin.toSqlValue() << total.fout.toSqlValue() << month.year()
                   << month.month() << item.style << item.unit;
            insert.exec(values);
        }
    }
}

void dropTemporaryTable(Database &db, const QString &name)
{
    // The schema prefix keeps the drop to the connection's own tables, and a table already gone is
    // no error.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(temporarySchema(db), Dialect::checkedIdentifier(name)));
}

}  // namespace RawTotals
