// The shift table: saving with derived values, renaming, refusing to re-code
// or delete a shift in use, copying, and carrying shifts into a new account.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "kernel/hours.h"
#include "scheduling/shiftstore.h"
#include "kernel/accountcode.h"
#include "tests/common/testdb.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace testfile_scheduling_shiftstore_dbtest {

namespace {

// Runs ShiftStore against a test database and checks both what it returns and what lands in the
// tables. The first account's six leading characters become the suffix of the team, person and
// other per-account tables; a further K selects the B books, which keep their own shifts but share
// the person table. Saving takes the record and the code it had before: an empty one makes a new
// shift, a filled one changes that shift. Refusals arrive as exceptions and are compared by
// message, while raw SQL adds the persons, calendar rows and punches that the store must react to.
class ShiftStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ordering by accname keeps the choice independent of row order. A failed assertion in
        // SetUp makes GoogleTest skip the test body, so no test goes on to build table names from
        // an invalid code.
        code = t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
        ASSERT_TRUE(AcctCode(code).isValid());
    }

    static ShiftRecord dayShift(const QString &code, const QString &name) { return DayShift(code, name); }
    // The number doubles as the person's name. cz is 0 for a live person and 1 for a resigned one.
    // The shift's name is stored beside its code in the person row, so renaming a shift has to
    // update this table as well.
    void addPerson(const QString &empNo, const QString &teamNo, const QString &teamName, int cz = 0)
    {
        t.db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, cz, invisible, team_no, team_name) "
                                   "values (?, ?, ?, 0, ?, ?)").arg(code),
                    {empNo, empNo, cz, teamNo, teamName});
    }
    QString personShiftName(const QString &empNo)
    {
        return t.db().scalar(QStringLiteral("select team_name from person%1 where emp_no=?").arg(code), {empNo}).toString();
    }
    int shiftCount(const QString &accountCode)
    {
        return t.db().scalar(QStringLiteral("select count(*) from team%1").arg(accountCode)).toInt();
    }
    // Turns the exception into a value: the message of a ShiftRefused, or an empty string when the
    // action went through. Any other exception, such as a DbError, is not caught here and fails
    // the test.
    QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const ShiftRefused &r) {
            return r.failure.message;
        }
        return QString();
    }

    TestDatabase t;
    QString code;
};

