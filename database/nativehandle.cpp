/*
 * Unwraps the client library's pointer from the QVariant that Qt's driver hands out, checking the
 * type name first because the cast itself checks nothing.
 */
#include "database/nativehandle.h"

#include "database/database.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace NativeHandle {

sqlite3 *sqlite(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so data() is the address of a pointer and is
    // dereferenced once.
    return *static_cast<sqlite3 *const *>(v.data());
}

pg_conn *postgres(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    // Qt names the type by libpq's struct
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    PGconn *conn = *static_cast<PGconn *const *>(v.data());
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return nullptr;
    // Text passed through the raw handle skips Qt's conversion, so a session in another encoding
    // is refused.
    if (qstrcmp(pg_encoding_to_char(PQclientEncoding(conn)), "UTF8") != 0)
        return nullptr;
    return conn;
}

}  // namespace NativeHandle
