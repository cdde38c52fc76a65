// Shift values derived from the times, and the checks of a save.

#include "scheduling/shifts.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace testfile_scheduling_shifts_test {

namespace {

// One row of the table below: the times as typed, then what the shift code must make of them. The
// times alternate start and end as in minutes, and shiftOf() regroups them for the record.
struct TimesCase {
    const char *what;
    bool twoPeriods;
    const char *go1, *dn1, *go2, *dn2, *go3, *dn3;
    // Rest in minutes within the first and the second period, taken off before the hours are
    // split. 08:00 to 18:30 with 30 minutes leaves ten hours.
    int break1, break2;
    // Minutes since midnight of the first day, 0 for a missing time. Times on the next day go on
    // past 1440, whether marked with T or recognised by being earlier than the one before: T06:00
    // and 06:00 after 22:00 both give 360 + 1440 = 1800.
    std::array<int, 6> minutes;
    // Hundredths of an hour, rounded to the nearest: 50 minutes give 83 and one minute gives 2. A
    // single period holds up to 800 and the rest is overtime; with two periods each holds up to
    // 400. Ten hours are therefore 800 and 200, or 400 and 600. A rest longer than the period
    // gives 0, not a negative value.
    Hundredths hours1, overtime1, hours2, overtime2;
    // Set when a working period reaches midnight, and an end at exactly T00:00 is enough. The
    // separate overtime from go3 to dn3 does not count: 18:00 to T01:00 leaves it false.
    bool night;
    // Gaps in minutes from dn1 to go2 and from dn2 to go3, for example 12:00 to 13:30 is 90 and
    // 17:30 to 18:00 is 30. They stay 0 without a second period, even if there is overtime.
    int restAm, restPm;
};

// Only the fields a table row gives are overwritten; the others keep the values of newShift().
ShiftRecord shiftOf(const TimesCase &c)
{
    ShiftRecord s = ShiftRecord::newShift();
    s.twoPeriods = c.twoPeriods;
    s.starts = {QString::fromUtf8(c.go1), QString::fromUtf8(c.go2), QString::fromUtf8(c.go3)};
    s.ends = {QString::fromUtf8(c.dn1), QString::fromUtf8(c.dn2), QString::fromUtf8(c.dn3)};
    s.breakMinutes = {c.break1, c.break2};
    return s;
}

// The minutes are what the attendance computation reads of a shift: they
// increase along go1, dn1, go2, dn2, go3, dn3.
const TimesCase kTimes[] = {
    // what                         2p     go1      dn1      go2      dn2      go3      dn3     br1 br2  minutes                                 h1   ot1  h2   ot2  night  am  pm
    {"day, one period",             false, "08:00", "17:00", "",      "",      "",      "",      60, 0, {480, 1020, 0, 0, 0, 0},               800, 0,   0,   0,   false, 0,  0},
    {"long day, one period",        false, "08:00", "18:30", "",      "",      "",      "",      30, 0, {480, 1110, 0, 0, 0, 0},               800, 200, 0,   0,   false, 0,  0},
    {"long day, two periods",       true,  "08:00", "18:30", "",      "",      "",      "",      30, 0, {480, 1110, 0, 0, 0, 0},               400, 600, 0,   0,   false, 0,  0},
    {"exactly eight hours",         false, "08:00", "16:00", "",      "",      "",      "",      0,  0, {480, 960, 0, 0, 0, 0},                800, 0,   0,   0,   false, 0,  0},
    {"two periods with overtime",   true,  "08:00", "12:00", "13:30", "17:30", "18:00", "21:00", 0,  0, {480, 720, 810, 1050, 1080, 1260},      400, 0,   400, 0,   false, 90, 30},
    {"second period exactly 4 h",   true,  "08:00", "12:00", "13:00", "17:00", "",      "",      0,  0, {480, 720, 780, 1020, 0, 0},           400, 0,   400, 0,   false, 60, 0},
    {"second period with a rest",   true,  "08:00", "12:00", "13:00", "18:00", "",      "",      0,  30,{480, 720, 780, 1080, 0, 0},           400, 0,   400, 50,  false, 60, 0},
    {"evening, same day",           false, "20:00", "23:30", "",      "",      "",      "",      0,  0, {1200, 1410, 0, 0, 0, 0},              350, 0,   0,   0,   false, 0,  0},
    {"night with T",                false, "22:00", "T06:00", "",     "",      "",      "",      0,  0, {1320, 1800, 0, 0, 0, 0},              800, 0,   0,   0,   true,  0,  0},
    {"night without T",             false, "22:00", "06:00", "",      "",      "",      "",      0,  0, {1320, 1800, 0, 0, 0, 0},              800, 0,   0,   0,   true,  0,  0},
    {"night ending at midnight",    false, "16:00", "T00:00", "",     "",      "",      "",      0,  0, {960, 1440, 0, 0, 0, 0},               800, 0,   0,   0,   true,  0,  0},
    {"second period after midnight",true,  "20:00", "23:30", "00:30", "05:00", "",      "",      0,  0, {1200, 1410, 1470, 1740, 0, 0},        350, 0,   400, 50,  true,  60, 0},
    {"the same written with T",     true,  "20:00", "23:30", "T00:30","T05:00","",      "",      0,  0, {1200, 1410, 1470, 1740, 0, 0},        350, 0,   400, 50,  true,  60, 0},
    {"night, T only on the end",    true,  "20:00", "23:30", "00:30", "T05:00","",      "",      0,  0, {1200, 1410, 1470, 1740, 0, 0},        350, 0,   400, 50,  true,  60, 0},
    {"night with overtime",         true,  "20:00", "T00:00","T00:30","T04:30","T05:00","T07:00",0,  0, {1200, 1440, 1470, 1710, 1740, 1860},    400, 0,   400, 0,   true,  30, 30},
    {"night, rest inside",          false, "20:00", "T05:00", "",     "",      "",      "",      60, 0, {1200, 1740, 0, 0, 0, 0},              800, 0,   0,   0,   true,  0,  0},
    {"overtime past midnight only", false, "08:00", "17:00", "",      "",      "18:00", "T01:00",60, 0, {480, 1020, 0, 0, 1080, 1500},         800, 0,   0,   0,   false, 0,  0},
    {"overtime without T crossing", false, "08:00", "17:00", "",      "",      "22:00", "02:00", 60, 0, {480, 1020, 0, 0, 1320, 1560},         800, 0,   0,   0,   false, 0,  0},
    {"rest longer than the period", false, "08:00", "08:30", "",      "",      "",      "",      60, 0, {480, 510, 0, 0, 0, 0},                0,   0,   0,   0,   false, 0,  0},
    {"fifty minutes",               false, "08:00", "08:50", "",      "",      "",      "",      0,  0, {480, 530, 0, 0, 0, 0},                83,  0,   0,   0,   false, 0,  0},
    {"one minute",                  false, "08:00", "08:01", "",      "",      "",      "",      0,  0, {480, 481, 0, 0, 0, 0},                2,   0,   0,   0,   false, 0,  0},
};

// Carries one table row as its parameter, so each row runs and is reported as a test of its own.
class ShiftTimesTable : public ::testing::TestWithParam<TimesCase> {};

TEST_P(ShiftTimesTable, MinutesHoursAndNightFlag)
{
    const TimesCase &c = GetParam();
    ShiftRecord s = shiftOf(c);
    // The hours are computed from the typed times and rests, one call for each period.
    // DeriveShiftValues() then supplies the minutes, the night flag and the two gaps. A second
    // period without times must leave its hours at 0.
    ApplyFirstPeriodHours(s);
    ApplySecondPeriodHours(s);
    DeriveShiftValues(s);
    EXPECT_EQ(s.minutes, c.minutes);
    EXPECT_EQ(s.periodHours[0], c.hours1);
    EXPECT_EQ(s.periodOvertime[0], c.overtime1);
    EXPECT_EQ(s.periodHours[1], c.hours2);
    EXPECT_EQ(s.periodOvertime[1], c.overtime2);
    // The totals cover the two working periods only. In the rows with go3 and dn3 that time
    // appears in the minutes but in none of the hours.
    EXPECT_EQ(s.totalHours, c.hours1 + c.hours2);
    EXPECT_EQ(s.totalOvertime, c.overtime1 + c.overtime2);
    EXPECT_EQ(s.nightShift, c.night);
    EXPECT_EQ(s.restBeforeSecond, c.restAm);
    EXPECT_EQ(s.restBeforeOvertime, c.restPm);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTimesTable, ::testing::ValuesIn(kTimes),
                         [](const ::testing::TestParamInfo<TimesCase> &info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so "day, one period" becomes day__one_period. Two rows must
                             // not end up with the same name after this.
                             std::string n = info.param.what;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             // The cast above matters because isalnum() is undefined for negative
                             // values, which a plain char may hold.
                             return n;
                         });

TEST(ShiftTimes, HoursWaitForBothTimes)
{
    ShiftRecord s = ShiftRecord::newShift();
    s.starts[0] = QStringLiteral("08:00");
    // A value no computation here would give, to show that the hours are left alone while an end
    // is missing, rather than being set to 0.
    s.periodHours[0] = 123;
    ApplyFirstPeriodHours(s);
    EXPECT_EQ(s.periodHours[0], 123);
    // What an empty masked edit delivers is not an empty string, but it must count as a missing
    // time all the same.
    s.ends[0] = QStringLiteral(" :  ");  // an empty masked edit
    ApplyFirstPeriodHours(s);
    EXPECT_EQ(s.periodHours[0], 123);
}

TEST(ShiftTimes, OnePeriodDropsTheSecondPeriod)
{
    ShiftRecord s = ShiftRecord::newShift();
    // The first period has four hours and the second five, of which one is overtime: 400 + 400
    // hours and 100 overtime.
    s.starts = {QStringLiteral("08:00"), QStringLiteral("13:00"), QString()};
    s.ends = {QStringLiteral("12:00"), QStringLiteral("18:00"), QString()};
    ApplyFirstPeriodHours(s);
    ApplySecondPeriodHours(s);
    // The totals are already right here without DeriveShiftValues(), so the two calls above keep
    // them up to date.
    EXPECT_EQ(s.totalHours, 800);
    EXPECT_EQ(s.totalOvertime, 100);
    // Clears the times of the second period and also takes its hours out of the totals. Only the
    // four hours of the first remain, with no further call needed.
    MakeOnePeriod(s);
    EXPECT_FALSE(s.twoPeriods);
    EXPECT_TRUE(s.starts[1].isEmpty());
    EXPECT_TRUE(s.ends[1].isEmpty());
    EXPECT_EQ(s.totalHours, 400);
    EXPECT_EQ(s.totalOvertime, 0);
}

TEST(ShiftTimes, SpecialShiftKeepsItsMinutes)
{
    ShiftRecord s = ShiftRecord::newShift();
    s.special = true;
    s.starts[0] = QStringLiteral("22:00");
    s.ends[0] = QStringLiteral("06:00");
    // Recognisable values that the times would not give. A regular shift from 22:00 to 06:00 would
    // get 1320 and 1800 and the night flag; a special one keeps what it has.
    s.minutes = {1, 2, 3, 4, 5, 6};
    DeriveShiftValues(s);
    EXPECT_EQ(s.minutes, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(s.nightShift);
}

// ---- checks ----

// A regular two-period shift with overtime that passes every check.
ShiftRecord completeShift()
{
    // Relies on newShift() giving two periods with overtime switched on. The cases on Rgo2 and on
    // the missing overtime start would not fail as expected otherwise.
    ShiftRecord s = ShiftRecord::newShift();
    s.code = QStringLiteral("A1");
    s.name = QStringLiteral("早班");
    s.starts = {QStringLiteral("08:00"), QStringLiteral("13:00"), QStringLiteral("18:00")};
    s.ends = {QStringLiteral("12:00"), QStringLiteral("17:00"), QStringLiteral("20:00")};
    s.punchFrom = {QStringLiteral("06:00"), QStringLiteral("12:30"), QStringLiteral("17:30")};
    s.punchUntil = {QStringLiteral("12:30"), QStringLiteral("17:30"), QStringLiteral("T01:00")};
    return s;
}

// Returns the first failure, with the field checks ahead of those for regular shifts. A special
// shift stops after the field checks, so 24:00 is still refused there while 25:00 passes.
std::optional<ShiftCheckFailure> allChecks(const ShiftRecord &s)
{
    if (auto f = CheckShiftFields(s))
        return f;
    return s.special ? std::nullopt : CheckRegularShift(s);
}

struct CheckCase {
    const char *what;
    // Spoils a complete shift in place. Some cases spoil two things at once, to show which is
    // reported first.
    std::function<void(ShiftRecord &)> change;
    QString message;  // empty: passes
    // The field the failure must name, empty when the shift passes.
    QString field;
};

TEST(ShiftChecks, InTheirOrder)
{
    // The double faults fix the order. A blank code is reported before a missing name, and a
    // missing name before a missing punch window. Windows go Rgo1, Rdn1, Rgo2 and so on, so Rgo2
    // comes before Rdn3. For 24:00, however, go2 is reported before dn1, so the starts are looked
    // at before the ends.
    const QList<CheckCase> cases = {
        {"complete", [](ShiftRecord &) {}, QString(), QString()},
        {"no code", [](ShiftRecord &s) { s.code = QStringLiteral("  "); s.name.clear(); }, ShiftText::Required, QStringLiteral("team_no")},
        {"no name", [](ShiftRecord &s) { s.name.clear(); s.punchFrom[0].clear(); }, ShiftText::Required, QStringLiteral("team_name")},
        {"new shift demands Rgo1", [](ShiftRecord &s) { s.punchFrom = {}; s.punchUntil = {}; }, ShiftText::PunchWindowRequired, QStringLiteral("Rgo1")},
        {"then Rdn1", [](ShiftRecord &s) { s.punchUntil[0] = QStringLiteral(" :  "); }, ShiftText::PunchWindowRequired, QStringLiteral("Rdn1")},
        {"then Rgo2", [](ShiftRecord &s) { s.punchFrom[1].clear(); s.punchUntil[2].clear(); }, ShiftText::PunchWindowRequired, QStringLiteral("Rgo2")},
        {"then Rdn2", [](ShiftRecord &s) { s.punchUntil[1].clear(); }, ShiftText::PunchWindowRequired, QStringLiteral("Rdn2")},
        {"then Rgo3", [](ShiftRecord &s) { s.punchFrom[2].clear(); }, ShiftText::PunchWindowRequired, QStringLiteral("Rgo3")},
        {"then Rdn3", [](ShiftRecord &s) { s.punchUntil[2].clear(); }, ShiftText::PunchWindowRequired, QStringLiteral("Rdn3")},
        {"one period without overtime needs two windows",
         [](ShiftRecord &s) { MakeOnePeriod(s); s.haveOvertime = false; s.starts[2].clear(); s.punchFrom[1].clear(); s.punchUntil[2].clear(); },
         QString(), QString()},
        {"special shift has no windows", [](ShiftRecord &s) { s.special = true; s.punchFrom = {}; s.punchUntil = {}; }, QString(), QString()},
        {"24:00 as an end", [](ShiftRecord &s) { s.ends[0] = QStringLiteral("24:00"); }, ShiftText::No2400, QStringLiteral("dn1")},
        {"24:00 with blanks around", [](ShiftRecord &s) { s.punchUntil[2] = QStringLiteral(" 24:00 "); }, ShiftText::No2400, QStringLiteral("Rdn3")},
        {"go2 comes before dn1", [](ShiftRecord &s) { s.ends[0] = QStringLiteral("24:00"); s.starts[1] = QStringLiteral("24:00"); }, ShiftText::No2400, QStringLiteral("go2")},
        {"24:00 as a rest end", [](ShiftRecord &s) { s.breakEnds[1] = QStringLiteral("24:00"); }, ShiftText::No2400, QStringLiteral("break_2")},
        {"24:00 in a special shift", [](ShiftRecord &s) { s.special = true; s.starts[0] = QStringLiteral("24:00"); }, ShiftText::No2400, QStringLiteral("go1")},
        {"T00:00 is midnight", [](ShiftRecord &s) { s.ends[2] = QStringLiteral("T00:00"); }, QString(), QString()},
        {"25:00", [](ShiftRecord &s) { s.starts[0] = QStringLiteral("25:00"); }, ShiftText::BadTime, QStringLiteral("go1")},
        {"T25:00", [](ShiftRecord &s) { s.ends[1] = QStringLiteral("T25:00"); }, ShiftText::BadTime, QStringLiteral("dn2")},
        {"sixty minutes", [](ShiftRecord &s) { s.ends[2] = QStringLiteral("20:60"); }, ShiftText::BadTime, QStringLiteral("dn3")},
        {"one hour digit", [](ShiftRecord &s) { s.starts[1] = QStringLiteral("8:00"); }, ShiftText::BadTime, QStringLiteral("go2")},
        {"bad punch window", [](ShiftRecord &s) { s.punchFrom[0] = QStringLiteral("99:99"); }, ShiftText::BadTime, QStringLiteral("Rgo1")},
        {"special shift skips the time format", [](ShiftRecord &s) { s.special = true; s.starts[0] = QStringLiteral("25:00"); }, QString(), QString()},
        {"overtime without its start", [](ShiftRecord &s) { s.starts[2].clear(); s.ends[2].clear(); }, ShiftText::OvertimeStartRequired, QStringLiteral("go3")},
        {"no overtime, no start needed", [](ShiftRecord &s) { s.haveOvertime = false; s.starts[2].clear(); }, QString(), QString()},
    };
    for (const CheckCase &c : cases) {
        // Each case begins with a new complete shift, so one change cannot leak into the next
        // case.
        ShiftRecord s = completeShift();
        c.change(s);
        const auto failure = allChecks(s);
        if (c.message.isEmpty()) {
            // The message is streamed only if the check fails, which is when a failure is present,
            // so the empty optional is not dereferenced.
            EXPECT_FALSE(failure) << c.what << ": " << failure->message.toStdString();
        } else {
            // Must be an ASSERT, because the two lines after it dereference the result. It also
            // ends the loop, so later cases do not run after such a failure.
            ASSERT_TRUE(failure) << c.what;
            EXPECT_EQ(failure->message, c.message) << c.what;
            EXPECT_EQ(failure->field, c.field) << c.what;
        }
    }
}

}  // namespace

}  // namespace testfile_scheduling_shifts_test
