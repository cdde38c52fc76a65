// The month totals: the month figure columns of a person from the daily
// rows, the half-day adjustment, the transferred staff's rows, the
// year-to-date columns, the B books' twins, the leave run, the item
// cross-tab, the extreme values, and the batched run beside a colleague's
// lock.

#include "attendance_results/monthfigures.h"
#include "attendance_results/monthtotals.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace testfile_attendance_results_monthtotals_dbtest {

namespace {

using namespace Attendance;

// The :names are filled by position, so each value list must follow the order written here.
// :filename takes a book code such as the account's six characters, with a K added for the B
// books.
const QString kTotalAttend = QStringLiteral("exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved");
// Takes no dates. The tests expect one call to write both the month columns and the year-to-date
// columns of the person.
const QString kExecTotal = QStringLiteral("exec At_ExecTotalAttend :filename,:emp_no");
const QString kWholeYear = QStringLiteral("exec At_TotalWholeYearAtt :filename,:emp_no");
const QString kTotalLeave = QStringLiteral("exec At_TotalLeave :filename");
const QString kTotalAttChg = QStringLiteral("exec At_TotalAttChg :filename");
// :att_item takes the name of a daily column such as late_times, or one of the two composite
// views, OverDetail and attdetail.
const QString kItemTotal = QStringLiteral("exec At_ItemTotal :filename,:att_item");
const QString kMaxMin = QStringLiteral("exec at_maxmin :filename,:ismax");

using Values = std::map<QString, QString>;


// A figure as a test reads it: a number without trailing zeros, or "NULL".
QString shown(const QVariant &v)
{
    // NULL is kept apart from 0, because several tests check that a column was really written and
    // not just left empty.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Normalizing lets a figure be compared as text whatever scale the database returns: 20.50 and
    // 20.5 both read "20.5". A value that is no number falls through to its plain text.
    const auto d = Decimal::fromVariant(v);
    return d ? d->normalized().toString() : v.toString();
}

// Each test gets a new fixture object, so its own database. A test seeds person, shift and daily
// rows with the add helpers, runs a procedure through run(), rows() or totalMonth(), and reads the
// person table back with value(). Everything hangs on code, from and to, which SetUp takes from an
// account already in the test database.
class MonthTotalsTest : public ::testing::Test {
public:
    // Must run before any helper, since table names are built from code and the dates of daily
    // rows are counted from from.
    void SetUp() override
    {
        // The first six characters of the account name form the table suffix, as in person200712.
        // The ordering makes the choice of account repeatable.
        code = db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
        // Matches by prefix because only the start of accname was kept in code.
        QSqlQuery q = db().query(QStringLiteral("select termfrom, termto from attaccount where accname like ?"),
                                 {code + u'%'});
        nextRow(q);
        from = Dialect::dateFromDb(q.value(0));
        to = Dialect::dateFromDb(q.value(1));
        // The A book and its K twin have separate shift tables, so both need the same shifts;
        // otherwise day standards would differ between the books.
        for (const QString &book : {code, QString(code + u'K')}) {
            addShift(book, QStringLiteral("D2"), QStringLiteral("8"));
            addShift(book, QStringLiteral("H"), QStringLiteral("4"));
            addShift(book, QStringLiteral("T3"), QStringLiteral("3"));
            // Zero hours on purpose: leave on this shift is divided by 8, so 2 hours become 0.25
            // of a day.
            addShift(book, QStringLiteral("ZZ"), QStringLiteral("0"));
        }
    }
    Database &db() { return t.db(); }
    // There is one person table per account, for both books. It is built from code without the K,
    // because the B books keep their figures in K-suffixed columns of the same rows.
    QString person() const { return QStringLiteral("person") + code; }

    void addShift(const QString &book, const QString &no, const QString &hours)
    {
        // A table name cannot be a bound parameter, so the book is put into the text while the
        // values are bound.
        db().exec(QStringLiteral("insert into team%1 (team_no, team_name, teamhours) values (?,?,?)").arg(book),
                  {no, no, hours});
    }
    // cz 0 makes a live row and 1 a resigned one; the same number may be added more than once.
    // cols must not name one of the five fixed columns, as the insert would then list that column
    // twice.
    void addPerson(const QString &emp, const QString &table = QString(), int cz = 0, const Values &cols = {})
    {
        QStringList names{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                          QStringLiteral("deptment"), QStringLiteral("cz")};
        QVariantList values{emp, QStringLiteral("名") + emp, QStringLiteral("01"), QStringLiteral("车间"), cz};
        // Name and value are appended in the same pass, so the column list and the bound values
        // stay in step.
        for (const auto &[k, v] : cols) {
            names << k;
            values << v;
        }
        // One placeholder for each column; the count follows names, so extra columns need no
        // change here.
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // An empty table means the fixture's own account. The year test passes the tables of other
        // months.
        db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table.isEmpty() ? person() : table, names.join(u','), marks.join(u',')),
                  values);
    }
    // One daily row of day n of the term (0-based), in the book given.
    void addDay(const QString &emp, int n, const Values &cols, const QString &book = QString(), int cz = 0)
    {
        // n may be negative or lie past the term, which is how a row outside the range is made.
        // Nothing here checks that the person exists or that the day is still free.
        QStringList names{QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("cz")};
        // Counted from the current value of from, so a test that works on another account has to
        // move from first.
        QVariantList values{emp, Dialect::dateToDb(db().kind(), from.addDays(n)), cz};
        // Shift D2 is only a default. The loop below assigns over it, so a test can pass its own
        // team_no without the column appearing twice.
        Values all{{QStringLiteral("team_no"), QStringLiteral("D2")}};
        for (const auto &[k, v] : cols)
            all[k] = v;
        for (const auto &[k, v] : all) {
            names << k;
            values << v;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db().exec(QStringLiteral("insert into attendrec%1 (%2) values (%3)")
                      .arg(book.isEmpty() ? code : book, names.join(u','), marks.join(u',')),
                  values);
    }
    // A worked day of 8 hours (one day of work) with some overtime.
    void addWorkDays(const QString &emp, int first, int count, const QString &overtime = QStringLiteral("0"),
                     const QString &book = QString())
    {
        // att_days holds the hours with overtime included: overtime "0.5" gives 8.5, while zbhours
        // and teamhours stay 8. The count days are consecutive from day first.
        for (int i = 0; i < count; ++i)
            addDay(emp, first + i,
                   {{QStringLiteral("zbhours"), QStringLiteral("8")},
                    {QStringLiteral("teamhours"), QStringLiteral("8")},
                    {QStringLiteral("att_days"), QString::number(8 + overtime.toDouble())},
                    {QStringLiteral("over_times"), overtime},
                    {QStringLiteral("rwork_days"), QStringLiteral("1")},
                    {QStringLiteral("mwork_days"), QStringLiteral("1")}},
                   book);
    }
    // Reads the live row only (cz=0). Tests that look at a resigned row use their own query.
    QString value(const QString &column, const QString &emp, const QString &table = QString())
    {
        return shown(db().scalar(QStringLiteral("select %1 from %2 where emp_no=? and cz=0")
                                     .arg(column, table.isEmpty() ? person() : table),
                                 {emp}));
    }
    // The update has no condition, so it holds for every person and both books until the next
    // call.
    void setSettings(bool adjHalf, int cd)
    {
        db().exec(QStringLiteral("update attsyssetup set adj_half=?, adj_half_cd=?"), {adjHalf ? 1 : 0, cd});
    }
    void run(const QString &text, const QVariantList &values) { executeProcedure(db(), text, values); }
    // For procedures that return rows; run() is for those that only write.
    RowSet rows(const QString &text, const QVariantList &values)
    {
        ProcCommand cmd(db());
        cmd.setCommandText(text);
        cmd.setParameters(values);
        return cmd.openDataSet();
    }
    // Covers the whole term of the account. approvedOnly limits the sums to daily rows marked
    // approved.
    void totalMonth(const QString &emp, bool approvedOnly = false, const QString &book = QString())
    {
        run(kTotalAttend, {book.isEmpty() ? code : book, from, to, emp, approvedOnly});
    }

    // Holds the database every helper reaches through db(), so it lives exactly as long as the
    // test.
    TestDatabase t;
    QString code;
    // First and last day of the account's term. The year test sets from to another month so that
    // addDay writes there.
    QDate from, to;
};

