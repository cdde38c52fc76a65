#pragma once

// The punches of one account ("gatherrec" + account code; the B books have
// their own table) with every SQL text of the punch windows: the list and
// its tree, one person-day, the sign-card batch, the single punch editor and
// the deletes. Every change runs in one transaction and has the person-days
// it touched recomputed (core/changeddays.h) before it commits, so no result
// is stale.
// After the commit the punch table is announced (TableChanges), and the
// recompute announces the daily results, so open windows that show them
// requery.

#include "attendance_records/punchrows.h"
#include "attendance_records/signcards.h"
#include "core/changeddays.h"
#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class Database;

// A change the input does not allow: the message to show.
class PunchRefused {
public:
    explicit PunchRefused(QString message) : message(std::move(message)) {}
    QString message;
};

// One person-day: (emp_no, day).
using PersonDay = ChangedDays::PersonDay;

class PunchStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables;
    // the term is read from the account. An unusable code throws DbError.
    PunchStore(Database &db, const QString &accountCode);

    // The emp_no texts of a pick: trimmed, blanks and repeats left out, in order.
    static QStringList PersonsOf(const QStringList &empNos);

    const AcctCode &code() const { return m_code; }
    bool isBBook() const { return m_code.isBBook(); }
    QString table() const { return m_table; }              // gatherrec + code
    QString personTable() const { return m_personTable; }  // person + suffix
    QString departmentTable() const;                       // perdet + suffix
    QDate termFrom() const { return m_termFrom; }
    QDate termTo() const { return m_termTo; }

    // ---- reading

    // What the list shows: every punch, a leaver's (cz 1) among them with
    // lzstate 已离职, those of a department (every dept_no that begins with
    // the code) or those of one person (the number's live holder's and
    // leaver's).
    enum class Restriction { All, Department, Person };
    SqlPart listQuery(Restriction restriction, const QString &key = QString()) const;
    // The persons hung under a department node: live, computed (uncalatt
    // "否"), exactly that dept_no, by the hidden rule; emp_no, emp_name,
    // dept_no ordered by emp_no.
    SqlPart departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const;
    // One person's live punches of one day, by att_time.
    SqlPart dayQuery(const QString &empNo, const QDate &day) const;
    // One person's live punches from the day on (the term's first day for
    // 月刷卡数据), by att_date and time.
    SqlPart fromDayQuery(const QString &empNo, const QDate &from) const;
    // The punches of the persons from..to (both inclusive), a leaver of the
    // month's among them, by emp_no: the sign-card form's 相同日期段已有刷卡记录.
    SqlPart rangeQuery(const QStringList &empNos, const QDate &from, const QDate &to) const;

    // ---- the date window

    // A punch may be typed from the first day of the term to the morning after
    // its last day, which the computation reads for night shifts; else
    // PunchRefused "日期超出本月帐套范围!".
    void checkDay(const QDate &day) const;
    // Both days inside the window and from not after to.
    void checkRange(const QDate &from, const QDate &to) const;

    // ---- the sign-card batch (人工签卡)

    // Checks the request (persons chosen: "请选择人员!"; the range; every
    // non-empty slot time a clock time) and stores its punches through
    // At_QianKa: all of them or none, in one transaction that also has
    // every person-day that received a punch recomputed. progress(done,
    // total) is told after each person. The generator gives the random
    // minutes (see SignCards::PlanPerson); ahead comes from the account's
    // rules. Returns the number of punches stored. Throws
    // PunchRefused before writing, DbError when the database fails.
    int storeSignCards(const SignCards::Request &request, bool useFuzzy, const SignCards::RandomBelow &random,
                       const std::function<void(int done, int total)> &progress = {});
    // The rules' random range (`ahead`, minutes) of the account.
    int readAhead() const;
    // go1, dn1, go2, dn2, go3, dn3 of a shift of the account as stored
    // ("T" marks the next day); nullopt for an unknown code.
    std::optional<std::array<QString, SignCards::kSlotCount>> shiftTimes(const QString &teamNo) const;

    // ---- the single punch editor

    // One live punch as the editor shows it; nullopt when the row is gone.
    struct StoredPunch {
        QString empNo;
        QDate day;
        QString time;
        QString reason;
        int itemNo = 0;
        bool counts = false;    // calqk "是"
        bool signCard = false;  // flag 1
    };
    std::optional<StoredPunch> read(qint64 issue) const;

    struct PunchEdit {
        qint64 issue = 0;  // the row changed; 0 adds one
        QString empNo;     // the person of a new row (ignored when changing)
        QDate day;         // att_date
        QString time;      // att_time "HH:MM"
        QString reason;
        int itemNo = 0;
        bool counts = true;  // calqk "是"
    };
    // Adds or changes one typed punch, stored as a sign-card (flag 1, mac_no
    // 0, cz 0, card_no, name and department of the row's person). Refuses
    // "刷卡时间不能为空!", a time that is no clock time, the date window, a
    // terminal row ("原始记录不可以修改!") and a row another user deleted
    // meanwhile. Has the new day, and the old one of a punch moved, recomputed.
    // A generated punch changed loses its mark (autoqk): it is the clerk's.
    // Returns the row's issue.
    qint64 savePunch(const PunchEdit &edit, bool useFuzzy);

    // Deletes one typed punch of the one person-day list; a terminal row is
    // refused ("原始记录不可以删除!"). Has its day recomputed.
    void deleteSignCard(qint64 issue, bool useFuzzy);

    // The daily results' punch panel: hides a terminal punch from the
    // computation, or shows it again (lhide turned over), and has its day
    // recomputed. Returns whether the punch is hidden now; refuses a row
    // another user deleted meanwhile. A generated punch loses its mark
    // (autoqk), as in an edit.
    bool toggleHidden(qint64 issue, bool useFuzzy);

    // ---- deletes of the list

    // F4: the rows of the issues, terminal rows included; has each
    // person-day they belonged to recomputed. Returns the number
    // of rows deleted (rows already gone count nothing).
    int deleteRows(const QList<qint64> &issues, bool useFuzzy);
    // B books: every live terminal punch (mac_no<>0) of the account, or every
    // live sign-card (mac_no=0). Returns the number of rows deleted.
    int deleteTerminalPunches();
    int deleteSignCardPunches();

    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    int deleteWhere(const QString &where);
    QStringList personsOfRows(const QString &where, const QVariantList &params) const;
    void lockPersonsOfRows(const QString &where, const QVariantList &params);
    // The leaver whose sign-card of the number the moment is, locked (after
    // the live holder's lock); PunchRefused naming the leaver when the
    // moment lies past the last day's window.
    PunchRows::PersonColumns leaverOwning(const QString &empNo, const QDateTime &at);

    int m_approvedKept = 0;
    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_personTable;
    QDate m_termFrom;
    QDate m_termTo;
};
