#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/sqlfunctions.h"
#include "database/sqltext.h"
#include "database/writeturn.h"
#include "kernel/decimal.h"

#include <QAtomicInt>
#include <atomic>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace {

QAtomicInt g_connectionCounter;

// From this many values on, SQLite's statements take their numbers and
// texts as literals; below, the markers' names cost nothing to speak of.
constexpr qsizetype kSqliteLiteralsFrom = 32;

QString driverText(const QSqlError &e)
{
    return DbReason::fromSqlError(e);
}

// Parses "host", "host:port" or a socket folder.
void splitServer(const QString &server, QString *host, int *port)
{
    QString s = server.trimmed();
    *port = -1;
    const int colon = s.lastIndexOf(u':');
    if (colon > 0 && !s.startsWith(u'[')) {
        bool ok = false;
        const int p = s.mid(colon + 1).toInt(&ok);
        if (ok) {
            *port = p;
            s = s.left(colon);
        }
    }
    *host = s;
}

// Before SQLite's first connection in the process: no count of the memory
// it holds. The count takes one lock of the whole process at every
// allocation, which connections working in two threads at once (a read
// ahead beside a write) would take turns at.
void configureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

}  // namespace

void Database::refuseNul(const QString &text, const QString &statement)
{
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("输入的文字含有空字符(NUL),数据库不能接受"), statement);
}

QVariant Database::boundValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        refuseNul(*static_cast<const QString *>(v.constData()));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toSqlValue();
    return v;
}

Database::Database(const QString &connectionName)
    : m_name(connectionName.isEmpty()
                 ? QStringLiteral("attend-%1").arg(g_connectionCounter.fetchAndAddOrdered(1))
                 : connectionName)
{
}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && handle().isOpen();
}

void Database::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    m_depth = 0;
    // an open transaction ends with the connection, uncommitted
    m_afterCommit.clear();
}

void Database::open(const ConnectionSettings &settings, bool withCatalog)
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_settings = settings;
    m_hasSettings = true;
    m_withCatalog = withCatalog;
    m_sqliteFile.clear();
    m_readOnly = false;
    if (settings.isEmbedded()) {
        m_kind = DbKind::SQLite;
        configureSqlite();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (withCatalog) {
            const QString file = embeddedDatabaseFile(settings.database);
            if (!QFileInfo::exists(file))
                throw DbError(QStringLiteral("数据库不存在: %1").arg(settings.database.trimmed()));
            db.setDatabaseName(file);
        } else {
            // The embedded "server" is the data folder: reachable when it
            // exists or can be made.
            if (!QDir().mkpath(embeddedDataFolder()))
                throw DbError(QStringLiteral("无法建立数据目录: %1").arg(embeddedDataFolder()));
            db.setDatabaseName(QStringLiteral(":memory:"));
        }
        if (!db.open())
            throw DbError(driverText(db.lastError()));
    } else {
        m_kind = DbKind::PostgreSQL;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        QString host;
        int port = -1;
        splitServer(settings.server, &host, &port);
        // Integrated security is the local peer login over the socket.
        if (!(settings.integrated && (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)))
            db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(withCatalog ? settings.database.trimmed() : QStringLiteral("postgres"));
        if (!settings.integrated) {
            db.setUserName(settings.login.trimmed());
            db.setPassword(settings.password);
        }
        QString options = QStringLiteral("connect_timeout=10");
        if (!settings.applicationName.isEmpty()) {
            // application_name is the only option that carries outside text;
            // only plain characters may pass.
            QString app = settings.applicationName;
            app.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
            options += QStringLiteral(";application_name=") + app;
        }
        db.setConnectOptions(options);
        if (!db.open())
            throw DbError(driverText(db.lastError()));
    }
    prepareOrClose();
}

void Database::openSqliteFile(const QString &path)
{
    openSqlite(path, false);
}

void Database::openSqliteFileReadOnly(const QString &path)
{
    openSqlite(path, true);
}

void Database::openSqlite(const QString &path, bool readOnly)
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_kind = DbKind::SQLite;
    m_settings = ConnectionSettings();
    m_hasSettings = false;
    m_sqliteFile = path;
    m_readOnly = readOnly;
    configureSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (readOnly) {
        // immutable: SQLite takes no lock and makes no -wal, -shm or
        // -journal file, which a folder the user may not write would refuse
        // (and a WAL file would otherwise want). The name goes as a URI,
        // its characters escaped.
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        db.setDatabaseName(QString::fromLatin1(url.toEncoded()) + QStringLiteral("?immutable=1"));
    } else {
        db.setDatabaseName(path);
    }
    if (!db.open())
        throw DbError(driverText(db.lastError()));
    prepareOrClose();
}

