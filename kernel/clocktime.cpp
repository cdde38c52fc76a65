#include "kernel/clocktime.h"

#include <QRandomGenerator>
#include <QTimeZone>

namespace {

constexpr int kMinutesPerDay = 1440;

QString withoutT(const QString &time)
{
    const QString trimmed = time.trimmed();
    return trimmed.startsWith(u'T') ? trimmed.mid(1) : trimmed;
}

bool isBlank(const QString &time)
{
    for (QChar c : time) {
        if (!c.isSpace() && c != u':')
            return false;
    }
    return true;
}

int twoDigits(const QString &time, qsizetype at)
{
    if (time.size() < at + 2 || !time[at].isDigit() || !time[at + 1].isDigit()
        || time[at].unicode() > '9' || time[at + 1].unicode() > '9')
        throw ClockTimeError(time);
    return (time[at].unicode() - '0') * 10 + (time[at + 1].unicode() - '0');
}

int randomBelow(int range, QRandomGenerator *random)
{
    if (range <= 0)
        return 0;
    QRandomGenerator *source = random ? random : QRandomGenerator::global();
    return int(source->bounded(range));
}

} // namespace

ClockTimeError::ClockTimeError(const QString &text)
    : std::runtime_error(QStringLiteral("时间格式错误! (%1)").arg(text).toStdString())
    , m_text(text)
{
}

int TimeToMinutes(const QString &time)
{
    const QString t = withoutT(time);
    if (isBlank(t))
        return 0;
    // Characters 1-2 are the hours, 4-5 the minutes; the separator is not checked.
    return twoDigits(t, 0) * 60 + twoDigits(t, 3);
}

int NextDayMinutes(const QString &time)
{
    if (isBlank(withoutT(time)))
        return 0;
    return TimeToMinutes(time) + kMinutesPerDay;
}

int TimeSpanMinutes(const QString &start, const QString &end)
{
    const int from = TimeToMinutes(start);
    const int to = TimeToMinutes(end);
    return to < from ? to - from + kMinutesPerDay : to - from;
}

QString ShiftTime(const QString &time, int minutes, bool add)
{
    const int base = TimeToMinutes(time);
    const long long moved = add ? base + (long long)minutes : base - (long long)minutes;
    const int wrapped = int(((moved % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay);
    return QStringLiteral("%1:%2").arg(wrapped / 60, 2, 10, QLatin1Char('0')).arg(wrapped % 60, 2, 10, QLatin1Char('0'));
}

QString RandomShiftTime(int range, const QString &time, bool add, QRandomGenerator *random)
{
    if (time.isEmpty())
        return QString();
    return ShiftTime(time, randomBelow(range, random), add);
}

QDateTime RandomShiftMinutes(int range, const QString &dateTime, bool add, QRandomGenerator *random)
{
    // Date and time are read apart, so a local time that daylight saving
    // skips still reads.
    const QString text = dateTime.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QDate date = QDate::fromString(text.left(blank), QStringLiteral("yyyy-MM-dd"));
    const QString clock = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("HH:mm"));
    if (blank < 0 || !date.isValid() || !time.isValid())
        throw ClockTimeError(dateTime);
    const int minutes = 1 + randomBelow(range, random);
    // Wall-clock arithmetic: a punch 10 minutes later reads 10 minutes later
    // whatever the local daylight-saving rules say.
    const QDateTime wall(date, time, QTimeZone::utc());
    const QDateTime shifted = wall.addSecs(qint64(add ? minutes : -minutes) * 60);
    return QDateTime(shifted.date(), shifted.time());
}
