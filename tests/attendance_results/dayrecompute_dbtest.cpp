// The person-day recompute through "exec At_ExecCalAtt" with its inputs
// stored in the account's tables: the worked day cases, the approved row,
// the no-op cases, the forms of :fdate, the B books, and the schedule cell
// write of At_EditCellTeam.

#include "attendance_results/dayrecompute.h"
#include "attendance_results/servertoday.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/support/daystorefixture.h"

#include <functional>

namespace testfile_attendance_results_dayrecompute_dbtest {

namespace {

using Expected = QList<std::pair<QString, QString>>;

// One row of the parameterized table. setup stores the inputs in the test's own fixture, then day
// is recomputed for P1 with fuzzy passed through, and expected pairs a column with the exact text
// the stored row must hold. Columns not listed are not compared, so a case names only the figures
// it is about.
struct DayCase {
    const char *name;
    std::function<void(DayStoreFixture &)> setup;
    QDate day;
    bool fuzzy;
    Expected expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// DayCase. Without it a failing case would be reported as a dump of the struct's bytes instead of
// by its name.
void PrintTo(const DayCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString P1 = QStringLiteral("P1");

// The plain full day: four punches around the two halves of D2 that give 8.00 hours without
// lateness. Other tests reuse it as a known good starting point, so a change to these punches
// shifts their expected figures too.
void regularDay(DayStoreFixture &f)
{
    f.addPerson(P1);
    f.punches(P1, Dec(3), {"07:52", "12:03", "13:21", "17:36"});
}

// Dec(3) is Monday 2007-12-03, which the expected weekday text confirms. All values are compared
// as strings, so the number of decimals matters: "8.00" and "8" would not match. A case that
// expects "" wants the column empty.
const DayCase kCases[] = {
    {"RegularDay", regularDay, Dec(3), false,
     {{"zbhours", "8.00"}, {"teamhours", "8.00"}, {"att_days", "8.00"}, {"rwork_days", "1.00"},
      {"mwork_days", "1.00"}, {"h8_cs", "1"}, {"fweek", "周一"}, {"team_no", "D2"}, {"team_name", "D2班"},
      {"gathers", "07:52 12:03 13:21 17:36"}, {"go1r", "07:52"}, {"dn1r", "12:03"}, {"go2r", "13:21"},
      {"dn2r", "17:36"}, {"go3r", ""}, {"ok", "1"}, {"isunr", "0"}, {"emp_name", "员工P1"}, {"dept_no", "01"},
      {"deptment", "生产部"}, {"uncalatt", "否"}, {"cz", "0"}, {"approved", "0"}, {"remark", ""},
      {"isholiday", "0"}}},
    {"PunchesWithoutDateTime",
     [](DayStoreFixture &f) {
         // Same times as RegularDay, stored one by one with false as the last argument. The
         // expected hours and gathers are those of the regular day, so the result must not depend
         // on what that argument leaves out.
         f.addPerson(P1);
         for (const char *t : {"07:52", "12:03", "13:21", "17:36"})
             f.punch(P1, Dec(3), QString::fromLatin1(t), QString(), false);
     },
     Dec(3), false, {{"zbhours", "8.00"}, {"gathers", "07:52 12:03 13:21 17:36"}, {"ok", "1"}}},
    {"Late",
     [](DayStoreFixture &f) {
         // Six minutes after 08:00 leave 480 - 6 = 474 minutes, which is 7.90 hours and 474 / 480
         // = 0.9875, stored as 0.99 days. The other three punches lie on the right side of their
         // shift times and cost nothing.
         f.addPerson(P1);
         f.punches(P1, Dec(3), {"08:06", "12:01", "13:29", "17:31"});
     },
     Dec(3), false,
     {{"late_times", "6"}, {"late_cs", "1"}, {"latelist", "08:06"}, {"zbhours", "7.90"}, {"rwork_days", "0.99"},
      {"h8_cs", "0"}, {"reason", "迟到6分"}, {"isunr", "1"}, {"ok", "0"}}},
    {"NightShiftOwnsNextMorning",
     [](DayStoreFixture &f) {
         // A time with the prefix T belongs to the morning after the given date. The out punch of
         // the 5th is therefore stored with the 4th, the day on which the shift began, and keeps
         // its prefix in dn1r.
         f.addPerson(P1, {{"d4", "N"}, {"d5", "N"}});
         f.punches(P1, Dec(4), {"19:52", "T05:06"});
     },
     Dec(4), false,
     {{"go1r", "19:52"}, {"dn1r", "T05:06"}, {"zbhours", "8.00"}, {"fweek", "周二"}, {"team_no", "N"}}},
    {"NightShiftNextDayLeavesTheMorning",
     [](DayStoreFixture &f) {
         // The same data seen from the 5th: T05:06 falls on that calendar day but is already owned
         // by the night shift of the 4th, so gathers must come out empty. Counting it here would
         // use one punch on two days.
         f.addPerson(P1, {{"d4", "N"}, {"d5", "N"}});
         f.punches(P1, Dec(4), {"19:52", "T05:06"});
     },
     Dec(5), false, {{"gathers", ""}, {"team_no", "N"}}},
    {"NightThenDayShiftCutAtMidpoint",
     [](DayStoreFixture &f) {
         // Between the two shifts the punches have to be divided: T05:10 still closes the night,
         // while T07:55 already opens the day shift of the 5th. The next case recomputes the 5th
         // from identical punches to check the other side of the cut.
         f.addPerson(P1, {{"d4", "N"}, {"d5", "D2"}});
         f.punches(P1, Dec(4), {"20:01", "T05:10", "T07:55", "T12:01", "T13:29", "T17:32"});
     },
     Dec(4), false, {{"dn1r", "T05:10"}, {"zbhours", "8.00"}}},
    {"DayShiftAfterNightShift",
     [](DayStoreFixture &f) {
         f.addPerson(P1, {{"d4", "N"}, {"d5", "D2"}});
         f.punches(P1, Dec(4), {"20:01", "T05:10", "T07:55", "T12:01", "T13:29", "T17:32"});
     },
     Dec(5), false, {{"go1r", "07:55"}, {"zbhours", "8.00"}, {"gathers", "07:55 12:01 13:29 17:32"}}},
    {"HiddenPunch",
     [](DayStoreFixture &f) {
         // The suffix h hides a punch from the calculation. Without 07:55 the day starts at 08:20,
         // so 480 - 20 = 460 minutes remain, which is 7.67 hours, and the hidden time is missing
         // from gathers as well.
         f.addPerson(P1);
         f.punches(P1, Dec(3), {"07:55h", "08:20", "12:01", "13:25", "17:35"});
     },
     Dec(3), false, {{"late_times", "20"}, {"zbhours", "7.67"}, {"gathers", "08:20 12:01 13:25 17:35"}}},
    {"SignCardCounted",
     [](DayStoreFixture &f) {
         // The 12:00 punch carries the mark s and the extra value 是. It fills the gap at noon like
         // a normal punch, is listed in qiankalist and raises qk_cs to 1.
         f.addPerson(P1);
         f.punches(P1, Dec(3), {"07:55", "13:25", "17:35"});
         f.punch(P1, Dec(3), QStringLiteral("12:00"), QStringLiteral("s"), true, QStringLiteral("是"));
     },
     Dec(3), false, {{"zbhours", "8.00"}, {"qiankalist", "12:00"}, {"qk_cs", "1"}}},
    {"SignCardNotCounted",
     [](DayStoreFixture &f) {
         // The suffix form stores the mark s without 是. The punch still completes the day and is
         // still listed, but qk_cs stays 0: only the count depends on that value.
         f.addPerson(P1);
         f.punches(P1, Dec(3), {"07:55", "12:00s", "13:25", "17:35"});
     },
     Dec(3), false, {{"zbhours", "8.00"}, {"qiankalist", "12:00"}, {"qk_cs", "0"}}},
    {"ApplicationWithNightSteps",
     [](DayStoreFixture &f) {
         // The applied span from 22:00 to 02:00 gives 4.00 hours of overtime; the minutes punched
         // before and after it (21:55, T02:05) add nothing. The amount stays at the 5.00 of the
         // 22:00 step: the steps are not added up, and leaving at T02:05 does not bring the 10.00
         // here.
         f.addPerson(P1, {{"d3", "D1"}});
         f.setSetting(QStringLiteral("enable_jbapply"), 1);
         f.application(P1, Dec(3), QStringLiteral("22:00"), Dec(4), QStringLiteral("02:00"));
         f.setRule(QStringLiteral("Ena_NightFee"), 1);
         f.nightStep(QStringLiteral("22:00"), QStringLiteral("5.00"), false);
         f.nightStep(QStringLiteral("02:00"), QStringLiteral("10.00"), true);
         f.punches(P1, Dec(3), {"07:55", "17:02", "21:55", "T02:05"});
     },
     Dec(3), false,
     {{"zbhours", "8.00"}, {"over_times", "4.00"}, {"dn3r", "T02:05"}, {"nightfee", "1"}, {"nightamt", "5.00"}}},
    {"UnpaidLeaveWholeDay",
     [](DayStoreFixture &f) {
         // From 08:00 to 17:30 is 9.5 hours by the clock, but only 8.00 are booked because the
         // noon break is not shift time. The leave covers the whole shift, so a day without
         // punches shows no absence.
         f.addPerson(P1);
         f.leave(P1, QDateTime(Dec(5), QTime(8, 0)), QDateTime(Dec(5), QTime(17, 30)), QStringLiteral("事假"),
                     false);
     },
     Dec(5), false,
     {{"leave_times", "8.00"}, {"sjts", "8.00"}, {"wxj_times", "8.00"}, {"leave_type", "事假"},
      {"leave_flag", "1"}, {"leave_cs", "1"}, {"absent_days", "0.00"}, {"mwork_days", "1.00"}, {"ok", "1"}}},
    {"FieldWorkWholeDay",
     [](DayStoreFixture &f) {
         f.addPerson(P1);
         f.dayFlag(QStringLiteral("OutRec"), QStringLiteral("Out"), P1, Dec(5), QStringLiteral("全天"));
     },
     Dec(5), false, {{"zbhours", "8.00"}, {"out_flag", "全天"}, {"ok", "1"}}},
    {"FieldWorkMorning",
     [](DayStoreFixture &f) {
         // The flag stands in for the morning's 4 hours and the punches from 13:25 to 17:35 supply
         // the afternoon's 4, together 8.00. The missing morning punches must not make the day
         // irregular.
         f.addPerson(P1);
         f.dayFlag(QStringLiteral("OutRec"), QStringLiteral("Out"), P1, Dec(5), QStringLiteral("上午"));
         f.punches(P1, Dec(5), {"13:25", "17:35"});
     },
     Dec(5), false, {{"zbhours", "8.00"}, {"out_flag", "上午"}, {"ok", "1"}}},
    {"TwoShiftSwapMakesRest",
     [](DayStoreFixture &f) {
         // One swap record exchanges a Monday (the 3rd) with a Sunday (the 9th). Here the Monday
         // becomes a rest day, so having no punches is not absence; the next case checks that the
         // Sunday then requires D2 and books 8.00 hours absent.
         f.addPerson(P1);
         f.shiftSwap(P1, QStringLiteral("两班对调"), Dec(3), Dec(9));
     },
     Dec(3), false, {{"zbhours", "0.00"}, {"absent_days", "0.00"}, {"ok", "1"}}},
    {"TwoShiftSwapMakesWork",
     [](DayStoreFixture &f) {
         f.addPerson(P1);
         f.shiftSwap(P1, QStringLiteral("两班对调"), Dec(3), Dec(9));
     },
     Dec(9), false, {{"team_no", "D2"}, {"absent_days", "8.00"}}},
    {"FuzzyChoosesNightShift",
     [](DayStoreFixture &f) {
         // The schedule says D2, but both D2 and N are candidates and the punches fit N. With
         // fuzzy set the recompute may replace the scheduled shift by the better matching one.
         f.addPerson(P1);
         f.fuzzyCandidate(P1, QStringLiteral("D2"));
         f.fuzzyCandidate(P1, QStringLiteral("N"));
         f.punches(P1, Dec(5), {"19:55", "T05:04"});
     },
     Dec(5), true, {{"team_no", "N"}, {"zbhours", "8.00"}}},
    {"ExactKeepsScheduledShift",
     [](DayStoreFixture &f) {
         // Same candidates and punches, but without fuzzy the candidates are ignored. Measured
         // against D2, 19:55 only fits as a late out punch in dn3r and the whole shift counts as
         // absent.
         f.addPerson(P1);
         f.fuzzyCandidate(P1, QStringLiteral("D2"));
         f.fuzzyCandidate(P1, QStringLiteral("N"));
         f.punches(P1, Dec(5), {"19:55", "T05:04"});
     },
     Dec(5), false, {{"team_no", "D2"}, {"dn3r", "19:55"}, {"absent_days", "8.00"}}},
    {"ExtraLongOvertime",
     [](DayStoreFixture &f) {
         // The 3.50 hours come from the stored record, not from punches, and are added to the
         // worked shift: 8.00 + 3.50 = 11.50.
         regularDay(f);
         f.extraLong(P1, Dec(3), QStringLiteral("3.5"));
     },
     Dec(3), false, {{"over_times", "3.50"}, {"att_days", "11.50"}}},
    // fixed hours are worked time for the night allowance
    {"SpecialShiftOnSundayEarnsNightAllowance",
     [](DayStoreFixture &f) {
         // The punched spans add up to 14.5 hours, yet 10.00 are booked, so the punches do not set
         // the hours here. The out punch at 22:30 still counts for the night step, because it lies
         // after 22:00.
         f.addPerson(P1, {{"d9", "S"}});
         f.setRule(QStringLiteral("Ena_NightFee"), 1);
         f.nightStep(QStringLiteral("22:00"), QStringLiteral("5.00"), false);
         f.punches(P1, Dec(9), {"07:00", "11:00", "12:00", "22:30"});
     },
     Dec(9), false,
     {{"team_no", "S"}, {"restover_times", "10.00"}, {"att_days", "10.00"}, {"dn2r", "22:30"}, {"nightfee", "1"},
      {"nightamt", "5.00"}, {"ok", "1"}}},
    // the leave type sums its rows: 150 minutes of 事假 against one row of
    // 90 of 病假
    {"LeaveTypeSumsTheRowsOfAType",
     [](DayStoreFixture &f) {
         // 事假 has rows of 60 and 90 minutes, 病假 one of 90. Picking the longest single row would
         // end in a tie; only the sum, 150 against 90, decides for 事假. The total is 2.50 + 1.50 =
         // 4.00 hours, and the afternoon is worked.
         f.addPerson(P1);
         const auto at = [](int h, int m) { return QDateTime(Dec(5), QTime(h, m)); };
         f.leave(P1, at(8, 0), at(9, 0), QStringLiteral("事假"), false);
         f.leave(P1, at(9, 0), at(10, 30), QStringLiteral("病假"), false);
         f.leave(P1, at(10, 30), at(12, 0), QStringLiteral("事假"), false);
         f.punches(P1, Dec(5), {"13:25", "17:35"});
     },
     Dec(5), false,
     {{"leave_type", "事假"}, {"sjts", "2.50"}, {"bjts", "1.50"}, {"leave_times", "4.00"}, {"leave_cs", "3"},
      {"zbhours", "4.00"}, {"ok", "1"}}},
    {"ExtraLongOvertimeOnSunday",
     [](DayStoreFixture &f) {
         // On a rest day without punches the same record goes to restover_times instead of
         // over_times, and att_days consists of it alone.
         f.addPerson(P1);
         f.extraLong(P1, Dec(9), QStringLiteral("3.5"));
     },
     Dec(9), false, {{"restover_times", "3.50"}, {"att_days", "3.50"}}},
};

class WorkedDay : public DayStoreFixture, public ::testing::WithParamInterface<DayCase> {};

TEST_P(WorkedDay, StoredRowHasTheFigures)
{
    const DayCase &c = GetParam();
    c.setup(*this);
    calc(P1, c.day, c.fuzzy);
    const QHash<QString, QString> r = row(P1, c.day);
    // Must stop the test here: lookups in an empty hash return empty strings, so a case that
    // expects "" would otherwise pass although no row was written.
    ASSERT_FALSE(r.isEmpty()) << "no row written";
    EXPECT_EQ(r.value("fdate"), c.day.toString(Qt::ISODate));
    for (const auto &[column, value] : c.expected)
        EXPECT_EQ(r.value(column), value) << column.toStdString();
    // The call may write only the requested day, also when a night shift or a swap involves a
    // second date.
    EXPECT_EQ(rowCount(), 1);
}

// The case name becomes the last part of the test name, so names in kCases must be unique and
// consist of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, WorkedDay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DayCase> &info) { return std::string(info.param.name); });

class ExecCalAtt : public DayStoreFixture {};

// An approved row is left exactly as it stands; an unapproved one is
// rewritten in every figure, and its remark stays either way.
TEST_F(ExecCalAtt, ApprovedRowIsFrozenAndRemarkKept)
{
    addPerson(P1);
    punches(P1, Dec(3), {"08:06", "12:01", "13:29", "17:31"});
    // The table suffix is inserted into the text because a table name cannot be a bound parameter;
    // the values are bound.
    const QString insert = QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, late_times, late_cs, zbhours, "
                                          "remark, approved) values (?, ?, 0, 0, 0, ?, ?, ?)")
                               .arg(kCode);
    for (int approved : {1, 0}) {
        SCOPED_TRACE(approved);
        // Each pass starts from the same hand-made row. Its figures (0 late, 8.00 hours)
        // deliberately disagree with the punches (6 late, 7.90 hours), so a rewrite can be told
        // from an untouched row.
        db().exec(QStringLiteral("delete from attendrec%1").arg(kCode));
        db().exec(insert, {P1, Dialect::dateToDb(db().kind(), Dec(3)), QStringLiteral("8.00"),
                           QStringLiteral("已核对"), approved});
        calc(P1, Dec(3));
        const QHash<QString, QString> r = row(P1, Dec(3));
        EXPECT_EQ(r.value("remark"), QStringLiteral("已核对"));
        EXPECT_EQ(r.value("approved"), QString::number(approved));
        EXPECT_EQ(r.value("late_times"), approved ? QStringLiteral("0") : QStringLiteral("6"));
        EXPECT_EQ(r.value("zbhours"), approved ? QStringLiteral("8.00") : QStringLiteral("7.90"));
        // The insert leaves team_no unset, so it is still empty if the recompute did not touch the
        // row at all.
        EXPECT_EQ(r.value("team_no"), approved ? QString() : QStringLiteral("D2"));
        EXPECT_EQ(rowCount(), 1);
    }
}

// Nothing is written for a day outside the term or a person without a live
// row (a resigned row stays as it is); an exempt person is computed; a day
// before hire is written with zero figures.
TEST_F(ExecCalAtt, NoOpsAndSpecialPersons)
{
    addPerson(P1);
    punches(P1, Dec(3), {"07:52", "12:03", "13:21", "17:36"});
    // The last day before the account's month.
    calc(P1, QDate(2007, 11, 30));
    EXPECT_EQ(rowCount(), 0);
    calc(QStringLiteral("NOBODY"), Dec(3));
    EXPECT_EQ(rowCount(), 0);

    addPerson(QStringLiteral("GONE"));
    setPerson(QStringLiteral("GONE"), QStringLiteral("cz"), 1);
    punches(QStringLiteral("GONE"), Dec(3), {"07:52", "12:03"});
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, zbhours) values (?, ?, 1, '3.00')").arg(kCode),
              {QStringLiteral("GONE"), Dialect::dateToDb(db().kind(), Dec(3))});
    calc(QStringLiteral("GONE"), Dec(3));
    // The count includes the row with cz = 1 while row() does not return it. Together the two
    // checks show that the old row is still there and no live row was added beside it.
    EXPECT_EQ(rowCount(QStringLiteral("GONE"), kCode), 1);
    EXPECT_TRUE(row(QStringLiteral("GONE"), Dec(3)).isEmpty());