void Database::prepareOrClose()
{
    try {
        prepareConnection();
    } catch (const DbError &) {
        close();
        throw;
    }
}

void Database::prepareConnection()
{
    if (m_kind == DbKind::SQLite) {
        // SQLite opens any file; reading its schema tells a damaged one now
        // rather than at the first query of the login.
        exec(QStringLiteral("select count(*) from sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        if (!m_readOnly) {
            // Readers never block a writer, and a writer never blocks
            // readers. (An in-memory database keeps its own journal.)
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            // Under WAL a commit stays durable against a crash of the
            // program with NORMAL.
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        // A month's computation works on tables of a hundred megabytes,
        // which SQLite's default 2 MB cache rereads.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        SqlFunctions::registerOnSqlite(*this);
    } else {
        exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    setLockTimeout(m_lockTimeoutMs);
}

void Database::setLockTimeout(int milliseconds)
{
    m_lockTimeoutMs = qMax(0, milliseconds);
    if (!isOpen())
        return;
    if (m_kind == DbKind::SQLite)
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_lockTimeoutMs));
    else
        exec(QStringLiteral("SET lock_timeout = %1").arg(m_lockTimeoutMs));
}

void Database::restoreBusyTimeout()
{
    try {
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_lockTimeoutMs));
    } catch (const DbError &) {
        // a closed connection sets it again when it opens
    }
}

QString Database::writeTurnProblem()
{
    if (m_kind != DbKind::SQLite || m_readOnly || !isOpen())
        return QString();
    const QString file = handle().databaseName();
    if (!m_turn || m_turn->databaseFile() != file)
        m_turn = std::make_unique<WriteTurn>(file);
    return m_turn->problem();
}

void Database::reopenIfClosed()
{
    if (isOpen())
        return;
    if (m_hasSettings)
        open(m_settings, m_withCatalog);
    else if (!m_sqliteFile.isEmpty())
        openSqlite(m_sqliteFile, m_readOnly);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    if (!isOpen() && m_depth == 0)
        reopenIfClosed();
    if (!isOpen())
        throw DbError(QStringLiteral("数据库没有连接"));
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) {
        // Without values nothing is bound: DDL and function bodies (":=")
        // go to the server as they stand.
        ok = q.exec(sql);
    } else {
        for (const QVariant &v : params)
            if (v.typeId() == QMetaType::QString)
                refuseNul(*static_cast<const QString *>(v.constData()), sql);
        QString text = SqlText::positionalize(sql);
        QVariantList values;
        values.reserve(params.size());
        for (const QVariant &v : params)
            values << Database::boundValue(v);
        if (m_kind == DbKind::SQLite && values.size() >= kSqliteLiteralsFrom) {
            // a long list of values (an IN list of a chunk's persons): as
            // literals, the statement costs SQLite its length, not the
            // square of its markers (see SqlText::withSqliteLiterals)
            QVariantList stillBound;
            text = SqlText::withSqliteLiterals(text, values, &stillBound);
            values = std::move(stillBound);
        }
        if (!q.prepare(text))
            throw DbError(driverText(q.lastError()), sql);
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw DbError(driverText(q.lastError()), sql);
    return q;
}

namespace {

std::atomic<qint64> rowsRead{0};

}  // namespace

void countRowRead()
{
    rowsRead.fetch_add(1, std::memory_order_relaxed);
}

qint64 RowsReadSoFar()
{
    return rowsRead.load(std::memory_order_relaxed);
}

bool nextRow(QSqlQuery &q)
{
    if (q.next()) {
        countRowRead();
        return true;
    }
    const QSqlError e = q.lastError();
    if (e.isValid() && e.type() != QSqlError::NoError)
        throw DbError(driverText(e), q.lastQuery());
    return false;
}

QSqlQuery Database::query(const QString &sql, const QVariantList &params)
{
    return exec(sql, params);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    if (nextRow(q))
        return q.value(0);
    return QVariant();
}

bool Database::hasRows(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    return nextRow(q);
}

