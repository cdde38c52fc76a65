#include "attendance_records/calendarpunches.h"

#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace CalendarPunches {

quint32 Draws::RunSeed()
{
    return QRandomGenerator::system()->generate();
}

int Draws::below(int bound)
{
    return bound < 1 ? 0 : int(m_engine.bounded(bound));
}

QList<int> Draws::rows(int count, int n)
{
    QList<int> out;
    if (n < 1)
        return out;
    for (int i = 0; i < count; ++i)
        out << choice(n);
    return out;
}

int ShareCount(int percent, int n)
{
    if (percent <= 0 || n <= 0)
        return 0;
    return int(qint64(std::min(percent, 100)) * n / 100);
}

DaySlots SlotsOfDay(const QDate &day, const std::array<QString, kSlotCount> &times, bool haveOvertime)
{
    DaySlots out;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot >= 4 && !haveOvertime)
            break;
        QString t = times[slot].trimmed();
        int days = 0;
        if (t.startsWith(u'T') || t.startsWith(u't')) {
            t = t.mid(1).trimmed();
            days = 1;
        }
        if (!SignCards::IsClockTime(t))
            continue;
        out[slot] = QDateTime(day.addDays(days), QTime::fromString(t, QStringLiteral("HH:mm")));
    }
    return out;
}

int ChoiceCount(bool first, bool second, bool third)
{
    if (first && second && third)
        return 3;
    if (first && second)
        return 2;
    return 1;
}

QList<PlannedPunch> PlanDay(const DaySlots &calendar, int ahead, Draws &draws)
{
    QList<PlannedPunch> out;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!calendar[slot])
            continue;
        const int minutes = draws.offset(ahead);
        out << PlannedPunch{slot, calendar[slot]->addSecs(qint64(IsOnDutySlot(slot) ? -minutes : minutes) * 60)};
    }
    return out;
}

namespace {

// The other side of the calendar time: later for an on-duty slot, earlier
// for an off-duty one.
void turn(QList<PlannedPunch> &day, const DaySlots &calendar, int slot, int ahead, Draws &draws)
{
    if (slot < 0 || slot >= kSlotCount || !calendar[slot])
        return;
    for (PlannedPunch &p : day) {
        if (p.slot != slot)
            continue;
        const int minutes = draws.offset(ahead);
        p.at = calendar[slot]->addSecs(qint64(IsOnDutySlot(slot) ? minutes : -minutes) * 60);
    }
}

bool near(const QList<QDateTime> &times, const QDateTime &at, int minutes)
{
    return std::any_of(times.cbegin(), times.cend(),
                       [&](const QDateTime &t) { return std::abs(t.secsTo(at)) <= qint64(minutes) * 60; });
}

}  // namespace

void MakeLate(QList<PlannedPunch> &day, const DaySlots &calendar, int k, int ahead, Draws &draws)
{
    turn(day, calendar, (k - 1) * 2, ahead, draws);
}

void MakeEarly(QList<PlannedPunch> &day, const DaySlots &calendar, int k, int ahead, Draws &draws)
{
    turn(day, calendar, (k - 1) * 2 + 1, ahead, draws);
}

bool Replaces(const QDateTime &at, const QDate &first, const QDate &last, const Reach &reach)
{
    const int minutes = std::max(1, reach.minutes);
    const bool own = near(reach.runSlots, at, minutes);
    const bool neighbour = near(reach.neighbourSlots, at, minutes);
    if (own != neighbour)
        return own;
    return at.date() >= first && at.date() <= last;
}

QList<CalendarTime> TimesOf(const DaySlots &calendar)
{
    QList<CalendarTime> out;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (calendar[slot])
            out << CalendarTime{*calendar[slot], IsOnDutySlot(slot)};
    }
    return out;
}

namespace {

struct TimeOf {
    qint64 secs = 0;
    CalendarTime time;
    bool ofRun = false;
};

// Whether a punch secs off a calendar time lies within its reach, the time
// being the nearest: inwards up to the halfway point, which being the
// nearest already says; outwards, or with no time beyond, up to the limit.
bool inReach(const CalendarTime &t, qint64 off, bool timeBefore, bool timeAfter)
{
    if (off < 0)
        return (!t.onDuty && timeBefore) || -off <= qint64(kReachBeforeMinutes) * 60;
    return (t.onDuty && timeAfter) || off <= qint64(kReachAfterMinutes) * 60;
}

}  // namespace

QList<QDateTime> AnsweredTimes(const QList<QDateTime> &standing, const QList<CalendarTime> &runTimes,
                               const QList<CalendarTime> &neighbourTimes)
{
    QList<TimeOf> times;
    for (const CalendarTime &t : runTimes)
        times << TimeOf{t.at.toSecsSinceEpoch(), t, true};
    for (const CalendarTime &t : neighbourTimes)
        times << TimeOf{t.at.toSecsSinceEpoch(), t, false};
    std::stable_sort(times.begin(), times.end(), [](const TimeOf &a, const TimeOf &b) { return a.secs < b.secs; });
    const auto bySecs = [](const TimeOf &t, qint64 secs) { return t.secs < secs; };

    QList<QDateTime> out;
    if (times.isEmpty())
        return out;
    for (const QDateTime &punch : standing) {
        const qint64 at = punch.toSecsSinceEpoch();
        // the nearest time; the earlier one when the punch lies halfway
        auto nearest = std::lower_bound(times.cbegin(), times.cend(), at, bySecs);
        if (nearest == times.cend() || (nearest != times.cbegin() && at - (nearest - 1)->secs <= nearest->secs - at))
            --nearest;
        // the times of that moment (the day before may end as a run day
        // starts) share the punch
        const qint64 moment = nearest->secs;
        auto first = std::lower_bound(times.cbegin(), times.cend(), moment, bySecs);
        auto last = first;
        while (last != times.cend() && last->secs == moment)
            ++last;
        const bool timeBefore = first != times.cbegin(), timeAfter = last != times.cend();
        for (auto t = first; t != last; ++t) {
            if (t->ofRun && inReach(t->time, at - moment, timeBefore, timeAfter) && !out.contains(t->time.at))
                out << t->time.at;
        }
    }
    return out;
}

QString RunSummary(int stored, int replaced)
{
    if (stored <= 0 && replaced <= 0)
        return QStringLiteral("没有生成刷卡记录: 所选日期的工作日历没有刷卡时间, 或这些时间已有刷卡记录。");
    if (stored <= 0)
        return QStringLiteral("没有生成刷卡记录, 删除了原来生成的刷卡记录 %1 条。").arg(replaced);
    QString text = QStringLiteral("已生成刷卡记录 %1 条").arg(stored);
    if (replaced > 0)
        text += QStringLiteral(", 替换了原来生成的 %1 条").arg(replaced);
    return text + QStringLiteral("。");
}

QString LogTableName(qint64 tick)
{
    return QStringLiteral("tmp_genlog_%1").arg(std::max<qint64>(0, tick));
}

bool IsLogTableName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^tmp_genlog_[0-9]{1,18}$"));
    return pattern.match(name).hasMatch();
}

}  // namespace CalendarPunches
