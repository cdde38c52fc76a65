#pragma once

// The B books' punch generator: for the persons picked and the days of a
// range inside the account term, a punch near each time of the person's
// work calendar, stored as a sign-card (flag 1, the row At_QianKa writes)
// marked as generated (autoqk 1); then the asked share of the generated
// person-days turned into late arrivals and early departures. A run goes
// through its persons in chunks, each chunk one transaction that holds the
// chunk's persons (core/personlock.h), writes their punches and log rows and
// recomputes the days it filled (core/changeddays.h) before it commits: a
// clerk's save of a person waits for one chunk at most, and a run that ends
// half-way leaves whole chunks. A run replaces the punches an earlier run
// generated for the same person-days and never touches any other punch, so
// running it again finishes the rest without doubling a punch. A generated
// punch the clerk changed or hid is the clerk's (its mark is gone): a run
// keeps it. A calendar time whose punch the day computation would read from
// a punch of the person (terminal or typed, visible or hidden), by the
// valid punch windows of the time's shift (CalendarPunches::AnsweredTimes),
// gets no generated punch beside it. Every generated punch lies where the
// day computation reads it as its time's (CalendarPunches::PlanDay,
// KeepApart).

#include "attendance_records/calendarpunches.h"
#include "attendance_records/punchstore.h"

#include <QDate>
#include <QHash>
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
// Writes the rows, their issues and tags included, in one batch.
void Write(Database &db, const QString &table, const QList<Row> &rows);
// Drops the table when it is there; never throws.
void Drop(Database &db, const QString &table) noexcept;
// Records generated slot 1 .. 6 (go1 .. dn3) of a person-day.
void Record(Database &db, const QString &table, const QString &empNo, const QDate &day, int slot);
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
        // persons per transaction: a month of 100 persons is a few tenths
        // of a second's work, the longest another clerk waits
        int personsPerChunk = 100;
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
    // database fails: the failing chunk stores nothing, the chunks before
    // it stay and the message says so (CalendarPunches::PartRunText).
    // progress(done, total) is told the persons done after each chunk
    // commits; what it throws ends the run there.
    Outcome run(const Request &request, quint32 seed, bool useFuzzy,
                const std::function<void(int done, int total)> &progress = {});

    // The calendar's times of a person-day (At_GetTimeFromCalendar).
    CalendarPunches::DaySlots calendarSlots(const QString &empNo, const QDate &day);

private:
    struct PersonDayPlan {
        QString empNo;
        const CalendarPunches::CalendarDay *day = nullptr;  // in the chunk's calendars
        QList<CalendarPunches::PlannedPunch> punches;
    };
    // A person's calendar around the run: the days first-1 .. last+1 in
    // order, each cut against its neighbours.
    struct PersonCalendar {
        QList<CalendarPunches::CalendarDay> days;
    };
    QHash<QString, PersonCalendar> calendarsOf(const QStringList &persons, const QDate &first, const QDate &last);
    // A person's punches around the days first..last: the ones an earlier
    // run generated for those days, which the run replaces, and the times of
    // all others, which stand.
    struct Around {
        QList<qint64> replaced;
        QList<PersonDay> replacedDays;
        QList<CalendarPunches::Stamp> standing;
    };
    QHash<QString, Around> punchesAround(const QStringList &persons, const QDate &first, const QDate &last,
                                         const QHash<QString, PersonCalendar> &calendars, int ahead);
    // The minimum interval between two punches the day keeps (minspace).
    int readMinSpace();
    void deleteGenerated(const QList<qint64> &issues);

    // What goes on from chunk to chunk.
    struct RunState {
        const Request &request;
        Outcome &out;
        int ahead = 0;
        int minSpace = 0;
        QDateTime now;
        CalendarPunches::Draws draws;
        int lateDrawn = 0;
        int earlyDrawn = 0;
    };
    struct ChunkOutcome {
        int stored = 0;
        int replaced = 0;
        int approvedKept = 0;
        QList<GenerationLog::Row> log;
    };
    // Inside the chunk's transaction, its persons locked.
    ChunkOutcome runChunk(const QStringList &persons, const QHash<QString, PersonCalendar> &calendars,
                          const QString &log, bool useFuzzy, RunState &state);
    // count row numbers among the rows before+1 .. before+rows.
    static QList<int> drawRows(CalendarPunches::Draws &draws, int count, int before, int rows);

    Database &m_db;
    PunchStore m_punches;
};
