// The person-day computation, case by case: each row is a setup, the
// punches of the day and the expected figures of the daily result row.

#include "tests/attendance_results/support/daycompute_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace testfile_attendance_results_daycompute_test {

using namespace DayFixture;

namespace {

// One table row of a person-day test. The DayTable body applies setup to a fresh World, adds the
// punches, computes the day and compares the result with the expected string. A new row therefore
// needs no code beyond its own setup, and rows can't influence one another.
struct DayCase {
    const char *name;
    int day;                           // of December 2007
    // A plain function pointer, so a row can use a named helper or a lambda without captures. A
    // lambda that captures does not convert to this type.
    void (*setup)(World &);            // nullptr: P1 on the baseline
    // Times are separated by spaces. T marks a time on the next day and Y one on the previous day,
    // so "19:52 T05:06" for the 4th and "Y19:52 05:06" for the 5th are the same two punches. A
    // suffix changes how a punch is treated: one with h stays out of gathers and fills no slot, s
    // puts it in QiankaList with qk_cs at 0, and q does the same with qk_cs at 1.
    const char *punches;               // relative to the day
    bool workDay;                      // mwork_days 1 unless listed
    // Entries are separated by semicolons. Those without an equals sign, such as 8h and queka, are
    // shorthand that goes unparsed to Expected, together with workDay.
    const char *expected;
};

// GoogleTest uses this operator to print the parameter of a test, so a failure shows the row's
// name. It has to stay in the namespace of DayCase, where argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &os, const DayCase &c)
{
    return os << c.name;
}

class DayTable : public ::testing::TestWithParam<DayCase> {};

// Runs once for every row of each table instantiated below. The comparison walks the expected
// keys, so a column that Expected does not return is not checked.
TEST_P(DayTable, Figures)
{
    const DayCase &c = GetParam();
    World w;
    if (c.setup)
        c.setup(w);
    w.punchesOf(Dec(c.day), c.punches);
    const auto actual = Fields(w.compute(Dec(c.day)));
    const auto expected = Expected(c.expected, c.workDay);
    for (const auto &[key, value] : expected) {
        // This is ASSERT because the next line reads the key with at(), which throws when the key
        // is absent. A misspelled column in a row thus ends in a readable message.
        ASSERT_TRUE(actual.count(key)) << "no output named " << key;
        EXPECT_EQ(actual.at(key), value) << key;
    }
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, and
// names must be unique within an instantiation. Two rows of one table whose names differ only in
// punctuation would collide here.
std::string caseName(const ::testing::TestParamInfo<DayCase> &info)
{
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Puts D2 into the cell of the 3rd only. The rows show its periods as 08:00-12:00 and 13:30-17:30,
// with overtime from 18:00 to 21:00.
void cellD2(World &w) { w.cell(3, "D2"); }
// With the baseline spacing, 10:01 two minutes after 09:59 does not fill the end of period 1, and
// the row expects a missing punch. With 0 it does fill it, which makes 119 minutes of early leave:
// 8 - 119/60 = 6.02 hours.
void minSpace0(World &w) { w.rules().minSpace = 0; }

}  // namespace

// ---- matching punches to slots; lateness, early leave, absence ----

const DayCase kMatching[] = {
    {"on_time", 3, cellD2, "07:52 12:03 13:21 17:36", true,
     "8h; h8_cs=1; fweek=周一; team_no=D2; gathers=07:52 12:03 13:21 17:36; go1r=07:52; dn1r=12:03; go2r=13:21; "
     "dn2r=17:36; go3r=; dn3r=; LateList=; EarlyList="},
    {"late_within_grace", 3, cellD2, "08:05 12:01 13:29 17:31", true, "8h; LateList="},
    {"late_6", 3, cellD2, "08:06 12:01 13:29 17:31", true,
     "zbhours=7.90; late_times=6; late_cs=1; LateList=08:06; rwork_days=0.99; h8_cs=0; reason=迟到6分"},
    {"early_edge", 3, cellD2, "07:55 12:00 13:25 17:25", true, "8h; EarlyList="},
    {"early_6", 3, cellD2, "07:55 12:00 13:25 17:24", true,
     "zbhours=7.90; early_times=6; early_cs=1; EarlyList=17:24; reason=早退6分"},
    {"duplicates", 3, cellD2, "07:55 07:57 12:02 13:20 17:40 17:41", true,
     "8h; go1r=07:55; dn2r=17:40; gathers=07:55 07:57 12:02 13:20 17:40 17:41"},
    {"minspace_drops_the_end", 3, cellD2, "07:58 09:59 10:01 13:28 17:33", true,
     "zbhours=4; queka; QuekaMemo=缺卡; go1r=07:58; dn1r=; reason=缺卡"},
    {"minspace_0", 3, [](World &w) { cellD2(w); minSpace0(w); }, "07:58 09:59 10:01 13:28 17:33", true,
     "zbhours=6.02; early_times=119; early_cs=1; dn1r=10:01; EarlyList=10:01"},
    {"missing_end_of_period_1", 3, cellD2, "07:55 13:25 17:35", true,
     "zbhours=4; queka; rwork_days=0.50; absent_days=0; reason=缺卡"},
    {"absent_morning", 3, cellD2, "13:25 17:35", true,
     "zbhours=4; absent_days=4; absent_cs=1; reason=旷工4小时"},
    {"no_punches", 3, cellD2, "", true, "absent_days=8; absent_cs=1; mwork_days=1; team_no=D2; gathers="},
    {"cut_between_periods", 3, cellD2, "07:58 12:44 12:47 17:31", true, "8h; dn1r=12:44; go2r=12:47"},
    {"hidden_punch", 3, cellD2, "07:55h 08:20 12:01 13:25 17:35", true,
     "zbhours=7.67; late_times=20; late_cs=1; LateList=08:20; gathers=08:20 12:01 13:25 17:35"},
    {"sign_card", 3, cellD2, "07:55 12:00s 13:25 17:35", true, "8h; QiankaList=12:00; qk_cs=0; dn1r=12:00"},
    {"sign_card_counted", 3, cellD2, "07:55 12:00q 13:25 17:35", true, "8h; QiankaList=12:00; qk_cs=1"},
    {"late_beyond_limit", 3, [](World &w) { cellD2(w); w.rules().lateLimit = 30; },
     "08:31 12:01 13:25 17:35", true,
     "zbhours=7.48; late_times=0; late_cs=0; absent_days=0.52; absent_cs=1; LateList=08:31; reason=旷工0.52小时"},
    {"late_at_limit", 3, [](World &w) { cellD2(w); w.rules().lateLimit = 30; }, "08:30 12:01 13:25 17:35",
     true, "zbhours=7.50; late_times=30; late_cs=1; LateList=08:30"},
    {"early_beyond_limit", 3, [](World &w) { cellD2(w); w.rules().lateLimit = 30; }, "07:55 12:01 13:25 16:50",
     true, "zbhours=7.33; early_times=0; absent_days=0.67; EarlyList=16:50"},
    {"floating_lunch_break", 3, [](World &w) { cellD2(w), w.shift("D2").noonFloat = true; },
     "07:55 11:30 13:20 17:35", true,
     "zbhours=7.67; late_times=20; late_cs=1; early_times=0; LateList=13:20; EarlyList="},
    {"missing_punch_keeps_no_lateness", 3, cellD2, "08:20 13:25 17:35", true,
     "zbhours=4; queka; late_times=0; LateList="},
    {"exempt_person_is_computed", 3, [](World &w) { cellD2(w); w.person.uncalatt = QStringLiteral("是"); },
     "07:52 12:03 13:21 17:36", true, "8h; uncalatt=是"},
    {"before_hire_zero_row", 5, [](World &w) { w.person.rzDate = Dec(10); }, "07:55 12:02 13:25 17:35", false,
     "gathers=; team_no=; go1r=; fweek=周三; fdate=2007-12-05"},
};
// The rows above fix the edges of the rules. Five minutes late or early is tolerated, but six
// count in full: 8 - 6/60 = 7.90 hours. With lateLimit at 30, 30 minutes is still lateness while
// 31 turns into absence, 31/60 = 0.52 hours. With a floating lunch, 11:30 to 13:20 is 110 minutes
// against a planned break of 90, so the surplus 20 is booked as lateness and nothing as early
// leave.
INSTANTIATE_TEST_SUITE_P(Matching, DayTable, ::testing::ValuesIn(kMatching), caseName);

// ---- night shifts and which day owns a punch ----

namespace {
// Two nights in a row let the same pair of punches be checked from both sides. The 4th owns 19:52
// and T05:06, and the 5th must not take the 05:06 as its own.
void nightTwice(World &w) { w.cell(4, "N"), w.cell(5, "N"); }
// The day shift on the 5th shortens the window of the night before it, so the punches of one
// morning have to be divided between the two days.
void nightThenDay(World &w) { w.cell(4, "N"), w.cell(5, "D2"); }
void nightThenNothing(World &w)
{
    // The cell of the 7th covers only that day. Without clearing the default shift, the 8th would
    // fall back on it and would no longer be a day without a shift.
    w.person.defaultShift.clear();
    w.cell(7, "N");
}
}  // namespace

// The paired rows feed one set of punches to two neighbouring days, and the gathers columns must
// split it with no punch in both. Late and early minutes add up on a night as well: 7 + 40 = 47
// minutes leaves 7.22 hours, and 7.22 / 8 gives 0.90 days.
const DayCase kNight[] = {
    {"night_owns_the_morning", 4, nightTwice, "19:52 T05:06", true,
     "8h; go1r=19:52; dn1r=T05:06; fweek=周二; team_no=N; gathers=19:52 T05:06"},
    {"next_night_leaves_it", 5, nightTwice, "Y19:52 05:06", true, "absent_days=8; team_no=N; gathers="},
    {"two_period_night", 4, [](World &w) { w.cell(4, "N2"); }, "19:58 T00:02 T00:27 T04:33", true,
     "8h; go1r=19:58; dn1r=T00:02; go2r=T00:27; dn2r=T04:33"},
    {"night_late_and_early", 4, [](World &w) { w.cell(4, "N"); }, "20:07 T04:20", true,
     "zbhours=7.22; late_times=7; late_cs=1; early_times=40; early_cs=1; rwork_days=0.90; LateList=20:07; "
     "EarlyList=T04:20; reason=迟到7分 早退40分"},
    {"night_before_a_day_shift", 4, nightThenDay, "20:01 T05:10 T07:55 T12:01 T13:29 T17:32", true,
     "8h; dn1r=T05:10; gathers=20:01 T05:10"},
    {"day_shift_after_a_night", 5, nightThenDay, "Y20:01 05:10 07:55 12:01 13:29 17:32", true,
     "8h; go1r=07:55; gathers=07:55 12:01 13:29 17:32"},
    // Saturday 12-08 has no shift at all: its day starts where Friday's
    // night window ends (T08:00), and its first and last punch pair up.
    {"night_before_a_day_without_shift", 7, nightThenNothing, "20:00 T07:30", true, "8h; dn1r=T07:30"},
    {"day_without_shift_after_a_night", 8, nightThenNothing, "Y20:00 07:30 09:00 15:10", false,
     "restover_times=6; go1r=09:00; dn1r=15:10; gathers=09:00 15:10; team_no="},
};
INSTANTIATE_TEST_SUITE_P(Night, DayTable, ::testing::ValuesIn(kNight), caseName);

// ---- overtime: period 3, automatic, fixed, long periods, applications ----

namespace {
// Turns on overtime applications with 20:00 as the limit for work that has none. Punches from
// 17:58 to 21:04 then yield 2 hours, 18:00 to 20:00, instead of 3.
void applications(World &w)
{
    w.cell(3, "D2");
    w.settings().enableJbApply = true;
    w.settings().timeJbApply = QStringLiteral("20:00");
}
// Start and end carry their own day numbers so that an application can cross midnight, such as
// 22:00 on the 3rd to 02:00 on the 4th.
void application(World &w, int goDay, const char *go, int dnDay, const char *dn)
{
    w.inputs.applications.append({Dec(goDay), QString::fromLatin1(go), Dec(dnDay), QString::fromLatin1(dn), 1});
}
}  // namespace

// Overtime is rounded down: 18:00 to 20:20 is 2h20 and counts as 2. In the long period, 40 minutes
// of lateness come off the overtime and not off the 8 normal hours, so 2 hours shrink to 1h20 and
// count as 1. The night allowance takes the highest step reached and does not add steps up: an end
// at T05:03 gives 10, one at T02:05 gives 5 and one at 21:04 gives none.
const DayCase kOvertime[] = {
    {"period_3", 3, cellD2, "07:55 12:02 13:25 17:33 17:58 21:04", true,
     "zbhours=8; over_times=3; att_days=11; go3r=17:58; dn3r=21:04"},
    {"period_3_floored", 3, cellD2, "07:55 12:02 13:25 17:33 17:58 20:20", true, "zbhours=8; over_times=2"},
    {"period_3_late_and_early_counted", 3,
     [](World &w) {
         cellD2(w);
         // Both flags are needed for the 10 late and 40 early minutes to show up in period 3. The
         // row after this one has similar punches without the flags and expects empty lists, while
         // over_times is 2 in both.
         w.shift("D2").calLate = w.shift("D2").calEarly = true;
     },
     "07:55 12:02 13:25 17:33 18:10 20:20", true,
     "zbhours=8; over_times=2; late_times=10; late_cs=1; early_times=40; early_cs=1; LateList=18:10; "
     "EarlyList=20:20"},
    {"period_3_late_not_counted", 3, cellD2, "07:55 12:02 13:25 17:33 18:10 20:20", true,
     "zbhours=8; over_times=2; LateList=; EarlyList="},
    {"period_3_half", 3, cellD2, "07:55 12:02 13:25 17:33 17:58", true, "zbhours=8; queka; go3r=17:58"},
    {"automatic_overtime", 3, [](World &w) { w.cell(3, "A"); }, "07:50 19:40", true,
     "zbhours=8; over_times=2.5; att_days=10.5; dn1r=19:40; team_no=A"},
    {"automatic_overtime_capped_without_application", 3,
     [](World &w) {
         w.cell(3, "A");
         w.settings().enableJbApply = true;
         // The limit also cuts automatic overtime: leaving at 19:40 gives 2.5 hours without it and
         // 2 with it. The recorded punch dn1r remains 19:40.
         w.settings().timeJbApply = QStringLiteral("19:00");
     },
     "07:50 19:40", true, "zbhours=8; over_times=2; dn1r=19:40"},
    {"fixed_overtime", 3, [](World &w) { w.cell(3, "F"); }, "07:55 12:02 13:25 17:33 17:58 20:10", true,
     "zbhours=8; over_times=2"},
    {"fixed_overtime_half", 3, [](World &w) { w.cell(3, "F"); }, "07:55 12:02 13:25 17:33 17:58", true,
     "zbhours=8; queka"},
    {"long_period", 3, [](World &w) { w.cell(3, "L"); }, "07:55 18:32", true, "zbhours=8; over_times=2"},
    {"long_period_late", 3, [](World &w) { w.cell(3, "L"); }, "08:40 18:32", true,
     "zbhours=8; over_times=1; att_days=9; late_times=40; late_cs=1; LateList=08:40"},
    {"capped_without_application", 3, applications, "07:55 12:02 13:25 17:33 17:58 21:04", true,
     "zbhours=8; over_times=2"},
    {"application", 3, [](World &w) { applications(w), application(w, 3, "18:00", 3, "21:30"); },
     "07:55 12:02 13:25 17:33 17:58 21:04", true, "zbhours=8; over_times=3"},
    {"application_past_midnight", 3,
     [](World &w) {
         w.cell(3, "D1");
         w.settings().enableJbApply = true;
         // The application spans four hours and the punches 21:55 and T02:05 enclose it, so
         // over_times is 4 even though the end belongs to the next calendar day.
         application(w, 3, "22:00", 4, "02:00");
         w.nightSteps();
     },
     "07:55 17:02 21:55 T02:05", true,
     "zbhours=8; over_times=4; go3r=21:55; dn3r=T02:05; nightfee=1; nightamt=5"},
    {"fixed_overtime_alone_earns_the_night_allowance", 9,
     [](World &w) {
         w.cell(9, "F"), w.nightSteps();
         // Index 2 is period 3. Moving its end to 23:00 makes the period five hours long, yet the
         // expected overtime stays at 2, which shows that the amount is fixed and not measured.
         // The late end is what lets the day reach a night step.
         w.shift("F").dn[2] = QStringLiteral("23:00");
     },
     "17:58 23:05", false, "restover_times=2; go3r=17:58; dn3r=23:05; team_no=F; nightfee=1; nightamt=5"},
    {"application_ignored_when_not_enabled", 3, [](World &w) { cellD2(w), application(w, 3, "18:00", 3, "21:30"); },
     "07:55 12:02 13:25 17:33 17:58 21:04", true, "zbhours=8; over_times=3"},
    {"night_allowance_highest_step", 4, [](World &w) { w.cell(4, "N"), w.nightSteps(); }, "19:58 T05:03",
     true, "8h; nightfee=1; nightamt=10"},
    {"night_allowance_not_reached", 3, [](World &w) { cellD2(w), w.nightSteps(); },
     "07:55 12:02 13:25 17:33 17:58 21:04", true, "zbhours=8; over_times=3; nightfee=0"},
    {"continuous_work_at_noon", 5, [](World &w) { w.flag(w.inputs.fallFlags, 5, "中午"); }, "07:55 17:35",
     true, "zbhours=8; over_times=1; att_days=9; fall_flag=中午; go1r=07:55; dn1r=; go2r=; dn2r=17:35"},
    {"extra_long_overtime", 3,
     [](World &w) {
         cellD2(w);
         // The amount is in hundredths of an hour, so 350 adds 3.5 hours.
         w.inputs.extraLong.append({Dec(3), 350});
         // This entry belongs to the next day and must be ignored. If it leaked in, over_times
         // would be 4.5 instead of 3.5.
         w.inputs.extraLong.append({Dec(4), 100});
     },
     "07:52 12:03 13:21 17:36", true, "zbhours=8; over_times=3.5; att_days=11.5"},
};
INSTANTIATE_TEST_SUITE_P(Overtime, DayTable, ::testing::ValuesIn(kOvertime), caseName);

// ---- rest days, weekends and holidays ----

namespace {
// These punches fit D2 with no lateness or early leave, so rows using them differ only in how the
// day is classed and where the 8 hours are booked.
constexpr const char *kFullDay = "07:55 12:02 13:25 17:35";
// Index 6 is Saturday. Clearing it is not enough to make Saturday a work day: with the baseline
// weekRule the 8 hours still count as rest-day overtime.
void saturdayWorker(World &w) { w.person.weekRest[6] = false; }
}  // namespace

// The 8th is a Saturday, the 9th a Sunday and the 21st a holiday. For worked rest days and
// holidays the baseline setting books overtime, 1 books normal work and 2 counts nothing. For an
// idle holiday the baseline credits a work day, 0 books 8 holiday hours and 2 nothing. With
// weekRule 1 a Saturday is split: 8 hours worked become 4 normal and 4 rest-day overtime, and
// staying away costs 4 hours of absence. A shift with a single period is halved in the same way.
const DayCase kDayClasses[] = {
    {"sunday_work_is_rest_day_overtime", 9, nullptr, "08:02 12:00 13:30 17:31", false,
     "restover_times=8; att_days=8; team_no=D2; LateList="},
    {"sunday_as_normal_work", 9, [](World &w) { w.settings().restOvertime = 1; }, "08:02 12:00 13:30 17:31",
     false, "8h; rwork_days=1; mwork_days=0; team_no=D2"},
    {"sunday_counts_nothing", 9, [](World &w) { w.settings().restOvertime = 2; }, "08:02 12:00 13:30 17:31",
     false, "go1r=08:02; dn2r=17:31; gathers=08:02 12:00 13:30 17:31"},
    {"sunday_without_punches", 9, nullptr, "", false, "team_no="},
    {"saturday_six_day_week", 8, [](World &w) { saturdayWorker(w), w.settings().weekRule = 2; }, kFullDay,
     true, "8h"},
    {"saturday_six_day_week_absent", 8, [](World &w) { saturdayWorker(w), w.settings().weekRule = 2; }, "",
     true, "absent_days=8"},
    {"saturday_five_day_week", 8, saturdayWorker, kFullDay, false, "restover_times=8"},
    {"saturday_five_day_week_idle", 8, saturdayWorker, "", false, "team_no="},
    {"saturday_half_rest", 8, [](World &w) { saturdayWorker(w), w.settings().weekRule = 1; }, kFullDay, true,
     "zbhours=4; restover_times=4; att_days=8; mwork_days=0.5; rwork_days=0.5"},
    {"saturday_half_rest_absent", 8, [](World &w) { saturdayWorker(w), w.settings().weekRule = 1; }, "", true,
     "absent_days=4; mwork_days=0.5"},
    {"saturday_half_rest_of_a_one_period_shift", 8,
     [](World &w) { saturdayWorker(w), w.settings().weekRule = 1, w.cell(8, "D1"); }, "07:55 17:02", true,
     "zbhours=4; restover_times=4; mwork_days=0.5; team_no=D1"},
    {"holiday_worked_as_holiday_overtime", 21, nullptr, kFullDay, false,
     "isholiday=1; hover_times=8; att_days=8; rwork_days=0"},
    {"holiday_worked_as_normal", 21, [](World &w) { w.settings().holidayWorked = 1; }, kFullDay, false,
     "isholiday=1; 8h; rwork_days=1"},
    {"holiday_worked_counts_nothing", 21, [](World &w) { w.settings().holidayWorked = 2; }, kFullDay, false,
     "isholiday=1"},
    {"idle_holiday_paid_as_work", 21, nullptr, "", false,
     "isholiday=1; teamhours=8; rwork_days=1; zbhours=0; att_days=0"},
    {"idle_holiday_as_credit", 21, [](World &w) { w.settings().holidayIdle = 0; }, "", false,
     "isholiday=1; hover_times=8; att_days=0; rwork_days=0"},
    {"idle_holiday_nothing", 21, [](World &w) { w.settings().holidayIdle = 2; }, "", false, "isholiday=1"},
    {"extra_long_on_sunday", 9, [](World &w) { w.inputs.extraLong.append({Dec(9), 350}); }, "", false,
     "restover_times=3.5; att_days=3.5"},
};
INSTANTIATE_TEST_SUITE_P(DayClasses, DayTable, ::testing::ValuesIn(kDayClasses), caseName);

// ---- leave, field work, registered rest ----

const DayCase kRegistrations[] = {
    {"personal_leave_all_day", 5, [](World &w) { w.leave(5, "08:00", "17:30", "事假", false); }, "", true,
     "leave_times=8; sjts=8; wxj_times=8; leave_type=事假; leave_flag=1; leave_cs=1; absent_days=0; ok=1"},
    {"paid_leave_morning", 5, [](World &w) { w.leave(5, "08:00", "12:00", "年假", true); }, "13:25 17:35",
     true, "zbhours=4; leave_times=4; yxj_times=4; leave_type=年假; leave_flag=0; leave_cs=1"},
    {"leave_moves_the_end", 5, [](World &w) { w.leave(5, "10:00", "17:30", "事假", false); }, "07:58 09:58",
     true, "zbhours=2; sjts=6; leave_times=6; wxj_times=6; leave_type=事假; leave_cs=1; EarlyList="},
    {"leave_inside_a_period_in_hours", 5, [](World &w) { w.leave(5, "09:00", "10:00", "病假", false); }, kFullDay,
     true, "zbhours=7; bjts=1; leave_times=1; wxj_times=1; leave_type=病假; leave_cs=1"},
    {"leave_in_half_days", 5,
     [](World &w) {
         // The unit rounds leave up. One hour from 10:00 to 11:00 becomes the whole morning, 4
         // hours, so the morning needs no punches.
         w.settings().leaveUnit = QStringLiteral("半天");
         w.leave(5, "10:00", "11:00", "事假", false);
     },
     "13:25 17:35", true, "zbhours=4; sjts=4; leave_times=4; wxj_times=4; leave_type=事假; leave_cs=1"},
    {"leave_in_days", 5,
     [](World &w) {
         // In whole days the same hour of leave covers all 8 hours, and a day without punches is
         // no absence.
         w.settings().leaveUnit = QStringLiteral("天");
         w.leave(5, "10:00", "11:00", "事假", false);
     },
     "", true, "sjts=8; leave_times=8; wxj_times=8; leave_type=事假; leave_flag=1; leave_cs=1; absent_days=0"},
    {"registered_absence", 5, [](World &w) { w.leave(5, "08:00", "17:30", "旷工", false); }, "", true,
     "absent_days=8; absent_cs=1; UnrAbsent=1; leave_type=旷工; leave_flag=1; leave_times=0; wxj_times=0; "
     "leave_cs=0"},
    {"overlapping_leave_rows_in_fromdate_order", 5,
     [](World &w) { w.leave(5, "09:00", "12:00", "病假", false), w.leave(5, "08:00", "10:00", "事假", false); },
     "13:25 17:35", true,
     "zbhours=4; sjts=2; bjts=2; leave_times=4; wxj_times=4; leave_type=事假; leave_cs=2; leave_flag=0"},
    {"leave_on_a_rest_day_counts_nothing", 9, [](World &w) { w.leave(9, "08:00", "17:30", "事假", false); }, "",
     false, "leave_type=; leave_flag=0"},
    {"field_work_all_day", 5, [](World &w) { w.flag(w.inputs.outFlags, 5, "全天"); }, "", true,
     "8h; out_flag=全天"},
    {"field_work_morning", 5, [](World &w) { w.flag(w.inputs.outFlags, 5, "上午"); }, "13:25 17:35", true,
     "8h; out_flag=上午"},
    {"field_work_halves_combine", 5,
     [](World &w) { w.flag(w.inputs.outFlags, 5, "上午"), w.flag(w.inputs.outFlags, 5, "下午"); }, "", true,
     "8h; out_flag=全天"},
    {"rest_morning", 5, [](World &w) { w.flag(w.inputs.restFlags, 5, "上午"); }, "13:25 17:35", true,
     "zbhours=4; mwork_days=0.5; rwork_days=0.5; rest_flag=上午"},
    {"rest_all_day", 5, [](World &w) { w.flag(w.inputs.restFlags, 5, "全天"); }, "13:25 17:35", false,
     "restover_times=4; rest_flag=全天"},
    // The type of the day sums the minutes of all its rows: 150 of 事假
    // against one row of 90 of 病假.
    {"leave_type_sums_the_rows_of_a_type", 5,
     [](World &w) {
         w.leave(5, "08:00", "09:00", "事假", false), w.leave(5, "09:00", "10:30", "病假", false);
         w.leave(5, "10:30", "12:00", "事假", false);
     },
     "13:25 17:35", true,
     "zbhours=4; sjts=2.5; bjts=1.5; leave_times=4; wxj_times=4; leave_type=事假; leave_cs=3; leave_flag=0"},
    {"leave_type_tie_goes_to_the_earliest_row", 5,
     [](World &w) {
         // A tie by construction: 60 minutes of 病假 against 30 + 30 of 事假. The type whose row
         // starts first wins, and leave_cs still counts all three rows.
         w.leave(5, "08:00", "09:00", "病假", false), w.leave(5, "09:00", "09:30", "事假", false);
         w.leave(5, "11:30", "12:00", "事假", false);
     },
     "07:55 13:25 17:35", true, "zbhours=4; sjts=1; bjts=1; leave_times=2; wxj_times=2; leave_type=病假; leave_cs=3; "
     "queka"},
};
INSTANTIATE_TEST_SUITE_P(Registrations, DayTable, ::testing::ValuesIn(kRegistrations), caseName);

// ---- swaps, two-code cells and fuzzy shifts ----

namespace {
// One entry exchanges the Monday and the Sunday, so the rows compute both dates: the 3rd must rest
// and the 9th must be a work day on which missing punches mean absence.
void swapPair(World &w) { w.inputs.shiftSwaps.append({QStringLiteral("两班对调"), Dec(3), Dec(9), QString(), 1}); }
// Uses the same date for both ends and passes the new class of the day as text: 非休息日 for work, 休息日
// for rest, 节日 for a holiday.
void singleSwap(World &w, int day, const char *week)
{
    w.inputs.shiftSwaps.append({QStringLiteral("单日调班"), Dec(day), Dec(day), QString::fromUtf8(week), 1});
}
// Moves the whole rest day from the 9th to the 4th, so the two dates are tested as a pair.
void restSwapDay(World &w) { w.inputs.restDaySwaps.append({Dec(4), Dec(9), QStringLiteral("全天")}); }
// Moves only the morning. The 4th keeps its afternoon and the Saturday gains a morning, so each of
// them counts as half a work day of 4 hours.
void restSwapHalf(World &w) { w.inputs.restDaySwaps.append({Dec(4), Dec(8), QStringLiteral("上午")}); }
// Lets the punches choose the shift from a list of candidates. 19:55 and T05:04 fit N, whereas the
// row without this setup keeps D2 and expects 8 hours of absence and a missing punch.
void fuzzy(World &w)
{
    w.inputs.useFuzzy = true;
    w.inputs.fuzzyCodes = {QStringLiteral("D2"), QStringLiteral("N")};
}
// A cell with two codes lets the punches choose even though useFuzzy is not set here. Without
// punches the first code applies, so the order in the string matters.
void twoCodes(World &w) { w.cell(5, "D2,N"); }
}  // namespace

const DayCase kSwaps[] = {
    {"swapped_work_day_rests", 3, swapPair, "", false, "team_no="},
    {"swapped_sunday_works", 9, swapPair, "", true, "absent_days=8; team_no=D2"},
    {"single_swap_to_work", 8, [](World &w) { singleSwap(w, 8, "非休息日"); }, kFullDay, true,
     "8h; team_no=D2"},
    {"single_swap_to_rest", 5, [](World &w) { singleSwap(w, 5, "休息日"); }, kFullDay, false,
     "restover_times=8"},
    {"single_swap_to_holiday", 5, [](World &w) { singleSwap(w, 5, "节日"); }, kFullDay, false,
     "isholiday=1; hover_times=8"},
    {"rest_day_swap_rests", 4, restSwapDay, "", false, "team_no="},
    {"rest_day_swap_works", 9, restSwapDay, "", true, "absent_days=8; team_no=D2"},
    {"half_swap_rests_the_morning", 4, restSwapHalf, "13:25 17:35", true, "zbhours=4; mwork_days=0.5"},
    {"half_swap_works_the_morning", 8, restSwapHalf, "07:55 12:02", true, "zbhours=4; mwork_days=0.5"},
    {"fuzzy_fits_the_night", 5, fuzzy, "19:55 T05:04", true, "8h; team_no=N; go1r=19:55; dn1r=T05:04"},
    {"without_fuzzy", 5, nullptr, "19:55 T05:04", true,
     "absent_days=8; team_no=D2; dn3r=19:55; queka; reason=旷工8小时 缺卡"},
    {"two_codes_first_without_punches", 5, twoCodes, "", true, "absent_days=8; team_no=D2"},
    {"two_codes_fit", 5, twoCodes, "19:55 T05:04", true, "8h; team_no=N"},
};
INSTANTIATE_TEST_SUITE_P(Swaps, DayTable, ::testing::ValuesIn(kSwaps), caseName);

// ---- special shifts ----

namespace {
// The hours of S come from the shift and not from the clock: 07:00-11:00 and 12:00-19:00 are 11
// hours, but the row expects 8 + 2.
void special(World &w) { w.cell(5, "S"); }
}  // namespace

// Punches are paired in order, and an odd number leaves one without a partner. Three punches give
// a missing-punch mark. With five, 22:30 opens a third pair that never closes, so the work ends at
// 19:00 and earns no night allowance.
const DayCase kSpecial[] = {
    {"four_punches", 5, special, "07:00 11:00 12:00 19:00", true,
     "zbhours=8; over_times=2; att_days=10; go1r=07:00; dn1r=11:00; go2r=12:00; dn2r=19:00; team_no=S"},
    {"three_punches", 5, special, "07:00 11:00 19:00", true, "queka"},
    {"none", 5, special, "", true, "absent_days=8"},
    // Fixed hours are worked time: the night allowance follows the end of
    // the last pair of punches.
    {"on_a_rest_day_earns_the_night_allowance", 9, [](World &w) { w.cell(9, "S"), w.nightSteps(); },
     "07:00 11:00 12:00 22:30", false,
     "restover_times=10; att_days=10; go1r=07:00; dn1r=11:00; go2r=12:00; dn2r=22:30; team_no=S; nightfee=1; "
     "nightamt=5"},
    {"unpaired_last_punch_ends_no_work", 5, [](World &w) { special(w), w.nightSteps(); },
     "07:00 11:00 12:00 19:00 22:30", true,
     "zbhours=8; over_times=2; att_days=10; dn2r=19:00; go3r=22:30; dn3r=; nightfee=0; nightamt=0"},
};
INSTANTIATE_TEST_SUITE_P(Special, DayTable, ::testing::ValuesIn(kSpecial), caseName);

// ---- days not over yet: from the server's today on ----

namespace {
// Moves the server's date, which decides whether a day counts as over. The day equal to today is
// still unfinished; the day before it is finished.
void todayIs(World &w, int day) { w.account.today = Dec(day); }
}  // namespace

// On an unfinished day no lateness, early leave, absence or missing punch is recorded, but the
// hours worked are still reduced: 08:06 gives 7.90 hours with late_times at 0. Overtime already
// worked does count, even on a date after today. The row for the 14th is the counterpart, where
// the same lack of punches is 8 hours of absence.
const DayCase kUnfinished[] = {
    {"today_without_punches", 3, [](World &w) { cellD2(w), todayIs(w, 3); }, "", true,
     "absent_days=0; mwork_days=1; team_no=D2"},
    {"today_late_counts_the_hours_only", 3, [](World &w) { cellD2(w), todayIs(w, 3); },
     "08:06 12:01 13:29 17:31", true, "zbhours=7.90; late_times=0; late_cs=0; LateList=; rwork_days=0.99"},
    {"today_half_done", 3, [](World &w) { cellD2(w), todayIs(w, 3); }, "08:20 13:25", true,
     "zbhours=0; go1r=08:20; go2r=13:25; QuekaMemo=; LateList=; reason="},
    {"today_late_beyond_the_limit", 3,
     [](World &w) { cellD2(w), todayIs(w, 3), w.rules().lateLimit = 30; }, "08:31 12:01 13:25 17:35", true,
     "zbhours=7.48; absent_days=0; LateList="},
    {"today_early_leave", 3, [](World &w) { cellD2(w), todayIs(w, 3); }, "07:55 12:00 13:25 16:00", true,
     "zbhours=6.50; early_times=0; EarlyList="},
    {"after_today", 20, [](World &w) { todayIs(w, 15); }, "", true, "absent_days=0; team_no=D2"},
    {"special_shift_after_today", 20, [](World &w) { w.cell(20, "S"), todayIs(w, 15); }, "07:00 11:00", true,
     "go1r=07:00; dn1r=11:00; team_no=S"},
    {"after_today_worked_overtime", 20, [](World &w) { todayIs(w, 15); },
     "07:55 12:02 13:25 17:33 17:58 21:04", true, "zbhours=8; over_times=3; att_days=11"},
    {"before_today_is_over", 14, [](World &w) { todayIs(w, 15); }, "", true, "absent_days=8; team_no=D2"},
};
INSTANTIATE_TEST_SUITE_P(Unfinished, DayTable, ::testing::ValuesIn(kUnfinished), caseName);

// ---- rows the computation leaves alone ----

TEST(DayCompute, LeavesApprovedRowsAndDaysOutsideTheTermAlone)
{
    struct NoOp {
        const char *what;
        QDate day;
        // May be empty, which the loop tests before calling it; the two dates outside December
        // need no setup.
        std::function<void(World &)> setup;
    };
    const NoOp cases[] = {
        {"approved row", Dec(3), [](World &w) { w.inputs.approvedRow = true; }},
        {"before the term", QDate(2007, 11, 30), {}},
        {"after the term", QDate(2008, 1, 1), {}},
        {"term shortened", Dec(20), [](World &w) { w.account.termTo = Dec(19); }},
    };
    for (const NoOp &c : cases) {
        World w;
        if (c.setup)
            c.setup(w);
        // Gives the day punches that would otherwise produce a result, so write can't be false
        // merely because there was nothing to compute.
        w.punchesOf(c.day, "08:06 12:01 13:29 17:31");
        EXPECT_FALSE(w.compute(c.day).write) << c.what;
    }
    World w;
    // Here the inputs are filled by hand and ComputeDay is called directly instead of through
    // World::compute, so that the person stays null.
    w.inputs.person = nullptr;
    w.inputs.account = &w.account;
    w.inputs.day = Dec(3);
    EXPECT_FALSE(ComputeDay(w.inputs).write) << "no live person row";
}

TEST(DayCompute, PicksItsOwnRowsFromARangeOfInputs)
{
    // A range run hands in the rows of every day; only the day's count.
    World w;
    // Rows are placed on days before and after the 3rd. Each of them would change a column checked
    // below if it were taken for the 3rd.
    w.punchesOf(Dec(2), "08:00 17:00");
    w.punchesOf(Dec(3), "07:52 12:03 13:21 17:36");
    w.punchesOf(Dec(6), "07:52 12:03 13:21 17:36");
    w.leave(6, "08:00", "17:30", "事假", false);
    w.flag(w.inputs.outFlags, 4, "全天");
    w.flag(w.inputs.restFlags, 2, "全天");
    w.inputs.extraLong.append({Dec(4), 100});
    std::reverse(w.inputs.leaves.begin(), w.inputs.leaves.end());
    const auto f = Fields(w.compute(Dec(3)));
    EXPECT_EQ(f.at("gathers"), "07:52 12:03 13:21 17:36");
    // Fields returns numbers as text with two decimals, and this test compares them without going
    // through Expected, so they must be written as "8.00". The 100 added for the 4th would turn
    // this into 9.00.
    EXPECT_EQ(f.at("att_days"), "8.00");
    EXPECT_EQ(f.at("leave_times"), "0.00");
    EXPECT_EQ(f.at("out_flag"), "");
    EXPECT_EQ(f.at("ok"), "1");
}

// ---- the minutes whose punches a day reads (a leaver's last day) ----

// The night shift N reads from 18:00 to T08:00 (included); a day shift next
// morning cuts it halfway between T05:00 and T08:00; a day without a shift
// starts where the night before ends.
TEST(PunchWindowOfDay, FollowsTheShiftsAroundTheDay)
{
    const struct {
        const char *name;
        int day;
        void (*setup)(World &);
        // Minutes from midnight of the day, running past 1440 into the next one, with the end
        // excluded. T08:00 is minute 1920, so including it gives 1921. The cut before a day shift
        // is T06:30, minute 1830. The day after a night starts at 481, one minute past 08:00, so
        // that no minute belongs to both days.
        int from, to;
    } cases[] = {
        {"night before a night", 4, nightTwice, 1080, 1921},
        {"night before a day shift", 4, nightThenDay, 1080, 1830},
        {"day shift", 3, cellD2, 360, 1440},
        {"no shift after a night", 8, nightThenNothing, 481, 1440},
    };
    for (const auto &c : cases) {
        World w;
        c.setup(w);
        // PunchWindowOfDay reads only the inputs, so account, person and day are set here by hand,
        // after setup has changed the World.
        w.inputs.account = &w.account;
        w.inputs.person = &w.person;
        w.inputs.day = Dec(c.day);
        const MinuteSpan span = PunchWindowOfDay(w.inputs);
        EXPECT_EQ(span.from, c.from) << c.name;
        EXPECT_EQ(span.to, c.to) << c.name;
    }
}

}  // namespace testfile_attendance_results_daycompute_test