TEST_F(ShiftStoreTest, SavedNightShiftKeepsWhatTheComputationReads)
{
    ShiftStore store(t.db(), code);
    ShiftRecord s = ShiftRecord::newShift();
    s.code = QStringLiteral("N2");
    s.name = QStringLiteral("夜班");
    // 00:30 is written without the T that marks the next day, although it follows 23:30. Saving
    // has to see that the second period begins after midnight and count it from there.
    s.starts = {QStringLiteral("20:00"), QStringLiteral("00:30"), QStringLiteral("T05:00")};
    s.ends = {QStringLiteral("23:30"), QStringLiteral("T05:00"), QStringLiteral("T07:00")};
    s.punchFrom = {QStringLiteral("18:00"), QStringLiteral("T00:00"), QStringLiteral("T05:00")};
    s.punchUntil = {QStringLiteral("T00:15"), QStringLiteral("T06:00"), QStringLiteral("T08:00")};
    ApplyFirstPeriodHours(s);
    ApplySecondPeriodHours(s);
    store.save(s, QString());

    QSqlQuery q = t.db().query(QStringLiteral("select go1m,dn1m,go2m,dn2m,go3m,dn3m,nighteam,rest_times_am,rest_times_pm,"
                                              "teamhours_1,teamovertimes_1,teamhours_2,teamovertimes_2,teamhours,teamovertimes "
                                              "from team%1 where team_no='N2'").arg(code));
    ASSERT_TRUE(nextRow(q));
    // Minutes count from midnight of the shift's day, and the next day adds 1440: 20:00 is 1200,
    // 00:30 is 30 + 1440 = 1470 and T05:00 is 300 + 1440 = 1740. Then come the night flag 1, the
    // 60 minutes between 23:30 and 00:30, and 0 because the third period starts when the second
    // ends.
    const QList<int> expected = {1200, 1410, 1470, 1740, 1740, 1860, 1, 60, 0};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(q.value(i).toInt(), expected.at(i)) << i;
    // The first period lasts 3.5 hours, all of it normal time. The second lasts 4.5 and splits
    // into 4 normal hours and 0.5 overtime. The totals 7.5 and 0.5 add up these two periods; the
    // two hours from T05:00 to T07:00 are not in them.
    const QList<double> hours = {3.5, 0, 4, 0.5, 7.5, 0.5};
    for (int i = 0; i < hours.size(); ++i)
        EXPECT_DOUBLE_EQ(q.value(9 + i).toDouble(), hours.at(i)) << i;

    // Looking up n2 finds N2, so codes match without regard to case. Hours come back in
    // hundredths: 7.5 is 750.
    const auto back = store.find(QStringLiteral("n2"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("夜班"));
    EXPECT_EQ(back->totalHours, 750);
    EXPECT_TRUE(back->nightShift);
}

// Hours read back as the decimals that were stored, whatever binary value
// SQLite keeps; a third decimal that another program wrote rounds half away
// from zero (PostgreSQL's NUMERIC(18,2) rounds it so when it is written).
TEST_F(ShiftStoreTest, HoursReadBackAsTheStoredDecimals)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    const struct {
        const char *stored;
        Hundredths hours;
    } cases[] = {
        {"0.29", 29},    {"1.15", 115},   {"8.55", 855},     {"0.07", 7},
        {"23.99", 2399}, {"-1.25", -125}, {"99999.99", 9999999}, {"1234567890123.45", 123456789012345},
        {"1.005", 101},  {"0.285", 29},   {"-1.005", -101},
    };
    for (const auto &c : cases) {
        // Binding the decimal as text keeps this test from rounding it first. In binary, 1.005
        // lies slightly below its decimal value, so multiplying by 100 and rounding could give 100
        // where 101 is expected; 0.29 times 100 falls just under 29 and would be cut to 28.
        t.db().exec(QStringLiteral("update team%1 set fixovertimes=? where team_no='A1'").arg(code),
                    {QString::fromLatin1(c.stored)});
        const auto back = store.find(QStringLiteral("A1"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->fixedOvertime, c.hours) << c.stored;
    }
}

// A code is taken whatever its case or outer spaces: with A1 stored, both a1 and " A1" are
// refused. Ordinary and special shifts share one set of codes, so neither kind can reuse a code of
// the other.
TEST_F(ShiftStoreTest, DuplicateCodeIsRefusedForBothKinds)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    ShiftRecord special = ShiftRecord::newShift();
    special.code = QStringLiteral("a1");
    special.name = QStringLiteral("特殊");
    special.special = true;
    EXPECT_EQ(refusal([&] { store.save(special, QString()); }), ShiftText::Exists);
    EXPECT_EQ(refusal([&] { store.save(dayShift(QStringLiteral(" A1"), QStringLiteral("x")), QString()); }), ShiftText::Exists);
    // Still one row: the two refused saves neither added a shift nor replaced A1.
    EXPECT_EQ(shiftCount(code), 1);

    // a special shift needs no punch windows and keeps no minutes
    special.code = QStringLiteral("S");
    // Nothing is derived for this record, as no period hours are applied to it. The 800 set here,
    // 8 hours in hundredths, must therefore come back just as it was given.
    special.punchesPerDay = 4;
    special.totalHours = 800;
    store.save(special, QString());
    const auto s = store.find(QStringLiteral("S"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->special);
    EXPECT_EQ(s->punchesPerDay, 4);
    EXPECT_EQ(s->totalHours, 800);
}

TEST_F(ShiftStoreTest, FailedCheckWritesNothing)
{
    ShiftStore store(t.db(), code);
    ShiftRecord s = dayShift(QStringLiteral("B1"), QStringLiteral("班"));
    // 24:00 has a message of its own, because midnight at the end of a day is to be entered as
    // T00:00. 25:00 is no time at all and gets the general one. The count of 0 afterwards shows
    // that the checks run before anything is written.
    s.ends[0] = QStringLiteral("24:00");
    EXPECT_EQ(refusal([&] { store.save(s, QString()); }), ShiftText::No2400);
    s.ends[0] = QStringLiteral("25:00");
    EXPECT_EQ(refusal([&] { store.save(s, QString()); }), ShiftText::BadTime);
    EXPECT_EQ(shiftCount(code), 0);
}

TEST_F(ShiftStoreTest, RenameReachesTheLivePersonsOfThatShiftOnly)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    store.save(dayShift(QStringLiteral("A2"), QStringLiteral("中班")), QString());
    addPerson(QStringLiteral("P1"), QStringLiteral("A1"), QStringLiteral("早班"));
    addPerson(QStringLiteral("P2"), QStringLiteral("A2"), QStringLiteral("中班"));
    // P3 holds the same shift as P1 but has resigned, so the old name must stay on that row. P2 is
    // live but works another shift. Together they pin down both conditions of the update.
    addPerson(QStringLiteral("P3"), QStringLiteral("A1"), QStringLiteral("早班"), 1);

    ShiftRecord s = *store.find(QStringLiteral("A1"));
    // The outer spaces are trimmed before the name is stored, and the trimmed form is also what
    // reaches the persons.
    s.name = QStringLiteral(" 白班 ");
    store.save(s, QStringLiteral("A1"));
    EXPECT_EQ(store.find(QStringLiteral("A1"))->name, QStringLiteral("白班"));
    EXPECT_EQ(personShiftName(QStringLiteral("P1")), QStringLiteral("白班"));
    EXPECT_EQ(personShiftName(QStringLiteral("P2")), QStringLiteral("中班"));
    EXPECT_EQ(personShiftName(QStringLiteral("P3")), QStringLiteral("早班"));
}

