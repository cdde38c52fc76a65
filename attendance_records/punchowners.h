#pragma once

// Whose punch a terminal's line is, for the file import, the terminal read
// (读卡) and the import procedures alike.
//
// A key (card, 工号, 门禁编号 or 考勤登记号) finds a live person of the
// account first (but a punch before the live person's stint, when the key
// was a leaver's, is the leaver's), then a leaver of the month (a resigned person employed on
// a day of the term, core/employment.h). A card is found by the lost-card register as it was on
// the punch's day: a replaced card is still its holder's before the
// replacement, and a punch of it from the replacement's day on is refused
// with the replacement named. A new card punched before its registered day,
// when nobody had given it up before, is its holder's.
//
// A leaver owns the punches their days up to resigning read, by the day
// windows and not the calendar date: the clock-out of a night shift the
// morning after resigning is theirs, a punch after that is refused with the
// leaver named. Which punches those are is asked of the results module once
// the leavers' locks are held (endsAfterLocks).
//
// The writer of the punches works in three steps: find every line's owner,
// lock the owners (lock: the persons' locks in the one order, before any
// punch is read), then settle each owner against the leavers' ends. A
// writer that locks long after the persons were read (a later chunk of a
// file) asks first whether what they were found by still holds
// (stillHolds): another clerk may have committed a resignation, a card
// handed over or a new hire meanwhile.
//
// The persons are read a fixed few times whatever the lines and the
// headcount: the live persons with their cards and the register once, their
// stints once, the leavers of the term once when a line asks for one, the
// resigned persons once when a refusal names one. Every line is then found
// in memory.

#include "attendance_records/punchpersons.h"
#include "core/employment.h"
#include "core/personscope.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Database;

class PunchOwners {
public:
    struct Owner {
        PunchPersons::Match match;  // the person, with Found::One
        bool leaver = false;        // a leaver of the month's: stored with cz 1
        QString reason;             // why nobody is, when nobody is
        // a leaver's punch before the stint of the live person now holding
        // the key: that live person, who owns it if the leaver's day does not
        PunchPersons::Match newHire;
        bool ok() const { return match.ok(); }
    };

    // The key of a line. what names it in a refusal (卡号, 工号 ...);
    // nobody: the refusal when no person ever held it (empty: "人事档案中没有
    // 这个" + what).
    struct Key {
        bool card = true;
        PunchPersons::Column column = PunchPersons::Column::EmpNo;  // when not a card
        QString value;
        QString what;
        QString nobody;
    };

    // hidden: the books' rule for the persons. [termFrom, termTo]: the
    // account's term; a resigned person employed on a day of it is a leaver
    // of the month (core/employment.h).
    PunchOwners(Database &db, const AcctCode &code, PersonScope::Hidden hidden, const QDate &termFrom,
                const QDate &termTo);
    ~PunchOwners();
    PunchOwners(const PunchOwners &) = delete;
    PunchOwners &operator=(const PunchOwners &) = delete;

    // The owner of a punch at that moment, before the leavers' ends are
    // known.
    Owner find(const Key &key, const QDateTime &when);

    // Takes the locks of every person found so far (live persons, then the
    // leavers' rows, each in number order) and reads where each leaver's
    // punches end. Inside the caller's transaction, before it reads any
    // punch of theirs.
    void lock();
    // The same for some of them (a chunk of a long file in a transaction of
    // its own): the numbers given, those found among them.
    void lock(const QStringList &empNos);
    // The persons found so far, by number.
    QStringList persons() const;

    // Once the persons given are locked (lock): whether the owners found
    // for them still hold. Their rows are read again, as are the person rows
    // added since the persons were read; false when one of their rows
    // changed (a resignation, a card, a number, a stint, a name), is gone or
    // no longer in scope, or an added row holds a key a line was found by.
    // Reads only these rows, whatever the headcount; on SQLite none, when no
    // other connection has committed since the persons were read.
    bool stillHolds(const QStringList &empNos);
    // The persons a found owner's punch may go to: the owner, and the new
    // hire holding the key when the owner is a leaver.
    static QStringList personsOf(const Owner &found);

    // Tests: told each time the persons are read from the database (what:
    // which read), to show the reads do not grow with the lines or the
    // headcount. Empty: none.
    static void setScopeReadHook(std::function<void(const char *what)> hook);

    // The owner once lock() has run: a leaver's punch after their last day's
    // window is refused, naming them.
    Owner settled(const Owner &found, const Key &key, const QDateTime &when) const;

private:
    // Who is employed when: the live persons, and the resigned ones whose
    // last day lies in the term.
    SqlPart liveScope() const;
    SqlPart leaverScope() const;
    const PunchPersons::Index &leavers();
    // Whether the live person of the number is employed on the day by the
    // one record of employment (the live persons' stints, read once).
    bool liveEmployedOn(const QString &empNo, const QDate &day);
    PunchPersons::Match lookUp(const PunchPersons::Index &ix, const Key &key, const QDate &day) const;
    QString refusal(const PunchPersons::Match &live, const Key &key, const QDate &day);
    // The replacement that ended the card before or on the day, of a live
    // person or a leaver.
    std::optional<PunchPersons::Index::Replacement> replaced(const Key &key, const QDate &day) const;
    qint64 sqliteDataVersion();

    Database &m_db;
    AcctCode m_code;
    PersonScope::Hidden m_hidden;
    QDate m_termFrom;
    QDate m_termTo;
    QString m_personTable;
    QString m_registerTable;
    std::unique_ptr<PunchPersons::Index> m_live;
    std::unique_ptr<PunchPersons::Index> m_leavers;
    std::unique_ptr<PunchPersons::Index> m_resigned;  // read for a refusal's reason
    // the highest row number when the persons were read: rows above it
    // were added since
    qint64 m_maxIssue = 0;
    // SQLite's count of other connections' commits when the persons were
    // read; -1 on PostgreSQL
    qint64 m_dataVersion = -1;
    // the keys asked for (trimmed), and the card keys by their number
    QSet<QString> m_keys;
    QSet<QString> m_cardNumbers;
    QSet<QString> m_found;
    QSet<QString> m_foundLeavers;
    QHash<QString, QDateTime> m_leaverEnds;
    QHash<QString, QList<Employment::Stint>> m_liveStints;
    bool m_liveStintsRead = false;
    bool m_locked = false;
};
