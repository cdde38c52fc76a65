/*
 * Gives the database server's date unless a TodayPin has set a day; each pin restores the one
 * before it, so nested pins must end in reverse order.
 */
#include "attendance_results/servertoday.h"

#include "database/database.h"
#include "database/dialect.h"

namespace Attendance {

namespace {

QDate &pinned()
{
    static QDate day;
    return day;
}

}  // namespace

QDate ServerToday(Database &db)
{
    if (pinned().isValid())
        return pinned();
    return Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
}

TodayPin::TodayPin(const QDate &today)
    : m_previous(pinned())
{
    pinned() = today;
}

TodayPin::~TodayPin()
{
    pinned() = m_previous;
}

}  // namespace Attendance
