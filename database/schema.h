#pragma once

#include "database/dbkind.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The database schema, declared as data. Both databases' DDL, the install
// image, the per-account table sets and the upgrade of an older database are
// generated from these entries.

// The version of the schema this program declares, kept in every database
// (table dbversion). Raise it by one when a release changes the entries: an
// older program then refuses a database this one has upgraded. Between two
// raises the upgrade still finds what changed, through Schema::fingerprint().
inline constexpr int kSchemaVersion = 5;

// The width of a 工号 as the person file holds it; every column holding one
// (scratch tables of a run too) takes it.
inline constexpr int kEmpNoWidth = 20;

enum class ColType {
    Int,       // INTEGER
    BigInt,    // BIGINT
    Bit,       // 0/1 flag, SMALLINT
    Text,      // VARCHAR(size)
    Memo,      // unlimited text
    Decimal,   // NUMERIC(size, scale): money and other exact amounts
    Float,     // DOUBLE PRECISION: measures that are not money
    Date,      // a calendar day (ISO text in SQLite)
    DateTime,  // a moment (ISO text in SQLite)
    Blob,      // bytes
    Identity,  // integer key numbered by the database
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int size = 0;
    int scale = 0;
    bool notNull = false;
    QVariant defaultValue;   // null: no default
    bool noCase = false;     // compared without regard to case in both databases
    bool yesNo = false;      // a yes/no text: "是" or "否"
    // A value moved to a column of its own: the column of the same row whose
    // values an upgrade copies into this one when it adds it to an existing
    // table; empty: the default.
    QString takenFrom;
    // A value an older table kept only in other columns: the expression over
    // the row's columns that an upgrade writes into this column when it adds
    // it to an existing table (and the copy from an older database when the
    // source lacks it); %1 in it stands for the table's account suffix, so a
    // per-account table can read another table of its account; empty: the
    // default.
    QString filledBy;
};

struct IndexDef {
    QStringList columns;
    bool unique = false;
    // A partial index: the condition, in the common SQL of both databases
    // ("cz = 0"); empty for a whole-table index.
    QString where;
    // The index name with %1 for the table's actual name ("ux_%1_day"); empty
    // gives ix_<table>_<n>. An upsert names its conflict target by columns,
    // but a migration finds the index by this name.
    QString name;
    // Text columns kept in code point order (Dialect::codePointCollation),
    // for prefix lookups (Dialect::prefixTerm) whatever the database's
    // language order.
    bool codePointOrder = false;
};

// Which names a table has.
enum class TableScope {
    Global,          // the base name alone
    AccountCode,     // base + account code, in the A books and again with "K" for the B books
    TableSuffix,     // base + account code without "K": one table shared by both books
};

// What a new account takes over from the newest earlier one.
enum class CarryOver {
    StartEmpty,  // month-bound facts: punches, registrations, results
    CopyRows,    // everything that is not month-bound: departments, persons, catalogue, shifts
};

// Whose rows a seeded table holds (see TableDef::seedOwner).
enum class SeedOwner {
    Clerk,    // a starting point the clerks edit
    Program,  // reference rows the program keeps as shipped
};

struct SeedRow {
    QVariantList values;  // in the order of the table's columns (identity columns included)
};

// Rows of a new installation kept as a data file beside the schema (too many
// to write out here): tab-separated UTF-8 text whose first line names the
// file's columns. Each listed table column takes the named file column; the
// file may hold more columns than the table takes.
struct SeedFile {
    QString fileName;                            // inside the install image's data folder
    QList<QPair<QString, QString>> columns;      // table column, file column
};

struct TableDef {
    QString base;
    TableScope scope = TableScope::Global;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;
    CarryOver carry = CarryOver::StartEmpty;
    // Global tables: rows of a new installation. Per-account tables: the rows
    // a new account's table starts with when it took over none.
    QList<SeedRow> seeds;
    SeedFile seedFile;     // more of them from a data file; none when fileName is empty
    // Who keeps a seeded global table's rows, which decides what an upgrade
    // may add to it. The clerks' tables (tax brackets, banks, code lists,
    // users, colours, punch formats ...) take their seeds only with the table
    // the upgrade creates: an existing one holds the clerk's own rows, and a
    // missing row was deleted on purpose. Only the program's own reference
    // rows (the division codes) are completed in an existing table.
    SeedOwner seedOwner = SeedOwner::Clerk;
    // A per-account table whose rows follow from the account's other tables
    // until it keeps its own: the SELECT that gives them, the columns of
    // deriveColumns in order (%1 this table's name, %2 the account's table
    // suffix; its last condition is open for an "and ..." more). The
    // upgrade fills the table with it when it adds the table to an existing
    // account.
    QStringList deriveColumns;
    QString deriveSelect;
    // PostgreSQL: the percent of a page new rows fill (0: the server's
    // default, full pages). A table whose rows are rewritten in bulk leaves
    // room for the new versions on their own page, which spares the rewrite
    // every index entry.
    int fillFactor = 0;

    const ColumnDef *column(const QString &name) const;
    // The table's name in the account and book of the code (kernel's AcctCode).
    QString nameFor(const QString &accountCode) const;
    // Its names in both books of the code's account: one name when the books
    // share the table, else the A book's and the B book's.
    QStringList namesInBothBooks(const QString &accountCode) const;
};

// Small builders that keep the table entries readable.
namespace Col {
ColumnDef integer(const QString &name, QVariant def = {});
ColumnDef bigint(const QString &name, QVariant def = {});
ColumnDef bit(const QString &name, QVariant def = 0);
ColumnDef text(const QString &name, int size, QVariant def = {});
ColumnDef textNoCase(const QString &name, int size, QVariant def = {});
ColumnDef memo(const QString &name);
ColumnDef decimal(const QString &name, int precision, int scale, QVariant def = {});
ColumnDef real(const QString &name, QVariant def = {});
ColumnDef date(const QString &name);
ColumnDef dateTime(const QString &name);
ColumnDef blob(const QString &name);
ColumnDef identity(const QString &name);
ColumnDef notNull(ColumnDef c);
}  // namespace Col

namespace Schema {

// Every table of the system, global and per-account.
const QList<TableDef> &allTables();
QList<TableDef> globalTables();
QList<TableDef> accountTables();

// The definition behind an actual table name (global, or base + code), or
// nullptr; *accountCode receives the code for a per-account table.
const TableDef *findByActualName(const QString &tableName, QString *accountCode = nullptr);

// CREATE TABLE (and index) statements for one table under its actual name.
QStringList createStatements(const TableDef &t, const QString &actualName, DbKind kind);
// The column type as declared in DDL.
QString columnTypeSql(const ColumnDef &c, DbKind kind);
// A column definition for DDL (used by ALTER TABLE ADD too).
QString columnSql(const ColumnDef &c, DbKind kind);
// The default value as SQL text, or empty.
QString defaultSql(const ColumnDef &c);

// Statements that run once when a PostgreSQL database is created (extension,
// functions) before any table; they may run again on an existing database.
QStringList postgresPreamble();

// A digest of every entry (tables, columns, indexes, seed rows) and of the SQL
// functions: a database whose stored digest differs lacks something.
QString fingerprint();
// The names of a table's indexes as it is created under actualName, in the
// order of its entry.
QStringList indexNames(const TableDef &t, const QString &actualName);
// Their CREATE INDEX statements, one per index in the same order.
QStringList indexStatements(const TableDef &t, const QString &actualName, DbKind kind);

}  // namespace Schema
