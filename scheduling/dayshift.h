#pragma once

// Another shift for one person-day of the daily results: what the change
// dialog shows of a shift, and the change itself.

#include "scheduling/shifts.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

namespace DayShiftText {
inline const QString NoShiftChosen = QStringLiteral("请选择一个班次!");
inline const QString SaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");
inline const QString OutsideMonth = QStringLiteral("该日期不在本帐套月份内,不能改班次!");
inline const QString Approved = QStringLiteral("已核准的记录不能改班次!");
}  // namespace DayShiftText

// A change the day does not allow: the message to show.
struct DayShiftRefused {
    QString message;
};

// The titles of the dialog's three groups of a shift's times; without a
// shift the hours read empty.
QString FirstPeriodTitle(const std::optional<ShiftRecord> &shift);   // 第一时段：(计上班8小时,加班1.5小时)
QString SecondPeriodTitle(const std::optional<ShiftRecord> &shift);  // 第二时段：(...)
QString OvertimeTitle(const std::optional<ShiftRecord> &shift);      // 第三时段：(固定加班2小时)
// Hours as the shift's fields read: "8", "1.5", "0.25".
QString PlainHoursText(Hundredths hours);

class DayShiftStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables;
    // an unusable code throws DbError.
    DayShiftStore(Database &db, const QString &accountCode);

    // The shift of the code, none for an empty or unknown code.
    std::optional<ShiftRecord> shift(const QString &code);

    // Gives the person's day the shift, in one transaction: the code and
    // name into the day's result row, the code into the schedule cell of the
    // day of the month (At_EditCellTeam), then the results of the day before
    // through the day after computed again, since a day's result also
    // depends on the shift of the day before it. Refuses (DayShiftRefused)
    // a date outside the account's month, whose cell the schedule does not
    // hold, and an approved row. Throws DbError with nothing changed.
    void change(const QString &empNo, const QDate &day, const QString &code, bool useFuzzy);


    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    int m_approvedKept = 0;
    Database &m_db;
    QString m_accountCode;
    QString m_shiftTable;
    QString m_resultTable;
};
