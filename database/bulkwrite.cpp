/*
 * Runs a statement many times after preparing it once, and builds multi-row INSERTs on top of
 * that. BatchInsert flattens rows into one value list; write() sends a full batch through a
 * PreparedStatement it keeps, and a shorter rest through a temporary one. The destructor writes
 * nothing, so rows still buffered are lost unless finish() is called.
 */
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/sqltext.h"
#include "kernel/decimal.h"

#include <QSqlError>

namespace {

// Bound values a statement may carry: SQLite's limit is 32766, PostgreSQL's
// 65535; staying well below keeps one statement's text and values small.
constexpr int kValuesPerStatement = 16000;
constexpr int kRowsPerStatement = 500;

}  // namespace

PreparedStatement::PreparedStatement(Database &db, const QString &sql) : m_db(db), m_sql(sql)
{
    db.reopenIfClosed();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库没有连接"));
    QStringList names;
    const QString text = SqlText::positionalize(sql, &names);
    m_markers = int(names.size());
    m_query = QSqlQuery(db.handle());
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_query.prepare(text))
        throw DbError(DbReason::fromSqlError(m_query.lastError()), sql);
}

QSqlQuery &PreparedStatement::exec(const QVariantList &params)
{
    if (params.size() != m_markers)
        throw DbError(QStringLiteral("参数个数不符: %1 个标记, %2 个值").arg(m_markers).arg(params.size()), m_sql);
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, Database::boundValue(params.at(i)));
    if (!m_query.exec())
        throw DbError(DbReason::fromSqlError(m_query.lastError()), m_sql);
    // The same query object serves the next call, so read its results before running exec() again.
    return m_query;
}

BatchInsert::BatchInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db), m_columns(int(columns.size()))
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("%1: 没有要写的字段").arg(table));
    QStringList cols;
    for (const QString &c : columns)
        cols << Dialect::checkedIdentifier(c);
    m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(Dialect::checkedIdentifier(table), cols.join(u','));
    QStringList marks;
    // The markers can share one name because exec() binds the values by position.
    for (int i = 0; i < m_columns; ++i)
        marks << QStringLiteral(":v");
    m_rowMarks = u'(' + marks.join(u',') + u')';
    // 40 columns give 16000 / 40 = 400 rows; 10 columns would give 1600 and are held to 500. The
    // check for empty columns above also keeps this division from dividing by zero.
    m_rowsPerStatement = rowsPerStatement > 0 ? rowsPerStatement
                                              : qBound(1, kValuesPerStatement / m_columns, kRowsPerStatement);
}

QString BatchInsert::insertSql(int rows) const
{
    QString sql = m_head;
    sql.reserve(m_head.size() + rows * (m_rowMarks.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += u',';
        sql += m_rowMarks;
    }
    return sql;
}

void BatchInsert::add(const QVariantList &row)
{
    if (row.size() != m_columns)
        throw DbError(QStringLiteral("行的值个数不符: %1 个字段, %2 个值").arg(m_columns).arg(row.size()));
    m_buffer += row;
    if (++m_buffered == m_rowsPerStatement)
        write(m_buffered);
}

void BatchInsert::finish()
{
    if (m_buffered > 0)
        write(m_buffered);
}

void BatchInsert::write(int rows)
{
    // Full batches share one SQL text, so their statement is worth keeping; it is prepared when
    // the first one fills.
    if (rows == m_rowsPerStatement) {
        if (!m_full)
            m_full = std::make_unique<PreparedStatement>(m_db, insertSql(rows));
        m_full->exec(m_buffer);
    } else {
        PreparedStatement rest(m_db, insertSql(rows));
        rest.exec(m_buffer);
    }
    // Reached only when exec() did not throw; after a failure the count and the buffer stay as
    // they were.
    m_written += rows;
    m_buffer.clear();
    m_buffered = 0;
}
