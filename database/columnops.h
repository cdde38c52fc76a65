#pragma once

// Columns added, renamed, retyped and dropped at run time (pay items and
// other columns the catalogue describes), the same way on both databases.
// Column names come from data: each is checked before it enters SQL text and
// always written quoted; PostgreSQL holds them folded to lower case, as the
// schema creates every column there.

#include <QList>
#include <QString>
#include <optional>

class Database;
struct ColumnDef;

namespace ColumnOps {

// One column of an existing table as the database describes it.
struct ColumnInfo {
    QString name;         // as the database holds it
    QString type;         // as declared; empty when the database gives none
    bool notNull = false;
    QString defaultExpr;  // SQL text of the default, or empty

    // The scale of a NUMERIC/DECIMAL type ("NUMERIC(18,2)" gives 2, without
    // one 0); -1 for any other type.
    int decimalScale() const;
};

QList<ColumnInfo> columnInfo(Database &db, const QString &table);
// The same without defaultExpr (left empty), for readers of names and
// types: PostgreSQL spends a deparse per column on the defaults' texts,
// tens of milliseconds on a person table.
QList<ColumnInfo> columnTypes(Database &db, const QString &table);
// The column of that name, compared without case, or nothing.
std::optional<ColumnInfo> findColumn(Database &db, const QString &table, const QString &column);

// A pay item code: letters, digits, underscore and CJK characters, not
// starting with a digit, optionally followed by "~" and digits ("GZ~1"); at
// most 63 bytes.
bool isPayColumnCode(const QString &code);
// The code, or DbError for anything else.
QString checkedPayColumnCode(const QString &code);
// The code as SQL text: checked, quoted, folded on PostgreSQL.
QString payColumnSql(Database &db, const QString &code);

// A new column code of the person table from a caption: its pinyin initials,
// keeping letters, digits, "_" and CJK characters, the prefix put before a
// code that would be empty or start with a digit, at most 50 bytes; then
// "~1", "~2" ... past the codes the catalogue rows of PERSON or the table's
// columns already hold (without case). Returned checked, without brackets.
QString newPersonColumnCode(Database &db, const QString &catalogueTable, const QString &personTable,
                            const QString &caption, const QString &prefix);

// ALTER TABLE ... ADD a decimal column NOT NULL DEFAULT 0 with the scale, as
// the schema declares decimal columns.
void addDecimalColumn(Database &db, const QString &table, const QString &code, int scale);
void renameColumn(Database &db, const QString &table, const QString &oldCode, const QString &newCode);
// Gives a decimal column a new scale with its values rounded half away from
// zero: PostgreSQL alters the type; SQLite, which keeps no scale, gets the
// values rounded exactly and written back.
void setDecimalScale(Database &db, const QString &table, const QString &code, int scale);
void dropColumn(Database &db, const QString &table, const QString &code);

// Columns of a user's own kind (text, decimal, date-time, bit), nullable and
// without a default. The column's name is c.name, checked as a pay item code.
void addColumn(Database &db, const QString &table, const ColumnDef &c);
// Gives the column c.name the type of c, keeping its values converted the way
// a cast does: blank text becomes null, text too long for the new length and
// values that are no number, date or integer refuse the change (DbError).
// PostgreSQL alters the type in place; SQLite, which cannot, gets a new column
// of the type in its place (the values copied, the old one dropped), so the
// declared type and its affinity follow the change there too.
void changeColumnType(Database &db, const QString &table, const ColumnDef &c);

}  // namespace ColumnOps
