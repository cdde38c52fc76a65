/*
 * Measures one person-day's punches against its shift plan and returns the figures as a DayTally.
 * With a plan, EvaluateDay hands the work to a fresh Evaluator. Its run() first settles the groups
 * of joined periods, which leave minutes and a completed mark per regular period in members;
 * automaticOvertime() and capacity() read these, so they must come after the groups. A special
 * shift and a floating lunch break take their own paths and write their figures straight to the
 * tally.
 */
#include "attendance_results/periodeval.h"

#include "attendance_results/dayresolve.h"

#include "kernel/clocktime.h"

#include <algorithm>

namespace Attendance {

namespace {

// A day without a shift counts its first to last punch against a standard
// day of 8 hours.
constexpr int kStandardDay = 480;

// Good for one run() only, as the tally and the per-period arrays add up and are not reset.
// in.account must not be null.
class Evaluator
{
public:
    Evaluator(const ShiftPlan &plan, const DayCoverage &coverage, const SlotMatch &match, const DayResolution &day,
              const DayInputs &in)
        : m_plan(plan)
        , m_cov(coverage)
        , m_match(match)
        , m_day(day)
        , m_account(*in.account)
        , m_work(day.dayClass == DayClass::Work)
        , m_dlate(m_account.rules.lateGrace)
        , m_dlear(m_account.rules.earlyGrace)
        , m_limit(m_account.rules.lateLimit)
    {
        m_t.leaveTaken.resize(coverage.leaves.size());
        std::fill(m_t.leaveTaken.begin(), m_t.leaveTaken.end(), 0);
        // Without an application, punch-derived overtime ends at the
        // accepted off-duty time.
        const SystemSettings &s = m_account.settings;
        if (s.enableJbApply && !plan.applied) {
            if (const std::optional<int> m = ShiftDayMinutes(s.timeJbApply))
                m_capClock = *m % kDayMinutes;
        }
    }

    DayTally run(const DayInputs &in)
    {
        const ShiftDef &def = *m_plan.def;
        if (m_plan.special) {
            special(in);
            return m_t;
        }
        // noonFloat() settles periods 1 and 2 together, so the loop skips groups starting there
        // and capacity() is not called for them.
        const bool floatNoon = noonFloats();
        if (floatNoon)
            noonFloat();
        for (int g = 0; g < m_match.groupCount; ++g) {
            const int a = m_match.groupFirst[g], b = m_match.groupLast[g];
            if (floatNoon && a < 2)
                continue;
            const int gp = m_match.punch[2 * a], dp = m_match.punch[2 * b + 1];
            if (gp != kNoPunch && dp != kNoPunch) {
                group(a, b, gp, dp);
            } else if (gp != kNoPunch || dp != kNoPunch) {
                for (int k = a; k <= b; ++k)
                    if (canMissPunch(k))
                        m_t.missingPunch = true;
            } else if (m_work) {
                // With no punch at either end, the required minutes less the break become absence.
                // They wait in m_absent until capacity() limits them to the room left. Period 3
                // has no such absence.
                for (int k = a; k <= std::min(b, m_plan.regularCount - 1); ++k)
                    m_absent[k] += m_cov.period[k].required.measureWithinExcept(m_plan.p[k].span(), m_plan.p[k].brk);
            }
        }
        // A break longer than def.noon gives its surplus as extra overtime here: 90 minutes
        // against a noon of 60 add 30.
        if ((m_day.fallBits & kFirstHalf) && m_plan.regularCount == 1 && m_complete[0])
            addExtra(std::max(0, m_plan.p[0].brk.length() - def.noon), false);
        automaticOvertime();
        if (!floatNoon)
            for (int k = 0; k < m_plan.regularCount; ++k)
                capacity(k);
        return m_t;
    }

private:
    bool restAfternoon() const { return m_work && (m_day.restHalves & kSecondHalf); }

    // A period with one punch of two is "缺卡" unless leave or field work
    // covers it whole on a work day.
    bool canMissPunch(int k) const
    {
        if (k == 2 || !m_work)
            return true;
        const PeriodCoverage &c = m_cov.period[k];
        return c.isRequired() || !c.rest.isEmpty();
    }

    void listLate(int punch, int d, int period, bool counts)
    {
        listOff(m_t.lateSlots, m_t.lateMin, m_t.lateCount, punch, d, period, counts);
    }

