#pragma once

// Who was employed on which days: the one answer every subsystem asks.
//
// Employment is kept as stints (table personstint + the account's suffix):
// a person row's stretches from hiring or 复职 to resigning, both days
// worked, the last one open while the person is live. A person row that has
// no stint recorded yet is taken as its columns tell (hire day, resigned
// flag and day, and the one earlier employment an older program kept).
// Only personnel/stintrecord.h writes stints; the person row's cz, rz_date
// and cz_date follow from them.
//
// A term's persons are the live rows (cz = 0) and the leavers of the term:
// resigned rows (cz = 1) with at least one day of employment inside the
// term. A leaver's days are those inside their stints; the days between two
// stints (resigned, then 复职 later) are nobody's work. A person's rows in
// the other tables carry the row's state (cz), which is how a leaver of an
// earlier month is told from a new hire holding the same number; inside a
// term a number holds one person row (core/numberholders.h).
//
// Reads only; takes no lock. A caller that writes what it computes from the
// answer takes the persons' locks first (core/personlock.h) and asks inside
// its transaction.

#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Employment {

// One stint: the days [from, to], both worked.
struct Stint {
    qint64 key = 0;      // its row (personstint.nkey); 0 when taken from the person row
    qint64 issue = 0;    // the person row
    QDate from;          // null: since before any record
    QDate to;            // the last day worked; null while open, or closed without a day
    bool closed = false; // ended by a resignation

    bool covers(const QDate &d) const;
};

// A person row with all its stints, in date order.
struct Person {
    qint64 issue = 0;
    QString empNo;           // trimmed
    bool resigned = false;   // cz: the row's last stint is closed
    QList<Stint> stints;

    // The person worked for the firm on the day.
    bool employedOn(const QDate &d) const;
    // The employed days of [from, to], in order.
    QList<QDate> daysIn(const QDate &from, const QDate &to) const;
    // Some day of [from, to] is employed.
    bool employedIn(const QDate &from, const QDate &to) const;
    // The last day that is the person's: the end of the last stint when it
    // is closed (null when closed without a day); null for a live person.
    QDate lastDay() const;
    // The stint holding the day, if any.
    std::optional<Stint> stintOn(const QDate &d) const;
};

// The persons of one term of an account (the person table of the code's
// suffix: both books share it).
class Scope {
public:
    Scope(Database &db, const AcctCode &code, const QDate &from, const QDate &to);
    // The term of the account the code names (its attaccount row).
    static Scope ofAccount(Database &db, const AcctCode &code);

    const QDate &from() const { return m_from; }
    const QDate &to() const { return m_to; }
    const AcctCode &code() const { return m_code; }

    // The leavers of the term: every resigned row with an employed day in
    // the term, in number order, rows of one number by issue. All of them
    // when empNos is empty, else those holding one of the numbers.
    QList<Person> leavers(const QStringList &empNos = {}) const;
    // Their numbers, each once, sorted.
    QStringList leaverNumbers(const QStringList &empNos = {}) const;
    // The leaver of the term holding the number: the row that resigned last
    // (latest last day, then highest issue); nullopt when none.
    std::optional<Person> leaver(const QString &empNo) const;

    // For each number among empNos (all when empty) its leaver() at once,
    // in number order.
    QList<Person> leaverOfEachNumber(const QStringList &empNos = {}) const;

    // The live rows (cz = 0) holding the numbers (all live rows when empty),
    // with their stints, in number order.
    QList<Person> live(const QStringList &empNos = {}) const;

    // Live rows and leavers of the term holding the numbers (all when
    // empty): the persons a run over the term takes, in number order, a
    // live row before a leaver of the same number.
    QList<Person> persons(const QStringList &empNos = {}) const;

    // The same persons of the numbers given, reading only those numbers'
    // rows: what a check of one number or a chunk of numbers asks.
    QList<Person> holding(const QStringList &empNos) const;

    // The same persons as a condition over the person table (its alias
    // given, or none): the live rows and the rows of the term's leavers.
    SqlPart termRows(const QString &alias = QString()) const;

    // One person row with its stints, whatever its state; nullopt when the
    // row does not exist.
    std::optional<Person> byIssue(qint64 issue) const;
    // The person rows of the issues with their stints, whatever their
    // state, in number order; rows that do not exist are absent.
    QList<Person> rows(const QList<qint64> &issues) const;

private:
    // only: the rows' issues when the condition picks just these (their
    // stints alone are read)
    QList<Person> read(const QString &where, const QVariantList &params, const QList<qint64> &only = {}) const;
    // The issues of the rows holding the numbers (the resigned ones only
    // when asked), read by the numbers: a chunk's rows are then read with
    // their own stints alone, not by deriving every person's.
    QList<qint64> issuesOf(const QStringList &numbers, bool resignedOnly) const;

    Database &m_db;
    AcctCode m_code;
    QDate m_from, m_to;
};

// Whether one of the stints covers the day.
bool Covers(const QList<Stint> &stints, const QDate &d);

// The stints of a person row (recorded, else as its columns tell), in date
// order; reads the person table of the code's suffix.
QList<Stint> StintsOf(Database &db, const AcctCode &code, qint64 issue);

// The SELECT of all stints of the account, recorded and taken from person
// rows without any: columns nkey, per_issue, fromdate, todate, closed.
QString StintsSelect(const AcctCode &code);
// The same of some person rows only: issueMarks is the list inside IN
// ("?,?,?"), its values bound twice (once each for the recorded stints and
// the taken ones). Each part of the union gets the condition itself, which
// costs a few rows' keys instead of the union's whole width.
QString StintsSelectOf(const AcctCode &code, const QString &issueMarks);

}  // namespace Employment
