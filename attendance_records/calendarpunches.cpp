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
    CalendarTime time;
    bool ofRun = false;
};

// Whether a punch off the calendar time at index i (its nearest) lies within
// the time's reach: inwards up to the halfway point, which being the
// nearest already says; outwards, or with no time beyond, up to the limit.
bool inReach(const QList<TimeOf> &times, qsizetype i, const QDateTime &punch)
{
    const CalendarTime &t = times.at(i).time;
    const qint64 off = t.at.secsTo(punch);
    if (off < 0) {
        const bool limited = t.onDuty || i == 0;
        return !limited || -off <= qint64(kReachBeforeMinutes) * 60;
    }
    const bool limited = !t.onDuty || i == times.size() - 1;
    return !limited || off <= qint64(kReachAfterMinutes) * 60;
}

}  // namespace

QList<QDateTime> AnsweredTimes(const QList<QDateTime> &standing, const QList<CalendarTime> &runTimes,
                               const QList<CalendarTime> &neighbourTimes)
{
    QList<TimeOf> times;
    for (const CalendarTime &t : runTimes)
        times << TimeOf{t, true};
    for (const CalendarTime &t : neighbourTimes)
        times << TimeOf{t, false};
    std::stable_sort(times.begin(), times.end(),
                     [](const TimeOf &a, const TimeOf &b) { return a.time.at < b.time.at; });

    QList<QDateTime> out;
    for (const QDateTime &punch : standing) {
        // the nearest time; in time order, the earlier one on a tie
        qsizetype nearest = -1;
        for (qsizetype i = 0; i < times.size(); ++i) {
            if (nearest < 0 || std::abs(times.at(i).time.at.secsTo(punch))
                                   < std::abs(times.at(nearest).time.at.secsTo(punch)))
                nearest = i;
        }
        if (nearest < 0)
            continue;
        // two calendar times of one moment (the day before ending as the run
        // day starts) share their punch
        const QDateTime moment = times.at(nearest).time.at;
        for (qsizetype i = 0; i < times.size(); ++i) {
            const TimeOf &t = times.at(i);
            if (t.time.at == moment && t.ofRun && inReach(times, i, punch) && !out.contains(moment))
                out << moment;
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
