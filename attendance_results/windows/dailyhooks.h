#pragma once

// The windows of other modules the daily results window opens for its
// current row; the program block sets them. Unset, the command stays off.

#include "core/ui/windowparts.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>

namespace DailyHooks {
// 改班次: another shift for the daily row (its columns by name); true when
// the day changed.
inline std::function<bool(QWidget *parent, const QVariantMap &dailyRow)> changeDayShift;
// 月排班: the person's month schedule in its editor ("Edit" and the caption);
// the editor refuses a person without a live row. True when saved.
inline std::function<bool(QWidget *parent, const QString &caption, const QString &empNo)> editMonthSchedule;
// A person as the punch windows take one: emp_no, emp_name, dept_no, deptment.
using Person = std::array<QString, 4>;
// 日刷卡数据: the person's punches of the day.
inline std::function<void(QWidget *parent, const Person &person, const QDate &day)> showDayPunches;
// 模糊班次: the person's fuzzy-shift candidates, changed in their own editor.
inline std::function<void(QWidget *parent, const QString &empNo, const QString &empName)> showFuzzyShifts;
// 月刷卡数据: the person's punches from the account's first day; `day` is the
// daily row's.
inline std::function<void(QWidget *parent, const Person &person, const QDate &day)> showMonthPunches;
// The punch panel's 签卡 (issue 0, a punch of the day) and 修改 (the punch
// `issue`) in the single punch editor; true when saved.
inline std::function<bool(QWidget *parent, const Person &person, qint64 issue, const QDate &day,
                          const QString &caption)>
    editPunch;
// The punch panel's 删除 and its double click (hidden from the computation
// or shown again): the punch's day is recomputed with the change. Throw
// DbError, or show the refusal and return false.
inline std::function<bool(qint64 issue, bool useFuzzy)> deletePunch;
inline std::function<bool(qint64 issue, bool useFuzzy)> togglePunchHidden;
// 调休数据: the person's rest-day swaps, changed in their own editor.
inline std::function<void(const QString &empNo)> showTxData;
// 外勤数据, 休息数据, 直落数据, 调班数据, 缺勤数据: the person's rows of each
// register, changed in the register's own editors.
inline std::function<void(const QString &empNo)> showOutData;
inline std::function<void(const QString &empNo)> showRestData;
inline std::function<void(const QString &empNo)> showFallData;
inline std::function<void(const QString &empNo)> showDiaoBanData;
inline std::function<void(const QString &empNo)> showLeaveData;
// 人事信息: the card of the person.
inline std::function<void(QWidget *parent, const QString &empNo)> showPersonCard;
// 记录颜色设定: the colour styles, edited modally; true when saved.
inline std::function<bool(QWidget *parent)> editRecordColors;
}  // namespace DailyHooks
