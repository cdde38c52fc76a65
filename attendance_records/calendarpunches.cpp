/*
 * Works out punches that fit the times of a work calendar, and which punches already there belong
 * to a run or fill its times. Times are minutes counted from midnight of the calendar day, so a
 * value below 0 or from 1440 on lies on a neighbouring date. ReadCalendarDay gives each time the
 * range in which a punch is read as that time's, and CutNeighbours must then trim the days against
 * each other before punches are planned or matched. PlanDay makes the punches, MakeLate and
 * MakeEarly move some of them, and KeepApart spreads what stands too close. The random choices
 * come from the Draws object the caller passes in.
 */
#include "attendance_records/calendarpunches.h"

#include "kernel/clocktime.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>

namespace CalendarPunches {

quint32 Draws::RunSeed()
{
    return QRandomGenerator::system()->generate();
}

int Draws::below(int bound)
{
    // The result lies from 0 to bound - 1; a bound below 1 gives 0 without using the engine.
    return bound < 1 ? 0 : int(m_engine.bounded(bound));
}

// Draws count times without taking out what was drawn, so a row may come more than once. No rows
// to choose from gives an empty list.
QList<int> Draws::rows(int count, int n)
{
    QList<int> out;
    if (n < 1)
        return out;
    for (int i = 0; i < count; ++i)
        out << choice(n);
    return out;
}

// Rounds down: 30 percent of 7 is 210 / 100, so 2. A percentage above 100 counts as 100, and the
// product is taken in 64 bits so that a large n cannot overflow.
int ShareCount(int percent, int n)
{
    if (percent <= 0 || n <= 0)
        return 0;
    return int(qint64(std::min(percent, 100)) * n / 100);
}

namespace {

// The minutes of the day of the times in use, read along the shift.
std::array<std::optional<int>, kSlotCount> minutesOfTimes(const std::array<QString, kSlotCount> &times,
                                                          bool haveOvertime)
{
    std::array<std::optional<int>, kSlotCount> out;
    std::optional<int> previous;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slots 4 and 5 are the overtime pair, left empty when the day has none.
        if (slot >= 4 && !haveOvertime)
            break;
        QString t = times[slot].trimmed();
        if (t.startsWith(u't'))
            t[0] = u'T';
        std::optional<int> m = ShiftDayMinutes(t);
        // An unreadable or empty time leaves its slot unset, and the next one is compared with the
        // last time that was read.
        if (!m)
            continue;
        // A time earlier than the one before it belongs to a later day: after 22:00 (1320), 06:00
        // goes from 360 to 1800. Equal times stay equal.
        while (previous && *m < *previous)
            *m += PunchSlots::kDayMinutes;
        out[slot] = previous = m;
    }
    return out;
}

// Plain division rounds toward zero, which would put minute -30 on day 0. This rounds down: -30
// and -1440 by 1440 both give -1, and -1441 gives -2.
int floorDiv(int m, int d)
{
    return m >= 0 ? m / d : -((-m + d - 1) / d);
}

// Minute -30 is 23:30 of the day before, and minute 1800 is 06:00 of the day after.
QDateTime momentOf(const QDate &day, int minute)
{
    const int days = floorDiv(minute, PunchSlots::kDayMinutes);
    const int m = minute - days * PunchSlots::kDayMinutes;
    return QDateTime(day.addDays(days), QTime(m / 60, m % 60));
}

}  // namespace

DaySlots SlotsOfDay(const QDate &day, const std::array<QString, kSlotCount> &times, bool haveOvertime)
{
    DaySlots out;
    const std::array<std::optional<int>, kSlotCount> minutes = minutesOfTimes(times, haveOvertime);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (minutes[slot])
            out[slot] = momentOf(day, *minutes[slot]);
    return out;
}

// The third counts only on top of the first two; every other combination gives 1, even with none
// set, so the result can serve as a number of choices.
int ChoiceCount(bool first, bool second, bool third)
{
    if (first && second && third)
        return 3;
    if (first && second)
        return 2;
    return 1;
}

// The slot's range cut to the day's outer window. The two may not meet, so callers test the result
// for empty.
PunchSlots::Range CalendarDay::stretch(int s) const
{
    const PunchSlots::Range &r = slot[s];
    return {std::max(r.from, outer.from), std::min(r.to, outer.to)};
}

// The outer window is asked first, so a minute cut away for a neighbouring day finds no slot here.
// Where ranges overlap, the lower slot wins.
int CalendarDay::slotAt(int m) const
{
    if (!outer.contains(m))
        return -1;
    for (int s = 0; s < kSlotCount; ++s)
        if (has(s) && slot[s].contains(m))
            return s;
    return -1;
}

