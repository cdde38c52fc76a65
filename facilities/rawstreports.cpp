#include "facilities/rawstreports.h"

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using Report::ColumnKind;

namespace {

// Sums of exact decimals: SQLite keeps them as text, summed by the
// connection's exact_sum.
QString stockSumOf(Database &db, const QString &column)
{
    return (db.kind() == DbKind::SQLite ? u"exact_sum(%1)"_s : u"sum(%1)"_s).arg(column);
}

QString trimmedText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString amount(const QVariant &v, int scale = -1)
{
    const Decimal d = Decimal::fromVariantOrZero(v);
    return scale < 0 ? d.normalized().toString() : d.toString(scale);
}

QString rangeText(const QDate &from, const QDate &to)
{
    return u"由 : "_s + from.toString(u"yyyy-MM-dd"_s) + u" -- "_s + to.toString(u"yyyy-MM-dd"_s);
}

Report::GridReportColumn textColumn(const QString &field, double width, const QString &title)
{
    return {field, width, title, QString(), false, ColumnKind::Text};
}

Report::GridReportColumn numberColumn(const QString &field, double width, const QString &title)
{
    return {field, width, title, QString(), false, ColumnKind::Numeric};
}

Report::GridReport build(const QString &title, const QString &subtitle, const QList<Report::GridReportColumn> &columns,
                         const RowSet &rows)
{
    Report::GridReportInput in;
    in.columns = columns;
    auto source = std::make_shared<Report::TableSource>(rows.columns(), QList<QVariantList>());
    for (int r = 0; r < rows.rowCount(); ++r)
        source->addRow(rows.row(r));
    in.rows = source;
    in.options.title = title;
    in.options.subtitle = subtitle;
    Report::GridReport report = Report::buildGridReport(in);
    report.definition.name = title;
    // the page number on the subtitle's line, as "页号: 1/2"
    Report::addPageNumberToSubtitle(report, in);
    return report;
}

}  // namespace

namespace RawStReports {

RowSet stockRows(Database &db, WarehouseVariant variant, const QString &from, const QString &to)
{
    QSqlQuery q = db.query(u"select style_no,style,st_no,stcode,unit,bal,minbal,place from %1 "
                           "where style_no between ? and ? order by style_no,st_no"_s
                               .arg(Warehouse::table(WarehouseTable::Items, variant)),
                           {from.trimmed(), to.trimmed()});
    RowSet out({u"style_no"_s, u"style"_s, u"st_no"_s, u"stcode"_s, u"unit"_s, u"bal"_s, u"minbal"_s, u"place"_s});
    while (nextRow(q))
        out.addRow({trimmedText(q.value(0)), trimmedText(q.value(1)), trimmedText(q.value(2)), trimmedText(q.value(3)),
                    trimmedText(q.value(4)), amount(q.value(5)), amount(q.value(6), 4), amount(q.value(7), 4)});
    return out;
}

RowSet movementRows(Database &db, WarehouseVariant variant, const QDate &from, const QDate &to)
{
    const QString raw = Warehouse::table(WarehouseTable::Movements, variant);
    const QVariant fd = Dialect::dateToDb(db.kind(), from), td = Dialect::dateToDb(db.kind(), to);
    // the balance brought forward of each item's first movement in the range
    QHash<QString, QVariant> opening;
    QSqlQuery first = db.query(u"select st_no,bf from %1 where issue in (select min(issue) from %1 "
                               "where fdate between ? and ? group by st_no)"_s.arg(raw),
                               {fd, td});
    while (nextRow(first))
        opening.insert(trimmedText(first.value(0)), first.value(1));
    QSqlQuery q = db.query(u"select style,st_no,stcode,unit,%2,%3 from %1 where fdate between ? and ? "
                           "group by style,st_no,stcode,unit order by st_no,style"_s
                               .arg(raw, stockSumOf(db, u"fin"_s), stockSumOf(db, u"fout"_s)),
                           {fd, td});
    RowSet out({u"style"_s, u"st_no"_s, u"stcode"_s, u"unit"_s, u"bf"_s, u"fin"_s, u"fout"_s, u"bal"_s});
    while (nextRow(q)) {
        const QString no = trimmedText(q.value(1));
        const Decimal bf = Decimal::fromVariantOrZero(opening.value(no));
        const Decimal fin = Decimal::fromVariantOrZero(q.value(4));
        const Decimal fout = Decimal::fromVariantOrZero(q.value(5));
        out.addRow({trimmedText(q.value(0)), no, trimmedText(q.value(2)), trimmedText(q.value(3)),
                    bf.normalized().toString(), fin.normalized().toString(), fout.normalized().toString(),
                    (bf + fin - fout).normalized().toString()});
    }
    return out;
}

RowSet deptIssueRows(Database &db, WarehouseVariant variant, const QDate &from, const QDate &to)
{
    // a movement without a department and one with a blank one make one line
    QSqlQuery q = db.query(u"select coalesce(deptment,''),style,st_no,stcode,unit,%2 from %1 "
                           "where fdate between ? and ? group by coalesce(deptment,''),style,st_no,stcode,unit "
                           "order by coalesce(deptment,''),st_no"_s
                               .arg(Warehouse::table(WarehouseTable::Movements, variant), stockSumOf(db, u"fout"_s)),
                           {Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to)});
    RowSet out({u"deptment"_s, u"style"_s, u"st_no"_s, u"stcode"_s, u"unit"_s, u"fout"_s});
    while (nextRow(q))
        out.addRow({trimmedText(q.value(0)), trimmedText(q.value(1)), trimmedText(q.value(2)), trimmedText(q.value(3)),
                    trimmedText(q.value(4)), amount(q.value(5))});
    return out;
}