    addPerson(QStringLiteral("FREE"));
    setPerson(QStringLiteral("FREE"), QStringLiteral("uncalatt"), QStringLiteral("是"));
    punches(QStringLiteral("FREE"), Dec(3), {"07:52", "12:03", "13:21", "17:36"});
    calc(QStringLiteral("FREE"), Dec(3));
    const QHash<QString, QString> exempt = row(QStringLiteral("FREE"), Dec(3));
    EXPECT_EQ(exempt.value("uncalatt"), QStringLiteral("是"));
    EXPECT_EQ(exempt.value("zbhours"), QStringLiteral("8.00"));

    addPerson(QStringLiteral("NEW"));
    // Hired on the 10th but with complete punches on the 5th: the punches must not earn hours, and
    // the day must not count as absence either.
    setPerson(QStringLiteral("NEW"), QStringLiteral("rz_date"), Dialect::dateToDb(db().kind(), Dec(10)));
    punches(QStringLiteral("NEW"), Dec(5), {"07:52", "12:03", "13:21", "17:36"});
    calc(QStringLiteral("NEW"), Dec(5));
    const QHash<QString, QString> hired = row(QStringLiteral("NEW"), Dec(5));
    ASSERT_FALSE(hired.isEmpty());
    EXPECT_EQ(hired.value("zbhours"), QStringLiteral("0.00"));
    EXPECT_EQ(hired.value("absent_days"), QStringLiteral("0.00"));
    EXPECT_EQ(hired.value("ok"), QStringLiteral("1"));
}

// A day number with or without a fraction, a date and a date-time all name
// the same row.
TEST_F(ExecCalAtt, DayFormsNameOneRow)
{
    regularDay(*this);
    // Day numbers count from 1899-12-30, so 39419 is 2007-12-03 and 39419.75 is 18:00 on that day.
    // The time part has to be dropped, or the later calls would store further rows instead of
    // replacing the first.
    const QList<QVariant> forms = {39419.0, QVariant(QDate(2007, 12, 3)), 39419.75, 39419,
                                   QVariant(QDateTime(QDate(2007, 12, 3), QTime(18, 30))),
                                   QStringLiteral("39419.75"), QStringLiteral("2007-12-03")};
    for (const QVariant &f : forms) {
        SCOPED_TRACE(f.toString().toStdString());
        calcWith(f, P1);
        EXPECT_EQ(rowCount(), 1);
        EXPECT_EQ(row(P1, Dec(3)).value("zbhours"), QStringLiteral("8.00"));
    }
    // Text that is not a day raises an error; it is not treated as one of the silent no-op cases.
    EXPECT_THROW(calcWith(QStringLiteral("gestern"), P1), DbError);
}

// The days from the server's today on are not over: computed as usual but
// without lateness, absence or missing punch, until a later call computes
// them fully.
TEST_F(ExecCalAtt, DaysFromTodayOnRecordNoAbsenceYet)
{
    addPerson(P1);
    punches(P1, Dec(17), {"08:20", "12:01"});
    {
        // The pin holds for this block only. Of the days computed, the 14th is over and books its
        // full absence, while the others fall after the pinned date.
        const Attendance::TodayPin today(Dec(15));
        for (int d : {14, 17, 18, 20})
            calc(P1, Dec(d));
        EXPECT_EQ(row(P1, Dec(14)).value("absent_days"), QStringLiteral("8.00"));
        for (int d : {17, 18, 20}) {  // work days from Monday on; the 15th is a Saturday
            SCOPED_TRACE(d);
            const QHash<QString, QString> r = row(P1, Dec(d));
            EXPECT_EQ(r.value("absent_days"), QStringLiteral("0.00"));
            EXPECT_EQ(r.value("absent_cs"), QStringLiteral("0"));
            EXPECT_EQ(r.value("isunr"), QStringLiteral("0"));
            EXPECT_EQ(r.value("ok"), QStringLiteral("1"));
            EXPECT_EQ(r.value("mwork_days"), QStringLiteral("1.00"));
            EXPECT_EQ(r.value("team_no"), QStringLiteral("D2"));
        }
        const QHash<QString, QString> part = row(P1, Dec(17));
        // From 08:20 to 12:00 are 220 minutes, or 3.67 hours. The late start still shortens the
        // worked time; it is only not recorded as lateness.
        EXPECT_EQ(part.value("zbhours"), QStringLiteral("3.67"));
        EXPECT_EQ(part.value("late_times"), QStringLiteral("0"));
        EXPECT_EQ(part.value("unrqueka"), QStringLiteral("0"));
        EXPECT_EQ(part.value("reason"), QString());
    }
    // without a pin "today" is the server's date, long after this account
    calc(P1, Dec(17));
    // The same punches on a day that is over: 20 minutes late, and the unpunched afternoon adds
    // 4.00 hours of absence. The second call replaces the provisional figures, which the open
    // day's row must therefore allow.
    const QHash<QString, QString> over = row(P1, Dec(17));
    EXPECT_EQ(over.value("late_times"), QStringLiteral("20"));
    EXPECT_EQ(over.value("absent_days"), QStringLiteral("4.00"));
    EXPECT_EQ(over.value("ok"), QStringLiteral("0"));
}

// The month totals book the leave beyond 事假 and 病假 by the day's leave
// type: 150 minutes of 年假 in two rows against one row of 90 of 婚假.
TEST_F(ExecCalAtt, MonthTotalsBookTheLeaveByTheDaysLeaveType)
{
    addPerson(P1);
    const auto at = [](int h, int m) { return QDateTime(Dec(5), QTime(h, m)); };
    leave(P1, at(8, 0), at(9, 0), QStringLiteral("年假"), true);
    leave(P1, at(9, 0), at(10, 30), QStringLiteral("婚假"), true);
    leave(P1, at(10, 30), at(12, 0), QStringLiteral("年假"), true);
    punches(P1, Dec(5), {"13:25", "17:35"});
    calc(P1, Dec(5));
    EXPECT_EQ(row(P1, Dec(5)).value("leave_type"), QStringLiteral("年假"));
    // The totals are built from the stored day rows, so the day has to be computed first. The 4
    // hours of leave are half a day and go entirely to the day's leave type: njts gets 0.5 and
    // hjts stays 0 despite the 90 minutes of 婚假.
    executeProcedure(db(), QStringLiteral("exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved"),
                     {kCode, Dec(1), Dec(31), P1, 0});
    // Normalizing removes trailing zeros, so the comparison does not depend on the scale with
    // which the database returns the number. A value that is not a decimal is compared as its
    // plain text.
    const auto month = [&](const char *column) {
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from person%2 where emp_no = ?").arg(QString::fromLatin1(column), kCode), {P1});
        const auto d = Decimal::fromVariant(v);
        return d ? d->normalized().toString() : v.toString();
    };
    EXPECT_EQ(month("njts"), QStringLiteral("0.5"));
    EXPECT_EQ(month("hjts"), QStringLiteral("0"));
    EXPECT_EQ(month("leave_days"), QStringLiteral("0.5"));
}

TEST_F(ExecCalAtt, TodayIsTheServersDateUnlessPinned)
{
    const QDate server = Attendance::ServerToday(db());
    // The database server may use another time zone than this process, so the two dates may differ
    // by one day.
    EXPECT_LE(qAbs(server.daysTo(QDate::currentDate())), 1);
    {
        const Attendance::TodayPin outer(Dec(15));
        {
            // Pins nest: the end of the inner one restores the outer date rather than the
            // server's, and only the end of the outermost brings back the server's date.
            const Attendance::TodayPin inner(Dec(20));
            EXPECT_EQ(Attendance::ServerToday(db()), Dec(20));
        }
        EXPECT_EQ(Attendance::ServerToday(db()), Dec(15));
    }
    EXPECT_EQ(Attendance::ServerToday(db()), server);
}

TEST(CallDay, Forms)
{
    EXPECT_EQ(Attendance::CallDay(39417), QDate(2007, 12, 1));
    // The fraction is cut off, never rounded up to the next day.
    EXPECT_EQ(Attendance::CallDay(39419.999), QDate(2007, 12, 3));
    // Below zero the day is found by rounding down: -0.5 lies in day -1, which is 1899-12-29.
    // Cutting toward zero would give the 30th.
    EXPECT_EQ(Attendance::CallDay(-0.5), QDate(1899, 12, 29));
    EXPECT_EQ(Attendance::CallDay(QStringLiteral(" 2007-12-03 08:00:00")), QDate(2007, 12, 3));
    // Null and unreadable text give an invalid date here; the caller has to check for it.
    EXPECT_FALSE(Attendance::CallDay(QVariant()).isValid());
    EXPECT_FALSE(Attendance::CallDay(QStringLiteral("x")).isValid());
}

// The B books read d<n>K, their own shifts and punches and write
// attendrec<code>K; the A books' row and cells are not touched.
TEST_F(ExecCalAtt, BBooksReadTheirCellsAndWriteTheirTable)
{
    // The two books hold different shifts and punches for the same day, so a read from the wrong
    // side shows up in team_no or gathers.
    addPerson(P1, {{"d3", "D2"}, {"d3K", "D1"}});
    punches(P1, Dec(3), {"07:55", "17:02"}, kCodeB);
    punches(P1, Dec(3), {"07:52", "12:03", "13:21", "17:36"});
    calc(P1, Dec(3), false, kCodeB);
    EXPECT_EQ(rowCount(kCode), 0);
    const QHash<QString, QString> b = row(P1, Dec(3), kCodeB);
    EXPECT_EQ(b.value("team_no"), QStringLiteral("D1"));
    EXPECT_EQ(b.value("zbhours"), QStringLiteral("8.00"));
    // Computing the A books afterwards checks the opposite direction: the B row must still be the
    // only one in its table.
    calc(P1, Dec(3));
    const QHash<QString, QString> a = row(P1, Dec(3));
    EXPECT_EQ(a.value("team_no"), QStringLiteral("D2"));
    EXPECT_EQ(a.value("gathers"), QStringLiteral("07:52 12:03 13:21 17:36"));
    EXPECT_EQ(rowCount(kCodeB), 1);
}

// Inside a caller's transaction the call is part of that work: rolled back
// with it.
TEST_F(ExecCalAtt, RunsInsideTheCallersTransaction)
{
    regularDay(*this);
    {
        Transaction tx(db());
        // If the call committed on its own, the rollback below could not remove the row. The
        // person and the punches are stored before the transaction and are not part of it.
        calc(P1, Dec(3));
        EXPECT_EQ(rowCount(), 1);
        tx.rollback();
    }
    EXPECT_EQ(rowCount(), 0);
}

class EditCellTeam : public DayStoreFixture {
protected:
    // Reads a schedule cell of the live row only; a person with cz = 1 gives an empty string. The
    // column name is placed into the statement text, so callers pass fixed names.
    QString cell(const QString &column, const QString &empNo = P1)
    {
        return db()
            .scalar(QStringLiteral("select %1 from person%2 where emp_no = ? and cz = 0").arg(column, kCode), {empNo})
            .toString();
    }
    // code selects the book and tday the day of the month. tday is passed on as the variant it is,
    // so the tests can send text, a number or null.
    void edit(const QString &code, const QString &teamNo, const QVariant &tday, const QString &empNo = P1)
    {
        executeProcedure(db(), QStringLiteral("exec At_EditCellTeam :filename,:team_no,:tday,:emp_no"),
                         {code, teamNo, tday, empNo});
    }
};

TEST_F(EditCellTeam, WritesTheCellOfItsBook)
{
    addPerson(P1, {{"d5", "D2"}, {"d5K", "D2"}});
    edit(kCode, QStringLiteral("N"), QStringLiteral("5"));
    EXPECT_EQ(cell(QStringLiteral("d5")), QStringLiteral("N"));
    EXPECT_EQ(cell(QStringLiteral("d5K")), QStringLiteral("D2"));
    // Both books keep their cells in the same person row. The K of the column comes from the book
    // code, not from tday, and 31 is the highest day accepted.
    edit(kCodeB, QStringLiteral("D1"), QStringLiteral("31"));
    EXPECT_EQ(cell(QStringLiteral("d31K")), QStringLiteral("D1"));
    EXPECT_EQ(cell(QStringLiteral("d31")), QString());
    // The lowest day, given as a number instead of text.
    edit(kCode, QStringLiteral("D1"), 1);
    EXPECT_EQ(cell(QStringLiteral("d1")), QStringLiteral("D1"));
}

TEST_F(EditCellTeam, RefusesADayOutOfRange)
{
    addPerson(P1, {{"d1", "D2"}});
    // The day selects a column, so it has to be a whole number from 1 to 31 and nothing else.
    // Reading only the leading digits would turn "1;drop" into day 1 and overwrite d1, which is
    // checked after the loop.
    for (const QVariant &tday : {QVariant(QStringLiteral("0")), QVariant(QStringLiteral("32")),
                                 QVariant(QStringLiteral("05x")), QVariant(QStringLiteral("1;drop")), QVariant()}) {
        SCOPED_TRACE(tday.toString().toStdString());
        EXPECT_THROW(edit(kCode, QStringLiteral("N"), tday), DbError);
    }
    EXPECT_EQ(cell(QStringLiteral("d1")), QStringLiteral("D2"));
}

TEST_F(EditCellTeam, LeavesResignedRows)
{
    addPerson(P1, {{"d2", "D2"}});
    setPerson(P1, QStringLiteral("cz"), 1);
    // Editing a resigned person raises no error; it simply changes nothing.
    edit(kCode, QStringLiteral("N"), QStringLiteral("2"));
    // Queried directly because cell() filters on cz = 0 and would return an empty string for this
    // row.
    EXPECT_EQ(db().scalar(QStringLiteral("select d2 from person%1 where emp_no = ?").arg(kCode), {P1}).toString(),
              QStringLiteral("D2"));
}

}  // namespace

}  // namespace testfile_attendance_results_dayrecompute_dbtest
