#pragma once

// The texts of a daily result row: punch times in the shift notation, the
// weekday, and the reason of an abnormal day.

#include "kernel/hours.h"

#include <QDate>
#include <QString>

namespace Attendance {

// "HH:MM" of a punch; "T" in front on the following day; a punch of the
// day before is written without a mark.
QString PunchText(int minute);

// Appends a punch text to a blank-separated list.
void AppendPunchText(QString &list, int minute);

// "周一".
QString WeekText(const QDate &day);

// Hours with trailing zeros dropped: 4.00 -> "4", 0.50 -> "0.5".
QString ShortHoursText(Hundredths hours);

// "迟到6分 早退40分 旷工0.52小时 缺卡", the present items in this order.
QString ReasonText(int lateMin, int earlyMin, Hundredths absentHours, bool missingPunch);

}  // namespace Attendance