Report::GridReport stockReport(const RowSet &rows, const QDateTime &printed)
{
    const QString header = u"日期: "_s + printed.date().toString(u"yyyy-MM-dd"_s) + u"  时间: "_s +
                           printed.time().toString(u"hh:mm:ss"_s);
    return build(StockTitle, header,
                 {textColumn(u"style_no"_s, 18, u"类别代号"_s), textColumn(u"style"_s, 24, u"类别名称"_s),
                  textColumn(u"st_no"_s, 20, u"物料编号"_s), textColumn(u"stcode"_s, 34, u"物料名称"_s),
                  textColumn(u"unit"_s, 12, u"单位"_s), numberColumn(u"bal"_s, 20, u"结余"_s),
                  numberColumn(u"minbal"_s, 20, u"库存标准"_s), numberColumn(u"place"_s, 20, u"存放柜号"_s)},
                 rows);
}

Report::GridReport movementReport(const RowSet &rows, const QDate &from, const QDate &to)
{
    return build(MovementTitle, rangeText(from, to),
                 {textColumn(u"style"_s, 24, u"类别名称"_s), textColumn(u"st_no"_s, 20, u"物料编号"_s),
                  textColumn(u"stcode"_s, 34, u"物料名称"_s), textColumn(u"unit"_s, 12, u"单位"_s),
                  numberColumn(u"bf"_s, 20, u"期初结余"_s), numberColumn(u"fin"_s, 20, u"本期进"_s),
                  numberColumn(u"fout"_s, 20, u"本期出"_s), numberColumn(u"bal"_s, 20, u"结余"_s)},
                 rows);
}

Report::GridReport deptIssueReport(const RowSet &rows, const QDate &from, const QDate &to)
{
    return build(DeptIssueTitle, rangeText(from, to),
                 {textColumn(u"deptment"_s, 28, u"部门"_s), textColumn(u"style"_s, 24, u"类别名称"_s),
                  textColumn(u"st_no"_s, 20, u"物料编号"_s), textColumn(u"stcode"_s, 34, u"物料名称"_s),
                  textColumn(u"unit"_s, 12, u"单位"_s), numberColumn(u"fout"_s, 20, u"数量"_s)},
                 rows);
}

}  // namespace RawStReports
