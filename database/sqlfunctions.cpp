#include "sqlfunctions.h"
#include "database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace SqlFunctions {

namespace {

// left(text, n) as SQL Server and PostgreSQL have it, so that shared SQL
// texts can take a prefix the same way on both databases.
void sqlLeft(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const int n = sqlite3_value_int(argv[1]);
    const QByteArray r = s.left(qMax(0, n)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

}  // namespace

void registerOnSqlite(Database &db)
{
    QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        return;
    sqlite3_create_function(h, "left", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLeft, nullptr, nullptr);
}

}  // namespace SqlFunctions
