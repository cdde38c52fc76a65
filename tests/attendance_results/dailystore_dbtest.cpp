// The daily results store on a month computed by the procedures: the list's
// scopes and header filters (typed text taken literally), the tree's
// persons and the quick find, the punch panel, the detail pane's lookups,
// and the recompute of one row, in both books.

#include "attendance_results/dailystore.h"
#include "core/accounts.h"
#include "core/tablechanges.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_results/support/resultsmonth.h"

#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace testfile_attendance_results_dailystore_dbtest {

namespace {

// Fixture for the tests below. The month's data and the calls db(), row(), approve() and
// useBBook() come with ResultsMonthDbTest and its header; the helpers here flatten a query into a
// QStringList, so one EXPECT_EQ checks the rows and their order at once.
class DailyStoreTest : public ResultsMonthDbTest {
protected:
    // "emp_no MM-dd" of the rows a query gives, in its order.
    QStringList rows(const SqlPart &q)
    {
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        // Columns are found by name, so the order of the select list is free, but the query has to
        // give both emp_no and fdate. For a missing name indexOf returns -1 and the value reads as
        // blank text.
        const int emp = r.record().indexOf(QStringLiteral("emp_no"));
        const int fdate = r.record().indexOf(QStringLiteral("fdate"));
        while (nextRow(r))
            out << r.value(emp).toString().trimmed() + u' ' + Dialect::dateFromDb(r.value(fdate)).toString("MM-dd");
        return out;
    }
    // Each call builds its own store, for the A books unless the caller passes kCodeB as the code.
    QStringList list(DailyStore::Scope scope, const QString &key, const DailyFilter &f = {},
                     const QString &code = kCode)
    {
        return rows(DailyStore(db(), code).listQuery(scope, key, f));
    }
    // Reads by position: the callers count on the wanted text being the first selected column.
    QStringList firstColumn(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        QSqlQuery r = db().query(sql, params);
        while (nextRow(r))
            out << r.value(0).toString().trimmed();
        return out;
    }
};

using Scope = DailyStore::Scope;

// Sorted by number and then by date. The exempt 003 and the resigned R01 are missing on purpose.
// It has to stand above kScopes and kFilters, which copy it during dynamic initialisation; that
// runs from top to bottom within one source file.
const QStringList kAllRows{"001 12-10", "001 12-11", "001 12-14", "001 12-15", "002 12-14",
                           "002 12-15", "0_4 12-14", "5%5 12-15", "H01 12-14"};

struct ScopeCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    Scope scope;
    // UTF-8 text: a department code or a person number, depending on the scope. Keys such as "1_1"
    // and "0%" would hit 101 and 001 if they were read as LIKE patterns, which is why those cases
    // expect nothing.
    const char *key;
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must live in the namespace of
// ScopeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ScopeCase &c, std::ostream *os)
{
    *os << c.name;
}

// exempt persons show only on their own node, resigned rows nowhere
const ScopeCase kScopes[] = {
    {"Root", Scope::All, "", kAllRows},
    {"DepartmentWithSubDepartment", Scope::Department, "101",
     {"001 12-10", "001 12-11", "001 12-14", "001 12-15", "002 12-14", "002 12-15"}},
    {"SubDepartment", Scope::Department, "10101", {"002 12-14", "002 12-15"}},
    {"DepartmentOfTheResigned", Scope::Department, "201", {"0_4 12-14", "5%5 12-15", "H01 12-14"}},
    {"DepartmentCodeIsNoPattern", Scope::Department, "1_1", {}},
    {"DepartmentWithoutCode", Scope::Department, "", kAllRows},
    {"Person", Scope::Person, "001", {"001 12-10", "001 12-11", "001 12-14", "001 12-15"}},
    {"PersonTrimmed", Scope::Person, " 002 ", {"002 12-14", "002 12-15"}},
    {"ExemptPerson", Scope::Person, "003", {"003 12-14"}},
    {"ResignedPerson", Scope::Person, "R01", {}},
    {"PersonNumberIsNoPattern", Scope::Person, "0%", {}},
};

class DailyScopeTest : public DailyStoreTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(DailyScopeTest, ListsTheNodesRows)
{
    const ScopeCase &c = GetParam();
    EXPECT_EQ(list(c.scope, QString::fromUtf8(c.key)), c.expected);
}

// The generator replaces the default index, giving names such as
// Scopes/DailyScopeTest.ListsTheNodesRows/Root, which can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Scopes, DailyScopeTest, ::testing::ValuesIn(kScopes),
                         [](const auto &info) { return std::string(info.param.name); });