    void listEarly(int punch, int d, int period, bool counts)
    {
        listOff(m_t.earlySlots, m_t.earlyMin, m_t.earlyCount, punch, d, period, counts);
    }

    // A late or early punch d minutes off is listed; when it counts, past
    // the limit it is absence of a regular period instead of lateness.
    void listOff(QVarLengthArray<int, 4> &listed, int &minutes, int &count, int punch, int d, int period, bool counts)
    {
        listed.append(punch);
        if (!counts)
            return;
        // With a limit of 30, 45 minutes late add 45 to the period's absence and nothing to
        // minutes or count. Period 3 keeps no absence, so there the punch is only listed. A limit
        // of 0 turns this off.
        if (m_limit > 0 && d > m_limit) {
            if (period < 2)
                m_absent[period] += d;
            return;
        }
        minutes += d;
        ++count;
    }

    // Counted start of a regular period: the required start within grace,
    // else the punch; lateness on work days where the period is required.
    int regularStart(int k, int punch)
    {
        // An early punch gives a negative d and also returns ref, so coming early adds no worked
        // time. With a start of 480 and a grace of 5, 485 counts as 480, while 486 stays 486 and
        // is the full 6 late.
        const int ref = m_cov.period[k].goEff;
        const int d = punch - ref;
        if (d <= m_dlate)
            return ref;
        if (m_work && m_cov.period[k].isRequired())
            listLate(punch, d, k, true);
        return punch;
    }

    int regularEnd(int k, int punch)
    {
        const int ref = m_cov.period[k].dnEff;
        const int d = ref - punch;
        if (d <= m_dlear)
            return ref;
        if (m_work && m_cov.period[k].isRequired())
            listEarly(punch, d, k, true);
        return punch;
    }

    // These two snap to the plan's own times, not the required ones of the coverage, and list
    // nothing. group() uses them for work in rest parts and for the start of period 3.
    int scheduledStart(int k, int punch) const { return punch <= m_plan.p[k].go + m_dlate ? m_plan.p[k].go : punch; }
    int scheduledEnd(int k, int punch) const { return punch >= m_plan.p[k].dn - m_dlear ? m_plan.p[k].dn : punch; }

    void addExtra(int minutes, bool restPart)
    {
        if (restPart)
            m_t.restPartMin += minutes;
        else
            m_t.extraOvertimeMin += minutes;
    }

    int capped(int start, int end) const
    {
        if (!m_capClock)
            return end;
        return std::min(end, EarliestAtOrAfter(*m_capClock, start));
    }

    void group(int a, int b, int gp, int dp)
    {
        const ShiftDef &def = *m_plan.def;
        const int lastRegular = std::min(b, m_plan.regularCount - 1);
        int s = 0, s0 = 0, e = 0, e0 = 0;
        if (a < 2) {
            s = regularStart(a, gp);
            s0 = scheduledStart(a, gp);
        } else {
            s = s0 = scheduledStart(2, gp);
            if (m_work && def.calLate && gp - m_plan.p[2].go > m_dlate)
                listLate(gp, gp - m_plan.p[2].go, 2, true);
        }
        // When b is 2, e and e0 stay 0 and are not read: the loop stops before b, and period 3
        // works out its own end.
        if (b < 2) {
            e = regularEnd(b, dp);
            e0 = scheduledEnd(b, dp);
        }
        for (int k = a; k <= lastRegular; ++k) {
            const PeriodPlan &p = m_plan.p[k];
            // Only the outer edges of the group come from punches; edges between joined periods
            // are taken at their planned times.
            const int sk = k == a ? s : p.go;
            const int ek = k == b ? e : p.dn;
            const int s0k = k == a ? s0 : p.go;
            const int e0k = k == b ? e0 : p.dn;
            m_worked[k] = m_cov.period[k].required.measureWithinExcept({sk, ek}, p.brk);
            if (m_work)
                m_restPart[k] = m_cov.period[k].rest.measureWithinExcept({s0k, e0k}, p.brk);
            m_complete[k] = true;
            m_t.countedEnd = std::max(m_t.countedEnd, ek);
        }
        // Continuous work: the gap between joined periods, less the meal.
        for (int k = a; k < lastRegular; ++k)
            addExtra(std::max(0, m_plan.p[k + 1].go - m_plan.p[k].dn - def.noon), false);
        if (b == 2) {
            const PeriodPlan &p3 = m_plan.p[2];
            // Working on into period 3 also earns the gap before it, less def.afternoon: a gap of
            // 60 with 30 taken off adds 30, and a shorter gap than the deduction adds nothing.
            if (a < 2)
                addExtra(std::max(0, p3.go - m_plan.p[lastRegular].dn - def.afternoon), restAfternoon());
            const int s3 = a == 2 ? s : p3.go;
            int e3 = dp;
            if (!p3.openEnd) {
                // Staying past a planned end gains nothing here. With dn 1260 and a grace of 5,
                // punches at 1255 and 1300 both give 1260, while 1250 stays 1250.
                e3 = dp >= p3.dn - m_dlear ? p3.dn : dp;
                if (m_work && def.calEarly && p3.dn - dp > m_dlear)
                    listEarly(dp, p3.dn - dp, 2, true);
            }
            e3 = capped(s3, e3);
            // Without an application the fixed amount replaces the measured minutes, however long
            // the work was; the counted end below still follows e3.
            if (def.fixOvertime > 0 && !m_plan.applied)
                m_t.overtimeFixed += def.fixOvertime;
            else
                addExtra(std::max(0, e3 - s3), restAfternoon());
            m_t.countedEnd = std::max(m_t.countedEnd, e3);
        }
    }

