#pragma once

// The user's own person columns: a row of PersonUdFlds + suffix each, a real
// column of the person table and a catalogue row with the tag USERDEF. Every
// change of a column runs in one transaction with its list and catalogue rows.

#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
struct ColumnDef;

namespace PersonUdf {

inline const QString kText = QStringLiteral("字符型");
inline const QString kNumber = QStringLiteral("数值型");
inline const QString kDate = QStringLiteral("日期型");
inline const QString kLogical = QStringLiteral("逻辑型");
// The four kinds in the order the editor offers them.
QStringList dataTypes();

// One row of PersonUdFlds + suffix.
struct Field {
    int itemNo = 0;
    QString efld;       // bracketed: [ABC]
    QString cfld;       // caption
    QString datatype = kText;
    int len = 50;
    int digit = 0;
    bool islist = false;
    QString itemslist;  // items joined by ","; empty when there is none

    QString code() const;  // efld without its brackets
    bool operator==(const Field &) const = default;
};

// The column type as the original declares it: "decimal (10,2)",
// "nvarchar (50)", "datetime", "bit".
QString UdfSqlType(const QString &datatype, int len, int digit);
// The column this system creates for the field, named code.
ColumnDef columnDef(const Field &f, const QString &code);

// The length and decimal places a type starts with (字符型 50, 数值型 18, else 0).
void applyTypeDefaults(Field &f);
// The range check of 长度 and 小数位数: the message, empty when they fit.
QString rangeError(const Field &f);

// The list items of the memo: trimmed non-empty lines joined by ",".
QString joinListItems(const QString &memo);
// The items of a stored list, one per line.
QString listItemsAsLines(const QString &itemslist);

// A change refused before or while it ran: the message and the field to focus
// (cfld, len, digit), empty when none.
struct Refused {
    QString message;
    QString field;
};

class Store {
public:
    // "YYYYMM" or "YYYYMMK"; both books share the person columns.
    Store(Database &db, const QString &accountCode);

    QString listTable() const { return m_listTable; }
    QString personTable() const { return m_personTable; }
    QString catalogueTable() const { return m_catalogueTable; }

    QList<Field> fields();
    // max(item_no) + 1; 1 for an empty list
    int nextItemNo();
    // A column code from the caption's initials, not used by the person
    // table or its catalogue: XM, XM~1, XM~2 ...
    QString makeFieldCode(const QString &caption);

    // 确定 of the editor for a new field: the column, its catalogue row and
    // the list row. Throws Refused; returns the field as stored.
    Field add(Field f);
    // 确定 for an edited field (original: as it was read). A new caption
    // gives the column a new code; every change of type or size retypes the
    // column with its values kept.
    Field update(const Field &original, Field f);
    // 删除: the column dropped, later rows renumbered, the row deleted and
    // the catalogue brought into line (At_ReIndexPerItems). Throws Refused.
    void remove(const Field &f);

    // At_ReIndexPerItems: the catalogue keeps no row of a user column that
    // the person table no longer has, nor of the named one.
    void reindexCatalogue(const QString &droppedField);

private:
    void checkCaption(const QString &caption);
    Database &m_db;
    AcctCode m_code;
    QString m_listTable, m_personTable, m_catalogueTable;
};

}  // namespace PersonUdf
