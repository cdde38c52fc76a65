/*
 * Turns the inputs of one person-day into a finished result row: punch texts, hours by kind,
 * leave, absence, abnormal flags and night allowance. ComputeDay resolves the day, plans and
 * matches each candidate shift, keeps the best fit, has it evaluated into a tally of minutes and
 * books that tally by day class. Later steps read figures set by earlier ones, so their order
 * matters, above all that an unfinished day is cleared before the flags are drawn from it.
 * PunchWindowOfDay repeats only the planning, to tell which stretch of minutes around the day the
 * candidates span.
 */
#include "attendance_results/daycompute.h"

#include "attendance_results/daycoverage.h"
#include "attendance_results/dayresolve.h"
#include "attendance_results/daytexts.h"
#include "attendance_results/nightallowance.h"
#include "attendance_results/periodeval.h"
#include "attendance_results/punchmatch.h"
#include "attendance_results/shiftplan.h"

#include "kernel/clocktime.h"

#include <algorithm>
#include <optional>

namespace Attendance {

namespace {

// Punch-derived overtime counts in whole half hours.
constexpr int kOtUnitMin = 30;

// Rounds down by integer division: 89 minutes give 60, 29 give 0, and a negative figure gives 0.
int floorToUnit(int minutes)
{
    return minutes > 0 ? minutes / kOtUnitMin * kOtUnitMin : 0;
}

// The day's overtime application (highest issue) as minutes of the day.
std::optional<Span> applicationOf(const DayInputs &in)
{
    // With applications switched off the rows are ignored, and shifts keep the overtime they were
    // planned with.
    if (!in.account->settings.enableJbApply)
        return std::nullopt;
    const OvertimeApplication *best = nullptr;
    // The strict comparison keeps the earlier row when two have the same issue number.
    for (const OvertimeApplication &a : in.applications)
        if (a.goDate == in.day && (!best || a.issue > best->issue))
            best = &a;
    if (!best)
        return std::nullopt;
    const std::optional<int> go = ShiftDayMinutes(best->go);
    const std::optional<int> dn = ShiftDayMinutes(best->dn);
    // An unreadable time drops the application altogether; a row with a lower issue is not tried
    // in its place.
    if (!go || !dn)
        return std::nullopt;
    const QDate dnDate = best->dnDate.isValid() ? best->dnDate : best->goDate;
    // The remainder strips any whole day from the time, because the dates already say which day it
    // falls on. Otherwise a next-day end would be moved on twice.
    return Span{DayMinute(in.day, best->goDate, *go % kDayMinutes), DayMinute(in.day, dnDate, *dn % kDayMinutes)};
}

// One shift tried for the day, with its plan, coverage and match kept together so that the winner
// is carried over whole.
struct Candidate {
    ShiftPlan plan;
    DayCoverage coverage;
    SlotMatch match;
};

void identity(DayResult &r, const DayInputs &in)
{
    const PersonInfo &p = *in.person;
    r.empNo = p.empNo;
    r.empName = p.empName;
    r.deptNo = p.deptNo;
    r.deptment = p.deptment;
    r.uncalatt = p.uncalatt;
    r.fdate = in.day;
    r.fweek = WeekText(in.day);
}

// Where worked time goes by the day class.
struct Classified {
    // Minutes and fixed hours are kept apart because ComputeDay floors overtime, rest and holiday
    // minutes to half hours, while fixed amounts are added afterwards unrounded.
    int regularMin = 0;
    Hundredths regularFixed = 0;
    int overMin = 0, restMin = 0, holidayMin = 0;
    Hundredths overFixed = 0, restFixed = 0, holidayFixed = 0;
    Hundredths holidayCredit = 0;   // hover_times of an idle holiday (not worked time)
    Hundredths teamCredit = 0;      // teamhours of an idle holiday
    bool counted = false;           // some worked time is counted
};

Classified classify(const DayTally &t, DayClass dayClass, const SystemSettings &s, Hundredths dayStd,
                    Hundredths extraLong)
{
    // Starts at zero everywhere. A setting other than 0 or 1 matches no branch below, and the time
    // it governs is then booked nowhere.
    Classified c;
    bool booked = false;  // the day's worked time is counted somewhere
    // Keeps regular time and overtime apart. Work done in a rest part is left out, so each caller
    // decides where that goes.
    auto asWork = [&] {
        booked = true;
        c.regularMin = t.regularMin;
        c.regularFixed = t.regularFixed;
        c.overMin = t.periodOvertimeMin + t.extraOvertimeMin;
        c.overFixed = t.overtimeFixed + extraLong;
    };
    // Puts the whole day into one kind. On a rest day with restOvertime 0, 480 regular, 60 period
    // overtime and 30 extra minutes become 570 rest minutes.
    auto allTo = [&](int &minutes, Hundredths &fixed) {
        booked = true;
        minutes = t.regularMin + t.periodOvertimeMin + t.extraOvertimeMin + t.restPartMin;
        fixed = t.regularFixed + t.overtimeFixed + extraLong;
    };
    switch (dayClass) {
    case DayClass::Nothing:
        return c;
    case DayClass::Work:
        asWork();
        // Rest halves and overtime after a rest afternoon: rest-day work.
        if (s.restOvertime == 0)
            c.restMin = t.restPartMin;
        else if (s.restOvertime == 1)
            c.overMin += t.restPartMin;
        break;
    case DayClass::Rest:
        if (s.restOvertime == 0)
            allTo(c.restMin, c.restFixed);
        else if (s.restOvertime == 1)
            asWork(), c.overMin += t.restPartMin;
        break;
    case DayClass::Holiday:
        // A holiday with no work can still bring hours: holidayIdle 0 credits a standard day to
        // hover_times, 1 credits it to teamhours.
        if (t.worked()) {
            if (s.holidayWorked == 0)
                allTo(c.holidayMin, c.holidayFixed);
            else if (s.holidayWorked == 1)
                asWork(), c.overMin += t.restPartMin;
        } else {
            // Extra-long overtime is registered, not worked: it keeps the
            // class of a worked holiday.
            if (s.holidayWorked == 0)
                c.holidayFixed = extraLong;
            else if (s.holidayWorked == 1)
                c.overFixed = extraLong;
            if (s.holidayIdle == 0)
                c.holidayCredit = dayStd;
            else if (s.holidayIdle == 1)
                c.teamCredit = dayStd;
        }
        break;
    }
    // Fixed hours (a special shift, fixed overtime) are worked time too;
    // registered extra-long overtime is not.
    c.counted = c.regularMin + c.overMin + c.restMin + c.holidayMin > 0
                || (booked && t.regularFixed + t.overtimeFixed > 0);
    return c;
}

// The leave type of the day: the most minutes over all rows of a type; on
// a tie the type whose first row starts earlier (the rows come in fromdate
// order).
QString LeadingLeaveType(const DayCoverage &cov)
{
    // A list, not a map, since the order of first appearance settles ties.
    QList<std::pair<QString, int>> byType;
    for (const LeavePart &l : cov.leaves) {
        if (l.total() <= 0)
            continue;
        const QString type = l.row->type.trimmed();
        auto it = std::find_if(byType.begin(), byType.end(), [&](const auto &e) { return e.first == type; });
        if (it == byType.end())
            byType.append({type, l.total()});
        else
            it->second += l.total();
    }
    QString top;
    int topMinutes = 0;
    for (const auto &[type, minutes] : byType)
        if (minutes > topMinutes) {
            topMinutes = minutes;
            top = type;
        }
    return top;
}

// A day that has not ended yet: what is missing may still come, so it
// records no lateness, early leave, absence or missing punch.
void ClearUnfinishedDay(DayResult &r)
{
    // Must run before the unr flags and the reason text are set, as both are read from these
    // fields. Missing punches are held back separately, through dayOver.
    r.lateTimes = r.lateCs = r.earlyTimes = r.earlyCs = 0;
    r.lateList.clear();
    r.earlyList.clear();
    r.absentDays = 0;
    r.absentCs = 0;
}

}  // namespace

// Gives shift codes one common form for comparison: " a1 " and "A1" both yield "A1".
QString ShiftKey(const QString &code)
{
    return code.trimmed().toUpper();
}

namespace {

// The primary shifts of the days before and after, planned: a day's
// punches are cut against them.
class NeighbourPlans {
public:
    // A neighbour without a primary shift stays unplanned, and its accessor returns null.
    explicit NeighbourPlans(const DayResolution &day)
    {
        if (day.previousPrimary)
            m_previous = PlanShift(*day.previousPrimary);
        if (day.nextPrimary)
            m_next = PlanShift(*day.nextPrimary);
    }
    // The pointer leads into this object, so the NeighbourPlans must outlive each use of it. Both
    // callers hold it in a local variable for that reason.
    const ShiftPlan *previous() const { return m_previous ? &*m_previous : nullptr; }
    const ShiftPlan *next() const { return m_next ? &*m_next : nullptr; }

private:
    std::optional<ShiftPlan> m_previous, m_next;
};

}  // namespace

DayResult ComputeDay(const DayInputs &in)
{
    DayResult r;
    // These early returns leave write unset. Missing context, an invalid day, an approved row or a
    // day outside the term therefore ends here, before any figure is computed.
    if (!in.account || !in.person || !in.day.isValid() || in.approvedRow)
        return r;
    const AccountContext &account = *in.account;
    // An invalid term date leaves that end of the term open.
    if ((account.termFrom.isValid() && in.day < account.termFrom)
        || (account.termTo.isValid() && in.day > account.termTo))
        return r;
    r.write = true;
    identity(r, in);
    // Today itself is not over yet. When no current date is given, every day is treated as
    // finished.
    const bool dayOver = !account.today.isValid() || in.day < account.today;

    const DayResolution day = ResolveDay(in);
    if (day.dayClass == DayClass::Nothing)
        return r;  // before hire: a row of zero figures
    r.isHoliday = day.dayClass == DayClass::Holiday;
    r.outFlag = day.outFlag;
    r.fallFlag = day.fallFlag;
    r.restFlag = day.restFlag;

    const DayPunches punches = CollectPunches(in);
    const NeighbourPlans neighbours(day);
    const ShiftPlan *prev = neighbours.previous();
    const ShiftPlan *nxt = neighbours.next();
    const std::optional<Span> application = applicationOf(in);
    const int minSpace = account.rules.minSpace;

    // Fit choice: every candidate is matched; the best fit wins, the
    // earlier one on a tie.
    std::optional<Candidate> best;
    for (const ShiftDef *def : day.candidates) {
        Candidate c;
        c.plan = PlanShift(*def);
        // The application changes the plan, so it has to be applied before coverage and match are
        // built from it. Special shifts and shifts without a regular period do not take one.
        if (application && !c.plan.special && c.plan.regularCount > 0)
            ApplyOvertimeApplication(c.plan, application->from, application->to);
        c.coverage = BuildCoverage(c.plan, in, day);
        c.match = MatchDay(&c.plan, &c.coverage, day.fallBits, prev, nxt, punches, minSpace);
        if (!best || BetterFit(c.match, best->match))
            best = std::move(c);
        if (day.candidates.size() == 1)
            break;
    }
    DayCoverage noCoverage;
    // Without a candidate the match still runs with no plan, so the day's punches are cut against
    // the neighbouring shifts and can be listed.
    const SlotMatch match =
        best ? best->match : MatchDay(nullptr, nullptr, 0, prev, nxt, punches, minSpace);
    const ShiftPlan *plan = best ? &best->plan : nullptr;
    const DayTally t = EvaluateDay(plan, best ? best->coverage : noCoverage, match, day, in);

    // Slot and punch texts.
    bool anyMatched = false;
    // A special shift fills the texts in punch order up to the number of slots; an ordinary one
    // fills each slot by its own match. With no shift, the first and last punch stand as start and
    // end, provided there are at least two.
    if (plan && plan->special) {
        for (qsizetype i = 0; i < std::min<qsizetype>(match.kept.size(), kSlotCount); ++i)
            r.slotTexts[i] = PunchText(match.kept[i]);
        anyMatched = !match.kept.isEmpty();
    } else if (plan) {
        for (int s = 0; s < kSlotCount; ++s)
            if (match.matched(s)) {
                r.slotTexts[s] = PunchText(match.punch[s]);
                anyMatched = true;
            }
    } else if (match.kept.size() >= 2) {
        r.slotTexts[kGo1] = PunchText(match.kept.front());
        r.slotTexts[kDn1] = PunchText(match.kept.back());
    }
    // dayPunches holds indexes into punches. A sign card appears in both lists but raises the
    // count only when it is marked as counting.
    for (int i : match.dayPunches) {
        const DayPunch &p = punches[i];
        AppendPunchText(r.gathers, p.minute);
        if (p.punch->signCard) {
            AppendPunchText(r.qiankaList, p.minute);
            if (p.punch->countsAsSignCard)
                ++r.qkCs;
        }
    }
    for (int m : t.lateSlots)
        AppendPunchText(r.lateList, m);
    for (int m : t.earlySlots)
        AppendPunchText(r.earlyList, m);
    // On a rest day or holiday the shift is shown only if it was named for the day or a punch
    // matched it; otherwise the columns stay blank.
    if (plan && (day.dayClass == DayClass::Work || day.namedShift || anyMatched)) {
        r.teamNo = plan->def->code;
        r.teamName = plan->def->name;
    }

    // Hours by the day class.
    const Hundredths dayStd = plan && plan->def->hours > 0 ? plan->def->hours : 800;
    // At least one minute, because this is the divisor for rworkDays below.
    const int dayStdMin = std::max(1, MinutesOfHours(dayStd));
    Hundredths extraLong = 0;
    for (const ExtraLongOvertime &x : in.extraLong)
        if (x.date == in.day)
            extraLong += x.hours;
    const Classified c = classify(t, day.dayClass, account.settings, dayStd, extraLong);
    // Regular time is converted to the minute, without the half-hour floor that the three overtime
    // kinds get.
    r.zbhours = HoursOfMinutes(c.regularMin) + c.regularFixed;
    r.teamhours = r.zbhours + c.teamCredit;
    r.overTimes = HoursOfMinutes(floorToUnit(c.overMin)) + c.overFixed;
    r.restoverTimes = HoursOfMinutes(floorToUnit(c.restMin)) + c.restFixed;
    r.hoverTimes = HoursOfMinutes(floorToUnit(c.holidayMin)) + c.holidayFixed + c.holidayCredit;
    // The credit for an idle holiday sits in hoverTimes but was not worked, so it is taken off
    // again. An idle holiday credited 800 shows hoverTimes 800 and attDays 0. teamCredit needs no
    // such step, as zbhours does not contain it.
    r.attDays = r.zbhours + r.overTimes + r.restoverTimes + r.hoverTimes - c.holidayCredit;
    r.h8Cs = r.attDays >= 800 ? 1 : 0;
    if (day.dayClass == DayClass::Work)
        r.mworkDays = 100 - 50 * ((day.restHalves & kFirstHalf ? 1 : 0) + (day.restHalves & kSecondHalf ? 1 : 0));
    {
        // rwork_days from the minutes: (regular + credit) / standard day,
        // rounded once, half away from zero.
        const qint64 num = qint64(c.regularMin) * 100 + (c.regularFixed + c.teamCredit) * 60;  // 1/100 min
        const qint64 den = qint64(dayStdMin) * 100;
        // Adding den before dividing by twice den does the rounding. For 240 of 480 minutes num is
        // 24000 and den 48000, so 4848000 / 96000 gives 50, half a day. The result is capped at
        // one full day.
        r.rworkDays = std::min<qint64>(100, (200 * num + den) / (2 * den));
    }

    // Abnormalities, absence and leave: work days only.
    if (day.dayClass == DayClass::Work) {
        r.lateTimes = t.lateMin;
        r.lateCs = t.lateCount;
        r.earlyTimes = t.earlyMin;
        r.earlyCs = t.earlyCount;
        r.absentDays = HoursOfMinutes(t.absentMin) + t.absentFixed;
        const DayCoverage &cov = best ? best->coverage : noCoverage;
        int sj = 0, bj = 0, paid = 0, unpaid = 0, all = 0;
        r.leaveType = LeadingLeaveType(cov);
        // Walked by index because leaveTaken runs parallel to the coverage's leaves.
        for (qsizetype i = 0; i < cov.leaves.size(); ++i) {
            const LeavePart &l = cov.leaves[i];
            if (l.total() <= 0)
                continue;
            const QString type = l.row->type.trimmed();
            // A row marked as absence is kept out of the leave count and sums, though
            // LeadingLeaveType still considers it for the type.
            if (l.absence)
                continue;
            ++r.leaveCs;
            const int taken = t.leaveTaken[i];
            all += taken;
            // Only these two types have columns of their own. Other types show up just in the
            // total and in the paid or unpaid sum, which take in these two as well.
            if (type == u"事假")
                sj += taken;
            else if (type == u"病假")
                bj += taken;
            (l.row->paid ? paid : unpaid) += taken;
        }
        r.sjts = HoursOfMinutes(sj);
        r.bjts = HoursOfMinutes(bj);
        r.yxjTimes = HoursOfMinutes(paid);
        r.wxjTimes = HoursOfMinutes(unpaid);
        r.leaveTimes = HoursOfMinutes(all);
        r.leaveFlag = cov.leaveCoversDay;
    }
    // A flag of 0 or 1 per day, however many hours were missed.
    r.absentCs = r.absentDays > 0 ? 1 : 0;

    // Needs the night rule switched on, some counted work and a known end of it; the step is
    // chosen by that end.
    if (account.rules.nightFee && c.counted && t.countedEnd != kNoPunch) {
        const NightAllowance n = NightAllowanceFor(account.nightSteps, t.countedEnd);
        r.nightFee = n.fee;
        r.nightAmt = n.amount;
    }

    if (!dayOver)
        ClearUnfinishedDay(r);

    // Lateness and early leave go by their counts, absence by its hours. The flags come after the
    // clearing above, so an unfinished day carries none of them.
    r.unrLate = r.lateCs > 0;
    r.unrEarly = r.earlyCs > 0;
    r.unrAbsent = r.absentDays > 0;
    r.unrQueka = dayOver && t.missingPunch;
    r.quekaMemo = r.unrQueka ? QStringLiteral("缺卡") : QString();
    r.isUnr = r.unrLate || r.unrEarly || r.unrAbsent || r.unrQueka;
    r.ok = r.isUnr ? 0 : 1;
    r.reason = ReasonText(r.unrLate ? r.lateTimes : 0, r.unrEarly ? r.earlyTimes : 0, r.absentDays, r.unrQueka);
    return r;
}

// Needs neither punches nor a match, so it can be asked before the punches are gathered. With no
// candidate shift the window is bounded by the neighbouring shifts alone.
MinuteSpan PunchWindowOfDay(const DayInputs &in)
{
    const DayResolution day = ResolveDay(in);
    const NeighbourPlans neighbours(day);
    const ShiftPlan *prev = neighbours.previous();
    const ShiftPlan *nxt = neighbours.next();
    if (day.dayClass == DayClass::Nothing || day.candidates.isEmpty()) {
        const Span w = DayOuterWindow(nullptr, prev, nxt);
        return {w.from, w.to};
    }
    // as ComputeDay plans each candidate: any of them may win the day
    const std::optional<Span> application = applicationOf(in);
    // Starts inverted so that the first candidate sets both ends; the return above ensures there
    // is at least one. Windows 300 to 1200 and 600 to 1700 join to 300 to 1700.
    MinuteSpan out{INT_MAX, INT_MIN};
    for (const ShiftDef *def : day.candidates) {
        ShiftPlan plan = PlanShift(*def);
        // Keep this condition the same as in ComputeDay. If the two plans differed, the window
        // could leave out punches the computation would have matched.
        if (application && !plan.special && plan.regularCount > 0)
            ApplyOvertimeApplication(plan, application->from, application->to);
        const Span w = DayOuterWindow(&plan, prev, nxt);
        out.from = std::min(out.from, w.from);
        out.to = std::max(out.to, w.to);
    }
    return out;
}

}  // namespace Attendance
