#pragma once

// A second workstation in a test: an action on a connection of its own to
// the test database, run on a thread while the first workstation holds its
// transaction open. On PostgreSQL waitsForLock() tells once the second is
// seen waiting for a lock (the server's activity view, polled, never a fixed
// sleep); on SQLite the second waits for the write lock where nothing can be
// seen of it, and the test simply commits the first.

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

class SecondClerk {
public:
    SecondClerk(const ConnectionSettings &settings, std::function<void(Database &)> action)
        : m_thread([this, settings, action = std::move(action)] {
              {
                  Database other;
                  try {
                      other.open(settings);
                      // a bound on a hung test, not a figure the test relies on
                      other.setLockTimeout(120000);
                      action(other);
                  } catch (const DbError &e) {
                      m_failure = e.reason();
                  }
              }
              m_done = true;
          })
    {
    }
    ~SecondClerk() { finish(); }
    SecondClerk(const SecondClerk &) = delete;
    SecondClerk &operator=(const SecondClerk &) = delete;

    // Whether the second is seen waiting for a lock before it is done;
    // `watcher` is a connection outside any transaction (a transaction sees
    // one snapshot of the activity view). `waiting` counts the connections
    // seen waiting, this one and those started before it that wait still
    // (clerks queued behind one lock). True at once on SQLite.
    bool waitsForLock(Database &watcher, int waiting = 1)
    {
        if (watcher.kind() != DbKind::PostgreSQL)
            return true;
        // generous: a loaded machine starts the thread late, never a timing figure
        const QDeadlineTimer bound(120000);
        while (!m_done && !bound.hasExpired()) {
            if (watcher.scalar(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type='Lock' "
                                              "and datname=current_database()"))
                    .toInt()
                >= waiting)
                return !m_done;
            QThread::msleep(5);
        }
        return false;
    }

    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // The database's reason when the action failed with DbError; read after finish().
    QString failure() const { return m_failure; }

private:
    std::atomic<bool> m_done{false};
    QString m_failure;
    std::thread m_thread;  // last: started once the members above exist
};
