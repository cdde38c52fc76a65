/*
 * Turns shift and rule clock texts into minutes, does arithmetic on them and writes them back as
 * text. There are two readers: minuteOfDay accepts only a real time of day and backs the strict
 * functions, while TimeToMinutes goes through twoDigits, checks digits but not ranges, and throws
 * ClockTimeError. A leading T adds a day in ShiftDayMinutes, but the lenient functions and the
 * punch windows ignore it. Minutes go back to text through ShiftDayClock.
 */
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

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "HH:MM" of a time of day, after the "T": minutes of the day. Reads the
// text in place: the attendance computation parses shift times per day.
std::optional<int> minuteOfDay(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.startsWith(u'T'))
        t = t.mid(1);
    // The length test comes first so that the indexing after it stays in bounds; it also refuses
    // "8:30" and "08:30:00".
    if (t.size() != 5 || t[2] != u':' || !isAsciiDigit(t[0]) || !isAsciiDigit(t[1]) || !isAsciiDigit(t[3])
        || !isAsciiDigit(t[4]))
        return std::nullopt;
    const int hours = (t[0].unicode() - '0') * 10 + (t[1].unicode() - '0');
    const int minutes = (t[3].unicode() - '0') * 10 + (t[4].unicode() - '0');
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return hours * 60 + minutes;
}

int twoDigits(const QString &time, qsizetype at)
{
    // isDigit also accepts digits of other scripts, so the comparison with '9' limits them to
    // ASCII before '0' is subtracted.
    if (time.size() < at + 2 || !time[at].isDigit() || !time[at + 1].isDigit()
        || time[at].unicode() > '9' || time[at + 1].unicode() > '9')
        throw ClockTimeError(time);
    return (time[at].unicode() - '0') * 10 + (time[at + 1].unicode() - '0');
}

int randomBelow(int range, QRandomGenerator *random)
{
    // bounded needs a positive range; without one nothing is drawn and a seeded generator does not
    // advance.
    if (range <= 0)
        return 0;
    QRandomGenerator *source = random ? random : QRandomGenerator::global();
    return int(source->bounded(range));
}

} // namespace

bool IsBlankClock(const QString &text)
{
    for (QChar c : text) {
        if (!c.isSpace() && c != u':')
            return false;
    }
    return true;
}

bool IsValidClockText(const QString &text)
{
    return IsBlankClock(text) || minuteOfDay(text).has_value();
}

QString NormalizedClock(const QString &text)
{
    return IsBlankClock(text) ? QString() : text.trimmed();
}

std::optional<int> ShiftDayMinutes(QStringView text)
{
    const std::optional<int> minute = minuteOfDay(text);
    if (!minute)
        return std::nullopt;
    // minuteOfDay drops the T, so the text is looked at again: "T02:00" gives 120 + 1440 = 1560.
    return *minute + (text.trimmed().startsWith(u'T') ? kMinutesPerDay : 0);
}

namespace {

int modDay(int m)
{
    // The sign of % follows the dividend, so a negative remainder is moved up: -1320 gives 120.
    const int r = m % kMinutesPerDay;
    return r < 0 ? r + kMinutesPerDay : r;
}

}  // namespace

int PunchWindowFrom(QStringView text, int start)
{
    const std::optional<int> x = minuteOfDay(text);
    // Going back from the start by less than a day can give a negative minute: start 60 with
    // "23:00" gives 60 - modDay(-1320) = -60, the evening before.
    return x ? start - modDay(start - *x) : start - kDefaultPunchWindowBefore;
}

int PunchWindowUntil(QStringView text, int end)
{
    const std::optional<int> x = minuteOfDay(text);
    // End 1020 with "01:00" gives 1020 + modDay(-960) = 1500, which is T01:00.
    return x ? end + modDay(*x - end) : end + kDefaultPunchWindowAfter;
}

QString ShiftDayClock(int minutes)
{
    if (minutes < 0 || minutes >= 2 * kMinutesPerDay)
        return QString();
    const int m = minutes % kMinutesPerDay;
    // Built in place: daily results write several of these per row.
    QChar text[6];
    qsizetype n = 0;
    if (minutes >= kMinutesPerDay)
        text[n++] = u'T';
    text[n++] = QChar(char16_t(u'0' + m / 600));
    text[n++] = QChar(char16_t(u'0' + m / 60 % 10));
    text[n++] = u':';
    text[n++] = QChar(char16_t(u'0' + m % 60 / 10));
    text[n++] = QChar(char16_t(u'0' + m % 10));
    return QString(text, n);
}

QList<int> MinutesAlongShift(const QStringList &times)
{
    QList<int> out;
    out.reserve(times.size());
    std::optional<int> previous;
    for (const QString &time : times) {
        std::optional<int> m = ShiftDayMinutes(time);
        if (!m) {
            // The placeholder keeps the results at the same indexes as the times.
            out << 0;
            continue;
        }
        // One day may not be enough: 20:00, 08:00, 06:00 become 1200, 1920 and 360 + 2 * 1440 =
        // 3240.
        while (previous && *m < *previous)
            *m += kMinutesPerDay;
        out << *m;
        previous = m;
    }
    return out;
}

ClockTimeError::ClockTimeError(const QString &text)
    : std::runtime_error(QStringLiteral("时间格式错误! (%1)").arg(text).toStdString())
    , m_text(text)
{
}

int TimeToMinutes(const QString &time)
{
    const QString t = withoutT(time);
    if (IsBlankClock(t))
        return 0;
    // Characters 1-2 are the hours, 4-5 the minutes; the separator is not checked.
    return twoDigits(t, 0) * 60 + twoDigits(t, 3);
}

int NextDayMinutes(const QString &time)
{
    // Blank is tested apart because TimeToMinutes gives 0 for "00:00" too, which here must become
    // 1440.
    if (IsBlankClock(withoutT(time)))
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
    // long long keeps the sum from overflowing; adding a day before the second % brings negatives
    // back: "00:10" less 20 is -10, then 1430, "23:50".
    const long long moved = add ? base + (long long)minutes : base - (long long)minutes;
    const int wrapped = int(((moved % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay);
    return ShiftDayClock(wrapped);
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
