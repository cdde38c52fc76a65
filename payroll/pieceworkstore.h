#pragma once

// The piece-work rows of one account and book (piecework + account code):
// per person, day and process the pieces made, the piece price and the
// amount. The amount is qty × price rounded half away from zero to cents,
// computed exactly when the row is saved. Among the live rows (cz = 0) a
// person has one row per day and process.

#include "database/rowset.h"
#include "kernel/decimal.h"
#include "payroll/piececodes.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// What the editor hands over; the names are the copies it shows.
struct PieceWorkEntry {
    QDate date;
    QString jobNo, poNo, custNo, custName;
    QString prdNo, prdName, unit, style;
    QString extraNo, extraName;
    QString qty;    // as typed: at most 3 decimals; empty for 0
    QString price;  // as typed: at most 4 decimals; empty for 0
};

class PieceWorkStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws PieceRefused.
    PieceWorkStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    // The amount of a row: ROUND(qty × price, 2), half away from zero.
    static Decimal amountOf(const Decimal &qty, const Decimal &price);
    // The typed quantity and price as numbers; PieceRefused naming the field.
    static Decimal quantityOf(const QString &typed);
    static Decimal priceOf(const QString &typed);

    // Every row of the table, by product, then day and row number: the list
    // window's query and its rows.
    QString listSql() const;
    RowSet rows();
    // The person's live rows, by day, notice and row number.
    RowSet personRows(const QString &empNo);

    // One row for each person of the list (each once), in one transaction.
    // Every person is checked first: an unknown or resigned person, or one
    // who already has the process that day, adds no row at all. Returns the
    // row numbers given.
    QList<qint64> add(const QStringList &empNos, const PieceWorkEntry &entry);
    // Changes a row; its person stays. The duplicate check runs when the day
    // or the process changes.
    void edit(qint64 issue, const PieceWorkEntry &entry);
    void remove(qint64 issue);

private:
    bool duplicate(const QString &empNo, const QDate &date, const QString &extraNo, qint64 exceptIssue);
    QVariantList entryValues(const PieceWorkEntry &e) const;

    Database &m_db;
    QString m_table;
    QString m_personTable;
};
