#pragma once

// The two small code lists of the warehouse, each kept per stock (goods and
// materials): the categories ("rawdept") and the vendors ("rawvender"). One
// store serves both; all of their SQL is here.
//
// A code is unique in its list. A vendor's code is kept in upper case, at
// most 10 characters, its name at most 20; a category's code takes 10 and
// its name 12, as the item master keeps them. Deleting or renumbering a code
// leaves the items and movements that name it as they are: the window
// counts them first (usesOf) so the clerk is told before they lose their
// code.

#include "facilities/warehousevariant.h"

#include <QList>
#include <QString>

class Database;

enum class RawCodeKind { Category, Vendor };

struct RawCodeRow {
    QString code;
    QString name;
};

// Which field a refusal puts the focus on.
enum class RawCodeField { None, Code, Name };

// A change the input or the rows do not allow: the system's message for the
// user. Nothing has been written when it is thrown.
class RawCodeRefused {
public:
    RawCodeRefused(QString text, RawCodeField focus = RawCodeField::None)
        : message(std::move(text)), field(focus) {}
    QString message;
    RawCodeField field;
};

// Where a code is named: items of the stock, and (vendors) its movements.
struct RawCodeUses {
    int items = 0;
    int movements = 0;
    bool any() const { return items > 0 || movements > 0; }
};

// One category of the tree shared by the warehouse windows, with the items
// whose category code is exactly its code.
struct RawCategoryNode {
    QString code;  // style_no, trimmed
    QString name;  // style, trimmed
    struct Item {
        QString number;  // st_no
        QString name;    // stcode
    };
    QList<Item> items;  // by name
};

// The warning before a code that rows still name loses its row ("删除") or
// its number ("修改代号"), or "" when no row names it.
QString RawCodeUsesWarning(RawCodeKind kind, const QString &code, const RawCodeUses &uses, const QString &change);

class RawCodeStore {
public:
    RawCodeStore(Database &db, WarehouseVariant variant, RawCodeKind kind);

    RawCodeKind kind() const { return m_kind; }
    WarehouseVariant variant() const { return m_variant; }
    QString table() const { return m_table; }
    QString codeColumn() const;  // style_no, vend_no
    QString nameColumn() const;  // style, vender
    // The longest code and name the list takes.
    int codeLimit() const;
    int nameLimit() const;

    // Every row, by code: the list window's query.
    QString listSql() const;
    // The rows of the pickers: code and name, by code.
    QString pickSql() const;

    // The code as it is stored: trimmed, a vendor's in upper case.
    QString normalizedCode(const QString &typed) const;
    bool exists(const QString &code);
    // The name of the code, empty when there is no such row.
    QString nameOf(const QString &code);

    // Checks and saves a row: a new one when storedCode is empty, else the
    // row stored under storedCode. Gives the code as saved. Refusals
    // (RawCodeRefused): an empty field "该值不能为空!", a code already in
    // the list "记录已经存在!", a text longer than the list takes, a row
    // another clerk deleted meanwhile "该记录已被其他用户删除!". Throws
    // DbError when the database fails.
    QString save(const RawCodeRow &typed, const QString &storedCode);

    // The items (and movements) that name the code.
    RawCodeUses usesOf(const QString &code);
    // Deletes the row of the code; the rows that name it stay as they are.
    void remove(const QString &code);

    // The categories by code, each with its items (exact code match, so
    // category 01 does not list the items of 011), items by name.
    static QList<RawCategoryNode> categoryTree(Database &db, WarehouseVariant variant);

private:
    Database &m_db;
    WarehouseVariant m_variant;
    RawCodeKind m_kind;
    QString m_table;
};
