#pragma once

// The rows of the two movement lists of a warehouse: the current movements
// ("raw") and those a purge moved away ("rawhist"). Both windows search,
// find and page by category the same way, so their queries come from here.
// Every value is bound; the tables follow from the variant alone.

#include "database/sqlpart.h"
#include "facilities/warehousevariant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

enum class RawList { Current, Purged };

// The fields the lists are searched on by their exact value.
enum class RawSearchField { Prefix, VoucherNo, ItemNo, DeptNo };

struct RawCategory {
    QString code;  // style_no, trimmed
    QString name;  // style, trimmed
};

struct RawItemRef {
    QString no;    // st_no, trimmed
    QString name;  // stcode, trimmed
};

class RawMoveLists {
public:
    RawMoveLists(WarehouseVariant variant, RawList list);

    WarehouseVariant variant() const { return m_variant; }
    QString table() const { return m_table; }

    // Every movement; the window sorts by issue.
    SqlPart all() const;
    // One item of one category.
    SqlPart ofItem(const QString &categoryCode, const QString &itemNo) const;
    // A category's movements: its code exactly (category 01 leaves 011 out).
    SqlPart ofCategory(const QString &categoryCode) const;
    // The movements drawn by the person of that name, of the department.
    SqlPart ofDrawer(const QString &empName) const;
    SqlPart ofDepartment(const QString &deptment) const;
    // The field equals the value, trimmed.
    SqlPart equalTo(RawSearchField field, const QString &value) const;
    // Dated in the range, both days included.
    SqlPart dated(Database &db, const QDate &from, const QDate &to) const;
    // The item name holds the text anywhere, whatever the case of its
    // letters; "%" and "_" are plain characters.
    SqlPart nameContains(const QString &text) const;

    static QString fieldOf(RawSearchField field);
    static QString labelOf(RawSearchField field);

private:
    SqlPart where(const QString &condition, const QVariantList &params) const;

    WarehouseVariant m_variant;
    QString m_table;
};

// What the movement window's tree and the tabs of both lists show, read
// from the variant's tables.
namespace RawMoveIndex {
// The categories by code.
QList<RawCategory> categories(Database &db, WarehouseVariant variant);
// The items of a category by name.
QList<RawItemRef> itemsOf(Database &db, WarehouseVariant variant, const QString &categoryCode);
// The distinct names of the persons who drew goods, and the departments,
// of the current movements (blank ones left out), sorted.
QStringList drawers(Database &db, WarehouseVariant variant);
QStringList departments(Database &db, WarehouseVariant variant);

// Texts of the tree and the tabs: "name[code]", "name(no)", "&code. name",
// and back.
QString categoryNodeText(const RawCategory &c);
QString itemNodeText(const RawItemRef &item);
QString tabText(const RawCategory &c);
// The code of a tab's text (between "&" and the first "."); "" when none.
QString tabCode(const QString &text);
// The item number of an item node's text (between its last "(" and the
// closing ")"); "" when the text is no item node's.
QString itemNoOfNode(const QString &text);
}  // namespace RawMoveIndex