// The day standard comes from the shift: D2 is 8 hours, H 4 hours, T3 3
// hours; a shift without hours counts 8.
struct MonthCase {
    // Appears in the trace of a failed check, which tells the cases of the table apart.
    const char *name;
    // Turns on the topping up of working days from overtime.
    bool adjHalf;
    // The required days of the month, up to which overtime may be turned into working days.
    int cd;
    bool approvedOnly;
    // Writes the daily rows for the person number it is given. The person row exists already and
    // the settings are in force when it is called.
    std::function<void(MonthTotalsTest &, const QString &)> rows;
    // Only the columns listed are compared with a figure; any other month column is just checked
    // not to be NULL.
    Values expected;
};

// Gives 20.5 days worked, 21 days in mwork_days and 20 × 8 + 4 = 164 shift hours. Overtime is 20
// times the argument, so "0.5" makes 10 hours and "1" makes 20.
void m1Rows(MonthTotalsTest &f, const QString &emp, const QString &overtime)
{
    // These rows hold 20 × 8.5 + 4 = 174 hours in att_days when overtime is 0.5. The expected
    // month figure is 20.5 days, not 174 / 8 = 21.75, so overtime must not count there.
    f.addWorkDays(emp, 0, 20, overtime);
    // a half day (#7): 4 hours of the 8
    f.addDay(emp, 20,
             {{"zbhours", "4"}, {"teamhours", "4"}, {"att_days", "4"}, {"rwork_days", "0.5"}, {"mwork_days", "1"}});
}