struct FilterCase {
    const char *name;
    // Changes a default-built filter, so a case spells out only the fields it switches on and the
    // others stay off.
    std::function<void(DailyFilter &)> set;
    QStringList expected;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

// A day of December 2026, the month the fixture's tables hold.
QDate dec(int d)
{
    return QDate(2026, 12, d);
}

const FilterCase kFilters[] = {
    {"None", [](DailyFilter &) {}, kAllRows},
    {"Abnormal", [](DailyFilter &f) { f.abnormal = true; }, {"001 12-11", "001 12-15", "002 12-14", "002 12-15"}},
    {"Missing", [](DailyFilter &f) { f.missing = true; }, {"001 12-11"}},
    {"Late", [](DailyFilter &f) { f.late = true; }, {"001 12-15"}},
    {"Early", [](DailyFilter &f) { f.early = true; }, {"002 12-14"}},
    {"Absent", [](DailyFilter &f) { f.absent = true; }, {"002 12-15"}},
    {"DatesBothIncluded",
     [](DailyFilter &f) {
         // Both ends belong to the range: the rows of the 10th and 11th drop out, those of the
         // 14th and 15th stay, so seven of the nine are left.
         f.from = dec(14);
         f.to = dec(15);
     },
     {"001 12-14", "001 12-15", "002 12-14", "002 12-15", "0_4 12-14", "5%5 12-15", "H01 12-14"}},
    {"OneDay",
     [](DailyFilter &f) {
         // Equal ends mean that single day, not an empty range.
         f.from = dec(11);
         f.to = dec(11);
     },
     {"001 12-11"}},
    {"NumberContains", [](DailyFilter &f) { f.empNo = QStringLiteral("00"); },
     {"001 12-10", "001 12-11", "001 12-14", "001 12-15", "002 12-14", "002 12-15"}},
    {"NumberTrimmed", [](DailyFilter &f) { f.empNo = QStringLiteral("  2 "); }, {"002 12-14", "002 12-15"}},
    {"NumberIgnoresCase", [](DailyFilter &f) { f.empNo = QStringLiteral("h0"); }, {"H01 12-14"}},
    {"NumberUnderscoreIsAChar", [](DailyFilter &f) { f.empNo = QStringLiteral("_"); }, {"0_4 12-14"}},
    {"NumberPercentIsAChar", [](DailyFilter &f) { f.empNo = QStringLiteral("%"); }, {"5%5 12-15"}},
    {"NumberQuoteIsAChar", [](DailyFilter &f) { f.empNo = QStringLiteral("'"); }, {}},
    {"NumberBackslashIsAChar", [](DailyFilter &f) { f.empNo = QStringLiteral("\\"); }, {}},
    {"NumberBlankIsOff", [](DailyFilter &f) { f.empNo = QStringLiteral("   "); }, kAllRows},
    {"NameContains", [](DailyFilter &f) { f.empName = QStringLiteral("张"); },
     {"001 12-10", "001 12-11", "001 12-14", "001 12-15"}},
    {"NameQuoteIsAChar", [](DailyFilter &f) { f.empName = QStringLiteral("'"); }, {"0_4 12-14"}},
    {"NameQuoteInsideText", [](DailyFilter &f) { f.empName = QStringLiteral("周'七"); }, {"0_4 12-14"}},
    {"NameUnderscoreIsAChar", [](DailyFilter &f) { f.empName = QStringLiteral("_"); }, {"5%5 12-15"}},
    {"NamePercentIsAChar", [](DailyFilter &f) { f.empName = QStringLiteral("%"); }, {}},
    {"AbnormalOfOneName",
     [](DailyFilter &f) {
         // The abnormal filter alone gives four rows, two of 001 and two of 002; the name then
         // leaves the two of 002.
         f.abnormal = true;
         f.empName = QStringLiteral("李");
     },
     {"002 12-14", "002 12-15"}},
    {"AbnormalOfOneDay",
     [](DailyFilter &f) {
         // Of the same four abnormal rows, the 15th keeps one for each person.
         f.abnormal = true;
         f.from = dec(15);
         f.to = dec(15);
     },
     {"001 12-15", "002 12-15"}},
    {"LateAndEarly",
     [](DailyFilter &f) {
         // Conditions are joined with "and". The late row is 001 on the 15th and the early one is
         // 002 on the 14th, so no row has both; an "or" would list the two.
         f.late = true;
         f.early = true;
     },
     {}},
    {"EverythingOn",
     [](DailyFilter &f) {
         // Abnormal and missing already narrow the list to 001 on the 11th. The other fields all
         // fit that row too, so it must survive every condition together, with all their
         // parameters in the right order.
         f.abnormal = f.missing = true;
         f.from = dec(10);
         f.to = dec(11);
         f.empNo = QStringLiteral("1");
         f.empName = QStringLiteral("三");
     },
     {"001 12-11"}},
};

class DailyFilterTest : public DailyStoreTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DailyFilterTest, NarrowsTheRoot)
{
    DailyFilter f;
    GetParam().set(f);
    // Scope::All with an empty key takes out nothing itself, so any difference from kAllRows is
    // due to the filter.
    EXPECT_EQ(list(Scope::All, QString(), f), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, DailyFilterTest, ::testing::ValuesIn(kFilters),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DailyStoreTest, FiltersNarrowEachScope)
{
    DailyFilter late;
    late.late = true;
    // Department 10101 holds only the rows of 002, none of them late; 101 also takes in 001, who
    // is late on the 15th.
    EXPECT_EQ(list(Scope::Department, QStringLiteral("10101"), late), QStringList());
    EXPECT_EQ(list(Scope::Department, QStringLiteral("101"), late), QStringList{"001 12-15"});
    DailyFilter day14;
    day14.from = day14.to = dec(14);
    // The exempt 003 can be listed here because the scope is the person's own node. The only row
    // is that of the 14th, so the same filter moved to the 15th gives nothing.
    EXPECT_EQ(list(Scope::Person, QStringLiteral("003"), day14), QStringList{"003 12-14"});
    day14.from = day14.to = dec(15);
    EXPECT_EQ(list(Scope::Person, QStringLiteral("003"), day14), QStringList());
}

TEST_F(DailyStoreTest, FilterConditionStandsAloneOnTheTable)
{
    // Callers put the condition straight after "where" or "and", so even an empty filter has to
    // give a valid expression, not empty text.
    EXPECT_EQ(DailyStore::filterCondition({}).sql, QStringLiteral("(1=1)"));
    EXPECT_TRUE(DailyStore::filterCondition({}).params.isEmpty());

    DailyFilter f;
    // A single quote would end a string literal early if it were pasted into the SQL. It has to
    // arrive as a bound value instead, wrapped for a contains search: ' becomes %'%.
    f.empNo = QStringLiteral("'");
    f.missing = true;
    const SqlPart c = DailyStore::filterCondition(f);
    // typed text never enters the statement
    EXPECT_TRUE(c.params.contains(QStringLiteral("%'%")));
    // The status word stays out of the statement text as well, just like the typed quote.
    EXPECT_FALSE(c.sql.contains(QStringLiteral("缺卡")));
    // Code and condition go into one arg() call, which fills %1 and %2 in a single pass, so
    // nothing inside the inserted condition is taken for a placeholder. The surrounding text has
    // no question mark of its own, so the condition's parameters are the complete list.
    const QVariant n = db().scalar(QStringLiteral("select count(*) from attendrec%1 where (cz=0) and %2")
                                       .arg(kCode, DailyStore::filterCondition(f).sql),
                                   c.params);
    // No number contains a quote, so the count is zero; that the statement runs at all shows the
    // quote did no harm to the syntax.
    EXPECT_EQ(n.toInt(), 0);
    // With the number cleared only the missing filter is left, which fits one row, 001 on the
    // 11th. This time the condition stands directly after "where".
    f.empNo.clear();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where %2")
                              .arg(kCode, DailyStore::filterCondition(f).sql),
                          DailyStore::filterCondition(f).params)
                  .toInt(),
              1);
}

