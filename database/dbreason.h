#pragma once

#include <QString>

#include <exception>

class QSqlError;
struct sqlite3;
struct pg_conn;
struct pg_result;

// The reason of a failure in words a clerk understands. Every driver text
// (Qt's SQL drivers, SQLite's own result codes, PostgreSQL's SQLSTATE) passes
// through here before it becomes a DbError: a lock wait, a lost connection,
// a duplicate key, a full disk, a missing column or table, a syntax error get
// a sentence; anything else keeps the database's own message without the
// driver's prefixes and the quoted SQL.
namespace DbReason {

// Another workstation holds the lock the statement waited for.
inline const QString kLockWait = QStringLiteral("其他用户正在保存数据, 请稍后再试");
// This work and another workstation's each waited for a lock the other
// held: the database ended this one, nothing of it kept.
inline const QString kDeadlock = QStringLiteral("与其他用户的操作相互等待, 本次操作已取消, 没有保存任何数据, 请再试一次");

// A QSqlError of the Qt drivers (QSQLITE or QPSQL).
QString fromSqlError(const QSqlError &error);
// SQLite's (extended) result code and its message.
QString fromSqlite(int resultCode, const QString &message);
// PostgreSQL's SQLSTATE (may be empty, as for a failed connection) and its
// message.
QString fromPostgres(const QString &sqlState, const QString &message);
// The last failure on a raw SQLite handle.
QString fromSqliteHandle(sqlite3 *handle);
// A failed PostgreSQL result (null: the connection's own message).
QString fromPgResult(const pg_result *result, const pg_conn *connection);
// A C++ exception that is not one of the system's own (std::bad_alloc, ...):
// the library's and the program's faults give one sentence, never their
// what().
QString fromException(const std::exception &e);
// The driver's message without "QPSQL:", "ERROR:", "Unable to fetch row",
// "(No error)" and the lines that quote the statement.
QString plainMessage(const QString &driverText);

}  // namespace DbReason