// Runs each case on a person of its own and compares the month columns. The cases share one
// database, so rows of earlier cases stay in the tables and must not leak into later ones.
TEST_F(MonthTotalsTest, MonthColumnsFollowTheDailyRows)
{
    // Overtime is turned into days in halves of 4 hours, up to the required days. M2 lacks 1.5
    // days but its 10 hours cover two halves: 20.5 + 1 = 21.5 days, 2 hours left. M3 has 20 hours,
    // so three halves fit: 22 days, 8 left. M4 needs only 20 days, so nothing moves. over_times
    // keeps the full sum throughout.
    const std::vector<MonthCase> cases = {
        {"M1 plain sums, day fractions", false, 22, false,
         [](MonthTotalsTest &f, const QString &e) { m1Rows(f, e, QStringLiteral("0.5")); },
         {{"rwork_days", "20.5"}, {"rteamhours", "164"}, {"teamhours", "164"}, {"over_times", "10"},
          {"rover_times", "10"}, {"mwork_days", "21"}, {"zbhours", "20.5"}, {"att_days", "20.5"},
          {"h8_cs", "0"}, {"hjts", "0"}, {"late_cs", "0"}}},
        {"M2 half days from overtime", true, 22, false,
         [](MonthTotalsTest &f, const QString &e) { m1Rows(f, e, QStringLiteral("0.5")); },
         {{"rwork_days", "21.5"}, {"rover_times", "2"}, {"rteamhours", "172"}, {"over_times", "10"},
          {"teamhours", "164"}, {"zbhours", "20.5"}}},
        {"M3 enough overtime", true, 22, false,
         [](MonthTotalsTest &f, const QString &e) { m1Rows(f, e, QStringLiteral("1")); },
         {{"rwork_days", "22"}, {"rover_times", "8"}, {"rteamhours", "176"}, {"over_times", "20"}}},
        {"M4 required days reached", true, 20, false,
         [](MonthTotalsTest &f, const QString &e) { m1Rows(f, e, QStringLiteral("0.5")); },
         {{"rwork_days", "20.5"}, {"rover_times", "10"}, {"rteamhours", "164"}}},
        {"M5 lateness fractions are not topped up", true, 22, false,
         [](MonthTotalsTest &f, const QString &e) {
             // 21 full days and one of 0.98 make 21.98, short of 22 by only 0.02. That gap is less
             // than a half day, so the 8 hours of overtime stay untouched although the adjustment
             // is on.
             f.addWorkDays(e, 0, 21);
             f.addDay(e, 21, {{"rwork_days", "0.98"}, {"over_times", "8"}});
         },
         {{"rwork_days", "21.98"}, {"rover_times", "8"}, {"over_times", "8"}}},
        {"M6 leave days by the day's standard", false, 22, false,
         [](MonthTotalsTest &f, const QString &e) {
             // Hours are divided by the shift's own hours. Two D2 days of 8 hours give 2 days.
             for (int n : {0, 1})
                 f.addDay(e, n, {{"sjts", "8"}, {"leave_times", "8"}, {"leave_type", "事假"}});
             // 4 of D2's 8 hours are 0.5 day, while the same 4 hours on the 4-hour shift below are
             // a whole day: 2 + 0.5 + 1 = 3.5. leave_times stays in hours: 8 + 8 + 4 + 4 = 24.
             f.addDay(e, 2, {{"sjts", "4"}, {"leave_times", "4"}, {"leave_type", "事假"}});
             // shift codes compare without regard to case
             f.addDay(e, 3, {{"team_no", "h"}, {"sjts", "4"}, {"leave_times", "4"}, {"leave_type", "事假"}});
         },
         {{"sjts", "3.5"}, {"leave_days", "3.5"}, {"leave_times", "24"}, {"qtjts", "0"}}},
        {"leave kinds beyond personal and sick leave", false, 22, false,
         [](MonthTotalsTest &f, const QString &e) {
             // Only leave_times and leave_type are set here, so the kind alone decides which day
             // column the hours go to; this row is the 1 in hjts.
             f.addDay(e, 0, {{"leave_times", "8"}, {"leave_type", "婚假"}});
             // Becomes the 1 in gsjts.
             f.addDay(e, 1, {{"leave_times", "8"}, {"leave_type", "工伤假"}});
             // 4 of 8 hours, the 0.5 in cjts.
             f.addDay(e, 2, {{"leave_times", "4"}, {"leave_type", "产假"}});
             // Becomes the 1 in njts.
             f.addDay(e, 3, {{"leave_times", "8"}, {"leave_type", "年假"}});
             // A kind without a column of its own goes to qtjts: 2 / 8 = 0.25. With 0.25 left over
             // from the sick day and 3 × 1/3 from the T3 days it makes 1.5. Rounding each third
             // before adding could miss the whole day.
             f.addDay(e, 4, {{"leave_times", "2"}, {"leave_type", "丧假"}, {"team_no", "ZZ"}});
             // part sick leave, the rest of the day's leave to other leave
             f.addDay(e, 5, {{"leave_times", "8"}, {"bjts", "6"}, {"leave_type", "病假"}});
             // a third of a day, thrice: exact until the one rounding
             for (int n : {6, 7, 8})
                 f.addDay(e, n, {{"leave_times", "1"}, {"team_no", "T3"}, {"leave_type", "有薪放假"}});
         },
         {{"hjts", "1"}, {"gsjts", "1"}, {"cjts", "0.5"}, {"njts", "1"}, {"bjts", "0.75"},
          {"qtjts", "1.5"}, {"leave_days", "5.75"}, {"sjts", "0"}, {"leave_times", "41"}}},
        {"M7 approved rows only", false, 22, true,
         [](MonthTotalsTest &f, const QString &e) {
             // 21 days are written but the first three stay unapproved.
             f.addWorkDays(e, 0, 21);
             // Approves day 3 onward, so 18 days remain: 18 × 8 = 144 hours.
             f.db().exec(QStringLiteral("update attendrec%1 set approved=1 where emp_no=? and fdate>=?").arg(f.code),
                         {e, Dialect::dateToDb(f.db().kind(), f.from.addDays(3))});
         },
         {{"rwork_days", "18"}, {"teamhours", "144"}, {"zbhours", "18"}, {"mwork_days", "18"}}},
        {"M8 transfer rows added after the adjustment", true, 22, false,
         [](MonthTotalsTest &f, const QString &e) {
             // The order of steps shows in the result. The adjustment first lifts 20.5 to 21.5
             // days and leaves 2 hours of overtime; the transfer then adds 2.5 days and 3 hours,
             // giving 24 and 5. With the transfer added first, 23 days would already pass the
             // required 22 and no overtime would be converted.
             m1Rows(f, e, QStringLiteral("0.5"));
             // Unadjusted columns take the transfer straight: teamhours 164 + 20 = 184, over_times
             // 10 + 3 = 13 and zbhours 20.5 + 2.5 = 23.
             f.db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days, rteamhours, rover_times, "
                                        "late_times, sjts) values (?,?,?,?,?,?)")
                             .arg(f.code),
                         {e, QStringLiteral("2.5"), QStringLiteral("20"), QStringLiteral("3"), 15, QStringLiteral("0.5")});
         },
         {{"rwork_days", "24"}, {"zbhours", "23"}, {"att_days", "23"}, {"rteamhours", "192"}, {"teamhours", "184"},
          {"rover_times", "5"}, {"over_times", "13"}, {"late_times", "15"}, {"sjts", "0.5"}}},
        {"daily counts and minutes", false, 22, false,
         [](MonthTotalsTest &f, const QString &e) {
             // absent_days arrives in hours and is totalled in days: 4 / 8 = 0.5. Counts and money
             // are summed as they are.
             f.addDay(e, 0,
                      {{"late_times", "7"}, {"late_cs", "1"}, {"nightfee", "1"}, {"nightamt", "12.5"},
                       {"absent_days", "4"}, {"absent_cs", "1"}});
             // yxj_times and wxj_times are hours turned into days as well, 8 / 8 = 1 and 2 / 8 =
             // 0.25, while the overtime kinds stay in hours.
             f.addDay(e, 1,
                      {{"early_times", "3"}, {"early_cs", "1"}, {"qk_cs", "2"}, {"h8_cs", "1"},
                       {"restover_times", "2.5"}, {"hover_times", "3"}, {"yxj_times", "8"}, {"wxj_times", "2"},
                       {"leave_cs", "1"}});
             // outside the range, another person's, resigned: not counted
             f.addDay(e, -1, {{"late_times", "50"}});
             // Each row that must be left out has its own amount, so a wrong sum shows which one
             // got in: 57, 47 or 37 in place of 7.
             f.addDay(e + u'X', 0, {{"late_times", "40"}});
             f.addDay(e, 0, {{"late_times", "30"}}, QString(), 1);
         },
         {{"late_times", "7"}, {"late_cs", "1"}, {"early_times", "3"}, {"early_cs", "1"}, {"nightfee", "1"},
          {"nightamt", "12.5"}, {"absent_days", "0.5"}, {"absent_cs", "1"}, {"qk_cs", "2"}, {"h8_cs", "1"},
          {"restover_times", "2.5"}, {"hover_times", "3"}, {"yxj_times", "1"}, {"wxj_times", "0.25"},
          {"leave_cs", "1"}}},
    };
    // Numbers the persons C1, C2 and so on, one for each case.
    int n = 0;
    for (const MonthCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString emp = QStringLiteral("C%1").arg(++n);
        addPerson(emp);
        // columns that start NULL are written 0
        db().exec(QStringLiteral("update %1 set hjts=NULL, late_cs=NULL, rwork_days_00=NULL where emp_no=?").arg(person()),
                  {emp});
        // The settings are shared by all persons, so they are set again for every case before the
        // totals run.
        setSettings(c.adjHalf, c.cd);
        c.rows(*this, emp);
        totalMonth(emp, c.approvedOnly);
        // Compared as text, so "20.5" has to match exactly once trailing zeros are gone.
        for (const auto &[column, expected] : c.expected)
            EXPECT_EQ(value(column, emp), expected) << qPrintable(column);
        // Walks the full column list, so a month column the procedure fails to write is noticed
        // even when no case names it. hjts and late_cs were set to NULL above for this.
        for (const FigureColumn &m : MonthColumns())
            EXPECT_NE(value(m.name, emp), QStringLiteral("NULL")) << qPrintable(m.name);
        // the month procedure leaves the year-to-date columns alone
        EXPECT_EQ(value(QStringLiteral("rwork_days_00"), emp), QStringLiteral("NULL"));
    }
}

// The run rebuilds the month from the daily rows plus the transfer rows instead of adding to the
// stored figures. P1 gets 20.5 + 2.5 = 23 days, 164 + 20 = 184 hours and 10 + 3 = 13 hours of
// overtime.
TEST_F(MonthTotalsTest, TransfersTotalledTwiceGiveTheSameFigures)
{
    addPerson(QStringLiteral("P1"));
    addPerson(QStringLiteral("P2"));   // no transfer row: not touched
    addPerson(QStringLiteral("P3"), QString(), 1);   // resigned: no live row
    m1Rows(*this, QStringLiteral("P1"), QStringLiteral("0.5"));
    // P2 has no daily rows, so recomputing it would turn the 9 into 0.
    db().exec(QStringLiteral("update %1 set rwork_days=9 where emp_no='P2'").arg(person()));
    // P3 has a transfer row but only a resigned person row, which must not receive the figures.
    for (const QString &emp : {QStringLiteral("P1"), QStringLiteral("P3")})
        db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days, rteamhours, rover_times, late_times) "
                                 "values (?,?,?,?,?)")
                      .arg(code),
                  {emp, QStringLiteral("2.5"), QStringLiteral("20"), QStringLiteral("3"), 15});
    // The second round is the real check: adding onto the stored 23 would give 25.5.
    for (int round = 0; round < 2; ++round) {
        run(kTotalAttChg, {code});
        EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P1")), QStringLiteral("23"));
        EXPECT_EQ(value(QStringLiteral("zbhours"), QStringLiteral("P1")), QStringLiteral("23"));
        EXPECT_EQ(value(QStringLiteral("att_days"), QStringLiteral("P1")), QStringLiteral("23"));
        EXPECT_EQ(value(QStringLiteral("rteamhours"), QStringLiteral("P1")), QStringLiteral("184"));
        EXPECT_EQ(value(QStringLiteral("teamhours"), QStringLiteral("P1")), QStringLiteral("184"));
        EXPECT_EQ(value(QStringLiteral("rover_times"), QStringLiteral("P1")), QStringLiteral("13"));
        EXPECT_EQ(value(QStringLiteral("over_times"), QStringLiteral("P1")), QStringLiteral("13"));
        EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("15"));
        // and the year so far
        EXPECT_EQ(value(QStringLiteral("rwork_days_00"), QStringLiteral("P1")), QStringLiteral("23"));
    }
    // Still the marker value, so the run kept to persons with a transfer row.
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P2")), QStringLiteral("9"));
    // Queried directly because value() sees only live rows and P3 has none.
    EXPECT_EQ(shown(db().scalar(QStringLiteral("select rwork_days from %1 where emp_no='P3'").arg(person()))),
              QStringLiteral("0"));
}

