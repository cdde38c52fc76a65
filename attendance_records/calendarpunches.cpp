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

QList<QDateTime> AnsweredByHidden(const QList<QDateTime> &hidden, const Reach &reach)
{
    const qint64 reachSecs = qint64(std::max(1, reach.minutes)) * 60;
    const QList<QDateTime> all = reach.runSlots + reach.neighbourSlots;
    QList<QDateTime> out;
    for (const QDateTime &at : hidden) {
        std::optional<QDateTime> nearest;
        for (const QDateTime &t : all) {
            const qint64 off = std::abs(t.secsTo(at));
            if (off <= reachSecs && (!nearest || off < std::abs(nearest->secsTo(at))))
                nearest = t;
        }
        if (nearest && reach.runSlots.contains(*nearest) && !out.contains(*nearest))
            out << *nearest;
    }
    return out;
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
