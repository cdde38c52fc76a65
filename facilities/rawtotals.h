#pragma once

// The stock totals the warehouse reports print, computed from the current
// movements and the purged ones together: the month report (opening
// balance, receipts, issues by ten-day parts, closing balance per item) and
// the issue totals of each item per year and month of a range.
//
// Both land in tables of the calling connection alone (temporary tables), so
// two clerks printing at once never see each other's rows; the caller drops
// them when it has read them.

#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

namespace RawTotals {

struct MonthRow {
    QString style, st_no, stcode, unit;
    Decimal bf, fin, out1, out2, out3, bal;
};

// One row per item of the master, ordered by category and item number.
QList<MonthRow> monthRows(Database &db, WarehouseVariant v, const QDate &from, const QDate &to);

// The connection's own month report table ("rawrep" of the variant, in the
// connection's temporary schema).
QString monthReportTable(Database &db, WarehouseVariant v);
// Sp_totalraw: the month report table filled anew with monthRows.
void writeMonthReport(Database &db, WarehouseVariant v, const QDate &from, const QDate &to);
// Removes the month report table when it exists.
void dropMonthReport(Database &db, WarehouseVariant v);

// The issue totals' table as the summary creates it: a legal name of its own
// for every call, made here and never typed by anyone.
QString newIssueTableName();
void createIssueTable(Database &db, WarehouseVariant v, const QString &name);
// Sp_totalMonraw: fills the table, which must be a temporary table of this
// connection with a legal name (else DbError), with one row per item and
// month of the range: the goods every item of the master, the materials
// every item with its department; months without movements carry zeros.
void writeIssueTotals(Database &db, WarehouseVariant v, const QString &table, const QDate &from, const QDate &to);
// Removes a temporary table of this connection (a checked name).
void dropTemporaryTable(Database &db, const QString &name);

}  // namespace RawTotals
