#pragma once

// The one way a sign-card row enters the punch table, shared by At_QianKa
// (the batch) and the single punch editor: flag 1, mac_no 0, the owner's cz, with the
// name, department, fingerprint and card numbers of the person as the person
// table holds them now.

#include "kernel/accountcode.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class BulkUpsert;
class Database;

namespace PunchRows {

struct SignCardRow {
    QString empNo;
    QDate day;             // att_date
    QString time;          // att_time "HH:MM"
    QDateTime at;          // attdatetime; day + time when invalid
    QDateTime inceptTime;  // when it was entered
    QString qkNo;          // null stores NULL
    QString reason;
    int itemNo = 0;
    QString calqk;  // "是" / "否"
    bool generated = false;  // autoqk: drawn from the work calendar by the generator
};

// What a punch row copies from its person.
struct PersonColumns {
    QString empNo;
    QString empName;
    QString deptNo;
    QString deptment;
    QString fingerNo;
    QString cardNo;
};

// The person of emp_no (trimmed) in the account's person table, resigned or
// not (the live row first); nullopt when there is none.
std::optional<PersonColumns> ReadPerson(Database &db, const AcctCode &code, const QString &empNo);

// The persons of the emp_nos (trimmed) as ReadPerson reads them, by emp_no;
// one statement per few hundred persons.
QHash<QString, PersonColumns> ReadPersons(Database &db, const AcctCode &code, const QStringList &empNos);

// Whose a sign-card of the number at the moment is: the live row holding
// the number; else the number's leaver of the term (core/employment.h),
// locked here after the live rows (PersonLock::TakeResigned), while their
// last day still reads punches at that moment, its rows written with cz 1.
// Throws DbError "人员不存在: " + emp_no when neither holds it, and a
// refusal naming the leaver for a moment after their last day.
struct SignCardOwner {
    PersonColumns person;
    bool leaver = false;
};
SignCardOwner FindSignCardOwner(Database &db, const AcctCode &code, const QString &empNo, const QDateTime &at);

// Inserts the row for its owner (FindSignCardOwner) and returns its issue. Throws DbError for an unknown
// person ("人员不存在: " + emp_no), a day that is no date or a time that is
// no clock time, and when the database fails.
qint64 InsertSignCard(Database &db, const AcctCode &code, const SignCardRow &row);

// Many sign-card rows of one change through the database's batched writer,
// each the row InsertSignCard writes (its issue is not read back). Run it
// inside the caller's Transaction, and flush() before the recompute.
class SignCardBatch {
public:
    SignCardBatch(Database &db, const AcctCode &code, qsizetype expectedRows = -1);
    ~SignCardBatch();
    SignCardBatch(const SignCardBatch &) = delete;
    SignCardBatch &operator=(const SignCardBatch &) = delete;

    // The row's emp_no must be the person's. Throws DbError for a day that
    // is no date or a time that is no clock time.
    void add(const PersonColumns &person, const SignCardRow &row);
    void flush();

private:
    Database &m_db;
    QString m_table;
    qsizetype m_expected;
    std::unique_ptr<BulkUpsert> m_writer;
    std::unique_ptr<BulkUpsert> m_leaverWriter;
};

// The terminal punches of one import (flag 0, cz 0, calqk "否"): the
// punches the persons have on the days [from, to] are read once (the
// caller holds the persons' locks, so no other writer adds any), and a punch
// of the same person, day, terminal and minute as one held (or added before)
// is a repeat and not written; the others go through the database's batched
// writer. Run it inside the caller's Transaction, and flush() before the
// recompute.
class TerminalPunches {
public:
    struct Key {
        QString empNo;
        qint64 day;     // att_date's Julian day
        qint64 minute;  // of attdatetime, counted from the Julian day 0
        int macNo;
        bool resigned;  // a leaver of the month's punch (cz = 1)
        bool operator==(const Key &) const = default;
    };

    // persons: the numbers whose punches may be added.
    TerminalPunches(Database &db, const AcctCode &code, const QDate &from, const QDate &to, const QDateTime &incept,
                    qsizetype expectedRows, const QStringList &persons);
    ~TerminalPunches();
    TerminalPunches(const TerminalPunches &) = delete;
    TerminalPunches &operator=(const TerminalPunches &) = delete;

    // false for a repeat; resigned: a leaver of the month's punch, stored
    // with the person's cz (1)
    bool add(const PersonColumns &person, const QDateTime &when, int macNo, bool resigned = false);
    void flush();
    // The person-days (emp_no, day) that received a punch.
    QList<QPair<QString, QDate>> changedDays() const;

private:
    Database &m_db;
    QString m_table;
    QString m_inceptText;
    qsizetype m_expected;
    QSet<Key> m_held;
    QSet<QPair<QString, QDate>> m_days;
    std::unique_ptr<BulkUpsert> m_writer;
    std::unique_ptr<BulkUpsert> m_leaverWriter;
};

size_t qHash(const TerminalPunches::Key &k, size_t seed = 0);

}  // namespace PunchRows
