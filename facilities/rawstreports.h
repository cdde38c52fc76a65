#pragma once

// The three reports of the item master (物品设定 / 材料设定): the stock of a
// range of category codes, the receipts and issues of each item over a date
// range with its opening and closing balance, and the issues of each
// department. Their rows are read into memory on the caller's connection:
// nothing is left in the database, and two clerks printing at once never
// see each other's rows.

#include "database/rowset.h"
#include "facilities/warehousevariant.h"
#include "platform/report/gridreport.h"

#include <QDate>
#include <QDateTime>

class Database;

namespace RawStReports {

inline const QString StockTitle = QStringLiteral("物料仓仓存报表");
inline const QString MovementTitle = QStringLiteral("物料进出汇总");
inline const QString DeptIssueTitle = QStringLiteral("部门领料汇总");

// The items whose category code lies between the two texts (text order, so
// 01 to 03 takes 01, 02A and 03 but not 031), by category and number.
RowSet stockRows(Database &db, WarehouseVariant variant, const QString &from, const QString &to);
// One row per item moved in the range: style, st_no, stcode, unit, bf (the
// balance before its first movement in the range), fin, fout and bal
// (bf + fin - fout), by number.
RowSet movementRows(Database &db, WarehouseVariant variant, const QDate &from, const QDate &to);
// The quantities issued per department and item in the range: deptment,
// style, st_no, stcode, unit, fout.
RowSet deptIssueRows(Database &db, WarehouseVariant variant, const QDate &from, const QDate &to);

// The reports of those rows; printed is the time the header shows.
Report::GridReport stockReport(const RowSet &rows, const QDateTime &printed);
Report::GridReport movementReport(const RowSet &rows, const QDate &from, const QDate &to);
Report::GridReport deptIssueReport(const RowSet &rows, const QDate &from, const QDate &to);

}  // namespace RawStReports