// Seconds are dropped: 07:59:40 becomes minute 479.
Stamp StampOf(const QDateTime &at)
{
    const QTime t = at.time();
    return Stamp{at.date().toJulianDay(), t.hour() * 60 + t.minute()};
}

CalendarDay ReadCalendarDay(const QDate &day, const std::array<QString, kSlotCount> &times, bool haveOvertime,
                            const WindowMinutes &windows)
{
    CalendarDay out;
    out.day = day;
    out.minute = minutesOfTimes(times, haveOvertime);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (out.minute[slot])
            out.calendar[slot] = momentOf(day, *out.minute[slot]);

    // the calendar's periods as the day computation reads a shift's: a
    // regular period with both times, the overtime from its start (an open
    // end read up to its window)
    PunchSlots::Periods periods;
    for (int k = 0; k < 3; ++k) {
        const std::optional<int> go = out.minute[2 * k], dn = out.minute[2 * k + 1];
        // A regular period lacking either time is left out, while overtime needs only its start.
        if (!go || (!dn && k < 2))
            continue;
        PunchSlots::Period &p = periods.p[k];
        p.used = true;
        p.go = *go;
        p.openEnd = !dn;
        // With an open end the start stands in for the end, so a default closing window is counted
        // from the start.
        p.dn = dn ? *dn : *go;
        p.rgo = windows[2 * k] ? *windows[2 * k] : p.go - kDefaultPunchWindowBefore;
        p.rdn = windows[2 * k + 1] ? *windows[2 * k + 1] : p.dn + kDefaultPunchWindowAfter;
    }
    // Without a first period the day keeps its times but gets no slot ranges, even if a second
    // period or overtime was read.
    if (!periods.p[0].used)
        return out;
    periods.regularCount = periods.p[1].used ? 2 : 1;
    out.shift = PunchSlots::DayShiftOf(periods);
    // until CutNeighbours sees the days around it
    out.outer = PunchSlots::OuterWindow(out.shift, nullptr, nullptr);

    PunchSlots::Group groups[3];
    int periodOf[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const PunchSlots::Period &p = periods.p[k];
        if (!p.used)
            continue;
        groups[count] = {p.go, p.dn, p.go, p.openEnd ? p.rdn : p.dn, p.rgo, p.rdn};
        // Groups are packed without gaps, so the period each came from is remembered. With no
        // second period, overtime is group 1 and its ranges must go back to slots 4 and 5, not 2
        // and 3.
        periodOf[count++] = k;
    }
    PunchSlots::Range windowsOfSlots[6];
    PunchSlots::SlotWindows(groups, count, windowsOfSlots);
    for (int g = 0; g < count; ++g) {
        const int k = periodOf[g];
        out.slot[2 * k] = windowsOfSlots[2 * g];
        out.slot[2 * k + 1] = windowsOfSlots[2 * g + 1];
    }
    return out;
}

// Expects the days in date order. A neighbour counts only if its date is exactly one day away, so
// a gap in the list or its end leaves that side uncut. Only outer is written and only shifts are
// read, so the order of the loop does not affect the result.
void CutNeighbours(QList<CalendarDay> &days)
{
    for (qsizetype i = 0; i < days.size(); ++i) {
        CalendarDay &d = days[i];
        const PunchSlots::DayShift *before =
            i > 0 && days[i - 1].day.daysTo(d.day) == 1 ? &days[i - 1].shift : nullptr;
        const PunchSlots::DayShift *after =
            i + 1 < days.size() && d.day.daysTo(days[i + 1].day) == 1 ? &days[i + 1].shift : nullptr;
        d.outer = PunchSlots::OuterWindow(d.shift, before, after);
    }
}

QDateTime PlannedPunch::at(const QDate &day) const
{
    return momentOf(day, minute);
}

