#pragma once

// Another workstation doing one step on its own connection, in a thread,
// while the test's first workstation holds a transaction open. The test
// waits until the step waits for the first one's lock (PostgreSQL shows it in
// pg_stat_activity; SQLite's step waits for the write lock in any case), then
// commits or rolls back and takes the step's outcome. Nothing is timed: the
// lock wait is polled, and the step's own lock timeout only bounds a hung
// test.

#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dberror.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

class SecondClerk {
public:
    SecondClerk(const ConnectionSettings &settings, std::function<void(Database &)> step)
        : m_thread([this, settings, step = std::move(step)] {
              {
                  Database other;
                  other.open(settings);
                  other.setLockTimeout(120000);
                  try {
                      step(other);
                  } catch (const DbError &e) {
                      m_failure = e.reason();
                  }
              }
              m_done = true;
          })
    {
    }
    ~SecondClerk()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // On PostgreSQL: whether the step came to wait for a lock before it
    // ended (observer is a connection of the test's own, not in the way).
    // On SQLite: true.
    bool waitsForLock(Database &observer)
    {
        if (observer.kind() != DbKind::PostgreSQL)
            return true;
        while (!m_done && observer.scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                         "wait_event_type='Lock' and datname=current_database()"))
                                  .toInt() == 0)
            QThread::msleep(5);
        return !m_done;
    }

    // Waits for the step to end; its refusal, "" when it went through.
    QString finish()
    {
        m_thread.join();
        return m_failure;
    }

private:
    QString m_failure;
    std::atomic<bool> m_done{false};
    std::thread m_thread;  // last: starts once the members above exist
};
