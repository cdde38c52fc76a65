#pragma once

// What the item editor (物料设定维护) checks and saves, apart from its
// widgets: one item of the master as typed, checked in the editor's order
// (number taken, name taken, required fields, the numbers), then saved
// through the item store (RawItemStore), which carries a new number into
// the item's movements in the same transaction.

#include "facilities/warehousevariant.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct RawItem;

// The item's fields as the editor holds them (texts as typed).
struct RawItemInput {
    QString styleNo, style;   // category
    QString number, name;     // st_no, stcode
    QString format, unit;     // ststyle (规格), unit
    QString minStock;         // minbal
    QString balance;          // bal, shown only
    QString vendNo, vender;
    QString weight;           // kilograms
};

enum class RawItemField { None, Category, CategoryName, Number, Name, Format, Unit, MinStock, Vendor, VendorName, Weight };

struct RawItemCheck {
    QString message;
    RawItemField field = RawItemField::None;
    bool ok() const { return message.isEmpty(); }
};

class RawItemEdit {
public:
    RawItemEdit(Database &db, WarehouseVariant variant);

    // The unit box's choices, in the order the box offers them.
    static const QStringList &units();
    // The same with the unit used last first: a list of one entry kept in
    // the ini file "unit" of the configuration folder.
    static QStringList unitChoices();
    static void rememberUnit(const QString &unit);
    // The longest text each field takes.
    static int limitOf(RawItemField field);

    // The stored item, or nothing when another clerk deleted it.
    std::optional<RawItemInput> load(const QString &number);
    // A new item: balance 0, minimum stock 0.
    static RawItemInput blank();

    // The checks of 确定; storedNumber is empty for a new item.
    RawItemCheck check(const RawItemInput &input, const QString &storedNumber);
    // Checks and saves in one transaction; the number as saved. Refusals
    // come back as the check's message and field; a database failure throws
    // DbError and leaves the item and its movements as they were.
    QString save(const RawItemInput &input, const QString &storedNumber, RawItemCheck *refusal);

    // The name of a category or vendor code of the stock, or "" when the
    // list has no such code.
    QString categoryName(const QString &code);
    QString vendorName(const QString &code);

private:
    static RawItem toItem(const RawItemInput &input);
    // The editor's field of a column the store names.
    static RawItemField fieldOf(const QString &column);

    Database &m_db;
    WarehouseVariant m_variant;
};
