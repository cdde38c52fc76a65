#pragma once

// What the leavers' bank file paid. Each stint of a person row that a
// 离职人员 file paid is kept with its days' figures (the month figures of the
// attendance results, the residents' charges of the days lived, the piece
// wage: every column that totals days), so that each day worked is paid
// once: when the person comes back in the month (复职, or the resignation
// revoked) or resigns a second time, the next pay reads the row's figures
// less those of the stints already paid. Writing the file again for the
// same stint replaces its record: a stint is paid by one file.

#include "kernel/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace Payroll {

struct PaidStint {
    qint64 issue = 0;  // the person row
    QString empNo;
    QString empName;
    QString payAccount;
    QDate from;        // the stint's first day (the row's rz_date)
    QDate to;          // its last (the row's cz_date when paid)
    Decimal amount;    // what the file paid
    QString amountItem;
    QString fileName;
    QDateTime paidAt;
    // the figures the paid pay was computed from, by column as the book
    // reads it (lower case)
    QHash<QString, Decimal> figures;
};

class LeavePaid {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    LeavePaid(Database &db, const QString &accountCode);

    // The person table's columns that total days, as this book reads them
    // (the B books' "K" twins of the month figures), lower case; only those
    // the table has.
    QStringList dayFigureColumns();

    // Every stint paid in this account, by person row.
    QHash<qint64, QList<PaidStint>> byRow();
    // The stints paid of one person row, in the order they were paid.
    QList<PaidStint> ofRow(qint64 issue);

    // The figures already paid to a person row before the pay of the stint
    // ending on stintEnd (invalid: a stint still open, so every paid stint
    // counts): the sum over its paid stints but that one.
    static QHash<QString, Decimal> paidBefore(const QList<PaidStint> &paid, const QDate &stintEnd);

    // Records the stints a file paid, inside the caller's transaction; a
    // stint recorded before (same row, same last day) is replaced.
    void record(const QList<PaidStint> &stints);

    // "已由离职人员代发文件支付 {from}至{to} {amount}" for each stint paid,
    // joined by "；" (empty when none): what the pay sheet shows beside the
    // person's pay.
    static QString paidText(const QList<PaidStint> &paid);

private:
    QList<PaidStint> read(const QString &where, const QVariantList &values);

    Database &m_db;
    QString m_table;
    QString m_personTable;
    bool m_bBook = false;
};

}  // namespace Payroll