namespace {

// The punch of time s moved by minutes (negative: earlier), kept where the
// day reads it as that time's; nullopt where the day reads none.
std::optional<int> place(const CalendarDay &day, int s, int minutes)
{
    const int wanted = *day.minute[s] + minutes;
    // a time the day reads no punch for (no slot, or its slot cut away by
    // the next time's) gets none: another time would read it
    const PunchSlots::Range r = day.stretch(s);
    if (r.empty())
        return std::nullopt;
    // The range excludes its end, hence to - 1. A punch wanted at 460 in a stretch from 470 lands
    // on 470.
    return std::clamp(wanted, r.from, r.to - 1);
}

// The other side of the calendar time: later for an on-duty slot, earlier
// for an off-duty one.
void turn(QList<PlannedPunch> &punches, const CalendarDay &day, int slot, int ahead, Draws &draws)
{
    if (slot < 0 || slot >= kSlotCount || !day.has(slot))
        return;
    for (PlannedPunch &p : punches) {
        if (p.slot != slot)
            continue;
        const int minutes = draws.offset(ahead);
        // Where no place is found the punch keeps the minute it had.
        if (const std::optional<int> m = place(day, slot, IsOnDutySlot(slot) ? minutes : -minutes))
            p.minute = *m;
    }
}

}  // namespace

// On-duty punches fall before their time and off-duty ones after it: a draw of 7 turns 08:00 into
// 07:53 and 17:00 into 17:07. The offset is drawn before the place is known, so a slot that gets
// no punch still uses up a draw.
QList<PlannedPunch> PlanDay(const CalendarDay &day, int ahead, Draws &draws)
{
    QList<PlannedPunch> out;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!day.has(slot))
            continue;
        const int minutes = draws.offset(ahead);
        if (const std::optional<int> m = place(day, slot, IsOnDutySlot(slot) ? -minutes : minutes))
            out << PlannedPunch{slot, *m};
    }
    return out;
}

// Periods count from 1, so k = 2 is slot 2 here and slot 3 in MakeEarly. Only punches already
// planned are moved, which is why PlanDay has to run first.
void MakeLate(QList<PlannedPunch> &punches, const CalendarDay &day, int k, int ahead, Draws &draws)
{
    turn(punches, day, (k - 1) * 2, ahead, draws);
}

void MakeEarly(QList<PlannedPunch> &punches, const CalendarDay &day, int k, int ahead, Draws &draws)
{
    turn(punches, day, (k - 1) * 2 + 1, ahead, draws);
}

// Sorts planned and standing punches into one row and walks its pairs, moving planned ones until
// minSpace lies between them or their stretches allow no more. Standing punches act as fixed
// obstacles. The items point into punches, so the list must not grow or shrink before the minutes
// are written back at the end.
void KeepApart(QList<PlannedPunch> &punches, const CalendarDay &day, const QList<int> &standing, int minSpace)
{
    struct Item {
        int minute;
        PlannedPunch *punch;  // null: a standing punch, which stays
    };
    QVarLengthArray<Item, 16> items;
    for (PlannedPunch &p : punches)
        items.append({p.minute, &p});
    for (int m : standing)
        if (day.outer.contains(m))
            items.append({m, nullptr});
    if (items.size() < 2)
        return;
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.minute < b.minute; });
    // At least one minute, so that even a minSpace of 0 tries to part punches of the same minute.
    const int gap = std::max(1, minSpace);
    // how far a punch may move within its stretch
    auto lowest = [&](const Item &i) {
        return i.punch && !day.slot[i.punch->slot].empty() ? day.stretch(i.punch->slot).from : i.minute;
    };
    auto highest = [&](const Item &i) {
        return i.punch && !day.slot[i.punch->slot].empty() ? day.stretch(i.punch->slot).to - 1 : i.minute;
    };
    // an end later and a start earlier cost nothing; failing that an end
    // moves earlier before a start moves later. Neither crosses the punch
    // before it or leaves its stretch.
    auto later = [&](qsizetype i) {
        Item &a = items[i - 1], &b = items[i];
        if (b.punch)
            b.minute = std::max(b.minute, std::min(highest(b), a.minute + gap));
    };
    auto earlier = [&](qsizetype i) {
        Item &a = items[i - 1], &b = items[i];
        if (!a.punch)
            return;
        int floor = lowest(a);
        // The punch two back was spaced already, so moving this one earlier must keep the gap to
        // it.
        if (i > 1)
            floor = std::max(floor, items[i - 2].minute + gap);
        a.minute = std::min(a.minute, std::max(floor, b.minute - gap));
    };
    for (qsizetype i = 1; i < items.size(); ++i) {
        const Item &a = items[i - 1], &b = items[i];
        // Evaluated anew before each step, since a and b refer to the items that the steps move.
        auto tooClose = [&] { return b.minute - a.minute < gap; };
        if (!tooClose())
            continue;
        if (b.punch && !IsOnDutySlot(b.punch->slot))
            later(i);
        if (tooClose() && a.punch && IsOnDutySlot(a.punch->slot))
            earlier(i);
        // With a gap of 10, an end at 720 and a start at 725, the end goes back to 715. If its
        // stretch begins at 718 it stops there, and the last step moves the start to 728.
        if (tooClose())
            earlier(i);
        if (tooClose())
            later(i);
    }
    for (const Item &i : items)
        if (i.punch)
            i.punch->minute = i.minute;
}

