#pragma once

// The rules of the B books' punch generator (签卡 from the work calendar):
// the slot times of a person-day as the calendar gives them, read as the
// day computation reads a day of its shift, the random minutes of every
// generated punch, kept where the day reads it as its time's, the share of
// person-days turned into late arrivals and early departures, which
// punches of an earlier run a new run replaces, and which calendar times a
// punch already stands for. Pure: no database.

#include "attendance_records/signcards.h"
#include "kernel/punchslots.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <optional>

namespace CalendarPunches {

using SignCards::kSlotCount;
using SignCards::IsOnDutySlot;

// The draws of one run. The engine is seeded once, when the run starts;
// a test gives its own seed.
class Draws {
public:
    explicit Draws(quint32 seed) : m_engine(seed) {}
    // A seed for a run of the program.
    static quint32 RunSeed();

    // 0 .. bound-1 (0 for a bound below 1).
    int below(int bound);
    // The minutes a punch lies off its calendar time: 1 .. ahead, never 0
    // (exactly 1 with ahead 0).
    int offset(int ahead) { return below(ahead) + 1; }
    // count row numbers of 1 .. n; a row may be drawn twice.
    QList<int> rows(int count, int n);
    // One of 1 .. count.
    int choice(int count) { return below(count) + 1; }

private:
    QRandomGenerator m_engine;
};

// The whole part of percent × n ÷ 100.
int ShareCount(int percent, int n);

// The calendar's six times of a day ("HH:MM", a leading "T" for the next
// calendar day, empty for none; go1, dn1, go2, dn2, go3, dn3) as moments,
// read along the shift as the day computation reads a shift's times (an
// end "04:00" after a start "20:00" is the next day's). The third pair
// counts only on a day with overtime.
using DaySlots = std::array<std::optional<QDateTime>, kSlotCount>;
DaySlots SlotsOfDay(const QDate &day, const std::array<QString, kSlotCount> &times, bool haveOvertime);

// How many on-duty (or off-duty) slots a late (early) day chooses among,
// from the slots that were generated: 3 when the first, second and third
// were, 2 when the first and second were, else 1.
int ChoiceCount(bool first, bool second, bool third);

// The edge of each time's valid punch window as its shift places it, in
// minutes of the day (where a start counts from, where an end counts until,
// that minute included); nullopt: none set, read as a shift with blank
// windows reads it (two hours before a start, four after an end).
using WindowMinutes = std::array<std::optional<int>, kSlotCount>;

// A punch's wall-clock moment as its date (Julian day) and minute of that
// date: read once per punch, compared with every day's minutes.
struct Stamp {
    qint64 day = 0;
    int minute = 0;
};
Stamp StampOf(const QDateTime &at);

// A day of a person's calendar read as the day computation reads a day of
// its shift (kernel/punchslots.h): the times in minutes of the day, the
// slot window in which the day reads each time's punch, and the day's outer
// window, which CutNeighbours cuts against the days around it. A time whose
// period the day computation does not read (an end without its start) has
// no slot.
struct CalendarDay {
    QDate day;
    DaySlots calendar;
    std::array<std::optional<int>, kSlotCount> minute;
    std::array<PunchSlots::Range, kSlotCount> slot;
    PunchSlots::DayShift shift;
    PunchSlots::Range outer{0, PunchSlots::kDayMinutes};

    bool has(int s) const { return minute[s].has_value(); }
    // Where the day reads time s's punch: its slot inside the outer window.
    PunchSlots::Range stretch(int s) const;
    // The time whose punch a punch at minute m of the day is, or -1.
    int slotAt(int m) const;
    // Minutes of the day of a moment.
    int minuteOf(const Stamp &at) const { return int((at.day - day.toJulianDay()) * 1440) + at.minute; }
};
CalendarDay ReadCalendarDay(const QDate &day, const std::array<QString, kSlotCount> &times, bool haveOvertime,
                            const WindowMinutes &windows);
// The days of one person in date order: each day's outer window is cut
// against the day before and the day after where the list holds them.
void CutNeighbours(QList<CalendarDay> &days);

// One generated punch of a person-day, in minutes of the day.
struct PlannedPunch {
    int slot = 0;  // 0 .. 5: go1 .. dn3
    int minute = 0;
    QDateTime at(const QDate &day) const;
};

// The punches of a day: an on-duty time moves earlier and an off-duty time
// later by a drawn offset, in slot order, as far as the day still reads the
// punch as that time's: a punch stays inside its time's stretch (a start
// whose window opens at it is punched at it; an end whose window closes at
// it, or that shares its moment with the next start, just before the
// start's stretch). A time whose stretch is empty gets no punch.
QList<PlannedPunch> PlanDay(const CalendarDay &day, int ahead, Draws &draws);

// A late arrival at on-duty slot k (1 .. 3) or an early departure at
// off-duty slot k: the slot's punch moves to the other side of its calendar
// time by a new offset, inside its stretch. A slot the day did not generate
// stays as it is.
void MakeLate(QList<PlannedPunch> &punches, const CalendarDay &day, int k, int ahead, Draws &draws);
void MakeEarly(QList<PlannedPunch> &punches, const CalendarDay &day, int k, int ahead, Draws &draws);

// The day keeps a punch only minSpace minutes (at least one) after the one
// it kept before: punches of the day closer than that to each other or to
// a standing punch of the day (minutes of the day) move apart inside their
// stretches, an end earlier before a start later, so that the day keeps
// each.
void KeepApart(QList<PlannedPunch> &punches, const CalendarDay &day, const QList<int> &standing, int minSpace);

// Which of a person's punches generated by an earlier run a run over the
// days first..last replaces. days: the person's calendar days of the run
// and the day before and after, cut. A punch the day computation reads as
// a time of a run day belongs to that day, one it reads as a time of the
// day before or after to that neighbour, which the run leaves alone.
// Otherwise a punch within ahead minutes (at least 1) of a run day's time
// and of no neighbour's is the run's, one near a neighbour's only is not,
// and one near both or none (the calendar changed since) goes by its date.
bool Replaces(const Stamp &at, const QDate &first, const QDate &last, const QList<CalendarDay> &days, int ahead);

// The run's times that a standing punch already answers, as (index into
// days, slot): those whose punch the day computation reads from it. A run
// generates no punch for an answered time: a punch of the person there,
// terminal or typed, visible or hidden, or generated and then changed, is
// the one the day counts or the one the clerk put out of it, and a fresh
// punch beside it would count instead (the earliest start and the latest
// end win). Times are told apart by their day and slot, not by their
// moment: two times of one moment each answer their own punch. A punch the
// day drops, less than minSpace minutes after the one it kept before,
// answers no time: the day reads none there.
struct AnsweredTime {
    int day = 0;
    int slot = 0;
    bool operator==(const AnsweredTime &) const = default;
};
QList<AnsweredTime> AnsweredTimes(const QList<Stamp> &standing, const QList<CalendarDay> &days, const QDate &first,
                                  const QDate &last, int minSpace);

// What a run tells the clerk: how many punches it wrote and how many of an
// earlier run's it replaced, or that it wrote none.
QString RunSummary(int stored, int replaced);

// What a run that failed after some chunks tells before the database's
// reason: the persons whose punches stand, and that running it again
// finishes the rest.
QString PartRunText(int persons, int stored, int replaced);

// The generation log is a temporary table of the connection named by the
// run: "tmp_genlog_" and digits. Only such a name enters SQL text.
QString LogTableName(qint64 tick);
bool IsLogTableName(const QString &name);

}  // namespace CalendarPunches