    void automaticOvertime()
    {
        if (!m_plan.autoOvertime)
            return;
        const int k = m_plan.lastRegular();
        if (!m_complete[k])
            return;
        const int dn = m_plan.p[k].dn;
        const int dp = m_match.punch[2 * k + 1];
        // A group running on into period 3 can complete this period without an off-duty punch of
        // its own; there is then nothing to measure.
        if (dp == kNoPunch)
            return;
        const int end = capped(dn, dp);
        if (end <= dn)
            return;
        addExtra(end - dn, restAfternoon());
        m_t.countedEnd = std::max(m_t.countedEnd, end);
    }

    // Regular capacity of a period: worked time fills it first, then leave,
    // then absence; worked time beyond it is overtime.
    void capacity(int k)
    {
        const PeriodPlan &p = m_plan.p[k];
        int worked = m_worked[k];
        int rest = m_restPart[k];
        if (m_work) {
            // 0 keeps rest-part work apart in restPartMin, 1 adds it to the worked time before the
            // cap is applied, and any other value drops it.
            const int restSetting = m_account.settings.restOvertime;
            if (restSetting == 1)
                worked += rest;
            if (restSetting != 0)
                rest = 0;
        }
        const int field = m_work ? m_cov.period[k].field.measureWithinExcept(p.span(), p.brk) : 0;
        const int regular = std::min(worked + field, p.cap);
        m_t.regularMin += regular;
        m_t.periodOvertimeMin += worked + field - regular;
        m_t.restPartMin += rest;
        if (!m_work)
            return;
        // Leave and absence share what is left of the cap, leave first and in list order. With a
        // cap of 240 and 150 regular, the room is 90: a leave of 60 is taken whole, and an absence
        // of 90 is cut to 30.
        int room = std::max(0, p.cap - regular);
        int absent = m_absent[k];
        for (qsizetype i = 0; i < m_cov.leaves.size(); ++i) {
            const LeavePart &l = m_cov.leaves[i];
            // Such an entry is not served as leave: its minutes join the absence and its
            // leaveTaken stays 0.
            if (l.absence) {
                absent += l.minutes[k];
                continue;
            }
            const int take = std::min(l.minutes[k], room);
            m_t.leaveTaken[i] += take;
            room -= take;
        }
        m_t.absentMin += std::min(absent, room);
    }

    // "中午" floating: the lunch break may move; only its length is held
    // against the schedule.
    bool noonFloats() const
    {
        if (!m_work || !m_plan.def->noonFloat || m_plan.regularCount != 2 || (m_day.fallBits & kFirstHalf))
            return false;
        for (int k = 0; k < 2; ++k) {
            const PeriodCoverage &c = m_cov.period[k];
            if (!c.required.covers(m_plan.p[k].span()))
                return false;
        }
        for (int s = kGo1; s <= kDn2; ++s)
            if (!m_match.matched(s))
                return false;
        return true;
    }

