#pragma once

#include "core/grid/filtercondition.h"
#include "core/grid/gridcolumn.h"
#include "database/dbkind.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Every SQL text of the grid toolkit. A grid wraps the window's own query as
// a subquery, so filters, sort keys and paging never touch its text; field
// names reach SQL only after the caller matched them against the query's own
// columns, and every value is a bound parameter.
namespace GridSql {

struct Clause {
    QString text;
    QVariantList params;
};

// The window's query without trailing blanks and semicolons.
QString baseOf(const QString &sql);

// Columns of the query, no rows.
QString probe(const QString &base);
QString count(const QString &base, const QString &where);
// One page of rows; the offset and the row limit are bound last.
QString page(const QString &base, const QString &where, const QString &orderBy);
// One row: the sum of each field (names checked by the caller) over the
// rows the where text keeps, each named after its field, 0 over no rows.
// SQLite keeps decimals as text: they are added exactly there too.
QString sums(DbKind kind, const QString &base, const QString &where, const QStringList &fields);
// Every row, for scans (export, width fitting).
QString scan(const QString &base, const QString &where, const QString &orderBy);

// " ORDER BY ..." for the sort keys, ended by a key that tells every row
// apart: pages read with LIMIT and OFFSET then neither overlap nor leave a
// row out (PostgreSQL returns rows of equal sort keys in a different order
// in each page). That key is the fields of uniqueKey, or without them every
// field of the query by its position (rows equal in every field look the
// same). Sort keys put nulls first on both databases; the unique key sorts
// plainly ascending, as a window's query writes its own order, so that the
// database can reuse the query's sort. "" when there is nothing to order by.
QString orderBy(const QList<SortKey> &keys, const QStringList &uniqueKey, int fieldCount);

// The term of one condition. Throws FilterValueError when the value does not
// suit the field kind. An empty condition gives an empty text.
Clause conditionTerm(DbKind kind, const FilterCondition &c, FieldKind fieldKind);
// The terms of several conditions joined with AND.
Clause conditionsWhere(DbKind kind, const QList<FilterCondition> &conditions, const QList<FieldKind> &kinds);
// "field IN (?,...)" for a set of key values; "1=0" when the set is empty.
Clause keySetTerm(const QString &field, const QStringList &values);

// A LIKE pattern with its wildcards escaped by backslash, plus % around.
QString likePattern(const QString &value, MatchType match);
// The same for SQLite's case-sensitive GLOB.
QString globPattern(const QString &value, MatchType match);

// emp_no of the rows of a table that match a where text; the table and the
// where text must come from checked names and bound terms.
QString personsMatching(const QString &table, const QString &where);

// A date typed into a filter: yyyy-M-d, yyyy/M/d, yyyy.M.d or M/d/yyyy.
QDate parseFilterDate(const QString &text);

}  // namespace GridSql
