#pragma once

#include "database/schema.h"

#include <QString>
#include <QStringList>

class Database;

// Operations on tables described by the schema entries.
namespace SchemaOps {

void createTable(Database &db, const TableDef &t, const QString &actualName);
void dropTableIfExists(Database &db, const QString &actualName);
// Adds a column of the entry to an existing table, with its default. A NOT
// NULL column without a default is added nullable: the rows already there
// have no value to give it.
void addColumn(Database &db, const QString &actualName, const ColumnDef &c);
// The statement that gives a column added to an older table its values
// from the row's other columns (ColumnDef::filledBy); empty when it has none.
QString fillStatement(const QString &actualName, const ColumnDef &c);
// The statement that adds to a per-account table the rows that follow from
// the account's other tables (TableDef::deriveSelect) for what it does not
// hold yet; empty when the entry has none.
QString deriveStatement(const TableDef &t, const QString &actualName, const QString &tableSuffix);
// Column names of an existing table, lower-cased.
QStringList tableColumns(Database &db, const QString &actualName);
// Gathers the planner's statistics of a table PostgreSQL has never
// analysed (a month's table just filled): without them it may walk a whole
// index for a query that asks for a few persons. Only the columns given
// (all when none): a whole wide table takes seconds. Nothing on SQLite,
// whose planner goes by the indexes' shapes.
void analyzeIfNeverAnalyzed(Database &db, const QString &actualName, const QStringList &columns = {});
// After rows with explicit keys were inserted, moves PostgreSQL's identity
// counters past the highest key; nothing to do on SQLite.
void resetIdentity(Database &db, const TableDef &t, const QString &actualName);
// Copies every row of one table into another of the same entry, through the
// columns both have.
void copyRows(Database &db, const TableDef &t, const QString &from, const QString &to);
// Inserts one row given in the order of the entry's columns.
void insertRow(Database &db, const TableDef &t, const QString &actualName, const QVariantList &values);
// The seed rows a per-account table starts with, inserted only while it is
// empty (a table that took over the previous account's rows keeps those).
void insertStartRows(Database &db, const TableDef &t, const QString &actualName);
// Converts a value to what the database kind stores for that column.
QVariant toDbValue(Database &db, const ColumnDef &c, const QVariant &v);

}  // namespace SchemaOps