// ------------------------------------------------------- tree and quick find ---

TEST_F(DailyStoreTest, DepartmentPersonsAreItsOwnComputedLiveOnes)
{
    DailyStore store(db(), kCode);
    const auto persons = [&](const QString &dept, PersonScope::Hidden hidden) {
        const SqlPart q = store.departmentPersonsQuery(dept, hidden);
        return firstColumn(q.sql, q.params);
    };
    // 003 is exempt, 002 sits in the sub-department
    EXPECT_EQ(persons(QStringLiteral("101"), PersonScope::Hidden::Listed), QStringList{"001"});
    EXPECT_EQ(persons(QStringLiteral("10101"), PersonScope::Hidden::Listed), QStringList{"002"});
    EXPECT_EQ(persons(QStringLiteral("201"), PersonScope::Hidden::Listed), (QStringList{"0_4", "5%5", "H01"}));
    // H01 is the hidden person: Listed keeps the number in the tree and LeftOut drops it.
    EXPECT_EQ(persons(QStringLiteral("201"), PersonScope::Hidden::LeftOut), (QStringList{"0_4", "5%5"}));
    // As a LIKE pattern "20_" would match 201, so the empty answer shows the code is compared
    // literally.
    EXPECT_EQ(persons(QStringLiteral("20_"), PersonScope::Hidden::Listed), QStringList());
    // a leaver of the term hangs beside the live ones, marked
    const QDate first = Accounts::termOf(db(), AcctCode(kCode)).first;
    // Turns 001 from a live person into a leaver whose cz_date is the first day of the term, the
    // very edge of it. Without the rule for leavers department 101 would now come back empty,
    // since 001 was its only entry.
    db().exec(QStringLiteral("update person%1 set cz=1, rz_date=?, cz_date=? where emp_no='001'").arg(kCode),
              {Dialect::dateToDb(db().kind(), first.addDays(-30)), Dialect::dateToDb(db().kind(), first)});
    const SqlPart q = store.departmentPersonsQuery(QStringLiteral("101"), PersonScope::Hidden::Listed);
    QSqlQuery marked = db().query(q.sql, q.params);
    ASSERT_TRUE(nextRow(marked));
    // Column 0 is the number and column 3 the mark, read by position, so a change to the order of
    // the select list shows up here.
    EXPECT_EQ(marked.value(0).toString().trimmed() + u' ' + marked.value(3).toString(), QStringLiteral("001 已离职"));
    // The person must come once, although the month holds several daily rows for the number.
    EXPECT_FALSE(nextRow(marked));
}

