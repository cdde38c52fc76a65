#pragma once

// The item master of one variant: an item saved (added, or changed with its
// number renamed) together with the carry of its new values into its
// movements, and deleted together with its movements, each in one
// transaction. Balances are the database's: a save keeps the item's `bal`.

#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

class Database;
class RowSet;

struct RawItem {
    QString style_no, style;
    QString st_no;  // stored trimmed, in upper case
    QString stcode, ststyle, unit;
    Decimal bal;     // read only: kept by the balance rules
    Decimal minbal;  // the stock level under which the item is short; 0 allowed
    Decimal place = Decimal(1);  // storage cabinet
    QString vend_no, vender;
    QVariant weight;    // kilograms, or null
    QString version;
    QString deptment;   // materials: the department holding the item
};

class RawItemStore {
public:
    RawItemStore(Database &db, WarehouseVariant variant);

    QString tableName() const;

    // The editor's checks as RawRefused with the field to focus: the number
    // taken "此物料代号已经存在!" (st_no), the name taken without regard to
    // case "此物料名称已经存在!" (stcode), a required field empty
    // "该值不能为空!" (style_no, style, st_no, stcode, unit). Goods check the
    // duplicates first, materials the required fields first, as their
    // editors do. `oldStNo` is the number the item had when the editor
    // opened, empty for a new item.
    void check(const RawItem &item, const QString &oldStNo);

    // Adds (empty oldStNo) or changes the item, then carries category, name,
    // 规格 (size), unit and number into its movements and (goods) its
    // returnable-item rows, a renamed number also into its purged movements
    // and opening balance, in one transaction.
    // A change writes the editor's fields only: the balance, the cabinet and
    // the version stay, and so do a material's minimum stock (its editor has
    // none) and its department when none is given.
    void save(RawItem &item, const QString &oldStNo);
    // Deletes the item with its movements, purged movements and opening
    // balance, in one transaction.
    void remove(const QString &stNo);

    std::optional<RawItem> item(const QString &stNo);

    // What "sp_updateRawData" does: the item's values carried into the rows
    // that name it (renamed from oldStNo when given), its balance recomputed.
    static void carryIntoMovements(Database &db, WarehouseVariant v, const RawItem &item, const QString &oldStNo);
    // What "sp_deleteRawData" does: the rows that name the item removed.
    static void deleteItemData(Database &db, WarehouseVariant v, const QString &stNo);
    // The materials' balance list (At_Raw_CL_BAL): style_no, style, st_no,
    // stcode, ststyle, unit, bal, deptment, vender, by st_no.
    static RowSet materialBalances(Database &db);
    static QString materialBalancesSql();

private:
    Database &m_db;
    WarehouseVariant m_variant;
};