// Decides whether a punch belongs to the days first to last. A day that reads it for one of its
// slots settles the matter; otherwise closeness to a calendar time does, and the punch's own date
// if that is no help.
bool Replaces(const Stamp &at, const QDate &first, const QDate &last, const QList<CalendarDay> &days, int ahead)
{
    for (const CalendarDay &d : days)
        if (d.slotAt(d.minuteOf(at)) >= 0)
            return d.day >= first && d.day <= last;
    // With a shift ending at 06:00 on the next date (minute 1800), a punch at minute 1810 is near
    // for an ahead of 15 and so counts for the day the shift began.
    const int minutes = std::max(1, ahead);
    bool own = false, neighbour = false;
    for (const CalendarDay &d : days) {
        const int m = d.minuteOf(at);
        const bool near = std::any_of(d.minute.cbegin(), d.minute.cend(),
                                      [&](const std::optional<int> &t) { return t && std::abs(*t - m) <= minutes; });
        if (near)
            (d.day >= first && d.day <= last ? own : neighbour) = true;
    }
    // Near times on one side only decide it. Near both, or near neither, falls through to the
    // date.
    if (own != neighbour)
        return own;
    const QDate date = QDate::fromJulianDay(at.day);
    return date >= first && date <= last;
}

namespace {

// The minutes of the day's punches that the day keeps: in its outer window,
// each minSpace (at least one) after the one kept before; one minute twice
// is one punch.
QSet<int> KeptMinutes(const QList<Stamp> &standing, const CalendarDay &day, int minSpace)
{
    QList<int> minutes;
    for (const Stamp &punch : standing)
        if (const int m = day.minuteOf(punch); day.outer.contains(m))
            minutes << m;
    std::sort(minutes.begin(), minutes.end());
    const int gap = std::max(1, minSpace);
    QSet<int> kept;
    std::optional<int> last;
    // The distance is measured from the last punch kept, not the last one seen: with a gap of 5,
    // minutes 480, 483 and 486 keep 480 and 486.
    for (int m : minutes)
        if (!last || m == *last || m - *last >= gap) {
            kept.insert(m);
            last = m;
        }
    return kept;
}

}  // namespace

// Lists the calendar times in the range that a standing punch already fills, as index into days
// and slot, each pair once.
QList<AnsweredTime> AnsweredTimes(const QList<Stamp> &standing, const QList<CalendarDay> &days, const QDate &first,
                                  const QDate &last, int minSpace)
{
    QList<QSet<int>> kept;
    // One set per day, in the order of days, so index i serves both lists below.
    for (const CalendarDay &d : days)
        kept << KeptMinutes(standing, d, minSpace);
    QList<AnsweredTime> out;
    for (const Stamp &punch : standing) {
        for (int i = 0; i < days.size(); ++i) {
            const CalendarDay &d = days[i];
            const int slot = d.slotAt(d.minuteOf(punch));
            if (slot < 0)
                continue;
            // a punch the day drops beside the one before answers nothing
            if (!kept[i].contains(d.minuteOf(punch)))
                break;
            if (d.day >= first && d.day <= last && !out.contains(AnsweredTime{i, slot}))
                out << AnsweredTime{i, slot};
            // The first day that reads the punch uses it up, even one outside the range, so that a
            // punch never answers times of two days.
            break;
        }
    }
    return out;
}

// Nothing done, only deletions, or punches stored each have their own sentence; 12 stored and 4
// replaced gives one sentence with both numbers.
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
    // Ends with a line break so that further text can follow it.
    return QStringLiteral("前 %1 人的刷卡记录已保存 (生成 %2 条, 替换 %3 条), 其余人员未生成, 再次生成即可补齐。\n")
        .arg(persons)
        .arg(stored)
        .arg(replaced);
}

QString LogTableName(qint64 tick)
{
    // A negative tick becomes 0, since a minus sign would make a name that IsLogTableName rejects.
    return QStringLiteral("tmp_genlog_%1").arg(std::max<qint64>(0, tick));
}

bool IsLogTableName(const QString &name)
{
    // Anchored at both ends, so a longer name that merely contains such a part does not match.
    static const QRegularExpression pattern(QStringLiteral("^tmp_genlog_[0-9]{1,18}$"));
    return pattern.match(name).hasMatch();
}

}  // namespace CalendarPunches
