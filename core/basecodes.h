#pragma once

#include <QList>
#include <QString>

// The fourteen global code lists (positions, employment types, ...): each a
// table with the code `fcode` and one name column.

struct BaseCodeTable {
    QString item;        // tree item
    QString table;
    QString nameColumn;
    QString caption;     // title of the name column
};

struct BaseCodeRow {
    QString code;
    QString name;
};

namespace BaseCodes {

// In the order of the window's tree.
const QList<BaseCodeTable> &tables();
// The entry of a table name (without regard to case), or nullptr.
const BaseCodeTable *find(const QString &table);

// "select fcode,<name> from <table>", the name column checked against the list.
QString selectSql(const BaseCodeTable &t);
// The rows sorted by the name column.
QList<BaseCodeRow> load(const BaseCodeTable &t);

// Checks of the edit dialog's 确定. `original` is the row before the edit
// (empty when adding). The message is empty when the row may be saved.
enum class Field { None, Code, Name };
struct Check {
    QString message;
    Field focus = Field::None;
    bool ok() const { return message.isEmpty(); }
};
Check checkRow(const BaseCodeTable &t, bool adding, const BaseCodeRow &original, const BaseCodeRow &row);

// Saving and deleting one row, keyed by its code.
void insertRow(const BaseCodeTable &t, const BaseCodeRow &row);
void updateRow(const BaseCodeTable &t, const QString &originalCode, const BaseCodeRow &row);
void deleteRow(const BaseCodeTable &t, const QString &code);

// true when "select <field> from <table> where <field>=:pf" finds a row.
bool valueExists(const BaseCodeTable &t, const QString &field, const QString &value);

}  // namespace BaseCodes
