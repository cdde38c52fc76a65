#pragma once

#include "database/sqlpart.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The system's SQL texts carry parameter markers as a colon and a name
// (":emp_no"), bound by position in the order they appear, as the original
// data access did. This turns them into "?" so that a marker used twice takes
// two values, and returns the names in order.
namespace SqlText {

QString positionalize(const QString &sql, QStringList *names = nullptr);
// The markers (":name" or "?") as PostgreSQL's own numbered ones ("$1",
// "$2", ...), for statements sent through libpq directly.
QString numbered(const QString &sql);
// A positional text ("?" markers) for SQLite through Qt, with its whole
// numbers and texts written in as SQLite literals (a text quoted as SQLite's
// own %Q quotes it: each quote doubled) and the other values (NULLs, dates,
// reals, bytes) left as markers, whose values are put in *bound in order.
// Qt's driver names every marker it binds (":0", ":1", ...) and SQLite finds
// each name by walking the statement's list of names, so a statement of n
// markers costs n squared: an IN list of 500 numbers, milliseconds a
// statement. When the markers and values do not pair up, the text and the
// values are returned as given (the driver then reports it).
QString withSqliteLiterals(const QString &positional, const QVariantList &values, QVariantList *bound);

}  // namespace SqlText