TEST_F(DailyStoreTest, QuickFindOffersLivePersonsByTheHiddenRule)
{
    DailyStore store(db(), kCode);
    const QString listed = store.quickFindSql(PersonScope::Hidden::Listed);
    // This query is handed out as bare text with no parameter list beside it, so a leftover
    // placeholder could not be filled by the caller.
    EXPECT_FALSE(listed.contains(u'?'));
    // The caller's "order by" is simply appended, so the text must end where such a clause may
    // follow. The exempt 003 is offered here, unlike in the department's persons.
    EXPECT_EQ(firstColumn(listed + QStringLiteral(" order by emp_no")),
              (QStringList{"001", "002", "003", "0_4", "5%5", "H01"}));
    EXPECT_EQ(firstColumn(store.quickFindSql(PersonScope::Hidden::LeftOut) + QStringLiteral(" order by emp_no")),
              (QStringList{"001", "002", "003", "0_4", "5%5"}));
}

TEST_F(DailyStoreTest, PersonPlaceOfLivePersonsOnly)
{
    DailyStore store(db(), kCode);
    // The leading blank is part of the test: the number is trimmed before the lookup. The ASSERT
    // then stops the test before an empty result could be dereferenced.
    const auto p = store.personPlace(QStringLiteral(" 002"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->empName, QStringLiteral("李四"));
    EXPECT_EQ(p->deptNo, QStringLiteral("10101"));
    EXPECT_EQ(p->deptName, QStringLiteral("一车间"));
    EXPECT_FALSE(store.personPlace(QStringLiteral("R01")));
    // As a pattern this would match 001, 002 and 003.
    EXPECT_FALSE(store.personPlace(QStringLiteral("00%")));
}

TEST_F(DailyStoreTest, TreeModeFollowsTheSettings)
{
    DailyStore store(db(), kCode);
    // The store is built before either update and must report both values, so the setting has to
    // be read on each call and not kept from construction.
    db().exec(QStringLiteral("update attsyssetup set depttreemode=0"));
    EXPECT_FALSE(store.treeMode());
    db().exec(QStringLiteral("update attsyssetup set depttreemode=1"));
    EXPECT_TRUE(store.treeMode());
}

// ---------------------------------------------------------------- punch panel ---

TEST_F(DailyStoreTest, PunchPanelHoldsThreeDaysOfTerminalPunches)
{
    DailyStore store(db(), kCode);
    // Gives the panel as "dd hh:mm" in query order; the day is part of the text because the rows
    // span up to three dates.
    const auto panel = [&](const QString &emp, int d) {
        const SqlPart q = store.punchPanelQuery(emp, dec(d));
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        while (nextRow(r))
            out << Dialect::dateTimeFromDb(r.value(r.record().indexOf(QStringLiteral("attdatetime"))))
                       .toString(QStringLiteral("dd hh:mm"));
        return out;
    };
    // 12-10's sign-card 17:35 is left out; 12-09 and 12-11 are its neighbours
    EXPECT_EQ(panel(QStringLiteral("001"), 10),
              (QStringList{"09 17:40", "10 07:55", "10 12:02", "10 13:25", "11 07:55", "11 12:02", "11 13:25"}));
    // 12-09 lies two days before, 12-13 two days after
    EXPECT_EQ(panel(QStringLiteral("001"), 11), (QStringList{"10 07:55", "10 12:02", "10 13:25", "11 07:55",
                                                             "11 12:02", "11 13:25"}));
    // The window of the 14th runs from the 13th to the 15th and holds nine punches, beginning with
    // the one at 09:00 on the 13th.
    EXPECT_EQ(panel(QStringLiteral("001"), 14).size(), 9);
    EXPECT_EQ(panel(QStringLiteral("001"), 14).first(), QStringLiteral("13 09:00"));
    // another person's punches and deleted ones never show
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where emp_no=? and att_time=?").arg(kCode),
              {QStringLiteral("001"), QStringLiteral("17:40")});
    // The 17:40 punch of the 9th used to head this list; now marked cz 1, it is gone and the first
    // of the 10th moves up.
    EXPECT_EQ(panel(QStringLiteral("001"), 10).first(), QStringLiteral("10 07:55"));
    EXPECT_EQ(panel(QStringLiteral("003"), 10), QStringList());
    // beside a leaver's day (a row of cz 1) the leaver's punches, marked,
    // and not the live holder's of the number
    const SqlPart leaver = store.punchPanelQuery(QStringLiteral("001"), dec(10), true);
    // This part needs the update above: the 17:40 punch turned to cz 1 there is the only one in
    // the window that the leaver's query may return.
    QStringList leavers;
    QSqlQuery r = db().query(leaver.sql, leaver.params);
    while (nextRow(r))
        leavers << Dialect::dateTimeFromDb(r.value(r.record().indexOf(QStringLiteral("attdatetime"))))
                           .toString(QStringLiteral("dd hh:mm"))
                       + u' ' + r.value(r.record().indexOf(QStringLiteral("lzstate"))).toString();
    EXPECT_EQ(leavers, QStringList{QStringLiteral("09 17:40 已离职")});
}

