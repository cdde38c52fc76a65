#pragma once

// The client libraries' own handles behind a connection, for the few bulk
// paths that bypass Qt's per-value conversions (bulk writes, figure reads).

class Database;
struct sqlite3;
struct pg_conn;

namespace NativeHandle {

// The connection's SQLite handle; null on another kind.
sqlite3 *sqlite(Database &db);
// The connection's libpq handle when it is open and speaks UTF-8; null
// otherwise.
pg_conn *postgres(Database &db);

}  // namespace NativeHandle
