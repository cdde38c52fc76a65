#pragma once

#include "database/connectionsettings.h"
#include "database/dbkind.h"
#include "database/sqlpart.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>

class Transaction;
class WriteTurn;

// One open connection to the system's database. The program holds one for
// its whole run (owned by the shared data module); tests and the setup tool
// hold their own. All SQL of the system runs through exec() and query(), with
// values bound by position.
class Database {
public:
    explicit Database(const QString &connectionName = QString());
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens a connection; withCatalog=false reaches the server alone (the
    // PostgreSQL maintenance database, or an in-memory SQLite database).
    // Throws DbError with the driver's text when it fails, an SQLite file
    // that is no database included; the connection is then closed.
    void open(const ConnectionSettings &settings, bool withCatalog = true);
    // Opens an SQLite file directly (a working copy, tests).
    void openSqliteFile(const QString &path);
    // Opens an SQLite file that is only read (the install image, which may
    // sit in a folder nobody may write): nothing is written to it or beside
    // it, its journal mode included, and a statement that writes fails.
    void openSqliteFileReadOnly(const QString &path);
    void close();
    bool isOpen() const;

    DbKind kind() const { return m_kind; }
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs a statement with positional values; throws DbError on failure.
    // NUMERIC values arrive exactly, as text (Decimal::fromVariant reads
    // them); a Decimal value is bound as its text.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    QSqlQuery exec(const SqlPart &s) { return exec(s.sql, s.params); }
    // A value as it is bound: flags as 0/1, a Decimal as its text. A text
    // with a NUL character is refused (DbError) on both kinds: PostgreSQL
    // keeps none, and SQLite would keep it but cut the text at it in
    // length(), like and the other text functions.
    static QVariant boundValue(const QVariant &v);
    // Throws DbError naming the NUL character when the text holds one.
    static void refuseNul(const QString &text, const QString &statement = QString());
    // Runs a query and returns it positioned before the first row.
    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    bool hasRows(const QString &sql, const QVariantList &params = {});
    // Runs one "insert into ... values ..." and returns the key the database
    // gave the new row in keyColumn (the table's integer key numbered by the
    // database): "returning" on PostgreSQL, the new rowid on SQLite. Throws
    // DbError when the insert fails or tells no key.
    qint64 insertReturningKey(const QString &sql, const QVariantList &params, const QString &keyColumn);

    bool tableExists(const QString &table);
    QStringList tablesLike(const QString &likePattern);

    int transactionDepth() const { return m_depth; }
    // A statement every PostgreSQL transaction of the program's guard runs
    // first (none by default): the test programs mark the units of work
    // whose writes their databases check (tests/common/lockcheck.h).
    static void markUnitsOfWork(const QString &statement);
    // Runs the action once the work it belongs to is committed: at once
    // when no transaction is open, else after the outermost transaction
    // commits. Dropped when that transaction, or a savepoint opened after
    // the action was given, rolls back. The action must not throw.
    void afterCommit(std::function<void()> action);

    // How long a statement waits for a lock another workstation holds
    // before it fails (SQLite busy timeout, PostgreSQL lock_timeout).
    void setLockTimeout(int milliseconds);
    int lockTimeout() const { return m_lockTimeoutMs; }

    // SQLite: why this connection's units of work begin without a turn at
    // the write lock (database/writeturn.h), for the program to say once;
    // empty when it takes turns, and on PostgreSQL.
    QString writeTurnProblem();

    // Like the original's connection object, a closed connection opens again
    // with its last settings at the next statement.
    void reopenIfClosed();

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();
    void openSqlite(const QString &path, bool readOnly);
    void prepareConnection();
    void prepareOrClose();
    void restoreBusyTimeout();

    QString m_name;
    DbKind m_kind = DbKind::SQLite;
    ConnectionSettings m_settings;
    int m_depth = 0;
    // actions waiting for the outermost commit, with the depth they were
    // given at
    QList<std::pair<int, std::function<void()>>> m_afterCommit;
    bool m_hasSettings = false;
    int m_lockTimeoutMs = 10000;
    bool m_withCatalog = true;
    QString m_sqliteFile;
    bool m_readOnly = false;
    std::unique_ptr<WriteTurn> m_turn;  // SQLite: the turn at the write lock
};

// Non-copyable guard around a unit of work: rolls back unless commit() was
// called. Nested guards become savepoints, so a stored procedure called
// inside a caller's transaction undoes only its own work when it fails.
// A commit that fails rolls the work back and throws DbError: nothing of it
// stays, and the connection is out of the transaction at once. On SQLite
// the unit of work takes the write lock when it begins (BEGIN IMMEDIATE),
// so it waits for another writer up front instead of failing at COMMIT.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Database &m_db;
    bool m_done = false;
};