qint64 Database::insertReturningKey(const QString &sql, const QVariantList &params, const QString &keyColumn)
{
    const QString key = Dialect::checkedIdentifier(keyColumn);
    bool ok = false;
    qint64 id = 0;
    if (m_kind == DbKind::PostgreSQL) {
        QSqlQuery q = exec(sql + QStringLiteral(" returning ") + key, params);
        if (nextRow(q))
            id = q.value(0).toLongLong(&ok);
    } else {
        // the key is the table's INTEGER PRIMARY KEY, the rowid itself
        QSqlQuery q = exec(sql, params);
        id = q.lastInsertId().toLongLong(&ok);
    }
    if (!ok || id <= 0)
        throw DbError(QStringLiteral("新记录没有返回%1").arg(key), sql);
    return id;
}

bool Database::tableExists(const QString &table)
{
    return hasRows(Dialect::tableExistsSql(m_kind), {Dialect::tableNameParam(m_kind, table)});
}

QStringList Database::tablesLike(const QString &likePattern)
{
    QStringList out;
    QSqlQuery q = exec(Dialect::tablesLikeSql(m_kind), {Dialect::tableNameParam(m_kind, likePattern)});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

namespace {

QString &unitMark()
{
    static QString mark;
    return mark;
}

}  // namespace

void Database::markUnitsOfWork(const QString &statement)
{
    unitMark() = statement;
}

void Database::begin()
{
    if (m_depth == 0 && m_kind == DbKind::SQLite && m_readOnly) {
        // a file opened read-only (the install image) is never written: no
        // write lock to wait for, and no turn file beside it
        exec(QStringLiteral("BEGIN"));
    } else if (m_depth == 0 && m_kind == DbKind::SQLite) {
        // kept over a close: BEGIN may reopen the connection under it
        const QString file = handle().databaseName();
        if (!m_turn || m_turn->databaseFile() != file)
            m_turn = std::make_unique<WriteTurn>(file);
        // held only while this unit waits for the write lock (writeturn.h);
        // the wait for the turn and the wait for the lock share the one
        // lock timeout
        const QDeadlineTimer deadline(m_lockTimeoutMs);
        const WriteTurn::Outcome turn = m_turn->take(deadline);
        if (turn == WriteTurn::Outcome::TimedOut)
            throw DbError(QStringLiteral("%1 (另一个程序占着写入次序 %2 已超过 %3 秒未放)")
                              .arg(DbReason::kLockWait, m_turn->turnFile())
                              .arg(m_lockTimeoutMs / 1000.0, 0, 'g', 3));
        const int left = int(qMax<qint64>(0, deadline.remainingTime()));
        const bool shortened = turn == WriteTurn::Outcome::Taken && left < m_lockTimeoutMs;
        try {
            if (shortened)
                exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(left));
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            if (turn == WriteTurn::Outcome::Taken)
                m_turn->release();
            if (shortened)
                restoreBusyTimeout();
            throw;
        }
        if (turn == WriteTurn::Outcome::Taken)
            m_turn->release();
        if (shortened)
            restoreBusyTimeout();
    } else if (m_depth == 0) {
        exec(QStringLiteral("BEGIN"));
        if (!unitMark().isEmpty())
            exec(unitMark());
    } else
        exec(QStringLiteral("SAVEPOINT sp_%1").arg(m_depth));
    ++m_depth;
}

void Database::afterCommit(std::function<void()> action)
{
    if (m_depth == 0) {
        action();
        return;
    }
    m_afterCommit.append({m_depth, std::move(action)});
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    const int level = m_depth - 1;
    try {
        if (level == 0)
            exec(QStringLiteral("COMMIT"));
        else
            exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(level));
    } catch (const DbError &) {
        // A COMMIT that fails (a deferred constraint, a lost lock) can leave
        // SQLite inside the transaction: undo it, so that nothing of the
        // failed work stays and the next statement runs on its own. The
        // actions waiting for the commit go with it.
        rollback();
        throw;
    }
    m_depth = level;
    if (level > 0) {
        // the savepoint's work now belongs to the level around it
        for (auto &pending : m_afterCommit)
            pending.first = std::min(pending.first, level);
        return;
    }
    const auto pending = std::exchange(m_afterCommit, {});
    for (const auto &p : pending)
        p.second();
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    m_afterCommit.removeIf([this](const auto &pending) { return pending.first > m_depth; });
    if (!isOpen())
        return;
    QSqlQuery q(handle());
    if (m_depth == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(m_depth));
        q.exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(m_depth));
    }
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    // Done either way: a failed commit has rolled back already.
    m_done = true;
    m_db.commit();
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_db.rollback();
    m_done = true;
}
