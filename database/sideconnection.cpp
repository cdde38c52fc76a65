/*
 * Runs jobs one at a time on a second database connection that lives wholly in a worker thread.
 * The constructor starts the thread and waits until it has tried to open; post() then fills a
 * single slot, the loop in run() empties it, and wait() collects the outcome. One mutex guards the
 * slot, its flags and the stored exception, and one condition variable announces changes in both
 * directions, so each waiter tests its own predicate.
 */
#include "database/sideconnection.h"

#include "database/database.h"
#include "database/dberror.h"

#include <QSqlQuery>

namespace {

// The file of an SQLite connection, empty for one in memory.
QString sqliteFileOf(Database &db)
{
    const QString name = db.handle().databaseName();
    if (name.isEmpty() || name == QStringLiteral(":memory:") || name.startsWith(QStringLiteral("file::memory:")))
        return QString();
    return name;
}

}  // namespace

SideConnection::SideConnection(Database &like)
{
    if (!like.isOpen())
        return;
    QString file;
    if (like.kind() == DbKind::SQLite) {
        // No thread starts for a database in memory: m_open stays false and the destructor has
        // nothing to join.
        file = sqliteFileOf(like);
        if (file.isEmpty())
            return;
    }
    const int lockTimeout = like.lockTimeout();
    // the thread reads the settings of like only while this constructor waits
    m_thread = std::thread([this, file, lockTimeout, &like] { run(file, lockTimeout, like); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

SideConnection::~SideConnection()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SideConnection::run(const QString &sqliteFile, int lockTimeoutMs, Database &like)
{
    // made, used and removed in this thread only
    Database db;
    try {
        if (sqliteFile.isEmpty())
            db.open(like.settings());
        else
            db.openSqliteFile(sqliteFile);
        db.setLockTimeout(lockTimeoutMs);
        // Written before m_started is set under the mutex, which the constructor waits for, so
        // isOpen() and post() can read it without locking.
        m_open = true;
    } catch (const DbError &) {
        m_open = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
    }
    m_changed.notify_all();
    if (!m_open)
        return;

    for (;;) {
        Job job;
        Wrap wrap = Wrap::ReadOnlySnapshot;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // m_quit is tested first, so destruction drops a job not yet taken, while a running
            // one finishes before the join.
            m_changed.wait(lock, [this] { return m_quit || (m_pending && m_job); });
            if (m_quit)
                break;
            job = std::move(m_job);
            // A moved-from std::function is in an unspecified state, so the slot is emptied
            // explicitly.
            m_job = nullptr;
            wrap = m_wrap;
        }
        std::exception_ptr error;
        try {
            if (wrap == Wrap::Bare) {
                job(db);
            } else {
                // SQLite: a deferred transaction, which takes no write lock
                db.exec(db.kind() == DbKind::SQLite
                            ? QStringLiteral("BEGIN")
                            : QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
                try {
                    job(db);
                } catch (...) {
                    // QSqlQuery reports failure by its return value, so a failed rollback cannot
                    // replace the job's exception.
                    QSqlQuery(db.handle()).exec(QStringLiteral("ROLLBACK"));
                    throw;
                }
                db.exec(QStringLiteral("COMMIT"));
            }
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = error;
            m_pending = false;
        }
        m_changed.notify_all();
    }
    db.close();
}

void SideConnection::post(Job job, Wrap wrap)
{
    if (!m_open)
        throw DbError(QStringLiteral("数据库没有连接"));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending)
            throw DbError(QStringLiteral("数据库连接忙"));
        m_job = std::move(job);
        m_wrap = wrap;
        m_pending = true;
        // Drops the exception of an earlier job that nobody waited for.
        m_error = nullptr;
    }
    m_changed.notify_all();
}

void SideConnection::wait()
{
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        // Taken out so that it is thrown once; another wait() returns at once.
        error = std::exchange(m_error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}
