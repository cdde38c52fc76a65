#pragma once

// The monthly schedules of one account: the day columns d1..d31 (d1K..d31K
// in the B books) and the B-book lock TeamScheLock of the live person rows
// ("person" + table suffix), with every SQL text of the schedule list and
// editor. Saves run in one transaction and recompute the results of the
// person-days they changed before they commit.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A save the input does not allow: the message to show and the day whose
// cell to focus (0: none).
class ScheduleRefused {
public:
    explicit ScheduleRefused(QString message, int day = 0) : message(std::move(message)), day(day) {}
    QString message;
    int day = 0;
};

class ScheduleStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables
    // and the month; an unusable code throws DbError.
    ScheduleStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    bool isBBook() const { return m_code.isBBook(); }
    int year() const { return m_code.year(); }
    int month() const { return m_code.month(); }
    int daysInMonth() const;
    QString personTable() const { return m_personTable; }
    // d<n> or d<n>K of this book.
    QString dayColumn(int day) const;

    // The schedule list: whole rows of the live persons whose attendance is
    // computed (uncalatt "否"), under the department when a code is given
    // (every dept_no that begins with it), by the hidden rule given; with
    // unscheduled, only persons with at least one empty day of the month.
    SqlPart listQuery(const QString &deptCode, bool unscheduled, PersonScope::Hidden hidden) const;

    // The first code of the cell text that is no shift of the account
    // (codes compare without case); "" when every code is one. An empty
    // text passes.
    QString unknownCode(const QString &cellText) const;
    // Every day text of the month must be empty or one or two shift codes of
    // at most 7 characters in all; throws ScheduleRefused "没有这样的班次!"
    // (or the length message) naming the first day refused.
    void checkDays(const QStringList &days) const;

    struct PersonMonth {
        QString empNo;
        QString empName;
        QStringList days;    // day 1 .. the month's last day, trimmed
        bool locked = false; // TeamScheLock (B books; false in the A books)
    };
    // The live person's month; nullopt without a live row of that number.
    std::optional<PersonMonth> read(const QString &empNo) const;

    // APPEND: the non-empty day texts are written to every listed person
    // (live row of that number); empty days leave the persons' days as they
    // were. In the B books the lock is written when given. All persons or
    // none: one transaction, which also recomputes the changed person-days.
    // Throws ScheduleRefused ("请选择人员!" for an empty list, a refused day)
    // before writing anything, DbError when the database fails.
    void append(const QStringList &empNos, const QStringList &days, std::optional<bool> lock, bool useFuzzy);

    // EDIT: the person's whole month becomes the day texts (an empty day
    // empties it); in the B books the lock is written when given. shown are
    // the days the editor showed: when the stored month differs from them,
    // another user changed it meanwhile and the save is refused.
    void edit(const QString &empNo, const QStringList &days, const QStringList &shown, std::optional<bool> lock,
              bool useFuzzy);


    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    QString dayColumnList() const;

    int m_approvedKept = 0;
    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
    QString m_shiftTable;
};