// Approval freezes the month columns, while the year-to-date columns are still rebuilt from that
// frozen month. The stored 5 therefore survives and the outdated 99 becomes 5.
TEST_F(MonthTotalsTest, AMonthApprovedPersonKeepsTheMonthButNotTheYear)
{
    // M10
    addPerson(QStringLiteral("P1"), QString(), 0,
              {{QStringLiteral("approved"), QStringLiteral("1")}, {QStringLiteral("rwork_days"), QStringLiteral("5")},
               {QStringLiteral("late_times"), QStringLiteral("12")}, {QStringLiteral("rwork_days_00"), QStringLiteral("99")}});
    // These rows would total 21 days, so any write to the frozen month is visible.
    addWorkDays(QStringLiteral("P1"), 0, 21);
    // Both ways into the month totals are tried: first the month procedure alone, then the run
    // that also writes the year.
    totalMonth(QStringLiteral("P1"));
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P1")), QStringLiteral("5"));
    run(kExecTotal, {code, QStringLiteral("P1")});
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P1")), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("12"));
    // Taken from the kept month of 5, not from the 21 daily rows.
    EXPECT_EQ(value(QStringLiteral("rwork_days_00"), QStringLiteral("P1")), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("late_times_00"), QStringLiteral("P1")), QStringLiteral("12"));
    EXPECT_EQ(value(QStringLiteral("approved"), QStringLiteral("P1")), QStringLiteral("1"));

    // the B books' month approval is their own
    addWorkDays(QStringLiteral("P1"), 0, 2, QStringLiteral("0"), code + u'K');
    // approved is set but approvedK is not, so the B-book run may still write and gives 2.
    totalMonth(QStringLiteral("P1"), false, code + u'K');
    EXPECT_EQ(value(QStringLiteral("rwork_daysK"), QStringLiteral("P1")), QStringLiteral("2"));
    db().exec(QStringLiteral("update %1 set approvedK=1").arg(person()));
    // A third day is added after approvedK was set. The figure must stay 2 and not become 3.
    addWorkDays(QStringLiteral("P1"), 2, 1, QStringLiteral("0"), code + u'K');
    totalMonth(QStringLiteral("P1"), false, code + u'K');
    EXPECT_EQ(value(QStringLiteral("rwork_daysK"), QStringLiteral("P1")), QStringLiteral("2"));
}

// Both books share one person row, so each run must touch its own set of columns. The A columns
// start with 7, 7 and 4, which none of the B-book sums equal.
TEST_F(MonthTotalsTest, TheBBooksWriteOnlyTheirTwins)
{
    // M11, and the reverse: an A-book run leaves the twins alone
    addPerson(QStringLiteral("P1"), QString(), 0,
              {{QStringLiteral("rwork_days"), QStringLiteral("7")}, {QStringLiteral("rwork_days_00"), QStringLiteral("7")},
               {QStringLiteral("late_times"), QStringLiteral("4")}});
    const QString b = code + u'K';
    // Three days with one hour of overtime each: 3 in rwork_daysK and 3 in over_timesK.
    addWorkDays(QStringLiteral("P1"), 0, 3, QStringLiteral("1"), b);
    // Sets only late_times, so it adds 9 minutes without adding a working day.
    addDay(QStringLiteral("P1"), 3, {{QStringLiteral("late_times"), QStringLiteral("9")}}, b);
    addWorkDays(QStringLiteral("P1"), 0, 1);   // the A books' own row
    // The month must be written before the year run, which reads the stored month figures.
    run(kTotalAttend, {b, from, to, QStringLiteral("P1"), false});
    run(kWholeYear, {b, QStringLiteral("P1")});
    EXPECT_EQ(value(QStringLiteral("rwork_daysK"), QStringLiteral("P1")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("over_timesK"), QStringLiteral("P1")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("late_timesK"), QStringLiteral("P1")), QStringLiteral("9"));
    EXPECT_EQ(value(QStringLiteral("rwork_days_00K"), QStringLiteral("P1")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P1")), QStringLiteral("7"));
    EXPECT_EQ(value(QStringLiteral("rwork_days_00"), QStringLiteral("P1")), QStringLiteral("7"));
    EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("4"));

    // Now the A book's single row counts: rwork_days falls from 7 to 1 and late_times from 4 to 0.
    // Old figures are replaced, not kept where the daily rows have nothing.
    run(kExecTotal, {code, QStringLiteral("P1")});
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("P1")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("0"));
    // The twins still hold the result of the B-book run.
    EXPECT_EQ(value(QStringLiteral("rwork_daysK"), QStringLiteral("P1")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("rwork_days_00K"), QStringLiteral("P1")), QStringLiteral("3"));
}

// The late minutes differ in every row, so the sum tells which accounts and which person rows went
// in.
TEST_F(MonthTotalsTest, TheYearSumsTheAccountsOfTheYearSoFar)
{
    // M9: accounts 2007-10 .. 2008-01; 2007-09 is none, though its table is
    const QString add = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
    // The list crosses a new year, to show where the year's sum starts again.
    for (const QDate first : {QDate(2007, 9, 1), QDate(2007, 10, 1), QDate(2007, 11, 1), QDate(2007, 12, 1), QDate(2008, 1, 1)}) {
        const QString c = first.toString(QStringLiteral("yyyyMM"));
        // The term ends on the last day of the month: one month on from the first, less a day.
        run(add, {c, c + QStringLiteral("月份帐套"), first, first.addMonths(1).addDays(-1), 1});
    }
    // Only the account entry goes; the table person200709 stays with its 1000 minutes. The year
    // must follow the account list and not the tables that happen to exist.
    db().exec(QStringLiteral("delete from attaccount where accname like '200709%'"));
    addPerson(QStringLiteral("P1"), QStringLiteral("person200709"), 0, {{QStringLiteral("late_times"), QStringLiteral("1000")}});
    // First account that still counts for 2007.
    addPerson(QStringLiteral("P1"), QStringLiteral("person200710"), 0, {{QStringLiteral("late_times"), QStringLiteral("10")}});
    // 2007-11: a resigned row beside the live one; the live one counts
    addPerson(QStringLiteral("P1"), QStringLiteral("person200711"), 1, {{QStringLiteral("late_times"), QStringLiteral("500")}});
    // Added after the resigned row with 500 minutes. Being live decides, not the order of the
    // rows.
    addPerson(QStringLiteral("P1"), QStringLiteral("person200711"), 0, {{QStringLiteral("late_times"), QStringLiteral("20")}});
    // P2 left in November: the latest of its resigned rows counts
    addPerson(QStringLiteral("P2"), QStringLiteral("person200711"), 1, {{QStringLiteral("late_times"), QStringLiteral("300")}});
    // Added after the 300-minute row, so this is the later of the two and its 30 is the figure
    // expected for November.
    addPerson(QStringLiteral("P2"), QStringLiteral("person200711"), 1, {{QStringLiteral("late_times"), QStringLiteral("30")}});
    // The procedures write into existing person rows, so both persons need one in each account
    // that is totalled.
    for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        addPerson(p, QStringLiteral("person200712"));
        addPerson(p, QStringLiteral("person200801"));
    }
    // addDay counts from this date; without the change the row would carry a date of the fixture's
    // own account.
    from = QDate(2007, 12, 1);
    addDay(QStringLiteral("P1"), 2, {{QStringLiteral("late_times"), QStringLiteral("5")}}, QStringLiteral("200712"));
    // No dates are passed, so the term comes from the account itself.
    run(kExecTotal, {QStringLiteral("200712"), QStringLiteral("P1")});
    run(kExecTotal, {QStringLiteral("200712"), QStringLiteral("P2")});
    EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1"), QStringLiteral("person200712")), QStringLiteral("5"));
    // 10 for October, 20 for November and 5 for December make 35. The 1000 of September and the
    // 500 of the resigned row stay out.
    EXPECT_EQ(value(QStringLiteral("late_times_00"), QStringLiteral("P1"), QStringLiteral("person200712")), QStringLiteral("35"));
    // Only the later resigned row counts, not 330; December adds 0.
    EXPECT_EQ(value(QStringLiteral("late_times_00"), QStringLiteral("P2"), QStringLiteral("person200712")), QStringLiteral("30"));

    from = QDate(2008, 1, 1);
    addDay(QStringLiteral("P1"), 4, {{QStringLiteral("late_times"), QStringLiteral("3")}}, QStringLiteral("200801"));
    run(kExecTotal, {QStringLiteral("200801"), QStringLiteral("P1")});
    // January starts the sum afresh: 3, and not 35 + 3 = 38.
    EXPECT_EQ(value(QStringLiteral("late_times_00"), QStringLiteral("P1"), QStringLiteral("person200801")), QStringLiteral("3"));
}

