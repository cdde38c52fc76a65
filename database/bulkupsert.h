#pragma once

// Writes many rows into one table with "INSERT ... ON CONFLICT ... DO
// UPDATE" (or, for rows that only rewrite, "UPDATE ... FROM"), each
// database its fastest way, for computations that write tens
// of thousands of rows (the daily attendance results):
//   SQLite      one statement prepared through SQLite's own interface and
//               bound per row by type (Qt's binding costs more than the
//               write itself once a row has dozens of values);
//   PostgreSQL  the rows of a batch go by COPY into a temporary table,
//               then one INSERT ... SELECT upserts them all; where libpq's
//               connection is not at hand, the rows of a batch travel as
//               one bound JSON text that the server unpacks
//               (json_populate_recordset); a few rows (the caller says
//               how many) go one bound statement each.
// Run it inside the caller's Transaction; flush() writes what is buffered.

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class Database;

class BulkUpsert {
public:
    struct Target {
        QString table;                 // checked name
        QStringList columns;           // checked names or pay item codes, in the order values are given
        QStringList key;               // the conflict target's columns, among columns; none: a plain
                                       // INSERT (a table without a unique key, every row new)
        QString keyPredicate;          // of a partial unique index ("cz = 0"), or empty
        QList<std::pair<QString, int>> insertConstants;  // set on insert only
        QStringList keep;              // columns the update leaves alone (besides the key)
        QString updateCondition;       // a row is rewritten only when it holds ("coalesce(t.approved, 0) = 0")
        // Rewrite only: "UPDATE ... FROM" the rows, each rewriting the
        // table's rows of its key (and keyPredicate); a key without a row
        // writes nothing; insertConstants and keep are not used. The conditions
        // name the table's columns outside `columns` plainly, others by
        // the table's name.
        bool updateOnly = false;
        // The rows the caller means to write, when known: on PostgreSQL a
        // few go as one bound statement, without COPY's temporary table.
        qsizetype expectedRows = -1;
    };

    // rowsPerBatch 0: 5,000 rows a COPY (fifty a JSON statement) on
    // PostgreSQL.
    BulkUpsert(Database &db, const Target &target, int rowsPerBatch = 0);
    ~BulkUpsert();
    BulkUpsert(const BulkUpsert &) = delete;
    BulkUpsert &operator=(const BulkUpsert &) = delete;

    // The values of one row, in column order, then endRow().
    void text(const QString &value);  // a null QString is written as ""; null() writes NULL
    void integer(qint64 value);
    // An exact decimal: units of 10^-scale (850, 2 is "8.50"), written as
    // its text.
    void decimal(qint64 units, int scale);
    void date(const QDate &value);    // null for an invalid date
    void null();
    void endRow();

    void flush();
    // Rows inserted or updated (rows the condition kept do not count).
    qint64 written() const { return m_written; }

private:
    class Sqlite;
    class Server;
    class Copy;
    class Each;
    Database &m_db;
    int m_columns;
    int m_index = 0;
    qint64 m_written = 0;
    std::unique_ptr<Sqlite> m_sqlite;
    std::unique_ptr<Server> m_server;
    std::unique_ptr<Copy> m_copy;
    std::unique_ptr<Each> m_each;
};
