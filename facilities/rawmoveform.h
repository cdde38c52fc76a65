#pragma once

// What the movement editor reads and works out besides the saving (which is
// the movement store's): a new movement's first values, a movement loaded
// for change or show, the item's balance shown as a guide, the pick lists,
// and the kind and amount that follow the typed quantities and price.

#include "database/sqlpart.h"
#include "facilities/rawmovelists.h"
#include "facilities/rawmovementstore.h"
#include "facilities/warehousevariant.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The columns a movement copies from its item.
struct RawItemFields {
    QString st_no, stcode, ststyle, unit, style_no, style;
};

struct RawDepartment {
    QString code;
    QString name;
};

namespace RawMoveForm {

// A new movement: from today, 0, 0 and "I" when the caller's list is empty,
// else a copy of the latest movement but for its quantities and amount,
// which start empty (a copied receipt of 100 was one 确定 from a movement
// nobody meant); 承上结余 holds the item's balance now. Throws DbError.
RawMovement newMovement(Database &db, WarehouseVariant variant, bool listEmpty, const QDate &today);
// A movement of the current list or the history; throws DbError when the
// number is not there (another clerk deleted or purged it).
RawMovement load(Database &db, WarehouseVariant variant, RawList list, qint64 issue);

std::optional<RawItemFields> item(Database &db, WarehouseVariant variant, const QString &itemNo);
// The vendor's name; nothing for an unknown number.
std::optional<QString> vendorName(Database &db, WarehouseVariant variant, const QString &vendNo);

// The pick lists: the items (number, name, 规格, balance, unit,
// category code and name) and the vendors, by number.
SqlPart itemPickList(WarehouseVariant variant);
SqlPart vendorPickList(WarehouseVariant variant);
// The departments below the top of the account's department tree, by code.
QList<RawDepartment> departments(Database &db, const AcctCode &account);

// The kind after leaving 入仓数: "I" with a receipt, else "O" with an issue,
// else as it was; after leaving 出仓数 the issue decides first.
QString prefixAfterReceipt(const Decimal &fin, const Decimal &fout, const QString &current);
QString prefixAfterIssue(const Decimal &fin, const Decimal &fout, const QString &current);

}  // namespace RawMoveForm