// The same range is given in five forms, and each must select days 1 to 3.
TEST_F(MonthTotalsTest, DatesArriveAsDatesDateTimesOrDayNumbers)
{
    addPerson(QStringLiteral("P1"));
    // The amounts are 1, 2, 4, 8 and 16, so every choice of days has its own sum. Days 1 to 3 give
    // 2 + 4 + 8 = 14; including day 0 would give 15 and losing day 1 would give 12.
    for (int n = 0; n < 5; ++n)
        addDay(QStringLiteral("P1"), n, {{QStringLiteral("late_times"), QString::number(1 << n)}});
    // Day 0 of the OLE Automation date count, in which a date is the number of days since then and
    // the fraction is the time of day.
    const QDate base(1899, 12, 30);
    const QDate d1 = from.addDays(1), d3 = from.addDays(3);
    // The times are chosen to catch rounding or plain comparison. A start of 13:30 or a fraction
    // of 0.9 must not skip day 1, and an end at 00:00 must still include day 3.
    const std::vector<std::pair<const char *, std::pair<QVariant, QVariant>>> cases = {
        {"dates", {d1, d3}},
        {"date-times", {QDateTime(d1, QTime(13, 30)), QDateTime(d3, QTime(0, 0))}},
        {"day numbers, fraction dropped", {double(base.daysTo(d1)) + 0.9, double(base.daysTo(d3)) + 0.2}},
        {"whole day numbers", {int(base.daysTo(d1)), int(base.daysTo(d3))}},
        {"texts", {d1.toString(Qt::ISODate), d3.toString(Qt::ISODate) + QStringLiteral(" 08:00:00")}},
    };
    for (const auto &[name, range] : cases) {
        SCOPED_TRACE(name);
        // Reset each time, or a run that wrote nothing would pass on the 14 left by the case
        // before.
        db().exec(QStringLiteral("update %1 set late_times=0").arg(person()));
        run(kTotalAttend, {code, range.first, range.second, QStringLiteral("P1"), 0});
        EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("14"));
    }
    // A text that is no date, or a malformed book code, must end in an error and not in totals of
    // 0.
    EXPECT_THROW(run(kTotalAttend, {code, QStringLiteral("x"), to, QStringLiteral("P1"), 0}), DbError);
    EXPECT_THROW(run(kTotalAttend, {QStringLiteral("20x7"), from, to, QStringLiteral("P1"), 0}), DbError);
}

