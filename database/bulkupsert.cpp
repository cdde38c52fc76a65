#include "database/bulkupsert.h"

#include "database/bulkwrite.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/nativehandle.h"

#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cstring>

namespace {

// Rows of one statement: the server's time per row grows with the size of
// the JSON text (measured: 50 rows of sixty values beat 250 by half, 2000
// by more), while the statements' round trips stay small beside it.
constexpr int kServerRowsPerBatch = 50;
// Rows of one COPY: a range run's transaction (a chunk of persons times a
// month) in a few batches, a few megabytes of text each.
constexpr int kCopyRowsPerBatch = 5000;
// Fewer rows than this cost more in COPY's temporary table (made and
// dropped by each transaction) than in one bound statement.
constexpr qsizetype kFewRows = 50;

QString joined(const QStringList &names, const QString &prefix = QString())
{
    QString s;
    for (const QString &n : names) {
        if (!s.isEmpty())
            s += u',';
        s += prefix + n;
    }
    return s;
}

// A column as SQL: a plain name as it stands, a pay item's code ("GZ~1")
// quoted; anything else is refused.
QString columnSql(const QString &name)
{
    if (Dialect::isSafeIdentifier(name))
        return name;
    // quoted names compare with case in PostgreSQL, which folds the
    // columns it creates to lower case; SQLite compares without case
    return Dialect::quoteIdent(ColumnOps::checkedPayColumnCode(name).toLower());
}

QStringList columnsSql(const QStringList &names)
{
    QStringList out;
    for (const QString &c : names)
        out << columnSql(c);
    return out;
}

// "INSERT INTO t (cols) <source> ON CONFLICT ... DO UPDATE SET ...".
QString upsertSql(const BulkUpsert::Target &target, const QString &source)
{
    const QStringList columns = columnsSql(target.columns);
    QStringList constantColumns;
    for (const auto &c : target.insertConstants)
        constantColumns << Dialect::checkedIdentifier(c.first);
    QStringList updated;
    for (const QString &c : columns) {
        if (!target.key.contains(c, Qt::CaseInsensitive) && !target.keep.contains(c, Qt::CaseInsensitive))
            updated << c + QStringLiteral(" = excluded.") + c;
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) %3")
                      .arg(Dialect::checkedIdentifier(target.table), joined(columns + constantColumns), source);
    if (target.key.isEmpty())
        return sql;
    sql += QStringLiteral(" ON CONFLICT (%1)").arg(joined(target.key));
    if (!target.keyPredicate.isEmpty())
        sql += QStringLiteral(" WHERE ") + target.keyPredicate;
    sql += QStringLiteral(" DO UPDATE SET ") + updated.join(u',');
    if (!target.updateCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + target.updateCondition;
    return sql;
}

// "UPDATE t SET ... FROM (<select>) s WHERE <key matches>": the rows of
// the select rewrite the table's rows of their keys. Without a select (one
// row at a time) the values come as numbered markers, ?1 (SQLite) or $1
// (PostgreSQL) the first column.
QString updateSql(const BulkUpsert::Target &target, const QString &select, QChar marker = u'?')
{
    const QString table = Dialect::checkedIdentifier(target.table);
    QStringList set, match;
    for (qsizetype i = 0; i < target.columns.size(); ++i) {
        const QString c = columnSql(target.columns.at(i));
        const QString value = select.isEmpty() ? marker + QString::number(i + 1) : QStringLiteral("s.") + c;
        if (target.key.contains(c, Qt::CaseInsensitive))
            match << QStringLiteral("%1.%2 = %3").arg(table, c, value);
        else
            set << c + QStringLiteral(" = ") + value;
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table, set.join(u','));
    if (!select.isEmpty())
        sql += QStringLiteral(" FROM (%1) s").arg(select);
    sql += QStringLiteral(" WHERE ") + match.join(QStringLiteral(" AND "));
    if (!target.keyPredicate.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(target.keyPredicate);
    if (!target.updateCondition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(target.updateCondition);
    return sql;
}

// The statement that writes the rows of the select.
QString writeSql(const BulkUpsert::Target &target, const QString &select)
{
    return target.updateOnly ? updateSql(target, select) : upsertSql(target, select);
}

QString constants(const BulkUpsert::Target &target)
{
    QString s;
    if (target.updateOnly)
        return s;
    for (const auto &c : target.insertConstants)
        s += u',' + QString::number(c.second);
    return s;
}

// The text of units * 10^-scale into buf (at least 32 bytes); its length.
int decimalText(qint64 units, int scale, char *buf)
{
    char digits[24];
    int n = 0;
    const bool negative = units < 0;
    quint64 u = negative ? quint64(0) - quint64(units) : quint64(units);
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u || n <= scale);
    int len = 0;
    if (negative)
        buf[len++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        buf[len++] = digits[i];
        if (i == scale && scale > 0)
            buf[len++] = '.';
    }
    return len;
}

void appendJsonString(QString &out, const QString &s)
{
    out += u'"';
    bool plain = true;
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c == u'"' || c == u'\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += s;
    } else {
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u == u'"')
                out += QStringLiteral("\\\"");
            else if (u == u'\\')
                out += QStringLiteral("\\\\");
            else if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
}

// A value in COPY's text format, then its separator.
void appendCopyText(QByteArray &out, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    if (std::strpbrk(utf8.constData(), "\\\t\n\r") == nullptr) {
        out += utf8;
        out += '\t';
        return;
    }
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '\t';
}

}  // namespace

// One statement of SQLite's own interface on the connection's handle.
class BulkUpsert::Sqlite {
public:
    Sqlite(Database &db, const QString &sql) : m_sql(sql)
    {
        m_handle = NativeHandle::sqlite(db);
        if (!m_handle)
            throw DbError(QStringLiteral("数据库没有连接"));
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            throw DbError(DbReason::fromSqliteHandle(m_handle), sql);
    }
    ~Sqlite() { sqlite3_finalize(m_statement); }

