#pragma once

// The vehicle matters that need attention: insurance policies and annual
// inspections that end within the set number of days of the server's date,
// or have ended already, and traffic violations not yet handled. A row counts
// as handled when its ok flag is set; a row without an end date is never due.

#include "database/sqlpart.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The reminder switches and day counts of the system settings.
struct CarReminderSettings {
    bool insurance = false;   // CarBxWarn_enable
    int insuranceDays = 30;   // CarBxWarn_days
    bool inspection = false;  // CarNjWarn_enable
    int inspectionDays = 30;  // CarNjWarn_days

    // The reminder window opens when either switch is on.
    bool anyOn() const { return insurance || inspection; }
};

enum class CarReminderList { Insurance, Inspection, Violations };

class CarReminders {
public:
    explicit CarReminders(Database &db);

    CarReminderSettings settings();
    // The server's date, which the day counts start from.
    QDate serverToday();

    // The rows of a list, by plate number. Insurance and inspections: those
    // ending no later than the day `days` whole days after today (so a
    // negative count lists only what has ended that long ago).
    SqlPart query(CarReminderList list, int days, const QDate &today) const;
    // The lists as the window shows them, with the settings' day counts.
    SqlPart query(CarReminderList list);

    // Marks the insurance or inspection rows handled, all of them or none.
    // Rows already handled or removed meanwhile are passed over; the number
    // marked now.
    int markHandled(CarReminderList list, const QList<qint64> &issues);
    // Writes how a violation was handled and marks it handled; false when
    // the row is gone. A text over 100 characters is refused (CarRefused).
    bool handleViolation(qint64 issue, const QString &result);

private:
    Database &m_db;
};