// Unlike the other totals, this run also writes resigned person rows, each from the daily rows
// with the same cz. It touches only the leave columns and their year figures.
TEST_F(MonthTotalsTest, TheLeaveRunCoversEveryPersonRow)
{
    setSettings(false, 22);
    addPerson(QStringLiteral("P1"));
    addPerson(QStringLiteral("P1"), QString(), 1);   // an earlier, resigned row of the same number
    // P2's month is approved: 2 + 1 days of leave are stored, and its daily row further down must
    // not change them.
    addPerson(QStringLiteral("P2"), QString(), 0,
              {{QStringLiteral("approved"), QStringLiteral("1")}, {QStringLiteral("sjts"), QStringLiteral("2")},
               {QStringLiteral("bjts"), QStringLiteral("1")}});
    // An old figure with no daily rows behind it, which the run has to set back to 0.
    addPerson(QStringLiteral("P3"), QString(), 0, {{QStringLiteral("sjts"), QStringLiteral("6")}});
    // late_times is there to show that the run leaves columns other than leave alone.
    addDay(QStringLiteral("P1"), 0,
           {{QStringLiteral("sjts"), QStringLiteral("8")}, {QStringLiteral("leave_times"), QStringLiteral("8")},
            {QStringLiteral("late_times"), QStringLiteral("5")}});
    // 4 of 8 hours, which makes 0.5 in njts.
    addDay(QStringLiteral("P1"), 1,
           {{QStringLiteral("leave_times"), QStringLiteral("4")}, {QStringLiteral("leave_type"), QStringLiteral("年假")}});
    // Same number and same day as P1's live row but with cz 1, so it belongs to the resigned
    // person row.
    addDay(QStringLiteral("P1"), 0, {{QStringLiteral("bjts"), QStringLiteral("8")}, {QStringLiteral("leave_times"), QStringLiteral("8")}},
           QString(), 1);
    // Would put 1 into sjts if the approval were ignored.
    addDay(QStringLiteral("P2"), 0, {{QStringLiteral("sjts"), QStringLiteral("8")}, {QStringLiteral("leave_times"), QStringLiteral("8")}});
    run(kTotalLeave, {code});

    // value() reads live rows only, so the resigned P1 needs its own query.
    auto resigned = [&](const QString &column) {
        return shown(db().scalar(QStringLiteral("select %1 from %2 where emp_no='P1' and cz=1").arg(column, person())));
    };
    EXPECT_EQ(value(QStringLiteral("sjts"), QStringLiteral("P1")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("njts"), QStringLiteral("P1")), QStringLiteral("0.5"));
    EXPECT_EQ(value(QStringLiteral("leave_days"), QStringLiteral("P1")), QStringLiteral("1.5"));
    // The year's leave total over all kinds: 1 in sjts and 0.5 in njts.
    EXPECT_EQ(value(QStringLiteral("SumQjts_00"), QStringLiteral("P1")), QStringLiteral("1.5"));
    EXPECT_EQ(value(QStringLiteral("sjts_00"), QStringLiteral("P1")), QStringLiteral("1"));
    // only the leave columns
    EXPECT_EQ(value(QStringLiteral("late_times"), QStringLiteral("P1")), QStringLiteral("0"));
    EXPECT_EQ(resigned(QStringLiteral("bjts")), QStringLiteral("1"));
    EXPECT_EQ(resigned(QStringLiteral("sjts")), QStringLiteral("0"));
    // Each of the two P1 rows has its own year total; the live one's 1.5 does not flow in here.
    EXPECT_EQ(resigned(QStringLiteral("SumQjts_00")), QStringLiteral("1"));
    // month-approved: the month kept, the year rewritten from it
    EXPECT_EQ(value(QStringLiteral("sjts"), QStringLiteral("P2")), QStringLiteral("2"));
    // 2 + 1 = 3 from the stored month, not from the daily row.
    EXPECT_EQ(value(QStringLiteral("SumQjts_00"), QStringLiteral("P2")), QStringLiteral("3"));
    // no daily rows: back to 0
    EXPECT_EQ(value(QStringLiteral("sjts"), QStringLiteral("P3")), QStringLiteral("0"));
    // the B books' twins are not the A books' run
    EXPECT_EQ(value(QStringLiteral("sjtsK"), QStringLiteral("P3")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SumQjts_00K"), QStringLiteral("P1")), QStringLiteral("0"));

    // the leave run after the month totals changes nothing
    db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, sjts, hjts) values ('P1', 0.5, 1)").arg(code));
    // Adds the transfer row: sjts 1 + 0.5 = 1.5 and hjts 1. The leave total becomes 1.5 + 0.5 + 1
    // = 3.
    run(kExecTotal, {code, QStringLiteral("P1")});
    const QString before = value(QStringLiteral("sjts"), QStringLiteral("P1")) + u'/' +
                           value(QStringLiteral("hjts"), QStringLiteral("P1")) + u'/' +
                           value(QStringLiteral("SumQjts_00"), QStringLiteral("P1"));
    EXPECT_EQ(before, QStringLiteral("1.5/1/3"));
    // The leave run must count transfers as well. From the daily rows alone it would write back
    // 1/0/1.5.
    run(kTotalLeave, {code});
    EXPECT_EQ(value(QStringLiteral("sjts"), QStringLiteral("P1")) + u'/' + value(QStringLiteral("hjts"), QStringLiteral("P1")) +
                  u'/' + value(QStringLiteral("SumQjts_00"), QStringLiteral("P1")),
              before);
}

// Checks one row for each person with a column v and day number for each day. P1 serves the sums,
// P2 the exclusion and P3 the marks.
TEST_F(MonthTotalsTest, ItemCrossTabByDayOfTheMonth)
{
    addPerson(QStringLiteral("P1"));
    addPerson(QStringLiteral("P2"), QString(), 0, {{QStringLiteral("uncalatt"), QStringLiteral("是")}});
    addPerson(QStringLiteral("P3"), QString(), 0,
              {{QStringLiteral("rwork_days"), QStringLiteral("20.5")}, {QStringLiteral("sjts"), QStringLiteral("1")}});
    // Three kinds of overtime are spread over two days so that OverDetail has something to add up.
    addDay(QStringLiteral("P1"), 0, {{QStringLiteral("late_times"), QStringLiteral("5")}, {QStringLiteral("late_cs"), QStringLiteral("1")},
                                     {QStringLiteral("over_times"), QStringLiteral("1.5")}});
    addDay(QStringLiteral("P1"), 2, {{QStringLiteral("late_times"), QStringLiteral("7")},
                                     {QStringLiteral("restover_times"), QStringLiteral("2")},
                                     {QStringLiteral("hover_times"), QStringLiteral("0.25")}});
    // Belongs to a person left out of attendance, so this 9 must appear nowhere.
    addDay(QStringLiteral("P2"), 0, {{QStringLiteral("late_times"), QStringLiteral("9")}});
    // the marks, one day each, the first rule that applies
    const std::vector<std::pair<Values, QString>> marks = {
        {{{"absent_days", "8"}, {"late_times", "3"}}, QStringLiteral("旷")},
        {{{"UnrQueka", "1"}, {"late_times", "3"}}, QStringLiteral("缺")},
        {{{"late_cs", "1"}, {"early_cs", "1"}}, QStringLiteral("迟")},
        {{{"early_times", "4"}}, QStringLiteral("早")},
        {{{"leave_type", "病假"}, {"bjts", "8"}, {"isholiday", "1"}}, QStringLiteral("病")},
        {{{"isholiday", "1"}, {"att_days", "8"}}, QStringLiteral("节")},
        {{{"mwork_days", "0"}}, QStringLiteral("休")},
        {{{"mwork_days", "0"}, {"att_days", "3"}, {"restover_times", "3"}}, QStringLiteral("√")},
        {{{"mwork_days", "1"}, {"att_days", "8"}}, QStringLiteral("√")},
    };
    // Mark i lies on day i of the term, which ties the table above to the columns checked below.
    // Where several figures are set, the earlier rule wins: absence before lateness, and leave
    // before the holiday.
    for (int i = 0; i < int(marks.size()); ++i)
        addDay(QStringLiteral("P3"), i, marks[i].first);

    const RowSet late = rows(kItemTotal, {code, QStringLiteral("late_times")});
    // Rows come ordered by number, so row 0 is P1 and row 1 is P3.
    ASSERT_EQ(late.rowCount(), 2);   // P2 is left out of attendance
    EXPECT_EQ(late.value(0, QStringLiteral("emp_no")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(late.value(0, QStringLiteral("emp_name")).toString(), QStringLiteral("名P1"));
    // Columns are named after the day of the month, so the name is built from the date and not
    // from the offset.
    EXPECT_EQ(late.value(0, QString("v%1").arg(from.day())).toInt(), 5);
    EXPECT_EQ(late.value(0, QString("v%1").arg(from.addDays(1).day())).toInt(), 0);
    EXPECT_EQ(late.value(0, QString("v%1").arg(from.addDays(2).day())).toInt(), 7);
    // 5 + 7, the total over the term.
    EXPECT_EQ(late.value(0, QStringLiteral("vtotal")).toInt(), 12);
    // P3's late minutes come from the first two mark rows: 3 + 3.
    EXPECT_EQ(late.value(1, QStringLiteral("vtotal")).toInt(), 6);

    // Each day shows the three kinds of overtime together: 1.5 on the first day and 2 + 0.25 =
    // 2.25 on the third, in all 3.75. The separate kinds follow in their own columns.
    const RowSet over = rows(kItemTotal, {code, QStringLiteral("OverDetail")});
    EXPECT_EQ(shown(over.value(0, QString("v%1").arg(from.day()))), QStringLiteral("1.5"));
    EXPECT_EQ(shown(over.value(0, QString("v%1").arg(from.addDays(2).day()))), QStringLiteral("2.25"));
    EXPECT_EQ(shown(over.value(0, QStringLiteral("vtotal"))), QStringLiteral("3.75"));
    EXPECT_EQ(shown(over.value(0, QStringLiteral("over_times"))), QStringLiteral("1.5"));
    EXPECT_EQ(shown(over.value(0, QStringLiteral("restover_times"))), QStringLiteral("2"));
    EXPECT_EQ(shown(over.value(0, QStringLiteral("hover_times"))), QStringLiteral("0.25"));

    const RowSet att = rows(kItemTotal, {code, QStringLiteral("attdetail")});
    ASSERT_EQ(att.rowCount(), 2);
    for (int i = 0; i < int(marks.size()); ++i)
        EXPECT_EQ(att.value(1, QString("v%1").arg(from.addDays(i).day())).toString(), marks[i].second) << i;
    // The first day after the last mark has no daily row and gets an empty text, not the mark for
    // a rest day.
    EXPECT_EQ(att.value(1, QString("v%1").arg(from.addDays(marks.size()).day())).toString(), QString());
    // Three of P3's rows have att_days above 0: the worked holiday and the two marked √.
    EXPECT_EQ(shown(att.value(1, QStringLiteral("vtotal"))), QStringLiteral("3"));
    // Comes from the month column stored in the person row, since no totals were run in this test.
    // The daily rows would not give 20.5.
    EXPECT_EQ(shown(att.value(1, QStringLiteral("rwork_days"))), QStringLiteral("20.5"));
    EXPECT_EQ(shown(att.value(1, QStringLiteral("sjts"))), QStringLiteral("1"));
    EXPECT_EQ(shown(att.value(1, QStringLiteral("bjts"))), QStringLiteral("0"));

    // emp_name is a real column but no attendance item, so it is refused. The item chooses a
    // column and must be one that is known.
    EXPECT_THROW(rows(kItemTotal, {code, QStringLiteral("emp_name")}), DbError);
    EXPECT_THROW(rows(kItemTotal, {code, QStringLiteral("late_times;drop table x")}), DbError);
}

// A hidden person is missing only from the B-book table; the A book lists both. DispHide lifts
// that limit.
TEST_F(MonthTotalsTest, TheBBooksCrossTabHidesHiddenPersonsUnlessShown)
{
    addPerson(QStringLiteral("P1"));
    addPerson(QStringLiteral("P2"), QString(), 0, {{QStringLiteral("invisible"), QStringLiteral("1")}});
    const QString b = code + u'K';
    EXPECT_EQ(rows(kItemTotal, {b, QStringLiteral("late_times")}).rowCount(), 1);
    EXPECT_EQ(rows(kItemTotal, {code, QStringLiteral("late_times")}).rowCount(), 2);
    db().exec(QStringLiteral("update attsyssetup set DispHide=1"));
    EXPECT_EQ(rows(kItemTotal, {b, QStringLiteral("late_times")}).rowCount(), 2);
    // the month columns beside the marks are the book's own
    db().exec(QStringLiteral("update %1 set rwork_days=3, rwork_daysK=2").arg(person()));
    // The figure comes from rwork_daysK, yet the result column keeps its plain name, so a caller
    // reads both books the same way.
    EXPECT_EQ(shown(rows(kItemTotal, {b, QStringLiteral("attdetail")}).value(0, QStringLiteral("rwork_days"))),
              QStringLiteral("2"));
    EXPECT_EQ(shown(rows(kItemTotal, {code, QStringLiteral("attdetail")}).value(0, QStringLiteral("rwork_days"))),
              QStringLiteral("3"));
}

// The smallest value ignores zeros, and when several persons hold the same value the smallest
// number is named.
TEST_F(MonthTotalsTest, ExtremeValuesAndTheirHolders)
{
    // P3 is added before P2, so naming P2 on a tie cannot come from the order of insertion.
    addPerson(QStringLiteral("P3"));
    addPerson(QStringLiteral("P2"));
    addPerson(QStringLiteral("P4"), QString(), 0, {{QStringLiteral("uncalatt"), QStringLiteral("是")}});
    addPerson(QStringLiteral("P5"), QString(), 1);
    // M12: late minutes {0, 0, 6, 20}; 20 also held by P2 on a later day
    addDay(QStringLiteral("P3"), 0, {{QStringLiteral("late_times"), QStringLiteral("0")}});
    addDay(QStringLiteral("P3"), 1, {{QStringLiteral("late_times"), QStringLiteral("20")},
                                     {QStringLiteral("nightamt"), QStringLiteral("12.5")}});
    addDay(QStringLiteral("P2"), 0, {{QStringLiteral("late_times"), QStringLiteral("0")}});
    // Ties with P3's 20 but on a later day, so the number decides and not the date.
    addDay(QStringLiteral("P2"), 4, {{QStringLiteral("late_times"), QStringLiteral("20")}});
    // 6 is the smallest late figure above 0, and 3 the smallest night amount.
    addDay(QStringLiteral("P2"), 3, {{QStringLiteral("late_times"), QStringLiteral("6")},
                                     {QStringLiteral("nightamt"), QStringLiteral("3")}});
    // exempt and resigned persons hold nothing
    addDay(QStringLiteral("P4"), 0, {{QStringLiteral("late_times"), QStringLiteral("1")}});
    // The daily row itself has cz 0; P5 is left out because the person row is a resigned one.
    // Counted, this 2 or P4's 1 would be the minimum.
    addDay(QStringLiteral("P5"), 0, {{QStringLiteral("late_times"), QStringLiteral("2")}});

    // 0 asks for the smallest values; the later call passes true for the largest, so the flag is
    // taken as number or boolean.
    const RowSet mins = rows(kMaxMin, {code, 0});
    ASSERT_EQ(mins.rowCount(), 2);   // items that are all 0 are left out
    EXPECT_EQ(mins.value(0, QStringLiteral("item")).toString(), QStringLiteral("迟到分钟"));
    // The two zeros of P2 and P3 are skipped; otherwise the minimum would be 0.
    EXPECT_EQ(mins.value(0, QStringLiteral("val")).toInt(), 6);
    EXPECT_EQ(mins.value(0, QStringLiteral("emp_no")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(mins.value(0, QStringLiteral("emp_name")).toString(), QStringLiteral("名P2"));
    EXPECT_EQ(mins.value(0, QStringLiteral("deptment")).toString(), QStringLiteral("车间"));
    EXPECT_EQ(mins.value(1, QStringLiteral("item")).toString(), QStringLiteral("夜补金额"));
    EXPECT_EQ(shown(mins.value(1, QStringLiteral("val"))), QStringLiteral("3"));

    const RowSet maxs = rows(kMaxMin, {code, true});
    ASSERT_EQ(maxs.rowCount(), 2);
    EXPECT_EQ(maxs.value(0, QStringLiteral("val")).toInt(), 20);
    EXPECT_EQ(maxs.value(0, QStringLiteral("emp_no")).toString(), QStringLiteral("P2"));   // the smallest number
    // Only P3 has 12.5 as night amount, so the holder is found for each item separately.
    EXPECT_EQ(maxs.value(1, QStringLiteral("emp_no")).toString(), QStringLiteral("P3"));
    EXPECT_EQ(shown(maxs.value(1, QStringLiteral("val"))), QStringLiteral("12.5"));
}

// The batched run gives what the per-person procedures give.
TEST_F(MonthTotalsTest, TheBatchedRunMatchesThePerPersonProcedures)
{
    // The adjustment is on so that the comparison covers it too, not just plain sums.
    setSettings(true, 22);
    QStringList emps;
    // The persons differ in days, overtime, lateness, transfers and approval, so that mixing up
    // two persons in a batch would change the figures.
    for (int p = 0; p < 7; ++p) {
        const QString emp = QStringLiteral("E%1").arg(p);
        emps << emp;
        // Only E3 is month-approved; its stored 4 has to survive both ways of totalling.
        addPerson(emp, QString(), 0, {{QStringLiteral("approved"), p == 3 ? QStringLiteral("1") : QStringLiteral("0")},
                                      {QStringLiteral("rwork_days"), QStringLiteral("4")}});
        // Day counts run from 15 to 21 and overtime from 0 to 1.5 hours a day. The last worked day
        // has offset 20, so the row at offset 22 never falls on one.
        addWorkDays(emp, 0, 15 + p, QString::number(p * 0.25));
        // 3 of H's 4 hours are 0.75 day of leave, so a batch using one standard for all shifts
        // would differ.
        addDay(emp, 22, {{QStringLiteral("team_no"), QStringLiteral("H")}, {QStringLiteral("sjts"), QStringLiteral("3")},
                         {QStringLiteral("leave_times"), QStringLiteral("3")}, {QStringLiteral("late_times"), QString::number(p)}});
        // Every second person has a transfer row, which mixes persons with and without one in the
        // same batch.
        if (p % 2)
            db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days, late_cs) values (?, 1.5, 2)").arg(code),
                      {emp});
    }
    // E0's row on shift H has 0 minutes and is approved, while those of E1 to E6 are not, so the
    // pass over approved rows takes a different set of rows.
    db().exec(QStringLiteral("update attendrec%1 set approved=1 where late_times=0").arg(code));

    // Takes every month and year column of every person as text. The fixed order by number makes
    // two snapshots comparable line by line.
    auto snapshot = [&] {
        QStringList cols;
        for (const FigureColumn &c : MonthColumns())
            cols << c.name;
        for (const YearColumn &y : YearColumns())
            cols << y.name;
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select emp_no, %1 from %2 order by emp_no").arg(cols.join(u','), person()));
        while (nextRow(q)) {
            QStringList row;
            // Runs up to and including cols.size(), because emp_no stands in front of the listed
            // columns.
            for (int i = 0; i <= cols.size(); ++i)
                row << shown(q.value(i));
            out << row.join(u' ');
        }
        return out;
    };
    const QStringList before = snapshot();
    for (bool approvedOnly : {false, true}) {
        SCOPED_TRACE(approvedOnly ? "approved rows only" : "all rows");
        for (const QString &emp : emps) {
            // The month comes first, as the year run builds on the stored month figures.
            run(kTotalAttend, {code, from, to, emp, approvedOnly});
            run(kWholeYear, {code, emp});
        }
        const QStringList byProcedures = snapshot();
        // Makes sure the procedures changed something; otherwise the comparison below would prove
        // nothing.
        EXPECT_NE(byProcedures, before);
        // forget what the procedures wrote (the approved E3 keeps its month)
        QStringList months, years;
        for (const FigureColumn &c : MonthColumns())
            months << c.name + QStringLiteral("=NULL");
        for (const YearColumn &y : YearColumns())
            years << y.name + QStringLiteral("=NULL");
        // The years are emptied for everyone, E3 included, since approval does not keep them from
        // being rewritten.
        db().exec(QStringLiteral("update %1 set %2").arg(person(), years.join(u',')));
        // E3 is left out because its approved month is not written again and would stay NULL.
        db().exec(QStringLiteral("update %1 set %2 where emp_no<>'E3'").arg(person(), months.join(u',')));

        QList<int> reported;
        // listed twice and an unknown number: each totalled once, every entry reported
        const QStringList list = emps + QStringList{QStringLiteral("E1"), QStringLiteral("NOBODY")};
        const int n = MonthTotals(db(), code).totalRange(list, from, to, approvedOnly,
                                                         [&](const TotalsProgress &p) {
                                                             // Collects one entry for each report. The person
                                                             // count is that of the list as given: 7 + 2 = 9.
                                                             reported << p.personIndex;
                                                             EXPECT_EQ(p.personCount, list.size());
                                                         },
                                                         {}, 3);
        // The second E1 and the unknown number do not raise the count, while the approved E3 does
        // count.
        EXPECT_EQ(n, 7);
        EXPECT_EQ(reported.size(), list.size());
        // The columns were emptied before the run, so equal text means the batch wrote every
        // figure itself.
        EXPECT_EQ(snapshot(), byProcedures);
    }
    EXPECT_EQ(TotalAttendRange(db(), code, emps, from, to, false), 7);

    // cancelled before the first chunk: nothing done
    db().exec(QStringLiteral("update %1 set rwork_days=0").arg(person()));
    // The last argument is asked whether to stop. Answering true at once gives a count of 0 and
    // leaves the rows as they are.
    EXPECT_EQ(TotalAttendRange(db(), code, emps, from, to, false, {}, [] { return true; }), 0);
    EXPECT_EQ(value(QStringLiteral("rwork_days"), QStringLiteral("E0")), QStringLiteral("0"));
}

// Three persons are totalled while a second connection holds the row of the middle one. The run
// must fail as a whole, so P1 keeps its old figures too although nobody holds its row.
TEST_F(MonthTotalsTest, AColleaguesLockStopsTheRunWithNothingHalfWritten)
{
    QStringList emps;
    for (int p = 1; p <= 3; ++p) {
        const QString emp = QStringLiteral("P%1").arg(p);
        emps << emp;
        addPerson(emp);
        addWorkDays(emp, 0, 5);
    }
    // Transfer rows for all three give the later transfer run work on the held row as well.
    db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, late_times) values ('P1', 4), ('P2', 4), ('P3', 4)")
                  .arg(code));
    // A separate connection to the same database stands for the colleague; a lock held by the
    // run's own connection would not block it.
    Database other;
    other.open(t.settings());
    // A short wait makes the run give up quickly instead of holding up the test.
    db().setLockTimeout(200);
    {
        Transaction holder(other);
        // The changed row stays locked until the transaction of holder ends.
        other.exec(QStringLiteral("update %1 set memo='在改' where emp_no='P2'").arg(person()));
        try {
            TotalAttendRange(db(), code, emps, from, to, false);
            FAIL() << "the run should have stopped at the lock";
        } catch (const DbError &e) {
            // The message names the first and last person of the group that failed, not just the
            // one whose row was held.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("考勤汇总失败(P1 - P3)"))) << qPrintable(e.message());
        }
        // The run has closed its own transaction before the error arrives here, so the connection
        // can be used for the next calls.
        EXPECT_EQ(db().transactionDepth(), 0);
        // the runs over every person stop the same way
        EXPECT_THROW(run(kTotalAttChg, {code}), DbError);
        EXPECT_THROW(run(kTotalLeave, {code}), DbError);
        // Gives the lock back and drops the memo text, so the final run meets the rows unchanged.
        holder.rollback();
    }
    // Each column stands for one part that could have been half written: the month from daily
    // rows, the transfers and the year's leave.
    for (const QString &emp : emps) {
        EXPECT_EQ(value(QStringLiteral("rwork_days"), emp), QStringLiteral("0")) << qPrintable(emp);
        EXPECT_EQ(value(QStringLiteral("late_times"), emp), QStringLiteral("0")) << qPrintable(emp);
        EXPECT_EQ(value(QStringLiteral("SumQjts_00"), emp), QStringLiteral("0")) << qPrintable(emp);
    }
    // The same call succeeds for all three once the lock is gone, so the failed run left nothing
    // behind that blocks it.
    EXPECT_EQ(TotalAttendRange(db(), code, emps, from, to, false), 3);
    // Read through the other connection, which sees the 5 days only if the run has committed them.
    EXPECT_EQ(shown(other.scalar(QStringLiteral("select rwork_days from %1 where emp_no='P2'").arg(person()))),
              QStringLiteral("5"));
}

}  // namespace

}  // namespace testfile_attendance_results_monthtotals_dbtest