// --------------------------------------------------------------- detail pane ---

TEST_F(DailyStoreTest, DetailOfADayWithEveryRegistration)
{
    db().exec(QStringLiteral("update person%1 set d14=?, week0=?, week6=?, week3=? where emp_no=?").arg(kCode),
              {QStringLiteral("A1"), QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("否"),
               QStringLiteral("001")});
    const QVariant d14 = Dialect::dateToDb(db().kind(), dec(14));
    // Each registration gets a different flag, so a mix-up between restFlag, outFlag and fallFlag
    // would show.
    const std::pair<const char *, const char *> flags[] = {{"Rest", "全天"}, {"Out", "上午"}, {"Fall", "下午"}};
    for (const auto &[stem, flag] : flags) {
        // The stem fills the table name and two column names: "Rest" gives the table RestRec with
        // the book code, and the columns Rest_date and Rest_flag.
        db().exec(QStringLiteral("insert into %1Rec%2 (emp_no,%1_date,%1_flag,cz) values (?,?,?,0)")
                      .arg(QString::fromLatin1(stem), kCode),
                  {QStringLiteral("001"), d14, QString::fromUtf8(flag)});
    }
    // The span runs past midnight, from 18:00 on the 14th to 01:00 on the 15th, so the detail text
    // must carry a date at both ends.
    db().exec(QStringLiteral("insert into ApplyJb%1 (emp_no,date_go3,go3,date_dn3,dn3,cz) values (?,?,?,?,?,0)")
                  .arg(kCode),
              {QStringLiteral("001"), d14, QStringLiteral("18:00"), Dialect::dateToDb(db().kind(), dec(15)),
               QStringLiteral("01:00")});
    // The 14th is neither of the two dates but lies between them, and the detail of that day must
    // still show the swap.
    db().exec(QStringLiteral("insert into TxRec%1 (emp_no,cq_date,xx_date,tx_flag,cz) values (?,?,?,?,0)").arg(kCode),
              {QStringLiteral("001"), Dialect::dateToDb(db().kind(), dec(12)), Dialect::dateToDb(db().kind(), dec(16)),
               QStringLiteral("全天")});

    const DailyStore::DayDetail d = DailyStore(db(), kCode).readDetail(QStringLiteral("001"), dec(14));
    EXPECT_EQ(d.defaultTeamNo, QStringLiteral("A1"));
    EXPECT_EQ(d.scheduledTeamNo, QStringLiteral("A1"));
    EXPECT_EQ(d.scheduledTeamName, QStringLiteral("A1班"));
    ASSERT_TRUE(d.weekRest);
    // The index is the digit of the week column: week0 and week6 hold 是 and give true at 0 and 6.
    // The 否 in week3 reads as false.
    EXPECT_EQ(*d.weekRest, (std::array<bool, 7>{true, false, false, false, false, false, true}));
    EXPECT_EQ(d.restFlag, QStringLiteral("全天"));
    EXPECT_EQ(d.outFlag, QStringLiteral("上午"));
    EXPECT_EQ(d.fallFlag, QStringLiteral("下午"));
    EXPECT_EQ(d.applyJb, QStringLiteral("2026-12-14 18:00 - 2026-12-15 01:00"));
    EXPECT_EQ(d.txRec, QStringLiteral("2026-12-12 <-> 2026-12-16 全天"));

    // registrations of other days, deleted ones and the swap's edges
    const DailyStore::DayDetail other = DailyStore(db(), kCode).readDetail(QStringLiteral("001"), dec(11));
    EXPECT_TRUE(other.restFlag.isEmpty());
    EXPECT_TRUE(other.applyJb.isEmpty());
    EXPECT_TRUE(other.txRec.isEmpty());
    // The 16th is the later of the swap's two dates and still counts, while the 11th, one day
    // before the earlier date, does not.
    EXPECT_FALSE(DailyStore(db(), kCode).readDetail(QStringLiteral("001"), dec(16)).txRec.isEmpty());
    // There is no where clause, so every row of OutRec is marked deleted, the one on the 14th
    // among them.
    db().exec(QStringLiteral("update OutRec%1 set cz=1").arg(kCode));
    EXPECT_TRUE(DailyStore(db(), kCode).readDetail(QStringLiteral("001"), dec(14)).outFlag.isEmpty());
}