TEST_F(ShiftStoreTest, CodeInUseCannotChangeOrGo)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    store.save(dayShift(QStringLiteral("B2"), QStringLiteral("晚班")), QString());
    store.save(dayShift(QStringLiteral("C3"), QStringLiteral("夜班")), QString());
    // The person holds the code in lower case, yet usersOf has to report it for A1.
    addPerson(QStringLiteral("P1"), QStringLiteral("a1"), QStringLiteral("早班"));
    // schedule cells (the day columns, added here when the person table lacks them)
    const QStringList columns = SchemaOps::tableColumns(t.db(), QStringLiteral("person") + code);
    for (const QString &day : {QStringLiteral("d5"), QStringLiteral("d5K")}) {
        // The column list is compared in lower case, so d5K is looked up as d5k. Adding a column
        // that already exists would be an SQL error, hence the check.
        if (!columns.contains(day.toLower()))
            t.db().exec(QStringLiteral("alter table person%1 add %2 varchar(7)").arg(code, day));
    }
    // A cell may list several codes, here with a space after the comma and in lower case. B2 has
    // to be found as the second entry. d5 belongs to the account's own books and d5K to the B
    // books.
    t.db().exec(QStringLiteral("update person%1 set d5=?, d5K=? where emp_no='P1'").arg(code),
                {QStringLiteral("X1, b2"), QStringLiteral("C3")});

    EXPECT_EQ(store.usersOf(QStringLiteral("A1")), QStringList{QStringLiteral("员工默认班次")});
    EXPECT_EQ(store.usersOf(QStringLiteral("B2")), QStringList{QStringLiteral("员工排班")});
    EXPECT_TRUE(store.usersOf(QStringLiteral("C3")).isEmpty());  // the B books' column
    // Codes are compared whole: B must not match the b2 in the cell, and % must not act as an SQL
    // wildcard that matches every row.
    EXPECT_TRUE(store.usersOf(QStringLiteral("B")).isEmpty());
    EXPECT_TRUE(store.usersOf(QStringLiteral("%")).isEmpty());

    // A changed code together with the old one asks for a re-code. P1 still has A1 as default
    // shift, so the save is refused with a message naming that use, and the stored shift keeps its
    // old code.
    ShiftRecord a1 = *store.find(QStringLiteral("A1"));
    a1.code = QStringLiteral("A9");
    const QString recode = refusal([&] { store.save(a1, QStringLiteral("A1")); });
    EXPECT_TRUE(recode.contains(QStringLiteral("员工默认班次"))) << recode.toStdString();
    EXPECT_TRUE(store.exists(QStringLiteral("A1")));
    EXPECT_FALSE(store.exists(QStringLiteral("A9")));
    EXPECT_FALSE(refusal([&] { store.remove(QStringLiteral("B2")); }).isEmpty());
    EXPECT_TRUE(store.exists(QStringLiteral("B2")));

    // the code used in the B books' schedules is refused there
    ShiftStore bBook(t.db(), code + u'K');
    // The same code exists independently in both books. C3 is in use here through d5K, while the
    // account's own C3 stays free and can be re-coded and deleted below.
    bBook.save(dayShift(QStringLiteral("C3"), QStringLiteral("夜班")), QString());
    EXPECT_EQ(bBook.usersOf(QStringLiteral("C3")), QStringList{QStringLiteral("员工排班")});

    // unused: re-coding and deleting go through
    ShiftRecord c3 = *store.find(QStringLiteral("C3"));
    c3.code = QStringLiteral("C4");
    store.save(c3, QStringLiteral("C3"));
    EXPECT_FALSE(store.exists(QStringLiteral("C3")));
    EXPECT_TRUE(store.exists(QStringLiteral("C4")));
    store.remove(QStringLiteral("C4"));
    EXPECT_FALSE(store.exists(QStringLiteral("C4")));

    // a resigned person does not hold a shift
    t.db().exec(QStringLiteral("update person%1 set cz=1").arg(code));
    // A1 was refused a new code above only because P1 was live. With cz at 1 for everyone the same
    // shift can be deleted.
    store.remove(QStringLiteral("A1"));
    EXPECT_FALSE(store.exists(QStringLiteral("A1")));
}

