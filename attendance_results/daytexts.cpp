/*
 * Formats punch minutes, weekdays, hours and the findings of a day as the short texts shown in a
 * result row.
 */
#include "attendance_results/daytexts.h"

#include "attendance_results/dayspans.h"

#include "kernel/clocktime.h"

namespace Attendance {

QString PunchText(int minute)
{
    // A punch of the day before has a negative minute: -30 becomes 1410, which reads 23:30.
    if (minute < 0)
        minute += kDayMinutes;
    return ShiftDayClock(minute);
}

void AppendPunchText(QString &list, int minute)
{
    if (!list.isEmpty())
        list += u' ';
    list += PunchText(minute);
}

QString WeekText(const QDate &day)
{
    static const char16_t names[] = u"日一二三四五六";
    QString out = QStringLiteral("周");
    // Qt numbers Sunday 7, and 7 % 7 is 0, so the names start with Sunday.
    out += QChar(names[day.dayOfWeek() % 7]);
    return out;
}

QString ShortHoursText(Hundredths hours)
{
    QString text = HoursText(hours);
    // Without this test a whole number such as 10 would lose its own zero; 4.00 first becomes "4."
    // and then "4".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString ReasonText(int lateMin, int earlyMin, Hundredths absentHours, bool missingPunch)
{
    QString out;
    auto add = [&out](const QString &item) {
        if (!out.isEmpty())
            out += u' ';
        out += item;
    };
    if (lateMin > 0)
        add(QStringLiteral("迟到%1分").arg(lateMin));
    if (earlyMin > 0)
        add(QStringLiteral("早退%1分").arg(earlyMin));
    if (absentHours > 0)
        add(QStringLiteral("旷工%1小时").arg(ShortHoursText(absentHours)));
    if (missingPunch)
        add(QStringLiteral("缺卡"));
    return out;
}

}  // namespace Attendance