TEST_F(DailyStoreTest, ScheduleDayWithTwoCodesHasNoName)
{
    db().exec(QStringLiteral("update person%1 set d15=? where emp_no=?").arg(kCode),
              {QStringLiteral("A1,N"), QStringLiteral("002")});
    const DailyStore::DayDetail d = DailyStore(db(), kCode).readDetail(QStringLiteral("002"), dec(15));
    // The cell's text is kept as it stands. "A1,N" as a whole is no team's code, so the name stays
    // empty instead of showing one team of the two.
    EXPECT_EQ(d.scheduledTeamNo, QStringLiteral("A1,N"));
    EXPECT_EQ(d.scheduledTeamName, QString());
    // an empty cell: no code, no name
    const DailyStore::DayDetail e = DailyStore(db(), kCode).readDetail(QStringLiteral("002"), dec(16));
    // QString compares null and empty text as equal, so these checks accept either.
    EXPECT_EQ(e.scheduledTeamNo, QString());
    EXPECT_EQ(e.scheduledTeamName, QString());
    // The default team does not depend on the day's cell and is still there when the cell is
    // empty.
    EXPECT_EQ(e.defaultTeamNo, QStringLiteral("A1"));
}

TEST_F(DailyStoreTest, DetailWithoutAPersonRowIsEmptyAndHasNoWeek)
{
    // A resigned person, a number without a person and an empty number must all end in the same
    // empty detail, without an exception.
    for (const QString &emp : {QStringLiteral("R01"), QStringLiteral("X99"), QString()}) {
        const DailyStore::DayDetail d = DailyStore(db(), kCode).readDetail(emp, dec(14));
        EXPECT_EQ(d.defaultTeamNo, QString()) << emp.toStdString();
        EXPECT_EQ(d.defaultTeamName, QString());
        EXPECT_EQ(d.scheduledTeamNo, QString());
        EXPECT_EQ(d.scheduledTeamName, QString());
        // No week at all is different from a week without rest days, which would be an array of
        // seven false values.
        EXPECT_FALSE(d.weekRest) << emp.toStdString();
        // The joined text is empty only if all five parts are.
        EXPECT_EQ(d.restFlag + d.outFlag + d.fallFlag + d.applyJb + d.txRec, QString());
    }
}

