#pragma once

// A second connection to the database another connection is open on, owned
// by a thread of its own, which runs one job at a time: reads that go on
// while the first connection writes. A connection belongs to the thread that
// opened it, so the jobs run there and only there. It sees committed data
// only, never the first connection's open transaction; each job runs in a
// read-only transaction of its own, so that all it reads is one snapshot,
// unless it is posted to run bare: it then begins and ends its own
// transactions, which may span several jobs.

#include <QString>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class Database;

class SideConnection {
public:
    using Job = std::function<void(Database &)>;

    // Opens the connection in its thread and waits for it. A database that
    // allows no second connection (in memory) or that fails to open leaves
    // it closed: isOpen() tells, and nothing else works.
    explicit SideConnection(Database &like);
    ~SideConnection();
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    bool isOpen() const { return m_open; }

    enum class Wrap { ReadOnlySnapshot, Bare };
    // Hands a job to the thread; the one before must have been waited for.
    void post(Job job, Wrap wrap = Wrap::ReadOnlySnapshot);
    // Waits for the posted job; rethrows what it threw.
    void wait();

private:
    void run(const QString &sqliteFile, int lockTimeoutMs, Database &like);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Job m_job;
    Wrap m_wrap = Wrap::ReadOnlySnapshot;
    bool m_pending = false;  // a job posted and not finished
    bool m_started = false;  // the thread has opened its connection (or failed)
    bool m_quit = false;
    bool m_open = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