    void noonFloat()
    {
        const int go1 = m_match.punch[kGo1], dn1 = m_match.punch[kDn1];
        const int go2 = m_match.punch[kGo2], dn2 = m_match.punch[kDn2];
        const int s1 = regularStart(0, go1);
        const int e2 = regularEnd(1, dn2);
        // Lunch from 11:40 to 13:00 against a planned 12:00 to 13:00 gives 80 - 60 = 20. Past the
        // grace all 20 count as lateness, and m_limit is not applied to them.
        const int excess = (go2 - dn1) - (m_plan.p[1].go - m_plan.p[0].dn);
        if (excess > m_dlate) {
            m_t.lateSlots.append(go2);
            m_t.lateMin += excess;
            ++m_t.lateCount;
        }
        const int worked = std::max(0, dn1 - s1) + std::max(0, e2 - go2);
        const int cap = m_plan.p[0].cap + m_plan.p[1].cap;
        const int regular = std::min(worked, cap);
        m_t.regularMin += regular;
        m_t.periodOvertimeMin += worked - regular;
        // regularStart() and regularEnd() above may have put minutes beyond the limit into
        // m_absent, so it must be read after them.
        m_t.absentMin += std::min(m_absent[0] + m_absent[1], cap - regular);
        m_complete[0] = m_complete[1] = true;
        m_t.countedEnd = std::max(m_t.countedEnd, e2);
    }

    void special(const DayInputs &in)
    {
        const ShiftDef &def = *m_plan.def;
        const qsizetype n = m_match.kept.size();
        // The minimum of 1 keeps a shift with nums 0 from earning its hours without a punch.
        if (n >= std::max(1, def.nums)) {
            m_t.regularFixed += def.hours;
            m_t.overtimeFixed += def.overtime;
            // The kept punches fill go1r..dn3r in order: work ends at the
            // last filled off-duty slot, not at an unpaired or seventh punch.
            const qsizetype ends = std::min<qsizetype>(n, kSlotCount) / 2;
            // Five kept punches give ends = 2 and so kept[3], the fourth punch; a single punch
            // sets no end.
            if (ends > 0)
                m_t.countedEnd = m_match.kept[2 * ends - 1];
        } else if (n > 0) {
            m_t.missingPunch = true;
        } else if (m_work && !registeredAway(in)) {
            m_t.absentFixed += def.hours;
        }
    }

    // A special shift has no periods to hold leave against: a day with
    // leave or field work registered is not absent.
    bool registeredAway(const DayInputs &in) const
    {
        if (m_day.outBits)
            return true;
        for (const LeaveSpan &l : in.leaves) {
            const Span s{DayMinute(in.day, l.fromDate, l.fromMinute), DayMinute(in.day, l.toDate, l.toMinute)};
            if (!Intersect(s, {0, kDayMinutes}).empty())
                return true;
        }
        return false;
    }

    const ShiftPlan &m_plan;
    const DayCoverage &m_cov;
    const SlotMatch &m_match;
    const DayResolution &m_day;
    const AccountContext &m_account;
    const bool m_work;
    // Must stay declared after m_account: members are initialised in declaration order, and these
    // read its rules.
    const int m_dlate, m_dlear, m_limit;
    std::optional<int> m_capClock;
    int m_worked[2] = {}, m_restPart[2] = {}, m_absent[2] = {};
    bool m_complete[2] = {};
    DayTally m_t;
};

}  // namespace

DayTally EvaluateDay(const ShiftPlan *plan, const DayCoverage &coverage, const SlotMatch &match,
                     const DayResolution &day, const DayInputs &in)
{
    if (plan)
        return Evaluator(*plan, coverage, match, day, in).run(in);
    DayTally t;
    // Punches from 08:00 to 18:00 give 600 minutes: 480 regular and 120 period overtime. With
    // fewer than two the tally keeps its defaults. leaveTaken stays empty on this path, even when
    // the coverage has leaves.
    if (match.kept.size() >= 2) {
        const int worked = match.kept.back() - match.kept.front();
        t.regularMin = std::min(worked, kStandardDay);
        t.periodOvertimeMin = worked - t.regularMin;
        t.countedEnd = match.kept.back();
    }
    return t;
}

}  // namespace Attendance