TEST_F(DailyStoreTest, LeaveRowsCoveringTheDay)
{
    // The last argument is the row's cz: 0 for a live row by default, 1 for the one that must be
    // passed over.
    const auto add = [&](const QDateTime &from, const QDateTime &to, const QString &type, int cz = 0) {
        db().exec(QStringLiteral("insert into LeaveRec%1 (emp_no,fromdate,todate,leave_type,cz) values (?,?,?,?,?)")
                      .arg(kCode),
                  {QStringLiteral("001"), Dialect::dateTimeToDb(db().kind(), from),
                   Dialect::dateTimeToDb(db().kind(), to), type, cz});
    };
    // Put in before "week" but expected after it: the result follows the start of the leave, the
    // 10th at 08:00 before the 14th at 13:30, and not the order of insertion.
    add(QDateTime(dec(14), QTime(13, 30)), QDateTime(dec(14), QTime(17, 30)), QStringLiteral("afternoon"));
    // Covers the 14th without starting or ending on it, so a comparison with the two end dates
    // alone would miss it.
    add(QDateTime(dec(10), QTime(8, 0)), QDateTime(dec(15), QTime(17, 30)), QStringLiteral("week"));
    // This row and the one below end up just outside, one starting on the day after and one ending
    // on the day before.
    add(QDateTime(dec(15), QTime(8, 0)), QDateTime(dec(15), QTime(17, 30)), QStringLiteral("next"));
    add(QDateTime(dec(13), QTime(8, 0)), QDateTime(dec(13), QTime(17, 30)), QStringLiteral("before"));
    // Covers the whole day, so only its cz of 1 keeps it out of the normal list; it is also the
    // row the leaver's query finds further down.
    add(QDateTime(dec(14), QTime(8, 0)), QDateTime(dec(14), QTime(17, 30)), QStringLiteral("deleted"), 1);
    const SqlPart q = DailyStore(db(), kCode).leaveQuery(QStringLiteral("001"), dec(14));
    QStringList types;
    QSqlQuery r = db().query(q.sql, q.params);
    while (nextRow(r))
        types << r.value(r.record().indexOf(QStringLiteral("leave_type"))).toString();
    EXPECT_EQ(types, (QStringList{"week", "afternoon"}));
    // beside a leaver's day: the leaver's row (cz 1)
    const SqlPart l = DailyStore(db(), kCode).leaveQuery(QStringLiteral("001"), dec(14), true);
    QSqlQuery lr = db().query(l.sql, l.params);
    // The list is reused, so the first query's types have to go before the second one fills it.
    types.clear();
    while (nextRow(lr))
        types << lr.value(lr.record().indexOf(QStringLiteral("leave_type"))).toString();
    EXPECT_EQ(types, QStringList{"deleted"});
}

// ------------------------------------------------------------------- recompute ---

TEST_F(DailyStoreTest, RecalcRewritesTheRowFromItsPunches)
{
    // 001 came in on time after all: a hand-corrected punch
    db().exec(QStringLiteral("update gatherrec%1 set att_time=?, att_timem=?, attdatetime=? where emp_no=? and att_time=?")
                  .arg(kCode),
              {QStringLiteral("07:58"), 478, Dialect::dateTimeToDb(db().kind(), QDateTime(dec(15), QTime(7, 58))),
               QStringLiteral("001"), QStringLiteral("08:10")});
    // Captured by reference in the callback, so it is declared before the receiver and outlives
    // it.
    int announced = 0;
    QObject receiver;
    // Subscribed before the recompute, or its announcement would be missed.
    TableChanges::subscribe(&receiver, {QStringLiteral("ATTENDREC") + kCode}, [&](const QStringList &) { ++announced; });
    DailyStore(db(), kCode).recalcRow(QStringLiteral("001"), dec(15), false);
    const auto r = row(QStringLiteral("001"), dec(15));
    EXPECT_EQ(r.value(QStringLiteral("go1r")), QStringLiteral("07:58"));
    // The row of 001 on the 15th was the month's late one, so zero here shows that the old result
    // was replaced and not just the punch time copied in.
    EXPECT_EQ(r.value(QStringLiteral("late_times")).toDouble(), 0);
    EXPECT_EQ(r.value(QStringLiteral("isunr")).toInt(), 0);
    // Checked right after the call with no event loop run in between, so the change must be
    // announced exactly once and before recalcRow returns.
    EXPECT_EQ(announced, 1);
}

TEST_F(DailyStoreTest, RecalcOfAnApprovedRowIsRefused)
{
    // Approved first and given a changed punch afterwards, so a recompute that slipped through
    // would leave a visible trace in the row.
    approve(QStringLiteral("001"), dec(15));
    // The three columns hold one time in three forms: the text 07:58, the minutes since midnight,
    // 7 * 60 + 58 = 478, and the full date and time. They have to change together to stay
    // consistent.
    db().exec(QStringLiteral("update gatherrec%1 set att_time=?, att_timem=?, attdatetime=? where emp_no=? and att_time=?")
                  .arg(kCode),
              {QStringLiteral("07:58"), 478, Dialect::dateTimeToDb(db().kind(), QDateTime(dec(15), QTime(7, 58))),
               QStringLiteral("001"), QStringLiteral("08:10")});
    // Written as try and catch instead of EXPECT_THROW because the message is checked as well.
    // FAIL() ends the test if nothing was thrown.
    try {
        DailyStore(db(), kCode).recalcRow(QStringLiteral("001"), dec(15), false);
        FAIL() << "an approved row was recomputed";
    } catch (const DailyRefused &e) {
        EXPECT_EQ(e.message, QStringLiteral("已核准的记录不重新计算"));
    }
    // The row still shows 08:10 although the punch now says 07:58, so the refusal came before
    // anything was written.
    EXPECT_EQ(row(QStringLiteral("001"), dec(15)).value(QStringLiteral("go1r")), QStringLiteral("08:10"));
    // another day of the person is not frozen
    EXPECT_NO_THROW(DailyStore(db(), kCode).recalcRow(QStringLiteral("001"), dec(14), true));
}

