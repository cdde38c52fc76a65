#pragma once

#include "database/dbkind.h"
#include "database/sqlpart.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The few places where SQLite and PostgreSQL differ, kept in one spot.
namespace Dialect {

// A name that came from data (an account code, a pay item) may enter SQL text
// only through here: letters, digits, underscore, and CJK characters, not
// starting with a digit, at most 63 bytes (kernel's IsSafeSqlName).
// checkedIdentifier throws DbError for anything else.
bool isSafeIdentifier(const QString &name);
QString checkedIdentifier(const QString &name);

// Quotes an identifier for either database ("name", quotes doubled).
QString quoteIdent(const QString &name);
// Quotes a text literal ('text', quotes doubled); only for DDL defaults, which
// cannot be bound.
QString quoteLiteral(const QString &text);

// Dates travel as ISO text in SQLite and as native values in PostgreSQL.
QVariant dateToDb(DbKind kind, const QDate &d);
QVariant dateTimeToDb(DbKind kind, const QDateTime &dt);
QDate dateFromDb(const QVariant &v);
QDateTime dateTimeFromDb(const QVariant &v);

// SQL that tells whether a table exists; binds the name (lower-cased for
// PostgreSQL, where unquoted names fold to lower case).
QString tableExistsSql(DbKind kind);
QVariant tableNameParam(DbKind kind, const QString &table);
// SQL listing table names that start with a prefix (LIKE pattern bound).
QString tablesLikeSql(DbKind kind);
// SQL listing the index names of a table (its name bound through
// tableNameParam); PostgreSQL gives them lower-cased.
QString indexNamesSql(DbKind kind);
// The server's current time, as one column.
QString serverNowSql(DbKind kind);
// The four-digit year of a date column as text (null for a null date). The
// column is a checked name or an expression of the program's own.
QString yearTextSql(DbKind kind, const QString &column);

// How a column compares by code point: COLLATE "C" on PostgreSQL (whose
// database order may follow a language), nothing on SQLite (BINARY).
QString codePointCollation(DbKind kind);
// The sum of a decimal expression, exact on either database: PostgreSQL's
// NUMERIC sum; on SQLite, which keeps decimals as text, the connection's
// exact_sum as text with the DECIMAL collation, so that it keeps every digit
// and still compares and sorts by value as a stored decimal column does.
// Null over no numbers, as SUM. The expression is the program's own.
QString exactSum(DbKind kind, const QString &expr);
// The type of a decimal column of a scratch table, as the schema declares
// decimal columns (exact text with the DECIMAL collation on SQLite).
QString decimalType(DbKind kind, int size, int scale);

// "column begins with prefix" in a form an index on the column in code
// point order can serve: the prefix compare itself (codes holding "_" or
// "%" need no escaping) and the range of texts from the prefix to the next
// prefix. The column is a checked name.
SqlPart prefixTerm(DbKind kind, const QString &column, const QString &prefix);

}  // namespace Dialect
