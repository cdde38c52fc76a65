/*
 * Turns a sign-card request into dated punches for one person, without touching the database.
 * PlanPerson walks the days and slots; with random times it goes through RandomShiftTime, which
 * draws the minutes, and ShiftTime, which reports a crossing of midnight as a day offset. That
 * offset and the slot's next-day mark together fix the date of the punch. The random source is
 * passed in, so callers decide where the draws come from.
 */
#include "attendance_records/signcards.h"

#include <QRandomGenerator>
#include <QTime>

namespace SignCards {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Minutes of the day of a clock time; -1 when it is none.
int minutesOf(const QString &time)
{
    if (!IsClockTime(time))
        return -1;
    const QString t = time.trimmed();
    return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

// Expects 0 to 1439; 485 gives "08:05".
QString clockText(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

RandomBelow RunRandom()
{
    return [](int bound) {
        // seeded once per run, so two batches of one run draw on from each other
        static QRandomGenerator generator(QRandomGenerator::system()->generate());
        // A bound of 10 gives 0 to 9; one below 1 gives 0 without drawing.
        return bound < 1 ? 0 : int(generator.bounded(bound));
    };
}

// "03 forgot card" gives the code "03" and the text "forgot card". Without a blank, the whole
// input is the text and the code stays empty.
Reason SplitReason(const QString &reasonText)
{
    const QString text = reasonText.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {QString(), text};
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

// The hour needs both digits: "8:05" is refused, as is "24:00".
bool IsClockTime(const QString &time)
{
    const QString t = time.trimmed();
    if (t.size() != 5 || t.at(2) != u':')
        return false;
    for (int i : {0, 1, 3, 4}) {
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return false;
    }
    return t.left(2).toInt() <= 23 && t.mid(3, 2).toInt() <= 59;
}

// A text that is no clock time comes back unchanged with offset 0.
ShiftedTime ShiftTime(const QString &time, int minutes)
{
    const int start = minutesOf(time);
    if (start < 0)
        return {time, 0};
    const int moved = start + minutes;
    // floor division: 00:03 - 5 lands on the day before
    int days = moved / kMinutesPerDay;
    int rest = moved % kMinutesPerDay;
    // C++ division rounds toward zero: 3 - 5 = -2 gives 0 days and rest -2, which becomes 1438 and
    // day -1, so "23:58" of the day before.
    if (rest < 0) {
        rest += kMinutesPerDay;
        --days;
    }
    return {clockText(rest), days};
}

// The range itself is not reached: 10 with minus turns "08:00" into something from "07:51" to
// "08:00".
ShiftedTime RandomShiftTime(int range, const QString &time, bool minus, const RandomBelow &random)
{
    if (time.trimmed().isEmpty())
        return {};
    const int drawn = range >= 1 && random ? random(range) : 0;
    return ShiftTime(time, minus ? -drawn : drawn);
}

// Compares as text, which orders times correctly while both are written "HH:MM": "05:00" against
// "20:00" is marked, an equal time is not.
bool NextDayMark(const QString &time, const QString &go1)
{
    const QString t = time.trimmed();
    return !t.isEmpty() && t < go1.trimmed();
}

SlotTimes SlotTimesOfShift(const std::array<QString, kSlotCount> &stored)
{
    SlotTimes out;
    // The first slot is not searched for a "T", and PlanPerson ignores a next-day mark on it as
    // well.
    out.times[0] = stored[0].trimmed();
    for (int slot = 1; slot < kSlotCount; ++slot) {
        const QString t = stored[slot].trimmed();
        if (t.startsWith(u'T') || t.startsWith(u't')) {
            out.times[slot] = t.mid(1, 5).trimmed();
            out.nextDay[slot] = true;
        } else {
            out.times[slot] = t;
        }
    }
    return out;
}

bool IsPunchedDay(const QDate &day, bool saturday, bool sunday)
{
    switch (day.dayOfWeek()) {
    case Qt::Saturday: return saturday;
    case Qt::Sunday: return sunday;
    default: return true;
    }
}

QDateTime Punch::at() const
{
    return QDateTime(day, QTime::fromString(time.trimmed(), QStringLiteral("HH:mm")));
}

QList<Punch> PlanPerson(const Request &request, const QString &empNo, int ahead, const RandomBelow &random)
{
    QList<Punch> out;
    // An invalid `from` sorts before a valid `to` and addDays leaves it invalid, so without this
    // check the loop would not end.
    if (!request.from.isValid() || !request.to.isValid())
        return out;
    const Reason reason = SplitReason(request.reasonText);
    for (QDate day = request.from; day <= request.to; day = day.addDays(1)) {
        // every day draws its own values, a skipped one too, so the draws
        // follow the calendar and not the weekend boxes
        std::array<ShiftedTime, kSlotCount> times;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const QString typed = request.punchSlots[slot].time.trimmed();
            if (typed.isEmpty())
                continue;
            if (!request.random) {
                times[slot] = {typed, 0};
                continue;
            }
            const bool onDuty = IsOnDutySlot(slot);
            // On-duty times move earlier and off-duty times later, so a random punch does not
            // itself create lateness or an early leave.
            times[slot] = RandomShiftTime(onDuty ? ahead : kOffDutyRandomRange, typed, onDuty, random);
        }
        if (!IsPunchedDay(day, request.saturday, request.sunday))
            continue;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (times[slot].time.isEmpty())
                continue;
            const bool nextDay = slot > 0 && request.punchSlots[slot].nextDay;
            Punch p;
            p.empNo = empNo;
            // The two shifts can cancel out: a next-day slot at 00:03 drawn 5 minutes earlier is
            // 23:58 with offset -1, and 1 - 1 leaves it on `day`.
            p.day = day.addDays((nextDay ? 1 : 0) + times[slot].dayOffset);
            p.time = times[slot].time;
            p.qkNo = reason.code;
            p.reason = reason.text;
            p.itemNo = request.itemNo;
            p.counts = request.punchSlots[slot].counts;
            out << p;
        }
    }
    return out;
}

}  // namespace SignCards