TEST_F(DailyStoreTest, RecalcOfADayWithoutRowComputesIt)
{
    // The starting point is checked first: if the row already existed, finding it after the
    // recompute would prove nothing.
    ASSERT_TRUE(row(QStringLiteral("002"), dec(16)).isEmpty());
    DailyStore(db(), kCode).recalcRow(QStringLiteral("002"), dec(16), false);
    EXPECT_FALSE(row(QStringLiteral("002"), dec(16)).isEmpty());
}

TEST_F(DailyStoreTest, UnusableAccountCodeIsRefused)
{
    // The code becomes part of table names, where no bound parameter can stand, so the constructor
    // itself has to reject one that is more than a plain code.
    EXPECT_THROW(DailyStore(db(), QStringLiteral("2026;1")), DbError);
}

// ------------------------------------------------------------------- B books ---

TEST_F(DailyStoreTest, BBooksReadTheirOwnTables)
{
    useBBook();
    DailyStore store(db(), kCodeB);
    EXPECT_TRUE(store.isBBook());
    // Results and punches have tables of their own with the "K" at the end, while the person table
    // is shared and carries the code without it.
    EXPECT_EQ(store.table(), QStringLiteral("attendrec202612K"));
    EXPECT_EQ(store.punchTable(), QStringLiteral("gatherrec202612K"));
    EXPECT_EQ(store.personTable(), QStringLiteral("person202612"));

    // a row only the A books have stays out of the B list
    db().exec(QStringLiteral("delete from attendrec%1 where emp_no=?").arg(kCodeB), {QStringLiteral("0_4")});
    QStringList expected = kAllRows;
    // 0_4 has a single row in the month, so removing this one entry matches the delete above.
    expected.removeAll(QStringLiteral("0_4 12-14"));
    EXPECT_EQ(list(Scope::All, QString(), {}, kCodeB), expected);
    DailyFilter late;
    late.late = true;
    EXPECT_EQ(list(Scope::Department, QStringLiteral("101"), late, kCodeB), QStringList{"001 12-15"});

    // the schedule cell of the B books is the "K" twin
    db().exec(QStringLiteral("update person%1 set d14=?, d14K=? where emp_no=?").arg(kCode),
              {QStringLiteral("A1"), QStringLiteral("N"), QStringLiteral("001")});
    // Both stores read the same person row of the shared table and differ only in the column: N
    // from d14K here, A1 from d14 for the A books.
    EXPECT_EQ(store.readDetail(QStringLiteral("001"), dec(14)).scheduledTeamNo, QStringLiteral("N"));
    EXPECT_EQ(DailyStore(db(), kCode).readDetail(QStringLiteral("001"), dec(14)).scheduledTeamNo,
              QStringLiteral("A1"));

    // the punch panel reads the B punches
    db().exec(QStringLiteral("delete from gatherrec%1 where emp_no=? and att_date=?").arg(kCodeB),
              {QStringLiteral("001"), Dialect::dateToDb(db().kind(), dec(9))});
    const SqlPart p = store.punchPanelQuery(QStringLiteral("001"), dec(10));
    // The A panel of the 10th holds seven punches. The B books have just lost the one of the 9th,
    // so six are left; seven would mean the A table was read.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from (%1) t").arg(p.sql), p.params).toInt(), 6);

    // the recompute writes the B row, the approval frozen there
    approve(QStringLiteral("001"), dec(15), kCodeB);
    // The approval was set on the B row alone, so the B store refuses while the A store still
    // recomputes the same person and day.
    EXPECT_THROW(store.recalcRow(QStringLiteral("001"), dec(15), false), DailyRefused);
    EXPECT_NO_THROW(DailyStore(db(), kCode).recalcRow(QStringLiteral("001"), dec(15), false));
}

}  // namespace

}  // namespace testfile_attendance_results_dailystore_dbtest
