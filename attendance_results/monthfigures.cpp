/*
 * Turns one person's daily rows into month figures, in whole integers so that no binary fraction
 * creeps in. TotalMonth drives the work: it asks DayStandards for each row's standard hours,
 * collects day fractions in DayFractionSum objects, rounds them after the last row, applies the
 * half-day adjustment and finally adds the transfers. The column tables tie each enum value to its
 * database column name by position. DayStandards has to be filled beforehand, since a shift it
 * does not know counts as the default day.
 */
#include "attendance_results/monthfigures.h"

#include <numeric>
#include <stdexcept>

namespace Attendance {

namespace {

constexpr Hundredths kDefaultDayStd = 800;
constexpr Hundredths kHalfDayHours = 400;   // a half day of the adjustment, whatever the shift

using Wide = __int128;

// Euclid's algorithm on absolute values; the result is 0 only when both arguments are 0, which
// rounded() avoids by starting its multiple at 1.
Wide gcdWide(Wide a, Wide b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// n / d rounded half away from zero; d > 0.
Wide roundedQuotient(Wide n, Wide d)
{
    // Adding half the divisor before dividing, with both sides doubled so that an odd d loses
    // nothing: 5/2 gives (10+2)/4 = 3. The sign is put back afterwards, so -5/2 gives -3.
    const Wide q = (2 * (n < 0 ? -n : n) + d) / (2 * d);
    return n < 0 ? -q : q;
}

}  // namespace

const std::array<FigureColumn, DailyColCount> &DailyColumns()
{
    // Entries stand in the order of DailyCol, because callers index by the enum. A new column goes
    // into both at the same place; a missing entry would still compile and leave an empty name at
    // the end.
    static const std::array<FigureColumn, DailyColCount> cols = {{
        {QStringLiteral("zbhours"), true},        {QStringLiteral("teamhours"), true},
        {QStringLiteral("att_days"), true},       {QStringLiteral("over_times"), true},
        {QStringLiteral("restover_times"), true}, {QStringLiteral("hover_times"), true},
        {QStringLiteral("late_times"), false},    {QStringLiteral("late_cs"), false},
        {QStringLiteral("early_times"), false},   {QStringLiteral("early_cs"), false},
        {QStringLiteral("absent_days"), true},    {QStringLiteral("absent_cs"), false},
        {QStringLiteral("qk_cs"), false},         {QStringLiteral("bjts"), true},
        {QStringLiteral("sjts"), true},           {QStringLiteral("yxj_times"), true},
        {QStringLiteral("wxj_times"), true},      {QStringLiteral("leave_times"), true},
        {QStringLiteral("leave_cs"), false},      {QStringLiteral("nightfee"), false},
        {QStringLiteral("nightamt"), true},       {QStringLiteral("h8_cs"), false},
        {QStringLiteral("mwork_days"), true},     {QStringLiteral("rwork_days"), true},
    }};
    return cols;
}

const std::array<FigureColumn, MonthColCount> &MonthColumns()
{
    // Same positional rule, here with MonthCol. Note that sjts comes before bjts, the reverse of
    // the daily table, so the two enums can't be used for each other.
    static const std::array<FigureColumn, MonthColCount> cols = {{
        {QStringLiteral("rwork_days"), true},     {QStringLiteral("rteamhours"), true},
        {QStringLiteral("rover_times"), true},    {QStringLiteral("restover_times"), true},
        {QStringLiteral("hover_times"), true},    {QStringLiteral("late_times"), false},
        {QStringLiteral("late_cs"), false},       {QStringLiteral("early_times"), false},
        {QStringLiteral("early_cs"), false},      {QStringLiteral("absent_days"), true},
        {QStringLiteral("absent_cs"), false},     {QStringLiteral("nightfee"), false},
        {QStringLiteral("nightamt"), true},       {QStringLiteral("qk_cs"), false},
        {QStringLiteral("yxj_times"), true},      {QStringLiteral("wxj_times"), true},
        {QStringLiteral("leave_times"), true},    {QStringLiteral("leave_cs"), false},
        {QStringLiteral("sjts"), true},           {QStringLiteral("bjts"), true},
        {QStringLiteral("gsjts"), true},          {QStringLiteral("cjts"), true},
        {QStringLiteral("hjts"), true},           {QStringLiteral("njts"), true},
        {QStringLiteral("qtjts"), true},          {QStringLiteral("h8_cs"), false},
        {QStringLiteral("zbhours"), true},        {QStringLiteral("att_days"), true},
        {QStringLiteral("over_times"), true},     {QStringLiteral("mwork_days"), true},
        {QStringLiteral("teamhours"), true},      {QStringLiteral("leave_days"), true},
    }};
    return cols;
}

int DailyColumnOf(const QString &name)
{
    // The result may be -1, so callers have to test it before using it as an index.
    const QString key = name.trimmed();
    for (int i = 0; i < DailyColCount; ++i) {
        if (DailyColumns()[i].name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const QList<YearColumn> &YearColumns()
{
    // The last entry has no month column behind it; its -1 must be handled before a source is used
    // to index MonthValues.
    static const QList<YearColumn> cols = {
        {QStringLiteral("rwork_days_00"), MRworkDays},       {QStringLiteral("rteamhours_00"), MRteamHours},
        {QStringLiteral("rover_times_00"), MRoverTimes},     {QStringLiteral("Restover_times_00"), MRestoverTimes},
        {QStringLiteral("hover_times_00"), MHoverTimes},     {QStringLiteral("late_times_00"), MLateTimes},
        {QStringLiteral("late_cs_00"), MLateCs},             {QStringLiteral("early_times_00"), MEarlyTimes},
        {QStringLiteral("early_cs_00"), MEarlyCs},           {QStringLiteral("absent_days_00"), MAbsentDays},
        {QStringLiteral("absent_cs_00"), MAbsentCs},         {QStringLiteral("nightfee_00"), MNightFee},
        {QStringLiteral("nightamt_00"), MNightAmt},          {QStringLiteral("qk_cs_00"), MQkCs},
        {QStringLiteral("leave_times_00"), MLeaveTimes},     {QStringLiteral("leave_cs_00"), MLeaveCs},
        {QStringLiteral("sjts_00"), MSjts},                  {QStringLiteral("bjts_00"), MBjts},
        {QStringLiteral("gsjts_00"), MGsjts},                {QStringLiteral("cjts_00"), MCjts},
        {QStringLiteral("hjts_00"), MHjts},                  {QStringLiteral("njts_00"), MNjts},
        {QStringLiteral("qtjts_00"), MQtjts},                {QStringLiteral("SumQjts_00"), -1},
    };
    return cols;
}

const QList<int> &LeaveMonthColumns()
{
    static const QList<int> cols = {MSjts, MBjts, MGsjts, MCjts, MHjts, MNjts, MQtjts, MLeaveDays};
    return cols;
}

const QList<int> &TransferColumns()
{
    // Total hours, total days and leave_days are absent: AddTransfer derives the first from the
    // columns listed here, and leave_days is not changed by a transfer.
    static const QList<int> cols = {
        MRworkDays, MRteamHours, MRoverTimes, MLateTimes, MLateCs, MEarlyTimes, MEarlyCs,
        MAbsentDays, MAbsentCs, MNightFee, MNightAmt, MQkCs, MLeaveTimes, MLeaveCs,
        MHoverTimes, MRestoverTimes, MSjts, MBjts, MGsjts, MCjts, MHjts, MNjts, MQtjts,
    };
    return cols;
}

void DayStandards::add(const QString &teamNo, Hundredths hours)
{
    // Adding the same shift code again replaces its earlier hours.
    m_hours.insert(teamNo.trimmed().toUpper(), hours);
}

Hundredths DayStandards::of(const QString &teamNo) const
{
    // An unknown shift and one stored with 0 or negative hours both end at the default, so the
    // result is always above 0 and can serve as a divisor.
    const Hundredths h = m_hours.value(teamNo.trimmed().toUpper(), 0);
    return h > 0 ? h : kDefaultDayStd;
}

// Keeps one running numerator per distinct day standard, so a month on one or two shifts stays at
// one or two parts. The standard must be above 0, because rounded() divides by it.
void DayFractionSum::add(qint64 hundredths, Hundredths dayStd)
{
    if (hundredths == 0)
        return;
    for (auto &part : m_parts) {
        if (part.first == dayStd) {
            part.second += hundredths;
            return;
        }
    }
    m_parts.append({dayStd, hundredths});
}

void DayFractionSum::addCapped(qint64 hundredths, Hundredths dayStd)
{
    // Nine hours on an eight-hour standard count as one day, not 1.13. Full days go to a plain
    // counter and never enter the common multiple.
    if (hundredths >= dayStd)
        ++m_whole;
    else
        add(hundredths, dayStd);
}

Hundredths DayFractionSum::rounded() const
{
    // Σ n/d over a few distinct day standards, on their least common
    // multiple: exact, then rounded once.
    Wide lcm = 1;
    // For 400/800 and 250/750 the multiple becomes 12000 and the numerator 400*15 + 250*16 =
    // 10000, which rounds to 83, or 0.83 day. Dividing by the gcd first keeps the intermediate
    // value small, and the bound leaves room in 128 bits for the products below. With no parts the
    // result is just the whole days.
    for (const auto &part : m_parts) {
        lcm = lcm / gcdWide(lcm, part.first) * part.first;
        if (lcm > Wide(1) << 80)
            throw std::overflow_error("too many day standards in one month");
    }
    Wide numerator = 0;
    for (const auto &part : m_parts)
        numerator += Wide(part.second) * (lcm / part.first);
    return Hundredths(m_whole * 100 + roundedQuotient(numerator * 100, lcm));
}

// TotalMonth rounds and stores just the five columns returned here. A further kind needs adding to
// its loop as well, or the leave booked to it would vanish from the month. An empty leave type
// falls through to the last return.
int LeaveKindColumn(const QString &leaveType)
{
    const QString t = leaveType.trimmed();
    if (t.startsWith(u'工'))
        return MGsjts;
    if (t.startsWith(u'产'))
        return MCjts;
    if (t.startsWith(u'婚'))
        return MHjts;
    if (t.startsWith(u'年'))
        return MNjts;
    return MQtjts;
}

// With 22 required days, 20.50 worked and 9.00 overtime hours, 150 hundredths are missing, which
// is 3 halves, but 900/400 covers 2, so the result is 2.
int AdjustHalfDays(Hundredths rawWorkDays, Hundredths overTimes, const MonthRules &rules)
{
    const Hundredths required = Hundredths(rules.adjHalfCd) * 100;
    if (!rules.adjHalf || rawWorkDays >= required || overTimes <= 0)
        return 0;
    // ⌊missing / 0.5 + 0.005⌋ in hundredths: only whole missing halves, so
    // fractions lost to lateness are not topped up.
    const qint64 needed = (4 * (required - rawWorkDays) + 1) / 200;
    const qint64 available = overTimes / kHalfDayHours;
    return int(std::min(needed, available));
}

MonthValues TotalMonth(const QList<DailyRow> &rows, const DayStandards &standards, const MonthRules &rules,
                       const QList<TransferValues> &transfers)
{
    MonthValues m{};
    DayFractionSum zb, att, absent, sj, bj, yxj, wxj, leaveDays;
    // Indexed by month column for simplicity; the slots that are not leave kinds stay empty.
    DayFractionSum kinds[MonthColCount];

    for (const DailyRow &r : rows) {
        // Looked up per row, since a person may change shifts within the month and each day is
        // measured by its own standard.
        const Hundredths std = standards.of(r.teamNo);
        const DailyValues &v = r.v;
        m[MOverTimes] += v[DOverTimes];
        m[MRestoverTimes] += v[DRestoverTimes];
        m[MHoverTimes] += v[DHoverTimes];
        m[MTeamHours] += v[DTeamHours];
        m[MLeaveTimes] += v[DLeaveTimes];
        m[MLateTimes] += v[DLateTimes];
        m[MEarlyTimes] += v[DEarlyTimes];
        m[MLateCs] += v[DLateCs];
        m[MEarlyCs] += v[DEarlyCs];
        m[MAbsentCs] += v[DAbsentCs];
        m[MQkCs] += v[DQkCs];
        m[MLeaveCs] += v[DLeaveCs];
        m[MNightFee] += v[DNightFee];
        m[MH8Cs] += v[DH8Cs];
        m[MNightAmt] += v[DNightAmt];
        m[MMworkDays] += v[DMworkDays];
        m[MRworkDays] += v[DRworkDays];

        // These two are capped at one day per row; the absence and leave fractions below are not.
        zb.addCapped(v[DZbHours], std);
        att.addCapped(v[DAttDays], std);
        absent.add(v[DAbsentDays], std);
        sj.add(v[DSjts], std);
        bj.add(v[DBjts], std);
        yxj.add(v[DYxjTimes], std);
        wxj.add(v[DWxjTimes], std);
        leaveDays.add(v[DLeaveTimes], std);
        // Leave beyond personal and sick leave goes to the kind of the
        // day's leave type; a row whose parts already cover its leave
        // books nothing (never a negative day).
        const qint64 rest = v[DLeaveTimes] - v[DSjts] - v[DBjts];
        // Eight hours of leave with two booked as personal leave leave 600 over, so an eight-hour
        // day adds 0.75 day to the kind.
        if (rest > 0)
            kinds[LeaveKindColumn(r.leaveType)].add(rest, std);
    }
    m[MZbHours] = zb.rounded();
    m[MAttDays] = att.rounded();
    m[MAbsentDays] = absent.rounded();
    m[MSjts] = sj.rounded();
    m[MBjts] = bj.rounded();
    m[MYxjTimes] = yxj.rounded();
    m[MWxjTimes] = wxj.rounded();
    // Rounded from its own sum, so it can differ from the kinds added up: three kinds of 250/750
    // each give 33, together 99, while this gives 100.
    m[MLeaveDays] = leaveDays.rounded();
    for (int c : {MGsjts, MCjts, MHjts, MNjts, MQtjts})
        m[c] = kinds[c].rounded();

    // The adjustment works on these copies, so teamhours and over_times keep the unadjusted sums.
    m[MRteamHours] = m[MTeamHours];
    m[MRoverTimes] = m[MOverTimes];
    // Has to run before the transfers, which add to both arguments and would change the number of
    // halves. Two halves add 1.00 work day and move 8 hours from overtime to regular hours;
    // overtime can't fall below 0, as the halves never exceed what it covers.
    const int halves = AdjustHalfDays(m[MRworkDays], m[MOverTimes], rules);
    m[MRworkDays] += 50 * halves;
    m[MRoverTimes] -= kHalfDayHours * halves;
    m[MRteamHours] += kHalfDayHours * halves;

    for (const TransferValues &t : transfers)
        AddTransfer(m, t);
    return m;
}

void AddTransfer(MonthValues &m, const TransferValues &t, int sign)
{
    for (int c : TransferColumns())
        m[c] += sign * t[c];
    // Read from the transfer's work days and hours, not from its own zbhours, att_days, teamhours
    // or over_times, which are ignored. Both groups use the same sign, so a call with -1 exactly
    // undoes an earlier one with 1.
    m[MZbHours] += sign * t[MRworkDays];
    m[MAttDays] += sign * t[MRworkDays];
    m[MTeamHours] += sign * t[MRteamHours];
    m[MOverTimes] += sign * t[MRoverTimes];
}

}  // namespace Attendance
