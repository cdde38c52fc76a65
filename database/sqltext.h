#pragma once

#include "database/sqlpart.h"

#include <QString>
#include <QStringList>

// The system's SQL texts carry parameter markers as a colon and a name
// (":emp_no"), bound by position in the order they appear, as the original
// data access did. This turns them into "?" so that a marker used twice takes
// two values, and returns the names in order.
namespace SqlText {

QString positionalize(const QString &sql, QStringList *names = nullptr);
// The markers (":name" or "?") as PostgreSQL's own numbered ones ("$1",
// "$2", ...), for statements sent through libpq directly.
QString numbered(const QString &sql);

}  // namespace SqlText
