#pragma once

// The B books' punch generator: for the persons picked and the days of a
// range inside the account term, a punch near each time of the person's
// work calendar, stored as a sign-card (flag 1, through At_QianKa) marked as
// generated (autoqk 1); then the asked share of the generated person-days
// turned into late arrivals and early departures. One run is one
// transaction, holding its persons from the start (core/personlock.h), with
// the days it filled recomputed (core/changeddays.h) before it commits. A run replaces the punches an earlier run generated for
// the same person-days and never touches any other punch. A generated punch
// the clerk changed or hid is the clerk's (its mark is gone): a run keeps it.
// A calendar time with any punch of the person within its reach (terminal
// or typed, visible or hidden; CalendarPunches::AnsweredTimes) gets no
// generated punch beside it.

#include "attendance_records/calendarpunches.h"
#include "attendance_records/punchstore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Database;

// The log of one run: a temporary table of the connection, one row per
// generated person-day with the slots it generated; the rows drawn late or
// early are tagged. Its name is checked (CalendarPunches::IsLogTableName)
// before it enters SQL text.
namespace GenerationLog {

struct Row {
    int issue = 0;  // 1 .. n, in the order the person-days were logged
    QString empNo;
    QDate day;
    bool late = false;
    bool early = false;
    std::array<bool, CalendarPunches::kSlotCount> have{};  // go1 .. dn3
};

void Create(Database &db, const QString &table);
// Drops the table when it is there; never throws.
void Drop(Database &db, const QString &table) noexcept;
// Records generated slot 1 .. 6 (go1 .. dn3) of a person-day.
void Record(Database &db, const QString &table, const QString &empNo, const QDate &day, int slot);
int Count(Database &db, const QString &table);
void Tag(Database &db, const QString &table, int issue, bool late);
QList<Row> Rows(Database &db, const QString &table);

}  // namespace GenerationLog

class CalendarPunchStore {
public:
    // An unusable code throws DbError.
    CalendarPunchStore(Database &db, const QString &accountCode);

    const PunchStore &punches() const { return m_punches; }

    struct Request {
        QStringList empNos;
        QDate from;
        QDate to;  // a to before from generates the from date alone
        int latePercent = 0;   // 迟到：%
        int earlyPercent = 0;  // 早退：%
    };
    struct Outcome {
        int stored = 0;    // punches written
        int replaced = 0;  // punches of earlier runs deleted
        QDate first;     // the days generated: the range inside the term
        QDate last;
        QList<GenerationLog::Row> log;
        QList<int> lateRows;  // the row numbers drawn, in drawing order
        QList<int> earlyRows;
        int approvedKept = 0;  // approved days the recompute left alone
    };

    // One run with draws from one engine seeded with seed. Refuses
    // (PunchRefused) "请选择人员!" and a range with no day inside the term
    // ("日期超出本月帐套范围!") before writing; throws DbError when the
    // database fails, and then nothing is stored. progress(done, total) is
    // told after each person.
    Outcome run(const Request &request, quint32 seed, bool useFuzzy,
                const std::function<void(int done, int total)> &progress = {});

    // The calendar's times of a person-day (At_GetTimeFromCalendar).
    CalendarPunches::DaySlots calendarSlots(const QString &empNo, const QDate &day);

private:
    struct PersonDayPlan {
        QString empNo;
        QDate day;
        CalendarPunches::DaySlots calendar;
        QList<CalendarPunches::PlannedPunch> punches;
    };
    // The person's punches around the days first..last: the ones an earlier
    // run generated for those days, which the run replaces, and the times of
    // all others, which stand.
    struct Around {
        QList<qint64> replaced;
        QList<PersonDay> replacedDays;
        QList<QDateTime> standing;
    };
    Around punchesAround(const QString &empNo, const QDate &first, const QDate &last,
                         const CalendarPunches::Reach &reach);
    void deleteGenerated(const QList<qint64> &issues);

    Database &m_db;
    PunchStore m_punches;
};
