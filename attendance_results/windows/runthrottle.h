#pragma once

// How often a run on the window thread repaints its labels and bars and
// lets the window take clicks: at most once per interval, so that a run of
// many short steps spends its time on the steps.

#include <QElapsedTimer>

class RunThrottle {
public:
    explicit RunThrottle(int intervalMs = 50) : m_interval(intervalMs) {}
    // True at the first call, then once the interval has passed since the
    // last true.
    bool due()
    {
        if (m_timer.isValid() && m_timer.elapsed() < m_interval)
            return false;
        m_timer.start();
        return true;
    }

private:
    QElapsedTimer m_timer;
    int m_interval;
};
