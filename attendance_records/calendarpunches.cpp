#include "attendance_records/calendarpunches.h"

#include "kernel/clocktime.h"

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

DayWindows WindowsOfDay(const QDate &day, const WindowMinutes &minutes, const DaySlots &calendar)
{
    DayWindows out;
    const QDateTime midnight(day, QTime(0, 0));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (minutes[slot])
            out[slot] = midnight.addSecs(qint64(*minutes[slot]) * 60);
        else if (calendar[slot])
            out[slot] = calendar[slot]->addSecs(
                qint64(IsOnDutySlot(slot) ? -kDefaultPunchWindowBefore : kDefaultPunchWindowAfter) * 60);
    }
    return out;
}

namespace {

qint64 minuteOf(const QDateTime &at)
{
    const qint64 secs = at.toSecsSinceEpoch();
    return secs >= 0 ? secs / 60 : -((-secs + 59) / 60);
}

qint64 floorHalf(qint64 sum)
{
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

QDateTime atMinute(qint64 minute)
{
    return QDateTime::fromSecsSinceEpoch(minute * 60);
}

}  // namespace

QList<CalendarTime> TimesOf(const DaySlots &calendar, const DayWindows &windows)
{
    QList<CalendarTime> out;
    for (int go = 0; go < kSlotCount; go += 2) {
        const int dn = go + 1;
        const std::optional<QDateTime> &start = calendar[go], &end = calendar[dn];
        // the middle of the period; an open end is read up to its window
        std::optional<qint64> middle;
        if (start && (end || windows[dn]))
            middle = floorHalf(minuteOf(*start) + minuteOf(end ? *end : *windows[dn]));
        if (start) {
            const QDateTime from = windows[go] ? *windows[go] : *start;
            out << CalendarTime{*start, true, from,
                                middle ? atMinute(*middle) : start->addSecs(qint64(kDefaultPunchWindowAfter) * 30)};
        }
        if (end) {
            const QDateTime until = windows[dn] ? windows[dn]->addSecs(60) : end->addSecs(60);
            out << CalendarTime{*end, false, middle ? atMinute(*middle) : *end, until};
        }
    }
    return out;
}

namespace {

struct Stretch {
    qint64 at = 0, from = 0, to = 0;  // minutes
    bool onDuty = true;
    bool ofRun = false;
    QDateTime time;
};

}  // namespace

QList<QDateTime> AnsweredTimes(const QList<QDateTime> &standing, const QList<CalendarTime> &runTimes,
                               const QList<CalendarTime> &neighbourTimes)
{
    QList<Stretch> times;
    for (const CalendarTime &t : runTimes)
        times << Stretch{minuteOf(t.at), minuteOf(t.from), minuteOf(t.to), t.onDuty, true, t.at};
    for (const CalendarTime &t : neighbourTimes)
        times << Stretch{minuteOf(t.at), minuteOf(t.from), minuteOf(t.to), t.onDuty, false, t.at};
    // in time order, an end before a start of the same minute
    std::stable_sort(times.begin(), times.end(), [](const Stretch &a, const Stretch &b) {
        return a.at != b.at ? a.at < b.at : (!a.onDuty && b.onDuty);
    });
    // a start whose window reaches back into the window of the time before
    // it meets it halfway
    for (qsizetype i = 1; i < times.size(); ++i) {
        Stretch &a = times[i - 1], &b = times[i];
        if (!b.onDuty || b.from >= a.to)
            continue;
        const qint64 cut = floorHalf(a.at + b.at);
        a.to = std::min(a.to, cut);
        b.from = std::max(b.from, cut);
    }

    QList<QDateTime> out;
    for (const QDateTime &punch : standing) {
        const qint64 m = minuteOf(punch);
        for (const Stretch &t : times) {
            if (m < t.from || m >= t.to)
                continue;
            if (t.ofRun && !out.contains(t.time))
                out << t.time;
            break;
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

QString PartRunText(int persons, int stored, int replaced)
{
    return QStringLiteral("前 %1 人的刷卡记录已保存 (生成 %2 条, 替换 %3 条), 其余人员未生成, 再次生成即可补齐。\n")
        .arg(persons)
        .arg(stored)
        .arg(replaced);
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
