#pragma once

// The stock movements of one variant (goods or materials): a movement saved
// (added or changed) or deleted together with the recompute of its item's
// balances, in one transaction. The store writes `bf` and `bal` only through
// the balance rules (facilities/rawbalance.h), and derives `prefix` and
// `amount` from the quantities and the price.

#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class Database;
class QSqlQuery;

struct RawMovement {
    qint64 issue = 0;  // 0: not saved yet
    QString prefix;    // "I" receipt, "O" issue
    QDate fdate;
    QString fno;
    QString style_no, style;
    QString st_no, stcode, ststyle, unit;
    Decimal bf, fin, fout, bal;
    Decimal price, amount;
    QString vend_no, vender;
    QString d_no;
    QString emp_no, emp_name;
    QString dept_no, deptment;
    QString admin, rem, po_no, barcode;
    QVariant retn_iss;  // the returnable-item row that made the movement, or null
    QString version;

    // The one amount rule of the warehouse: price x fin for a receipt, else
    // price x fout, in cents.
    static Decimal amountOf(const Decimal &price, const Decimal &fin, const Decimal &fout);
};

class RawMovementStore {
public:
    RawMovementStore(Database &db, WarehouseVariant variant);

    WarehouseVariant variant() const { return m_variant; }
    QString tableName() const;

    // The editor's checks, in its order, as RawRefused with the field to
    // focus: "该值不能为空!" (st_no, fdate), "入仓数和出仓数不能同时为零!" and
    // "不能同时既有入仓又有出仓!" and "入仓数不能为负数!" (fin),
    // "出仓数不能为负数!" (fout).
    static void check(const RawMovement &m);

    // Adds (issue 0) or changes the movement and recomputes its item (both
    // items when the number changed), in one transaction. The movement comes
    // back as stored: its issue, prefix, amount, bf and bal.
    void save(RawMovement &m);
    // Deletes the movement and recomputes its item, in one transaction.
    void remove(qint64 issue);

    std::optional<RawMovement> movement(qint64 issue);
    // The movement a new one copies: the last one entered (see latest in the
    // source for the rule).
    std::optional<RawMovement> latest();
    // The item's current balance in the item master, the guide shown as a
    // new movement's `bf` (0 for an unknown item).
    Decimal itemBalance(const QString &stNo);

    // Reads a movement from a "select *" row of the movement table.
    static RawMovement fromQuery(const QSqlQuery &q);

private:
    // The movement's item as stored now; RawRefused when it is gone.
    QString currentItem(qint64 issue);
    void announce();

    Database &m_db;
    WarehouseVariant m_variant;
};
