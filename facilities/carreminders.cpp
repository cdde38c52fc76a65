/*
 * Builds the reminder lists of vehicle matters and marks their rows handled. The list queries are
 * only composed here, as SQL with its bound values, while the settings, the server's date and the
 * updates go to the database at once. Both sides share one test for an unhandled row, and each
 * update runs in a transaction that announces its table before it commits.
 */
#include "facilities/carreminders.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/carstore.h"

#include <QSqlQuery>

namespace {

// The parentheses matter: this follows an "and" in the queries and the update, and without them
// "or ok=0" would match rows whatever their date or issue.
const QString kUnhandled = QStringLiteral("(ok is null or ok=0)");

QString reminderTable(CarReminderList list)
{
    switch (list) {
    case CarReminderList::Insurance:
        return QStringLiteral("carins");
    case CarReminderList::Inspection:
        return QStringLiteral("CarNs");
    case CarReminderList::Violations:
        break;
    }
    return QStringLiteral("Carwz");
}

}  // namespace

CarReminders::CarReminders(Database &db) : m_db(db) {}

CarReminderSettings CarReminders::settings()
{
    CarReminderSettings s;
    QSqlQuery q = m_db.query(QStringLiteral(
        "select CarBxWarn_enable,CarBxWarn_days,CarNjWarn_enable,CarNjWarn_days from attsyssetup limit 1"));
    if (nextRow(q)) {
        s.insurance = q.value(0).toInt() != 0;
        s.insuranceDays = q.value(1).toInt();
        s.inspection = q.value(2).toInt() != 0;
        s.inspectionDays = q.value(3).toInt();
    }
    return s;
}

QDate CarReminders::serverToday()
{
    return Dialect::dateTimeFromDb(m_db.scalar(Dialect::serverNowSql(m_db.kind()))).date();
}

SqlPart CarReminders::query(CarReminderList list, int days, const QDate &today) const
{
    const QString table = reminderTable(list);
    if (list == CarReminderList::Violations)
        return {QStringLiteral("select * from %1 where %2").arg(table, kUnhandled), {}};
    // whole days: the end date compared with the last day that is due, so a
    // null end date never compares true
    const QString column = list == CarReminderList::Insurance ? QStringLiteral("todate") : QStringLiteral("nsdate");
    // With today 12-01 and 30 days the bound date is 12-31: a policy ending 12-31 is listed, one
    // ending 01-01 is not.
    return {QStringLiteral("select * from %1 where %2<=? and %3").arg(table, column, kUnhandled),
            {Dialect::dateToDb(m_db.kind(), today.addDays(days))}};
}

SqlPart CarReminders::query(CarReminderList list)
{
    const CarReminderSettings s = settings();
    const int days = list == CarReminderList::Insurance ? s.insuranceDays : s.inspectionDays;
    // Violations have no due date, so the server isn't asked for its date.
    return query(list, days, list == CarReminderList::Violations ? QDate() : serverToday());
}

int CarReminders::markHandled(CarReminderList list, const QList<qint64> &issues)
{
    const QString table = reminderTable(list);
    int marked = 0;
    Transaction tx(m_db);
    // A handled row no longer matches, so issues {5,5,7} with 7 already handled count 1.
    for (qint64 issue : issues)
        marked += m_db.exec(QStringLiteral("update %1 set ok=1 where issue=? and %2").arg(table, kUnhandled), {issue})
                      .numRowsAffected();
    TableChanges::announceAfterCommit(m_db, {table});
    tx.commit();
    return marked;
}

bool CarReminders::handleViolation(qint64 issue, const QString &result)
{
    const QString text = result.trimmed();
    if (text.size() > 100)
        throw CarRefused(QStringLiteral("处理结果不能超过100个字符!"));
    Transaction tx(m_db);
    // A blank text clears the result to null, and the row still becomes handled.
    const bool done = m_db.exec(QStringLiteral("update Carwz set result=?,ok=1 where issue=?"),
                                {text.isEmpty() ? QVariant() : QVariant(text), issue})
                          .numRowsAffected() > 0;
    TableChanges::announceAfterCommit(m_db, {QStringLiteral("Carwz")});
    tx.commit();
    return done;
}
