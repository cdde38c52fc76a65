#pragma once

#include <QSqlQuery>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// A statement prepared once and run many times with new values, for bulk
// work (computations, imports, pay runs): Database::exec prepares every
// call again, which on PostgreSQL costs three round trips a statement.
// Throws DbError as Database::exec does.
class PreparedStatement {
public:
    PreparedStatement(Database &db, const QString &sql);
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Runs the statement with one value per marker, in marker order.
    QSqlQuery &exec(const QVariantList &params);

private:
    Database &m_db;
    QString m_sql;
    QSqlQuery m_query;
    int m_markers = 0;
};

// Writes many rows into one table with multi-row INSERT statements, each
// prepared once: full batches reuse one statement, the rest takes one more.
// Run it inside the caller's Transaction; finish() writes what is buffered.
// The table and column names must be plain identifiers (checked).
class BatchInsert {
public:
    BatchInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement = 0);
    ~BatchInsert() = default;
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // One value per column. Full batches are written at once.
    void add(const QVariantList &row);
    void finish();
    qint64 written() const { return m_written; }
    int rowsPerStatement() const { return m_rowsPerStatement; }

private:
    QString insertSql(int rows) const;
    void write(int rows);

    Database &m_db;
    QString m_head;
    QString m_rowMarks;
    int m_columns;
    int m_rowsPerStatement;
    QVariantList m_buffer;
    int m_buffered = 0;
    qint64 m_written = 0;
    std::unique_ptr<PreparedStatement> m_full;
};
