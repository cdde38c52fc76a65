#pragma once

// The absence and leave register of one account ("LeaveRec" + account code)
// and every SQL text of its windows. Each change runs in one transaction
// with the recompute of the days it touches.

#include "attendance_records/leaverecs.h"
#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class RowSet;

// A change the register does not allow: the message and the field to focus.
class LeaveRefused {
public:
    explicit LeaveRefused(QString message, QString field = QString())
        : refusal{std::move(message), std::move(field)} {}
    LeaveRecs::Refusal refusal;
};

class LeaveRecStore {
public:
    // An unusable account code throws DbError.
    LeaveRecStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    // The unit leave is entered in (attendance settings); additions wait
    // for one.
    QString leaveUnit();

    // Whether another live registration of the person (not the row
    // `issue`; 0 when adding) shares time with from..to. Spans that only
    // touch (one ends when the other begins) do not.
    bool overlaps(qint64 issue, const QString &empNo, const QDateTime &from, const QDateTime &to);

    struct Added {
        QStringList refused;  // one overlap text per person left out, in order
        int stored = 0;
        int approvedKept = 0;  // approved days the recompute left alone
    };
    // Registers the entry for each person in order. Every check runs before
    // anything is written; a person whose span overlaps another
    // registration, or who is not a live person, is left out with a text,
    // the others are stored with the recompute of their days, all in one
    // transaction. Throws LeaveRefused for an entry the checks refuse, or
    // DbError (nothing stored).
    Added add(const QStringList &empNos, const LeaveRecs::Entry &entry, bool withTo = true);

    // Changes the row `issue`: the overlap check runs unless the span is
    // the stored one; the days of the old span and of the new are
    // recomputed. Returns the approved days left alone. Throws LeaveRefused
    // (also when another clerk deleted the row), or DbError.
    int change(qint64 issue, const LeaveRecs::Entry &entry);

    // Deletes the rows and recomputes their days. Returns the approved days
    // left alone.
    int remove(const QList<qint64> &issues);

    // The person's leave of the year up to this account, account by
    // account (each month that has an account and its table), by start:
    // accname, emp_no, emp_name, dept_no, deptment, fromdate, todate,
    // leave_type, leave_flag (the span covers whole days), go1, dn1 (its
    // clock times), go2, dn2 (empty: a registration has one span),
    // leave_long (its hours), ThisMonTot (the person's hours in that
    // account), leave_reason.
    RowSet history(const QString &empNo);

private:
    struct Stored {
        QString empNo;
        QDateTime from;
        QDateTime to;
    };
    // The live row, locked until the change commits.
    std::optional<Stored> readRow(qint64 issue);
    int recompute(const QList<Stored> &spans);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
