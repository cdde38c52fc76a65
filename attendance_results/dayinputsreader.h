#pragma once

// Every read of the person-day computation: the account's term once per run;
// the shifts, calendar and settings, the live person rows and their punches
// and registrations for a range of days, a chunk of persons at a time, once
// the chunk's persons are locked (one ordered query per table, grouped in
// memory).

#include "attendance_results/daycompute.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

namespace Attendance {

// One person's inputs for a range of days [from - 1, to + 1]: what ComputeDay
// needs for any day of the range, and the days whose stored rows are approved.
struct PersonRange {
    PersonInfo info;
    QList<Punch> punches;  // in time order
    QList<LeaveSpan> leaves;
    QList<DayFlag> outFlags, fallFlags, restFlags;
    QList<RestDaySwap> restDaySwaps;
    QList<ShiftSwap> shiftSwaps;
    QList<OvertimeApplication> applications;
    QList<ExtraLongOvertime> extraLong;
    QStringList fuzzyCodes;
    QSet<QDate> approvedDays;
    QDate resignedOn;  // a leaver's last day worked; invalid for a live person

    bool exempt() const;
    // The inputs of one day; they point into this entry and the account.
    DayInputs dayInputs(const AccountContext &account, const QDate &day, bool useFuzzy) const;
};

class DayInputsReader {
public:
    // The account code of the book ("200712", "200712K"); a code that is not
    // one throws DbError.
    DayInputsReader(Database &db, const QString &filename);

    const AcctCode &code() const { return m_code; }

    // The account's month and term, and the server's today: what a run
    // keeps from its start.
    AccountContext readTerm();
    // Shifts, holidays, settings, rules and night steps, with the defaults
    // for absent rows and values, in place of those the context held. Read
    // once the persons' locks are held, like the persons' own rows: a
    // clerk's shift or holiday saved with its recompute of these persons is
    // then seen whole, or not at all.
    void readShared(AccountContext &account);

    // The live rows (cz = 0) of the listed persons and their inputs for the
    // days [from - 1, to + 1], by emp_no. Persons without a live row are
    // absent. Several hundred persons go in one query per table.
    QHash<QString, PersonRange> readPersons(const QStringList &empNos, const QDate &from, const QDate &to,
                                            bool useFuzzy, const AccountContext &account);

    // A change's recompute reads the approved days with the stored result
    // rows of the range locked (PostgreSQL): a daily approval of one of them
    // that commits meanwhile is waited for and seen, so the day is counted
    // as kept rather than written over in vain.
    void setLockResultRows(bool on) { m_lockResultRows = on; }
    // Reads the leavers of the term (core/employment.h) instead of the live
    // persons: their rows in every table carry cz = 1, and resignedOn tells
    // the last day that is theirs.
    void setLeavers(bool on) { m_leavers = on; }

private:
    QSqlQuery query(const QString &sql, const QVariantList &params);
    void readPersonRows(const QStringList &empNos, const AccountContext &account, QHash<QString, PersonRange> &out);
    void readPunches(const QStringList &empNos, const QDate &from, const QDate &to, QHash<QString, PersonRange> &out);
    void readLeaves(const QStringList &empNos, const QDate &from, const QDate &to, QHash<QString, PersonRange> &out);
    void readDayFlags(const QString &base, const QString &stem, QList<DayFlag> PersonRange::*list,
                      const QStringList &empNos, const QDate &from, const QDate &to, QHash<QString, PersonRange> &out);
    void readRestDaySwaps(const QStringList &empNos, const QDate &from, const QDate &to,
                          QHash<QString, PersonRange> &out);
    void readShiftSwaps(const QStringList &empNos, const QDate &from, const QDate &to,
                        QHash<QString, PersonRange> &out);
    void readApplications(const QStringList &empNos, const QDate &from, const QDate &to,
                          QHash<QString, PersonRange> &out);
    void readExtraLong(const QStringList &empNos, const QDate &from, const QDate &to,
                       QHash<QString, PersonRange> &out);
    void readFuzzyCodes(const QStringList &empNos, QHash<QString, PersonRange> &out);
    void readApproved(const QStringList &empNos, const QDate &from, const QDate &to, QHash<QString, PersonRange> &out);

    // The rows of the persons in the reader's state (live, or the leavers'
    // resigned rows): "cz = 0 and emp_no = ?" for one person, "... emp_no
    // in (?, ...)" for several.
    QString personCondition(int count) const;
    QVariant date(const QDate &d) const;

    Database &m_db;
    AcctCode m_code;
    bool m_lockResultRows = false;
    bool m_leavers = false;
};

}  // namespace Attendance
