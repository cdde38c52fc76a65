#pragma once

// The person-day computation: from one person's shifts, schedule, punches and
// registrations to the figures of one daily result row. ComputeDay is a pure
// function of its inputs; the readers (one day, or a range of persons and
// days read in batches) and the writer of the result rows live beside it.
//
// Conventions: minutes count from 00:00 of the person-day; hours, days and
// amounts of two decimals are held as hundredths (kernel/hours.h), never as
// binary floating point.

#include "core/employment.h"
#include "kernel/hours.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Attendance {

// One shift of the account's table, as stored. Times are "[T]HH:MM" texts,
// blank when unused.
struct ShiftDef {
    QString code;            // trimmed
    QString name;
    bool special = false;    // counts punches only: `nums` of them make the day
    bool twoPeriods = false; // `team_type`: period 2 is in use
    bool haveOt = false;     // period 3 (overtime) in use
    QString go[3], dn[3];    // go1..go3, dn1..dn3
    QString rgo[3], rdn[3];  // Rgo1..Rgo3, Rdn1..Rdn3: valid punch windows
    int breakMinutes[2] = {0, 0};  // breaktimes_1, breaktimes_2
    QString breakEnd[2];           // break_1, break_2 ("休息截止")
    int noon = 0;            // continuous work: minutes kept for the meal at noon
    int afternoon = 0;       // ... and in the afternoon
    bool noonFloat = false;
    Hundredths periodHours[2] = {0, 0};     // teamhours_1, teamhours_2
    Hundredths periodOvertime[2] = {0, 0};  // teamovertimes_1, teamovertimes_2
    Hundredths hours = 0;                   // teamhours
    Hundredths overtime = 0;                // teamovertimes (special shifts)
    Hundredths fixOvertime = 0;             // fixovertimes; 0: not fixed
    bool calLate = false;    // cal_late: lateness in period 3 counts
    bool calEarly = false;   // cal_early
    int nums = 1;            // special shifts: punches that make the day
};

// Shifts by code, upper-cased and trimmed (codes compare without case).
using ShiftTable = QHash<QString, ShiftDef>;
QString ShiftKey(const QString &code);

// attsyssetup, first row; absent values take these defaults.
struct SystemSettings {
    int weekRule = 0;        // 0 五天制, 1 五天半制, 2 六天制
    int restOvertime = 0;    // rest-day work: 0 rest-day overtime, 1 normal work, 2 nothing
    int holidayWorked = 0;   // hover_times1, the same for work on a holiday
    int holidayIdle = 1;     // hover_times0: a holiday without work: 0 overtime credit, 1 normal, 2 nothing
    bool enableJbApply = false;
    QString timeJbApply;     // "HH:MM" or blank
    bool adjHalf = false;
    int adjHalfCd = 0;
    QString leaveUnit = QStringLiteral("小时");  // 小时, 半天, 天
};

// AttRules, the row with the highest issue.
struct AttendanceRules {
    int minSpace = 3;        // minspace
    int lateGrace = 0;       // dlate
    int earlyGrace = 0;      // dlear
    int lateLimit = 0;       // LateUpLmtm (minutes; 0: no limit)
    bool nightFee = false;   // Ena_NightFee
    int ahead = 5;
};

// NightFeeRule, ordered by nextday, nighttime.
struct NightStep {
    QString time;            // "HH:MM"
    Hundredths amount = 0;   // hundredths of the currency unit
    bool nextDay = false;
};

// What a run reads once for the whole account.
struct AccountContext {
    QString filename;        // the account code of the book ("200712", "200712K")
    bool bBook = false;
    int year = 0;            // the account's month: schedule cells d1..d31 are its days
    int month = 0;
    QDate termFrom, termTo;  // the account term; days outside are never computed
    ShiftTable shifts;
    QSet<QDate> holidays;
    SystemSettings settings;
    AttendanceRules rules;
    QList<NightStep> nightSteps;
    // The server's date when the run started: days from it on are not over
    // yet and record no lateness, early leave, absence or missing punch.
    // Null: every day is over.
    QDate today;
};

// The live person row (cz = 0) with the schedule of the book.
struct PersonInfo {
    QString empNo, empName, deptNo, deptment;
    QString uncalatt;        // "是": exempt
    qint64 issue = 0;        // the person row
    QDate rzDate;            // null when unset
    // the row's stints of employment (core/employment.h): a day outside
    // them (before hiring, between resigning and 复职) is nobody's work;
    // empty: employed from rzDate on
    QList<Employment::Stint> stints;
    QString defaultShift;    // team_no
    bool weekRest[7] = {};   // week0..week6 = "是", week0 = Sunday
    QString cells[32];       // d1..d31 (d1K..d31K in the B books); [0] unused
};

