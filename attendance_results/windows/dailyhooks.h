#pragma once

// The windows of other modules the daily results window opens for its
// current row; the program block sets them. Unset, the command stays off.

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace DailyHooks {
// 改班次: another shift for the daily row (its columns by name); true when
// the day changed.
inline std::function<bool(QWidget *parent, const QVariantMap &dailyRow)> changeDayShift;
// 月排班: the person's month schedule in its editor ("Edit" and the caption);
// the editor refuses a person without a live row. True when saved.
inline std::function<bool(QWidget *parent, const QString &caption, const QString &empNo)> editMonthSchedule;
// 人事信息: the card of the person.
inline std::function<void(QWidget *parent, const QString &empNo)> showPersonCard;
// 记录颜色设定: the colour styles, edited modally; true when saved.
inline std::function<bool(QWidget *parent)> editRecordColors;
}  // namespace DailyHooks
