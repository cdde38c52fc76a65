#pragma once

#include <QString>

// The two database kinds the system runs on. The embedded SQLite file is the
// default; PostgreSQL serves several workstations sharing one database.
enum class DbKind { SQLite, PostgreSQL };

inline QString dbKindName(DbKind k) { return k == DbKind::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }
