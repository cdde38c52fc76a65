#pragma once

// The rules of the manual sign-card batch (人工签卡): which days of a range
// receive punches, the six slot times with their next-day marks, the random
// shift of generated times and the reason split. Pure: no database.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace SignCards {

// go1, dn1, go2, dn2, go3, dn3: on-duty slots are the even ones.
constexpr int kSlotCount = 6;
inline bool IsOnDutySlot(int slot) { return slot % 2 == 0; }

struct Slot {
    QString time;          // "HH:MM"; empty stores nothing
    bool nextDay = false;  // 跨天: the time falls on the next calendar day (never for go1)
    bool counts = true;    // 计签卡次数: calqk "是"
};

// What the sign-card form hands to the batch.
struct Request {
    QStringList empNos;
    QDate from;
    QDate to;
    std::array<Slot, kSlotCount> punchSlots;  // go1 .. dn3 ("slots" is a Qt macro)
    QString reasonText;  // "01 忘记打卡": the code before the first blank
    int itemNo = 0;      // 流水号, 0..10000
    bool saturday = true;
    bool sunday = false;
    bool random = true;
};

// "01 忘记打卡" -> {"01", "忘记打卡"}; a text without a blank is all reason
// and no code.
struct Reason {
    QString code;
    QString text;
};
Reason SplitReason(const QString &reasonText);

// "HH:MM" with HH 00..23 and MM 00..59 (blanks around it ignored).
bool IsClockTime(const QString &time);

// A clock time moved by minutes: the new "HH:MM" and the days it moved
// across midnight (-1, 0 or +1).
struct ShiftedTime {
    QString time;
    int dayOffset = 0;
};
ShiftedTime ShiftTime(const QString &time, int minutes);

// Draws 0 .. bound-1 (0 for a bound below 1).
using RandomBelow = std::function<int(int bound)>;
// Draws from one generator of the program run, seeded once when first used.
RandomBelow RunRandom();
// An on-duty time moves earlier by Random(range) minutes, an off-duty time
// later by Random(range); an empty time stays empty.
ShiftedTime RandomShiftTime(int range, const QString &time, bool minus, const RandomBelow &random);
// Off-duty times move later by 0 to 12 minutes.
constexpr int kOffDutyRandomRange = 13;

// The 跨天 mark a slot gets on leaving its edit: its trimmed time sorts
// before the trimmed go1 (both "HH:MM"). An empty time gets none.
bool NextDayMark(const QString &time, const QString &go1);

// A shift's slot times as the form takes them from 加载班次时间...: go1 as
// stored; any other time that begins with "T" loses it and is marked for the
// next day.
struct SlotTimes {
    std::array<QString, kSlotCount> times;
    std::array<bool, kSlotCount> nextDay{};
};
SlotTimes SlotTimesOfShift(const std::array<QString, kSlotCount> &stored);

// Saturdays only with 周六刷卡, Sundays only with 周日刷卡; other days always.
bool IsPunchedDay(const QDate &day, bool saturday, bool sunday);

// One punch to store.
struct Punch {
    QString empNo;
    QDate day;        // the calendar day of the punch
    QString time;     // "HH:MM"
    QString qkNo;
    QString reason;
    int itemNo = 0;
    bool counts = true;
    QDateTime at() const;  // day + time
};

// The punches of one person over the request's days, in day order and slot
// order. Each day draws new random values; ahead is the on-duty range (the
// rules' `ahead`), used only with random. A from after to plans nothing.
QList<Punch> PlanPerson(const Request &request, const QString &empNo, int ahead, const RandomBelow &random);

}  // namespace SignCards