TEST_F(ShiftStoreTest, WorkCalendarsAndFuzzyCandidatesHoldShifts)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    store.save(dayShift(QStringLiteral("B2"), QStringLiteral("晚班")), QString());
    // the work calendars are global; the fuzzy-shift table is the account's own
    t.db().exec(QStringLiteral("insert into calendar (rlname, rlyear, F1231) values ('c', 2026, 'B2')"));
    const QString fuzzy = QStringLiteral("insert into perteam%1 (emp_no, team_no, cz) values ('P1', 'A1', ?)").arg(code);
    // The first row carries cz 1 and must not count as a use. The second differs only in cz 0 and
    // makes A1 held, so the flag alone decides.
    t.db().exec(fuzzy, {1});
    EXPECT_TRUE(store.usersOf(QStringLiteral("A1")).isEmpty());
    t.db().exec(fuzzy, {0});
    EXPECT_EQ(store.usersOf(QStringLiteral("A1")), QStringList{QStringLiteral("模糊班次")});
    // B2 stands in a calendar row that names no account, and it is still reported for this one.
    EXPECT_EQ(store.usersOf(QStringLiteral("B2")), QStringList{QStringLiteral("工作日历")});
}

TEST_F(ShiftStoreTest, CopyMakesANewShiftAndRefusesAnExistingTarget)
{
    ShiftStore store(t.db(), code);
    ShiftRecord s = dayShift(QStringLiteral("A1"), QStringLiteral("早班"));
    // A value that differs from the default shows that the copy takes over the whole record and
    // not just code, name and times.
    s.noonDeduction = 30;
    store.save(s, QString());
    store.save(dayShift(QStringLiteral("B2"), QStringLiteral("晚班")), QString());

    store.copy(QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("早班二"));
    const auto copy = store.find(QStringLiteral("A2"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, QStringLiteral("早班二"));
    EXPECT_EQ(copy->starts, store.find(QStringLiteral("A1"))->starts);
    EXPECT_EQ(copy->noonDeduction, 30);
    EXPECT_EQ(copy->totalHours, 800);

    // "b2 " equals B2 once case and the trailing space are ignored. The copy must be refused
    // without touching the name of the existing shift.
    EXPECT_EQ(refusal([&] { store.copy(QStringLiteral("A1"), QStringLiteral("b2 "), QStringLiteral("x")); }), ShiftText::Exists);
    EXPECT_EQ(store.find(QStringLiteral("B2"))->name, QStringLiteral("晚班"));
    EXPECT_EQ(shiftCount(code), 3);

    // the procedure itself never overwrites either
    const QString call = QStringLiteral("execute At_copyteam :filename,:team_nosour,:team_nodest,:team_name");
    // The store's own check is bypassed here, so the procedure has to refuse by itself. In turn it
    // gets an existing target, a blank target, a source that does not exist and an account code
    // that is not one, which matters because the code becomes part of a table name.
    EXPECT_THROW(executeProcedure(t.db(), call, {code, QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("x")}), DbError);
    EXPECT_THROW(executeProcedure(t.db(), call, {code, QStringLiteral("A1"), QStringLiteral(" "), QStringLiteral("x")}), DbError);
    EXPECT_THROW(executeProcedure(t.db(), call, {code, QStringLiteral("Z9"), QStringLiteral("Z8"), QStringLiteral("x")}), DbError);
    EXPECT_THROW(executeProcedure(t.db(), call, {QStringLiteral("x;drop"), QStringLiteral("A1"), QStringLiteral("Z8"), QStringLiteral("x")}), DbError);
    EXPECT_EQ(shiftCount(code), 3);
}

TEST_F(ShiftStoreTest, ShiftsCarryIntoANewAccountPerBook)
{
    ShiftStore(t.db(), code).save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    ShiftStore(t.db(), code + u'K').save(dayShift(QStringLiteral("K1"), QStringLiteral("B帐班")), QString());

    // Adding a month to the first day also handles the turn of the year: account 202412 would give
    // 2025-01-01 and so the code 202501.
    const QDate first = QDate::fromString(code + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1);
    const QString next = first.toString(QStringLiteral("yyyyMM"));
    const QString add = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
    {
        // Both books are opened in one transaction, so they appear together or not at all. The
        // term runs from the first to the last day of the month, found as the next month's first
        // day less one.
        Transaction tx(t.db());
        const QString name = next + QStringLiteral("月份帐套");
        executeProcedure(t.db(), add, {next, name, first, first.addMonths(1).addDays(-1), 1});
        executeProcedure(t.db(), add, {QString(next + u'K'), name, first, first.addMonths(1).addDays(-1), 1});
        tx.commit();
    }
    ShiftStore a(t.db(), next);
    ShiftStore b(t.db(), next + u'K');
    // Each book holds exactly one shift: the account's own received A1 and the B books K1, with
    // nothing crossing over. Derived values travel along, such as the end at 17:00, stored as 17 *
    // 60 = 1020.
    ASSERT_EQ(a.list().size(), 1);
    EXPECT_EQ(a.list().first().code, QStringLiteral("A1"));
    EXPECT_EQ(a.list().first().totalHours, 800);
    EXPECT_EQ(a.list().first().minutes[1], 1020);
    ASSERT_EQ(b.list().size(), 1);
    EXPECT_EQ(b.list().first().code, QStringLiteral("K1"));
}

}  // namespace

