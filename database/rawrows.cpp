/*
 * Reads the rows of a SELECT through one of three sources behind a common interface: a SQLite
 * statement, a complete libpq result, or a Qt query. The RawRows constructor picks the source
 * once, and the later calls are forwarded to it. A source starts before its first row, so fields
 * may be read only after next() has returned true. The number readers test for NULL first, then
 * take a binary REAL as a double, and parse the field's text otherwise.
 */
#include "database/rawrows.h"

#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/nativehandle.h"
#include "database/sqltext.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <vector>

namespace {

// A whole number in plain digits (what integer columns hold), else nullopt.
std::optional<qint64> plainInteger(QByteArrayView t)
{
    // Eighteen digits always fit a qint64, so the loop below needs no overflow check; longer texts
    // are left to the caller's slower conversion.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qsizetype i = t[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is no number.
    if (i == t.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    // For "-42" the loop starts at index 1, v goes 0, 4, 42, and -42 is returned.
    return t[0] == '-' ? -v : v;
}

}  // namespace

// The row cursor that each database client implements. Its views point into memory the source
// holds for the current row, so copy what must outlast the next call of next().
class RawRows::Source {
public:
    // Virtual because RawRows deletes its source through this base, and the derived destructors
    // free the client's statement or result.
    virtual ~Source() = default;
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual QByteArrayView utf8(int column) const = 0;
    // The binary REAL of a SQLite field, which has no exact text of its own.
    virtual std::optional<double> real(int) const { return std::nullopt; }
};

namespace {

class SqliteSource : public RawRows::Source {
public:
    SqliteSource(sqlite3 *handle, const QString &sql, const QVariantList &params) : m_handle(handle), m_sql(sql)
    {
        const QByteArray text = SqlText::positionalize(sql).toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            fail();
        int i = 0;
        for (const QVariant &raw : params) {
            const QVariant v = Database::boundValue(raw);
            // SQLite numbers its parameters from 1, hence the increment before the first bind.
            ++i;
            int rc;
            // Tested before the types, since a null QVariant of an integer type would otherwise be
            // bound as 0.
            if (v.isNull())
                rc = sqlite3_bind_null(m_statement, i);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
                rc = sqlite3_bind_int64(m_statement, i, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(m_statement, i, v.toDouble());
            else {
                const QByteArray utf8 = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // gone before the statement is first stepped.
                rc = sqlite3_bind_text(m_statement, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                fail();
        }
    }
    ~SqliteSource() override { sqlite3_finalize(m_statement); }

    bool next() override
    {
        // Errors can show up at any step, so each one is checked. Stop at the first false:
        // stepping a finished statement again would start it over.
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        // The text is fetched before its length, because this call may convert the value and the
        // byte count must be that of the converted text.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    std::optional<double> real(int column) const override
    {
        // Only values stored as REAL answer here; integers and texts give nullopt and are read
        // exactly through utf8().
        if (sqlite3_column_type(m_statement, column) != SQLITE_FLOAT)
            return std::nullopt;
        return sqlite3_column_double(m_statement, column);
    }

private:
    [[noreturn]] void fail() const { throw DbError(DbReason::fromSqliteHandle(m_handle), m_sql); }

    sqlite3 *m_handle;
    QString m_sql;
    sqlite3_stmt *m_statement = nullptr;
};

// One unnamed statement, its whole result at once: a round trip, no
// prepared statement to keep or free.
class PostgresSource : public RawRows::Source {
public:
    PostgresSource(PGconn *conn, const QString &sql, const QVariantList &params)
    {
        const QByteArray text = SqlText::numbered(sql).toUtf8();
        // Owns the bytes that pointers refers to, so it must live until PQexecParams returns.
        std::vector<QByteArray> values;
        std::vector<const char *> pointers;
        values.reserve(params.size());
        for (const QVariant &raw : params) {
            const QVariant v = Database::boundValue(raw);
            if (v.isNull()) {
                // A null pointer is libpq's SQL NULL. It takes a place in pointers but none in
                // values: for (7, NULL, "a") they hold three and two entries.
                pointers.push_back(nullptr);
                continue;
            }
            if (v.typeId() == QMetaType::QDate)
                values.push_back(v.toDate().toString(Qt::ISODate).toUtf8());
            else if (v.typeId() == QMetaType::QDateTime)
                values.push_back(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8());
            else
                values.push_back(v.toString().toUtf8());
            pointers.push_back(values.back().constData());
        }
        // No parameter types are given, so the server infers them from the statement. The final 0
        // asks for results as text, which utf8() passes on.
        m_result = PQexecParams(conn, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                nullptr, 0);
        // A statement that returns no result set has another status and throws too, so only
        // queries belong here.
        if (PQresultStatus(m_result) != PGRES_TUPLES_OK) {
            // The reason is taken before the result is cleared. Clearing is done by hand because a
            // constructor that throws never runs its destructor.
            const QString reason = DbReason::fromPgResult(m_result, conn);
            PQclear(m_result);
            m_result = nullptr;
            throw DbError(reason, sql);
        }
        m_rows = PQntuples(m_result);
    }
    ~PostgresSource() override { PQclear(m_result); }

    // With two rows m_row goes from -1 to 0 and 1, then 2 ends the loop; an empty result ends at
    // once.
    bool next() override { return ++m_row < m_rows; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    QByteArrayView utf8(int column) const override
    {
        return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

private:
    PGresult *m_result = nullptr;
    int m_rows = 0;
    int m_row = -1;
};

// Through Qt: each field as the text of the value Qt reads.
class QtSource : public RawRows::Source {
public:
    QtSource(Database &db, const QString &sql, const QVariantList &params) : m_query(db.query(sql, params)) {}

    bool next() override
    {
        if (!nextRow(m_query))
            return false;
        const int n = m_query.record().count();
        m_fields.resize(n);
        m_nulls.resize(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = m_query.value(i);
            // Kept apart from the text, since NULL and an empty string both give empty bytes.
            m_nulls[i] = v.isNull();
            m_fields[i] = v.toString().toUtf8();
        }
        return true;
    }
    bool isNull(int column) const override { return m_nulls.value(column, true); }
    // value() returns a temporary, but it shares its bytes with m_fields, which keeps the view
    // valid until the next row.
    QByteArrayView utf8(int column) const override { return m_fields.value(column); }

private:
    QSqlQuery m_query;
    QList<QByteArray> m_fields;
    QList<bool> m_nulls;
};

}  // namespace

RawRows::RawRows(Database &db, const QString &sql, const QVariantList &params)
{
    db.reopenIfClosed();
    if (sqlite3 *handle = NativeHandle::sqlite(db)) {
        m_source = std::make_unique<SqliteSource>(handle, sql, params);
        return;
    }
    // a result of Qt's still coming in keeps libpq busy: Qt reads it then
    PGconn *conn = NativeHandle::postgres(db);
    // A connection inside an open transaction qualifies as well, so the statement then runs within
    // that transaction.
    if (conn && PQtransactionStatus(conn) != PQTRANS_ACTIVE && !PQisBusy(conn))
        m_source = std::make_unique<PostgresSource>(conn, sql, params);
    else
        m_source = std::make_unique<QtSource>(db, sql, params);
}

// Defined here because deleting the source needs the complete Source type, which the header only
// declares.
RawRows::~RawRows() = default;

bool RawRows::next()
{
    if (!m_source->next())
        return false;
    countRowRead();
    return true;
}

bool RawRows::isNull(int column) const
{
    return m_source->isNull(column);
}

QByteArrayView RawRows::utf8(int column) const
{
    return m_source->isNull(column) ? QByteArrayView() : m_source->utf8(column);
}

qint64 RawRows::integer(int column) const
{
    if (m_source->isNull(column))
        return 0;
    // The QVariant conversion rounds, so 2.6 gives 3 where a cast would give 2.
    if (const std::optional<double> d = m_source->real(column))
        return QVariant(*d).toLongLong();
    const QByteArrayView t = m_source->utf8(column);
    if (const std::optional<qint64> v = plainInteger(t))
        return *v;
    // Takes what the fast path refused: "+7" gives 7, and the text "2.6" gives 0.
    return QString::fromUtf8(t).toLongLong();
}

std::optional<qint64> RawRows::fixed(int column, int places, int wholeDigits, ExtraDigits extra) const
{
    if (m_source->isNull(column))
        return std::nullopt;
    // A REAL is first turned into decimal text so that both paths share one parser. If it has no
    // such text the result is nullopt, just as for NULL.
    if (const std::optional<double> d = m_source->real(column)) {
        const std::optional<QString> text = DecimalTextOf(QVariant(*d));
        return text ? ParseFixed(*text, places, wholeDigits, extra) : std::nullopt;
    }
    return ParseFixed(m_source->utf8(column), places, wholeDigits, extra);
}
