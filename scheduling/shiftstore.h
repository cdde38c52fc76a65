#pragma once

// The shift table of one account ("team" + account code) and every SQL text
// of the shift windows.

#include "scheduling/shifts.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class RowSet;

// A save, delete or copy that the user's input does not allow: the message
// to show and the field (column name) to focus.
class ShiftRefused {
public:
    ShiftRefused(QString message, QString field = QString())
        : failure{std::move(message), std::move(field)} {}
    ShiftCheckFailure failure;
};

class ShiftStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the table;
    // an unusable code throws DbError.
    ShiftStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }
    QString personTable() const { return m_personTable; }

    QList<ShiftRecord> list();                       // by team_no
    std::optional<ShiftRecord> find(const QString &code);
    bool exists(const QString &code);                // trimmed, without regard to case

    // Checks and saves a shift in one transaction: a new one when storedCode
    // is empty, else the shift stored under storedCode. Renaming carries the
    // name into the live persons who have it as their default shift; a code
    // still in use cannot change. The days of the account of every person who
    // works the shift are computed again in the same transaction. Throws
    // ShiftRefused, or DbError.
    ShiftRecord save(const ShiftRecord &edited, const QString &storedCode);
    // The approved days the last save reached and left alone.
    int approvedKept() const { return m_approvedKept; }

    // Deletes a shift nobody uses any more (ShiftRefused otherwise).
    void remove(const QString &code);

    // What still refers to the code: a short description per kind of user
    // (default shifts, schedules, fuzzy candidates, work calendars).
    QStringList usersOf(const QString &code);
    // The persons of the term (live ones and the term's leavers) whose days
    // in the account may use the shift: as default shift, in a schedule
    // cell, as fuzzy candidate, or on a day that was given it (a swap, a
    // shift change); their locks taken in the one order (core/personlock.h),
    // inside the caller's transaction.
    QStringList takePersonsUsing(const QString &code);

    // A copy of the source shift under a new code and name (At_copyteam);
    // an existing target code is refused with "记录已经存在!".
    void copy(const QString &source, const QString &target, const QString &name);

    // Rows of the pickers and the shift report, by team_no.
    RowSet pickerRows();
    RowSet pickerListRows();
    RowSet reportRows();

private:
    void write(const ShiftRecord &s, const QString &storedCode);

    Database &m_db;
    int m_approvedKept = 0;
    QString m_accountCode;
    QString m_table;
    QString m_personTable;
};

// ShiftRecord <-> the table's row, read by column name.
ShiftRecord ShiftFromRow(const RowSet &rows, int row);