namespace {

// New times of a shift reach the days of every person who works it: by
// default, in a schedule cell, as a fuzzy candidate or on a day given it;
// nobody else is computed, and an approved day is left alone and counted.
TEST_F(ShiftStoreTest, NewTimesRecomputeTheDaysOfThePersonsOfTheShift)
{
    ShiftStore store(t.db(), code);
    store.save(dayShift(QStringLiteral("A1"), QStringLiteral("早班")), QString());
    store.save(dayShift(QStringLiteral("A2"), QStringLiteral("中班")), QString());
    addPerson(QStringLiteral("P1"), QStringLiteral("A1"), QStringLiteral("早班"));
    addPerson(QStringLiteral("P2"), QStringLiteral("A2"), QStringLiteral("中班"));
    addPerson(QStringLiteral("P4"), QStringLiteral("A2"), QStringLiteral("中班"));
    // P2 keeps A2 as default shift and meets A1 in a single cell. P4 has A2 alone and serves as
    // the counter-example.
    t.db().exec(QStringLiteral("update person%1 set d3='A1' where emp_no='P2'").arg(code));
    const AcctCode account(code);
    const QDate day(account.year(), account.month(), 2);
    for (const QString &time : {QStringLiteral("08:00"), QStringLiteral("17:00")}) {
        const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
        // Each punch is stored as text, as minutes of the day (480 and 1020) and as a full date
        // and time, all from the same clock value so that they agree.
        t.db().exec(QStringLiteral("insert into gatherrec%1 (emp_no, att_date, att_time, att_timem, attdatetime, mac_no, "
                                   "flag, cz, lhide) values ('P1', ?, ?, ?, ?, 1, 0, 0, 0)")
                        .arg(code),
                    {Dialect::dateToDb(t.db().kind(), day), time, clock.hour() * 60 + clock.minute(),
                     Dialect::dateTimeToDb(t.db().kind(), QDateTime(day, clock))});
    }
    // a day of P1 that a clerk approved
    t.db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved, early_times) "
                               "values ('P1', ?, 0, 1, 0)")
                    .arg(code),
                {Dialect::dateToDb(t.db().kind(), day.addDays(1))});

    ShiftRecord s = *store.find(QStringLiteral("A1"));
    s.starts[0] = QStringLiteral("09:00");
    s.ends[0] = QStringLiteral("18:00");
    s.punchUntil[0] = QStringLiteral("20:00");
    // The hours depend on the times just changed, so they are derived again before saving. Passing
    // A1 as the old code makes this an edit, which is what sets off the recomputation.
    ApplyFirstPeriodHours(s);
    store.save(s, QStringLiteral("A1"));

    auto rows = [&](const QString &empNo) {
        return t.db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no=?").arg(code), {empNo}).toInt();
    };
    const int termDays = int(day.daysInMonth());
    // The approved day was already there and is part of this count, so it was neither doubled nor
    // dropped. P2 gets the whole month too, although only one cell names the shift.
    EXPECT_EQ(rows(QStringLiteral("P1")), termDays);
    EXPECT_EQ(rows(QStringLiteral("P2")), termDays);
    EXPECT_EQ(rows(QStringLiteral("P4")), 0);
    // leaving at 17:00 is an hour early by the new times
    EXPECT_EQ(t.db().scalar(QStringLiteral("select early_times from attendrec%1 where emp_no='P1' and fdate=?").arg(code),
                            {Dialect::dateToDb(t.db().kind(), day)})
                  .toInt(),
              60);
    // approvedKept reports how many days the last save passed over. Here it is the single day of
    // P1 after the punches, and its flag must still be set.
    EXPECT_EQ(store.approvedKept(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select approved from attendrec%1 where emp_no='P1' and fdate=?").arg(code),
                            {Dialect::dateToDb(t.db().kind(), day.addDays(1))})
                  .toInt(),
              1);
}

}  // namespace

}  // namespace testfile_scheduling_shiftstore_dbtest
