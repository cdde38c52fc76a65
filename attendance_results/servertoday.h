#pragma once

// "Today" of the person-day computation: the database server's date, read
// once per call or run. Days from it on are not over yet. A test pins it so
// that what it asserts does not depend on the day it runs.

#include <QDate>

class Database;

namespace Attendance {

// The server's date, or the pinned day while a TodayPin lives.
QDate ServerToday(Database &db);

// Pins the computation's "today" for the whole process while it lives, the
// previous pin coming back after it (tests).
class TodayPin
{
public:
    explicit TodayPin(const QDate &today);
    ~TodayPin();
    TodayPin(const TodayPin &) = delete;
    TodayPin &operator=(const TodayPin &) = delete;

private:
    QDate m_previous;
};

}  // namespace Attendance