    void text(int i, const QString &s)
    {
        if (s.isEmpty()) {
            check(sqlite3_bind_text(m_statement, i, "", 0, SQLITE_STATIC));
            return;
        }
        // the database keeps UTF-8: converted here once rather than by
        // SQLite character by character
        const QByteArray utf8 = s.toUtf8();
        check(sqlite3_bind_text(m_statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void ascii(int i, const char *s, int length)
    {
        check(sqlite3_bind_text(m_statement, i, s, length, SQLITE_TRANSIENT));
    }
    void integer(int i, qint64 v) { check(sqlite3_bind_int64(m_statement, i, v)); }
    void null(int i) { check(sqlite3_bind_null(m_statement, i)); }

    int run()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_DONE) {
            const QString reason = DbReason::fromSqliteHandle(m_handle);
            sqlite3_reset(m_statement);
            throw DbError(reason, m_sql);
        }
        sqlite3_reset(m_statement);
        return sqlite3_changes(m_handle);
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw DbError(DbReason::fromSqliteHandle(m_handle), m_sql);
    }
    QString m_sql;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// The JSON text of a batch and its statement.
class BulkUpsert::Server {
public:
    Server(Database &db, const Target &target, int rowsPerBatch) : m_rowsPerBatch(rowsPerBatch)
    {
        for (const QString &c : target.columns)
            m_keys << u'"' + c.toLower() + QStringLiteral("\":");
        const QString table = Dialect::checkedIdentifier(target.table);
        m_statement = std::make_unique<PreparedStatement>(
            db, writeSql(target, QStringLiteral("SELECT %1%2 FROM json_populate_recordset(NULL::%3, CAST(:rows AS json))")
                                    .arg(joined(columnsSql(target.columns)), constants(target), table)));
        startBatch();
    }

    void key(int i)
    {
        m_json += i == 0 ? (m_rows ? QStringLiteral(",{") : QStringLiteral("{")) : QStringLiteral(",");
        m_json += m_keys.at(i);
    }
    QString &json() { return m_json; }
    // true when the batch is full
    bool endRow()
    {
        m_json += u'}';
        return ++m_rows == m_rowsPerBatch;
    }
    int run()
    {
        if (m_rows == 0)
            return 0;
        m_json += u']';
        const int n = m_statement->exec({m_json}).numRowsAffected();
        startBatch();
        return n;
    }

private:
    void startBatch()
    {
        m_json.resize(0);
        m_json += u'[';
        m_rows = 0;
    }
    int m_rowsPerBatch;
    QStringList m_keys;
    QString m_json;
    int m_rows = 0;
    std::unique_ptr<PreparedStatement> m_statement;
};

// The rows travel in COPY's text format into a temporary table of the
// target's column types, then one INSERT ... SELECT moves them: COPY is
// the server's cheapest way in, and the upsert then runs once per batch
// of thousands of rows. Used when the connection is libpq's and speaks
// UTF-8; each batch runs under its own savepoint so that a failed one
// leaves neither rows nor a half-filled temporary table behind.
class BulkUpsert::Copy {
public:
    static PGconn *connection(Database &db) { return NativeHandle::postgres(db); }

    Copy(Database &db, const Target &target, int rowsPerBatch) : m_db(db), m_rowsPerBatch(rowsPerBatch)
    {
        const QStringList columns = columnsSql(target.columns);
        const QString table = Dialect::checkedIdentifier(target.table);
        // one temporary table per target and column list, made by the
        // transaction's first batch with the target's types of the moment
        // and gone with the transaction
        const QString temp = Dialect::checkedIdentifier(
            QStringLiteral("bulk_%1_%2").arg(table.toLower()).arg(qHash(columns.join(u',').toLower()), 0, 16));
        m_create = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 ON COMMIT DROP AS SELECT %2 FROM %3 WITH NO DATA")
                       .arg(temp, joined(columns), table);
        // an update finds each row of the batch by its key: the planner,
        // which knows nothing of the batch, may otherwise read the whole
        // batch again for every row of the table it matches
        if (target.updateOnly)
            m_index = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(Dialect::checkedIdentifier(temp + QStringLiteral("_key")), temp,
                               joined(columnsSql(target.key)));
        m_copy = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(temp, joined(columns)).toUtf8();
        m_insert = writeSql(target, QStringLiteral("SELECT %1%2 FROM %3").arg(joined(columns), constants(target), temp));
        m_truncate = QStringLiteral("TRUNCATE %1").arg(temp);
        m_buffer.reserve(1 << 20);
    }

    QByteArray &buffer() { return m_buffer; }
    // true when the batch is full
    bool endRow()
    {
        m_buffer.back() = '\n';  // the last value's separator
        return ++m_rows >= m_rowsPerBatch;
    }

    int run()
    {
        if (m_rows == 0)
            return 0;
        const QByteArray data = std::exchange(m_buffer, QByteArray());
        m_buffer.reserve(data.size());
        m_rows = 0;
        Transaction tx(m_db);
        // through Qt first: it settles a query of its own still reading
        // rows on this connection before libpq is used directly
        m_db.exec(m_create);
        if (!m_index.isEmpty())
            m_db.exec(m_index);
        PGconn *conn = connection(m_db);
        if (!conn || PQtransactionStatus(conn) != PQTRANS_INTRANS)
            throw DbError(QStringLiteral("数据库连接忙, 无法写入"), m_create);
        copyIn(conn, data);
        const int n = m_db.exec(m_insert).numRowsAffected();
        m_db.exec(m_truncate);
        tx.commit();
        return n;
    }

private:
    void copyIn(PGconn *conn, const QByteArray &data)
    {
        PGresult *r = PQexec(conn, m_copy.constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        QString reason = started ? QString() : DbReason::fromPgResult(r, conn);
        PQclear(r);
        if (!started) {
            drain(conn, reason);
            throw DbError(reason.trimmed(), QString::fromUtf8(m_copy));
        }
        constexpr qsizetype kChunk = 1 << 18;
        bool sent = true;
        for (qsizetype at = 0; sent && at < data.size(); at += kChunk)
            sent = PQputCopyData(conn, data.constData() + at, int(qMin(kChunk, data.size() - at))) == 1;
        if (!sent)
            reason = DbReason::fromPgResult(nullptr, conn);
        if (PQputCopyEnd(conn, sent ? nullptr : "aborted") != 1 && reason.isEmpty())
            reason = DbReason::fromPgResult(nullptr, conn);
        drain(conn, reason);
        if (!reason.isEmpty())
            throw DbError(reason.trimmed(), QString::fromUtf8(m_copy));
    }
    // Reads the results up to the end; the first failure's text into reason.
    static void drain(PGconn *conn, QString &reason)
    {
        while (PGresult *r = PQgetResult(conn)) {
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY
                && reason.isEmpty())
                reason = DbReason::fromPgResult(r, conn);
            PQclear(r);
        }
    }

    Database &m_db;
    int m_rowsPerBatch;
    int m_rows = 0;
    QByteArray m_buffer;
    QString m_create;
    QByteArray m_copy;
    QString m_insert;
    QString m_truncate;
    QString m_index;  // updates only: the batch's key
};

// A few rows on PostgreSQL: one statement a row through libpq, values as
// text, without a temporary table to make and drop.
class BulkUpsert::Each {
public:
    Each(Database &db, const Target &target, int columns) : m_db(db), m_values(columns), m_nulls(columns)
    {
        QString marks;
        for (int i = 1; i <= columns; ++i)
            marks += (i > 1 ? QStringLiteral(",$") : QStringLiteral("$")) + QString::number(i);
        m_sql = target.updateOnly ? updateSql(target, QString(), u'$')
                                  : upsertSql(target, QStringLiteral("VALUES (%1%2)").arg(marks, constants(target)));
    }
    void set(int i, QByteArray value)
    {
        m_values[i] = std::move(value);
        m_nulls[i] = false;
    }
    void setNull(int i) { m_nulls[i] = true; }
    int run()
    {
        PGconn *conn = NativeHandle::postgres(m_db);
        if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
            throw DbError(QStringLiteral("数据库连接忙, 无法写入"), m_sql);
        std::vector<const char *> values(m_values.size());
        for (size_t i = 0; i < m_values.size(); ++i)
            values[i] = m_nulls[i] ? nullptr : m_values[i].constData();
        const QByteArray sql = m_sql.toUtf8();
        PGresult *r = PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString reason = ok ? QString() : DbReason::fromPgResult(r, conn);
        const int n = ok ? atoi(PQcmdTuples(r)) : 0;
        PQclear(r);
        if (!ok)
            throw DbError(reason, m_sql);
        return n;
    }

private:
    Database &m_db;
    QString m_sql;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_nulls;
};

BulkUpsert::BulkUpsert(Database &db, const Target &target, int rowsPerBatch) : m_db(db), m_columns(int(target.columns.size()))
{
    db.reopenIfClosed();
    if (m_columns == 0)
        throw DbError(QStringLiteral("%1: 没有要写的字段").arg(target.table));
    if (db.kind() == DbKind::SQLite) {
        QString marks;
        for (int i = 0; i < m_columns; ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        m_sqlite = std::make_unique<Sqlite>(
            db, target.updateOnly ? updateSql(target, QString())
                                  : upsertSql(target, QStringLiteral("VALUES (%1%2)").arg(marks, constants(target))));
    } else if (Copy::connection(db) && target.expectedRows >= 0 && target.expectedRows < kFewRows) {
        m_each = std::make_unique<Each>(db, target, m_columns);
    } else if (Copy::connection(db)) {
        m_copy = std::make_unique<Copy>(db, target, rowsPerBatch > 0 ? rowsPerBatch : kCopyRowsPerBatch);
    } else {
        m_server = std::make_unique<Server>(db, target, rowsPerBatch > 0 ? rowsPerBatch : kServerRowsPerBatch);
    }
}

BulkUpsert::~BulkUpsert() = default;

void BulkUpsert::text(const QString &value)
{
    Database::refuseNul(value);
    if (m_sqlite) {
        m_sqlite->text(++m_index, value);
        return;
    }
    if (m_each) {
        m_each->set(m_index++, value.toUtf8());
        return;
    }
    if (m_copy) {
        ++m_index;
        appendCopyText(m_copy->buffer(), value);
        return;
    }
    m_server->key(m_index++);
    appendJsonString(m_server->json(), value);
}

void BulkUpsert::integer(qint64 value)
{
    if (m_sqlite) {
        m_sqlite->integer(++m_index, value);
        return;
    }
    if (m_each) {
        m_each->set(m_index++, QByteArray::number(value));
        return;
    }
    if (m_copy) {
        ++m_index;
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        m_copy->buffer().append(buf, end - buf).append('\t');
        return;
    }
    m_server->key(m_index++);
    m_server->json() += QString::number(value);
}

void BulkUpsert::decimal(qint64 units, int scale)
{
    char buf[32];
    const int length = decimalText(units, qBound(0, scale, 18), buf);
    if (m_sqlite) {
        m_sqlite->ascii(++m_index, buf, length);
        return;
    }
    if (m_each) {
        m_each->set(m_index++, QByteArray(buf, length));
        return;
    }
    if (m_copy) {
        ++m_index;
        m_copy->buffer().append(buf, length).append('\t');
        return;
    }
    m_server->key(m_index++);
    QString &json = m_server->json();
    json += u'"';
    json += QLatin1StringView(buf, length);
    json += u'"';
}

void BulkUpsert::date(const QDate &value)
{
    if (!value.isValid()) {
        null();
        return;
    }
    if ((m_copy || m_sqlite) && value.year() > 0 && value.year() < 10000) {
        // written by hand: QDate::toString costs more than the row's insert
        int y, m, d;
        value.getDate(&y, &m, &d);
        const char text[] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                             char('0' + y % 10), '-', char('0' + m / 10), char('0' + m % 10), '-',
                             char('0' + d / 10), char('0' + d % 10), '\t'};
        if (m_sqlite)
            m_sqlite->ascii(++m_index, text, sizeof text - 1);
        else {
            ++m_index;
            m_copy->buffer().append(text, sizeof text);
        }
        return;
    }
    text(value.toString(Qt::ISODate));
}

void BulkUpsert::null()
{
    if (m_sqlite) {
        m_sqlite->null(++m_index);
        return;
    }
    if (m_each) {
        m_each->setNull(m_index++);
        return;
    }
    if (m_copy) {
        ++m_index;
        m_copy->buffer().append("\\N\t");
        return;
    }
    m_server->key(m_index++);
    m_server->json() += QStringLiteral("null");
}

void BulkUpsert::endRow()
{
    if (m_index != m_columns)
        throw DbError(QStringLiteral("行的值个数不符: %1 个字段, %2 个值").arg(m_columns).arg(m_index));
    m_index = 0;
    if (m_sqlite)
        m_written += m_sqlite->run();
    else if (m_each)
        m_written += m_each->run();
    else if (m_copy) {
        if (m_copy->endRow())
            m_written += m_copy->run();
    } else if (m_server->endRow())
        m_written += m_server->run();
}

void BulkUpsert::flush()
{
    if (m_server)
        m_written += m_server->run();
    if (m_copy)
        m_written += m_copy->run();
}