// Dates and minutes of the day rather than QDateTime: the stored times are
// wall-clock times, and the computation counts in minutes from the day's
// midnight without any time zone.
struct Punch {
    QDate date;
    int minute = 0;          // of its date, 0..1439 (seconds dropped)
    bool signCard = false;   // flag = 1
    bool countsAsSignCard = false;  // calqk = "是"
    bool hidden = false;     // lhide = 1
    qint64 issue = 0;        // entry order: punches of one minute keep it
};

struct LeaveSpan {
    QDate fromDate;
    int fromMinute = 0;
    QDate toDate;
    int toMinute = 0;
    QString type;            // 事假, 病假, ..., 旷工
    bool paid = false;       // leave_yx
};

// One row of OutRec, FallRec or RestRec.
struct DayFlag {
    QDate date;
    QString flag;            // 全天, 上午, 下午 (FallRec: 全天, 中午, 下午)
};

struct RestDaySwap {         // TxRec
    QDate cqDate;            // becomes a rest day
    QDate xxDate;            // becomes a work day
    QString flag;            // Tx_flag
};

struct ShiftSwap {           // DiaoBanRec
    QString type;            // 两班对调, 单日调班
    QDate from, to;
    QString dbweek;          // 单日调班: 休息日, 非休息日, 节日
    int issue = 0;
};

struct OvertimeApplication { // ApplyJb
    QDate goDate;
    QString go;
    QDate dnDate;
    QString dn;
    int issue = 0;
};

struct ExtraLongOvertime {   // ExLongOtRec
    QDate date;
    Hundredths hours = 0;
};

// Everything one person-day depends on. The lists may hold rows of other
// days (a range run hands in the person's rows of the whole range);
// ComputeDay picks the rows it needs: punches of D-1..D+1, leave overlapping
// [D-1, D+2), the registrations of D and the swaps naming D-1..D+1.
struct DayInputs {
    const AccountContext *account = nullptr;
    const PersonInfo *person = nullptr;
    QDate day;
    bool useFuzzy = false;
    bool approvedRow = false;  // the stored row of the day is approved: left as it is
    QList<Punch> punches;      // in time order
    QList<LeaveSpan> leaves;   // in fromdate order
    QList<DayFlag> outFlags, fallFlags, restFlags;
    QList<RestDaySwap> restDaySwaps;
    QList<ShiftSwap> shiftSwaps;
    QList<OvertimeApplication> applications;
    QList<ExtraLongOvertime> extraLong;
    QStringList fuzzyCodes;    // PerTeam, in team_no order
};

// The figures of one row of attendrec. Hours, days (mwork_days,
// rwork_days) and the amount (nightamt) are hundredths; minutes and counts
// are integers.
struct DayResult {
    bool write = false;        // false: leave the stored row alone (outside the term, approved)
    QString empNo, empName, deptNo, deptment, uncalatt;
    QDate fdate;
    QString fweek;             // "周一"
    bool isHoliday = false;
    QString teamNo, teamName;
    QString slotTexts[6];      // go1r, dn1r, go2r, dn2r, go3r, dn3r
    QString gathers, qiankaList, lateList, earlyList;
    Hundredths zbhours = 0, teamhours = 0, attDays = 0;
    Hundredths overTimes = 0, restoverTimes = 0, hoverTimes = 0;
    int lateTimes = 0, lateCs = 0, earlyTimes = 0, earlyCs = 0;
    Hundredths absentDays = 0;  // hours of absence on the day
    int absentCs = 0, qkCs = 0;
    Hundredths bjts = 0, sjts = 0, yxjTimes = 0, wxjTimes = 0, leaveTimes = 0;
    QString leaveType;
    bool leaveFlag = false;
    int leaveCs = 0;
    int nightFee = 0;
    Hundredths nightAmt = 0;
    int h8Cs = 0;
    Hundredths mworkDays = 0, rworkDays = 0;
    QString fallFlag, restFlag, outFlag;
    bool isUnr = false, unrLate = false, unrEarly = false, unrAbsent = false, unrQueka = false;
    QString quekaMemo;
    int ok = 1;
    QString reason;
};

DayResult ComputeDay(const DayInputs &in);

}  // namespace Attendance
