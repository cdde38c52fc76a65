#pragma once

// The month figures of one person summed from the daily result rows: pure
// rules, no database. Hours, days and amounts are hundredths (kernel/hours.h),
// minutes and counts plain integers. Day fractions ("days" = hours / the
// day's standard hours) are summed exactly and rounded once, half away from
// zero, to the hundredth.

#include "kernel/hours.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <array>

namespace Attendance {

// The figure columns of a daily result row (attendrec<code>) that the month
// totals, the item cross-tab and the max/min list read.
enum DailyCol : int {
    DZbHours, DTeamHours, DAttDays, DOverTimes, DRestoverTimes, DHoverTimes,
    DLateTimes, DLateCs, DEarlyTimes, DEarlyCs, DAbsentDays, DAbsentCs, DQkCs,
    DBjts, DSjts, DYxjTimes, DWxjTimes, DLeaveTimes, DLeaveCs, DNightFee, DNightAmt,
    DH8Cs, DMworkDays, DRworkDays,
    DailyColCount
};

// The month figure columns of the person table (the B books write the same
// names with "K" after them).
enum MonthCol : int {
    MRworkDays, MRteamHours, MRoverTimes, MRestoverTimes, MHoverTimes,
    MLateTimes, MLateCs, MEarlyTimes, MEarlyCs, MAbsentDays, MAbsentCs,
    MNightFee, MNightAmt, MQkCs, MYxjTimes, MWxjTimes, MLeaveTimes, MLeaveCs,
    MSjts, MBjts, MGsjts, MCjts, MHjts, MNjts, MQtjts,
    MH8Cs, MZbHours, MAttDays, MOverTimes, MMworkDays, MTeamHours, MLeaveDays,
    MonthColCount
};

struct FigureColumn {
    QString name;
    bool decimal;   // hundredths; else minutes or a count
};

const std::array<FigureColumn, DailyColCount> &DailyColumns();
const std::array<FigureColumn, MonthColCount> &MonthColumns();
// The daily column of a name, without regard to case; -1 when none.
int DailyColumnOf(const QString &name);

// The year-to-date columns: each the sum of one month column over the
// months of the year so far. SumQjts_00 (source -1) is the sum of the seven
// leave kinds' year-to-date columns.
struct YearColumn {
    QString name;
    int source;     // MonthCol, or -1
};
const QList<YearColumn> &YearColumns();

// The leave columns that the leave run rewrites.
const QList<int> &LeaveMonthColumns();

using DailyValues = std::array<qint64, DailyColCount>;
using MonthValues = std::array<qint64, MonthColCount>;

struct DailyRow {
    QDate day;
    QString teamNo;
    QString leaveType;
    DailyValues v{};
};

// The transferred staff's month figures of one row (attendrecChg<code>), by
// month column; columns the table does not have stay 0.
using TransferValues = MonthValues;
// The month columns an attendrecChg row carries.
const QList<int> &TransferColumns();
// What one transfer row adds to the month figures (sign -1 takes it out
// again): its own columns, its work days as 正班 and 出勤 days, its hours as
// 正班 and overtime hours.
void AddTransfer(MonthValues &m, const TransferValues &t, int sign = 1);

// The day standard: the shift's teamhours when above 0, else 8 hours.
// Shift codes compare trimmed and without regard to case.
class DayStandards {
public:
    void add(const QString &teamNo, Hundredths hours);
    Hundredths of(const QString &teamNo) const;

private:
    QHash<QString, Hundredths> m_hours;
};

// The half-day adjustment: missing half days of work are made up from
// weekday overtime, four hours a half day.
struct MonthRules {
    bool adjHalf = false;
    int adjHalfCd = 0;      // required days
};

// Σ value / dayStd over rows, exact, rounded once to the hundredth.
class DayFractionSum {
public:
    void add(qint64 hundredths, Hundredths dayStd);
    // min(1, value / dayStd)
    void addCapped(qint64 hundredths, Hundredths dayStd);
    Hundredths rounded() const;

private:
    qint64 m_whole = 0;
    QVarLengthArray<std::pair<qint64, qint64>, 2> m_parts;  // (denominator, numerator sum)
};

// The month figures of one person from the rows of the range and the
// transfer rows, the half-day adjustment between the raw sums and the
// transfers.
MonthValues TotalMonth(const QList<DailyRow> &rows, const DayStandards &standards, const MonthRules &rules,
                       const QList<TransferValues> &transfers);

// The month column that takes a row's leave beyond personal and sick leave:
// by the first character of the leave type (工伤假, 产假, 婚假, 年假), else the
// other leave (丧假, 有薪放假, 其他假 and any other type).
int LeaveKindColumn(const QString &leaveType);

// Half days the adjustment adds: whole missing halves below the required
// days, no more than the weekday overtime covers in four-hour steps.
int AdjustHalfDays(Hundredths rawWorkDays, Hundredths overTimes, const MonthRules &rules);

}  // namespace Attendance
