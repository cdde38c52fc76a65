#pragma once

#include <QStringList>

class Database;

// SQL functions that the system's SQL texts call inline. On SQLite they are
// registered on each connection; on PostgreSQL the schema creates them.
namespace SqlFunctions {

void registerOnSqlite(Database &db);

// CREATE FUNCTION statements of the same functions for PostgreSQL, run when
// a database is created.
QStringList postgresDefinitions();

}  // namespace SqlFunctions
