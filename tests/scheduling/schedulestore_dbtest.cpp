// Monthly schedules in the person rows: APPEND for several persons, EDIT of
// one month, the code check, the B-book lock, the replacement over a scope
// and a date range, the synchronisation from work calendars, and the
// recompute of the changed person-days that each of them runs.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "scheduling/schedulereplace.h"
#include "scheduling/schedulestore.h"
#include "scheduling/shiftstore.h"
#include "tests/common/testdb.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <gtest/gtest.h>

namespace testfile_scheduling_schedulestore_dbtest {

using namespace Schedule;

namespace {

// The installed account: December 2026, term 12-01..12-31, both books.
const QString kCode = QStringLiteral("202612");
// The K suffix picks the B book. Both books share one person table, person202612: the A book's day
// 5 is column d5 and the B book's is d5K. Results are kept apart, in attendrec202612 and
// attendrec202612K.
const QString kCodeB = QStringLiteral("202612K");

// The tests write starting values with plain SQL, act through ScheduleStore or a procedure, and
// read the person columns and attendrec rows back with plain SQL. A fault in the store's own
// reading therefore cannot hide a fault in its writing.
class ScheduleDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shifts are added per account code, so both books need the set. With only kCode filled,
        // codes saved through the B book would have no shifts of that book to be checked against.
        for (const QString &code : {kCode, kCodeB}) {
            AddDayShift(db(), code, QStringLiteral("A01"));
            AddDayShift(db(), code, QStringLiteral("B02"), QString(),
                        {QStringLiteral("09:00"), QStringLiteral("18:00"), QStringLiteral("07:00"), QStringLiteral("21:00")});
            // The T prefix puts a time on the following day: N1 runs from 20:00 to 05:00 of the
            // next morning. It is the shift whose end punch falls on another date than its own
            // day.
            AddDayShift(db(), code, QStringLiteral("N1"), QString(),
                        {QStringLiteral("20:00"), QStringLiteral("T05:00"), QStringLiteral("18:00"), QStringLiteral("T08:00")});
        }
        addPerson(QStringLiteral("P1"), QStringLiteral("101"));
        addPerson(QStringLiteral("P2"), QStringLiteral("101"));
        addPerson(QStringLiteral("P3"), QStringLiteral("10101"));  // a sub-department of 101
        // No code prefix links P4 to 101, so this person shows whether a department scope reaches
        // too far.
        addPerson(QStringLiteral("P4"), QStringLiteral("201"));
    }

    Database &db() { return t.db(); }

    // A cz of 0 is a person in service and 1 a resigned one. The day columns are not named in the
    // insert, so a new person has an unscheduled month in both books.
    void addPerson(const QString &no, const QString &dept, int cz = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                                 "values (?, ?, ?, '', ?, 0, ?)")
                      .arg(kCode),
                  {no, QStringLiteral("员工") + no, dept, cz, QStringLiteral("否")});
    }
    // Writes past the store: no code check, no comparison with a shown month and no recompute.
    // Results found later therefore come from the action under test. An invalid QVariant stores
    // NULL.
    void setDay(const QString &no, const QString &column, const QVariant &value)
    {
        db().exec(QStringLiteral("update person%1 set %2=? where emp_no=?").arg(kCode, column), {value, no});
    }
    // The row is chosen by number and cz together, so a resigned person is read only with cz 1.
    // The text is not trimmed here, which lets a comparison with "A01" also show that the store
    // trimmed a typed " A01 ". Columns other than days, such as TeamScheLock, are read the same
    // way.
    QString day(const QString &no, const QString &column, int cz = 0)
    {
        return db().scalar(QStringLiteral("select %1 from person%2 where emp_no=? and cz=?").arg(column, kCode),
                           {no, cz})
            .toString();
    }
    // The days of a person that have a stored result, with the shift it names.
    QMap<int, QString> results(const QString &no, const QString &code = kCode)
    {
        // A QMap keeps its keys sorted, so keys(), firstKey() and lastKey() give the recomputed
        // range in day order whatever order the query returns.
        QMap<int, QString> out;
        QSqlQuery q = db().query(QStringLiteral("select fdate, team_no from attendrec%1 where emp_no=?").arg(code), {no});
        while (nextRow(q))
            out.insert(Dialect::dateFromDb(q.value(0)).day(), q.value(1).toString().trimmed());
        return out;
    }
    // Turns a sparse day-to-code table into the list the store takes, with day d at index d - 1:
    // {3, "A01"} fills index 2. Unnamed days stay empty, which append takes as "leave alone" and
    // edit as "clear". Keys must lie within 1..count.
    static QStringList month(const QHash<int, QString> &days, int count = 31)
    {
        QStringList out(count);
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            out[it.key() - 1] = it.value();
        return out;
    }
    // Gives the refusal as text, with the day after an @ when one is named: a wrong code on day 31
    // ends in "@31". An empty result means the action went through. Exceptions of other types,
    // such as DbError, pass on to the test.
    QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const ScheduleRefused &r) {
            return r.message + (r.day ? QStringLiteral("@%1").arg(r.day) : QString());
        }
        return QString();
    }

    // GoogleTest builds a new fixture object for each test, so this member is new each time and
    // nothing written by one test reaches the next.
    TestDatabase t;
};

// APPEND overlays the filled cells on whatever each chosen person already has, unlike EDIT, which
// replaces the month.
TEST_F(ScheduleDbTest, AppendWritesTheFilledDaysOfEveryChosenPerson)
{
    // P1's day 1 meets an empty cell and must survive; P2's day 4 meets a filled cell and must be
    // overwritten.
    setDay(QStringLiteral("P1"), QStringLiteral("d1"), QStringLiteral("B02"));
    setDay(QStringLiteral("P2"), QStringLiteral("d4"), QStringLiteral("N1"));
    ScheduleStore store(db(), kCode);
    // nullopt stands for a schedule lock that was not touched. The padded " A01 " must arrive in
    // the column as "A01".
    store.append({QStringLiteral("P1"), QStringLiteral("P2")},
                 month({{3, QStringLiteral(" A01 ")}, {4, QStringLiteral("A01,B02")}}), std::nullopt, false);

    for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        EXPECT_EQ(day(p, QStringLiteral("d3")), QStringLiteral("A01"));
        EXPECT_EQ(day(p, QStringLiteral("d4")), QStringLiteral("A01,B02"));
        EXPECT_EQ(day(p, QStringLiteral("d3K")), QString());  // the other book keeps its month
    }
    // an empty cell leaves the person's day as it was
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1")), QStringLiteral("B02"));
    EXPECT_EQ(day(QStringLiteral("P3"), QStringLiteral("d3")), QString());

    // the changed days with the day before and after are computed again
    EXPECT_EQ(results(QStringLiteral("P1")).keys(), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(results(QStringLiteral("P1")).value(3), QStringLiteral("A01"));
    // P3 was not among the chosen persons, so not one of its days may be computed.
    EXPECT_TRUE(results(QStringLiteral("P3")).isEmpty());
}

// A night shift's end punch belongs to whichever day's window holds it:
// when the next day's cell gives it an early start, the punch moves there,
// and the night shift's day loses it. The save of the next day's cell
// computes the day before it again, so the night is never left stale.
TEST_F(ScheduleDbTest, ANewCellMovesTheNightShiftsEndPunchAndTheNightIsComputedAgain)
{
    // E1 starts at 04:00, an hour before N1 ends at 05:00, so the two shifts compete for a punch
    // made at 05:00.
    AddDayShift(db(), kCode, QStringLiteral("E1"), QString(),
                {QStringLiteral("04:00"), QStringLiteral("12:00"), QStringLiteral("02:00"), QStringLiteral("14:00")});
    for (const QDateTime &at : {QDateTime(QDate(2026, 12, 9), QTime(20, 0)), QDateTime(QDate(2026, 12, 10), QTime(5, 0))}) {
        // att_timem holds the minutes since midnight beside the text time: 20:00 gives 1200 and
        // 05:00 gives 300. The punches are inserted before any save, because the recompute run by
        // the save is what matches them.
        db().exec(QStringLiteral("insert into gatherrec%1 (emp_no, att_date, att_time, att_timem, attdatetime, mac_no, "
                                 "flag, cz, lhide) values ('P1', ?, ?, ?, ?, 1, 0, 0, 0)")
                      .arg(kCode),
                  {Dialect::dateToDb(db().kind(), at.date()), at.time().toString(QStringLiteral("HH:mm")),
                   at.time().hour() * 60 + at.time().minute(), Dialect::dateTimeToDb(db().kind(), at)});
    }
    auto matched = [&](int dayOfMonth) {
        QSqlQuery q = db().query(QStringLiteral("select go1r, dn1r, UnrQueka from attendrec%1 where emp_no='P1' and fdate=?")
                                     .arg(kCode),
                                 {Dialect::dateToDb(db().kind(), QDate(2026, 12, dayOfMonth))});
        return nextRow(q) ? q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed() + u'|'
                              + q.value(2).toString()
                        : QStringLiteral("<none>");
    };
    ScheduleStore store(db(), kCode);
    QHash<int, QString> days{{9, QStringLiteral("N1")}};
    // The third argument is the month the user was shown. Nothing has been saved for P1 yet, so 31
    // empty days match the stored row.
    store.edit(QStringLiteral("P1"), month(days), QStringList(31), std::nullopt, false);
    // day 10 has no shift: the night owns its end punch, nothing is missing
    const QString whole = matched(9);
    EXPECT_FALSE(whole.section(u'|', 1, 1).isEmpty()) << whole.toStdString();
    EXPECT_EQ(whole.section(u'|', 2, 2).toInt(), 0);

    // Taken before day 10 is added, because it must equal what is stored now. Passing the new
    // month instead would make the save look like a clash with somebody else's change.
    const QStringList shown = month(days);
    days.insert(10, QStringLiteral("E1"));
    // Only day 10 differs from the stored month, yet the range with its neighbours is 9 to 11.
    // That is how the night of day 9 gets matched again.
    store.edit(QStringLiteral("P1"), month(days), shown, std::nullopt, false);
    // day 10 starts at 04:00: the cut between the days falls at 04:30, and
    // the 05:00 punch opens day 10
    const QString night = matched(9);
    // 04:30 lies halfway between E1's start at 04:00 and N1's end at 05:00. The 05:00 punch comes
    // after it and leaves the night without an end.
    EXPECT_TRUE(night.section(u'|', 1, 1).isEmpty()) << night.toStdString();
    EXPECT_EQ(night.section(u'|', 2, 2).toInt(), 1);  // 缺卡
    EXPECT_FALSE(matched(10).section(u'|', 0, 0).isEmpty()) << matched(10).toStdString();
}

// EDIT takes the month as a whole: a cell left empty clears the stored day, where APPEND would
// keep it.
TEST_F(ScheduleDbTest, EditWritesTheWholeMonthOfOnePerson)
{
    setDay(QStringLiteral("P1"), QStringLiteral("d1"), QStringLiteral("B02"));
    setDay(QStringLiteral("P1"), QStringLiteral("d20"), QStringLiteral("N1"));
    ScheduleStore store(db(), kCode);
    // The month read here goes back to edit() as the one the user saw, and the save goes through
    // because the row has not changed in between.
    const auto shown = store.read(QStringLiteral("P1"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->empName, QStringLiteral("员工P1"));
    EXPECT_EQ(shown->days.size(), 31);
    EXPECT_EQ(shown->days.at(19), QStringLiteral("N1"));

    // Days 1 and 20 are missing from the new month and must be emptied. The lower-case "a01"
    // passes the check and is stored as typed.
    store.edit(QStringLiteral("P1"), month({{3, QStringLiteral("A01")}, {4, QStringLiteral("a01")}}), shown->days,
               std::nullopt, false);
    const auto now = store.read(QStringLiteral("P1"));
    EXPECT_EQ(now->days, month({{3, QStringLiteral("A01")}, {4, QStringLiteral("a01")}}));
    // emptied days 1 and 20, written 3 and 4: from the first to the day after the last
    EXPECT_EQ(results(QStringLiteral("P1")).keys().first(), 1);
    // The last changed day is 20, so its neighbour 21 closes the range. At the other end the day
    // before the 1st is in November, and the results begin at day 1.
    EXPECT_EQ(results(QStringLiteral("P1")).keys().last(), 21);
    // Day 1 has a result row although its shift was removed: the recompute leaves a row with an
    // empty shift code.
    EXPECT_EQ(results(QStringLiteral("P1")).value(1), QString());
    EXPECT_EQ(results(QStringLiteral("P2")).size(), 0);
}

// The save compares the month the user was shown with the one stored now. Without that, writing
// the whole month would silently wipe the colleague's B02 on day 7.
TEST_F(ScheduleDbTest, EditRefusesAMonthAColleagueChanged)
{
    ScheduleStore store(db(), kCode);
    const auto shown = store.read(QStringLiteral("P1"));
    setDay(QStringLiteral("P1"), QStringLiteral("d7"), QStringLiteral("B02"));  // meanwhile, elsewhere
    EXPECT_FALSE(refusal([&] {
                     store.edit(QStringLiteral("P1"), month({{3, QStringLiteral("A01")}}), shown->days, std::nullopt,
                                false);
                 }).isEmpty());
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d7")), QStringLiteral("B02"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d3")), QString());
    // A refusal must not leave a transaction open, or later work on this connection would become
    // part of it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ScheduleDbTest, CodesAreCheckedBeforeAnythingIsWritten)
{
    ScheduleStore store(db(), kCode);
    struct Case {
        const char *cell;
        const char *unknown;
    };
    // A cell is split at its first comma only. "A01,B02,N1" therefore gives A01 and "B02,N1", and
    // the second part is reported as the unknown code. Blanks around each part do not count.
    const Case cases[] = {
        {"", ""},
        {"A01", ""},
        {"a01", ""},  // codes compare without case
        {"A01,B02", ""},
        {" N1 , B02 ", ""},
        {"X99", "X99"},
        {"A01,X99", "X99"},
        {"A01,B02,N1", "B02,N1"},  // three codes: the second part is no code
        {",A01", ",A01"},  // an empty code names the whole cell
    };
    for (const Case &c : cases)
        EXPECT_EQ(store.unknownCode(QString::fromUtf8(c.cell)), QString::fromUtf8(c.unknown)) << c.cell;

    // a wrong code on the last day of the month refuses the whole save
    const QStringList days = month({{1, QStringLiteral("A01")}, {31, QStringLiteral("ZZ")}});
    // Day 1 holds a good code and only day 31 a wrong one. Day 1 staying empty at the end shows
    // that the whole month is checked before the first write.
    EXPECT_EQ(refusal([&] { store.append({QStringLiteral("P1")}, days, std::nullopt, false); }),
              QStringLiteral("没有这样的班次!@31"));
    EXPECT_EQ(refusal([&] { store.edit(QStringLiteral("P1"), days, QStringList(31), std::nullopt, false); }),
              QStringLiteral("没有这样的班次!@31"));
    // The month is valid here, so the missing persons are the only reason to refuse. The message
    // carries no @ because no day is to blame.
    EXPECT_EQ(refusal([&] { store.append({}, month({{1, QStringLiteral("A01")}}), std::nullopt, false); }),
              QStringLiteral("请选择人员!"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1")), QString());
}

// The persons of one APPEND are written all or none: another workstation
// holding P2 makes the save fail without keeping P1's days.
TEST_F(ScheduleDbTest, AppendIsAllOrNothingWhenAnotherConnectionHoldsARow)
{
    Database other;
    other.open(t.settings());
    // The transaction keeps P2's row locked until held.rollback(). Setting emp_name to itself
    // takes the lock without changing data.
    Transaction held(other);
    other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no=?").arg(kCode), {QStringLiteral("P2")});
    // The lock is released further down in this same thread, so the append has to give up by
    // itself. An unlimited wait would never end.
    db().setLockTimeout(300);

    ScheduleStore store(db(), kCode);
    EXPECT_THROW(store.append({QStringLiteral("P1"), QStringLiteral("P2")}, month({{3, QStringLiteral("A01")}}),
                              std::nullopt, false),
                 DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d3")), QString());
    EXPECT_TRUE(results(QStringLiteral("P1")).isEmpty());

    // The same save goes through once the row is free, so the failed attempt left the connection
    // usable.
    store.append({QStringLiteral("P1"), QStringLiteral("P2")}, month({{3, QStringLiteral("A01")}}), std::nullopt, false);
    EXPECT_EQ(day(QStringLiteral("P2"), QStringLiteral("d3")), QStringLiteral("A01"));
}

// The lock is one column of the person row, TeamScheLock, and belongs to the B book. append()
// takes it as an optional: nullopt keeps it, true or false writes it.
TEST_F(ScheduleDbTest, BBookDaysAndTheScheduleLock)
{
    db().exec(QStringLiteral("update person%1 set TeamScheLock=1 where emp_no=?").arg(kCode), {QStringLiteral("P1")});
    ScheduleStore b(db(), kCodeB);
    // the box left alone: days written, the lock kept
    b.append({QStringLiteral("P1"), QStringLiteral("P2")}, month({{5, QStringLiteral("B02")}}), std::nullopt, false);
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d5K")), QStringLiteral("B02"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d5")), QString());
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("TeamScheLock")).toInt(), 1);
    EXPECT_EQ(results(QStringLiteral("P1"), kCodeB).value(5), QStringLiteral("B02"));
    // The B book's save computes only the B book's results; the A book's table stays empty for P1.
    EXPECT_TRUE(results(QStringLiteral("P1"), kCode).isEmpty());

    // the box changed: written for every chosen person
    b.append({QStringLiteral("P1"), QStringLiteral("P2")}, month({}), false, false);
    // The month passed was empty, so the lock alone was written. An append without any filled cell
    // still has this work to do.
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("TeamScheLock")).toInt(), 0);
    b.append({QStringLiteral("P2")}, month({}), true, false);
    EXPECT_TRUE(b.read(QStringLiteral("P2"))->locked);

    // the A books neither read nor write the lock
    ScheduleStore a(db(), kCode);
    // true is passed on purpose: P1's lock is 0 from the step above and must stay 0, because an A
    // book ignores the argument.
    a.append({QStringLiteral("P1")}, month({{5, QStringLiteral("A01")}}), true, false);
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("TeamScheLock")).toInt(), 0);
    // P2's lock is stored as 1 by now, yet a store opened on the A book reports it as unlocked.
    EXPECT_FALSE(a.read(QStringLiteral("P2"))->locked);
}

TEST_F(ScheduleDbTest, TheListQuery)
{
    // Two persons must be missing from each list below: R1, who has resigned, and P4, whose
    // uncalatt is set to 是.
    addPerson(QStringLiteral("R1"), QStringLiteral("101"), 1);
    db().exec(QStringLiteral("update person%1 set uncalatt='是' where emp_no='P4'").arg(kCode));
    ScheduleStore store(db(), kCode);
    QStringList fullMonth(31, QStringLiteral("A01"));
    store.append({QStringLiteral("P2")}, fullMonth, std::nullopt, false);
    store.append({QStringLiteral("P1")}, fullMonth, std::nullopt, false);
    // One NULL day is enough to make P1 unscheduled again. P2 keeps its 31 filled days, and P3 was
    // never filled.
    setDay(QStringLiteral("P1"), QStringLiteral("d17"), QVariant());  // NULL counts as empty

    auto listed = [&](const QString &dept, bool unscheduled) {
        const SqlPart q = store.listQuery(dept, unscheduled, PersonScope::Hidden::Listed);
        QStringList out;
        // The query comes without an order of its own, so the order is added here to make the
        // comparison with a fixed list valid.
        QSqlQuery r = db().query(q.sql + QStringLiteral(" order by emp_no"), q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("emp_no")).toString();
        return out;
    };
    EXPECT_EQ(listed(QString(), false), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(listed(QStringLiteral("101"), false), (QStringList{"P1", "P2", "P3"}));  // by code prefix
    EXPECT_EQ(listed(QStringLiteral("10101"), false), (QStringList{"P3"}));
    // Only P2 drops out: P1 lacks day 17 and P3 the whole month.
    EXPECT_EQ(listed(QString(), true), (QStringList{"P1", "P3"}));
}

// ---- replacement ----

class ScheduleReplaceTest : public ScheduleDbTest {
protected:
    // Every person starts with A01 on all 31 days, written by plain SQL. No result exists before a
    // replacement runs, so the results found afterwards mark exactly what it recomputed.
    void SetUp() override
    {
        ScheduleDbTest::SetUp();
        addPerson(QStringLiteral("R1"), QStringLiteral("101"), 1);  // resigned
        for (const QString &p : {"P1", "P2", "P3", "P4", "R1"}) {
            for (int d = 1; d <= 31; ++d)
                db().exec(QStringLiteral("update person%1 set d%2='A01' where emp_no=?").arg(kCode).arg(d), {p});
        }
        // Cells with two codes, the old one first on day 12 and second in lower case on day 13, to
        // cover both positions and the comparison without case.
        setDay(QStringLiteral("P1"), QStringLiteral("d12"), QStringLiteral("A01,N1"));
        setDay(QStringLiteral("P1"), QStringLiteral("d13"), QStringLiteral("N1,a01"));
    }
    // The old code is fixed to A01. The scope is a keyword (dept, list, emp or all) and persons
    // holds the codes or numbers it applies to. A refusal reaches the caller as DbError.
    int replace(const QDate &from, const QDate &to, const QString &scope, const QVariant &persons,
                const QString &newCode = QStringLiteral("B02"))
    {
        executeProcedure(db(),
                         QStringLiteral("execute At_TeamScheReplace :filename,:fd,:td,:oldteam_no,:newteam_no,:scope,:persons"),
                         {kCode, from, to, QStringLiteral("A01"), newCode, scope, persons});
        return 0;
    }
    // Days 1..31 of a person as one text: "A" for A01, "B" for B02, "x" otherwise.
    QString pattern(const QString &no, int cz = 0)
    {
        // Character d - 1 stands for day d. A cell with two codes becomes x, so a test that cares
        // about one reads it with day().
        QString out;
        for (int d = 1; d <= 31; ++d) {
            const QString v = day(no, QStringLiteral("d%1").arg(d), cz);
            out += v == QLatin1String("A01") ? u'A' : v == QLatin1String("B02") ? u'B' : u'x';
        }
        return out;
    }
};

TEST_F(ScheduleReplaceTest, DepartmentExactlyAndOnlyTheDateRange)
{
    replace(QDate(2026, 12, 10), QDate(2026, 12, 20), QStringLiteral("dept"), QStringList{QStringLiteral("101")});
    // Nine days A, B on 10 and 11, x on the two-code days 12 and 13, B on 14 to 20, then eleven
    // days A: 31 in all.
    const QString range = QStringLiteral("AAAAAAAAABBxxBBBBBBBAAAAAAAAAAA");
    EXPECT_EQ(pattern(QStringLiteral("P1")), range);
    // Only the matching part of a cell is exchanged and the other keeps its place. This differs
    // from ReplaceDays in the month editor, which leaves "A01,N1" alone because it compares whole
    // cells.
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d12")), QStringLiteral("B02,N1"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d13")), QStringLiteral("N1,B02"));
    EXPECT_EQ(pattern(QStringLiteral("P2")), QStringLiteral("AAAAAAAAABBBBBBBBBBBAAAAAAAAAAA"));
    // the sub-department, the other department and the resigned row keep theirs
    EXPECT_EQ(pattern(QStringLiteral("P3")), QString(31, u'A'));
    EXPECT_EQ(pattern(QStringLiteral("P4")), QString(31, u'A'));
    EXPECT_EQ(pattern(QStringLiteral("R1"), 1), QString(31, u'A'));
    // the changed days with the day before and after are computed again
    EXPECT_EQ(results(QStringLiteral("P2")).firstKey(), 9);
    // The range ran from 10 to 20, so the results span 9 to 21.
    EXPECT_EQ(results(QStringLiteral("P2")).lastKey(), 21);
    EXPECT_EQ(results(QStringLiteral("P2")).value(15), QStringLiteral("B02"));
    EXPECT_TRUE(results(QStringLiteral("P3")).isEmpty());
}

TEST_F(ScheduleReplaceTest, PersonListAndCompanyScopes)
{
    // R1 is named in the list but has resigned, and the list scope does not reach a resigned row.
    replace(QDate(2026, 12, 1), QDate(2026, 12, 2), QStringLiteral("list"), QStringList{"P3", "P4", "R1"});
    EXPECT_EQ(pattern(QStringLiteral("P3")).left(3), QStringLiteral("BBA"));
    EXPECT_EQ(pattern(QStringLiteral("P4")).left(3), QStringLiteral("BBA"));
    EXPECT_EQ(pattern(QStringLiteral("P1")).left(3), QStringLiteral("AAA"));
    EXPECT_EQ(pattern(QStringLiteral("R1"), 1).left(3), QStringLiteral("AAA"));

    // The emp scope takes the number as a plain text instead of a list. P1 was not in the list
    // before, so days 1 and 2 are still A01 and only day 3 changes.
    replace(QDate(2026, 12, 3), QDate(2026, 12, 3), QStringLiteral("emp"), QStringLiteral("P1"));
    EXPECT_EQ(pattern(QStringLiteral("P1")).left(4), QStringLiteral("AABA"));

    // the whole company: every person row, dates outside the month have no column
    replace(QDate(2026, 11, 20), QDate(2026, 12, 1), QStringLiteral("all"), QStringList());
    for (const QString &p : {"P1", "P2"})
        EXPECT_EQ(pattern(p).left(1), QStringLiteral("B"));
    // Unlike dept and list, the scope "all" does change the resigned row.
    EXPECT_EQ(pattern(QStringLiteral("R1"), 1).left(2), QStringLiteral("BA"));
    // Characters 19 to 30 are days 20 to 31. They must stay A01: 20 to 30 November lie in the
    // range, and taking only their day numbers would have hit d20 to d30 of December.
    EXPECT_EQ(pattern(QStringLiteral("P2")).mid(19, 12), QString(12, u'A'));
}

TEST_F(ScheduleReplaceTest, ARefusedReplacementChangesNothing)
{
    // N1,A01 with A01 -> B02,N1 would hold three codes
    EXPECT_THROW(replace(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("all"), QStringList(),
                         QStringLiteral("B02,N1")),
                 DbError);
    // Each of P2's cells could have taken "B02,N1". They stay as they were because P1's day 13
    // would become "N1,B02,N1", and one such cell refuses the run for everybody.
    EXPECT_EQ(pattern(QStringLiteral("P2")), QString(31, u'A'));
    EXPECT_EQ(db().transactionDepth(), 0);
    // no values, no SQL: an unknown scope or an empty list is refused
    EXPECT_THROW(replace(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("emp_no='P1' or 1=1"), QStringList()),
                 DbError);
    EXPECT_THROW(replace(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("list"), QStringList()), DbError);
    EXPECT_THROW(replace(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("emp"), QStringList(),
                         QStringLiteral("ZZ")),
                 DbError);
    EXPECT_EQ(pattern(QStringLiteral("P1")).left(3), QStringLiteral("AAA"));
}

// The first failing check decides both the message and the field. Most rows carry later mistakes
// as well, so a change in the order of the checks shows up as a different message.
TEST_F(ScheduleReplaceTest, TheDialogsChecksInTheirOrder)
{
    using F = ReplaceFailure::Field;
    const QDate termFrom(2026, 12, 1), termTo(2026, 12, 31);
    struct Case {
        const char *what;
        QDate from, to;
        const char *oldCode, *newCode;
        const char *message;  // "" = accepted
        F field;
    };
    const QDate d5(2026, 12, 5), d9(2026, 12, 9);
    // The first row has an invalid "to" date (day 40) and no codes, yet From must be blamed. In
    // "unknown new code" the first part is good and ZZ is not. "a01" counts as the same code as
    // A01.
    const Case cases[] = {
        {"from before the term", QDate(2026, 11, 30), QDate(2026, 12, 40), "", "", "日期不能超出帐套日期!", F::From},
        {"to after the term", d5, QDate(2027, 1, 1), "", "", "日期不能超出帐套日期!", F::To},
        {"from after to", d9, d5, "", "", "到日期不能小於从日期!", F::To},
        {"no old code", d5, d9, " ", "", "原班次不能为空!", F::OldCode},
        {"no new code", d5, d9, "A01", "", "替换班次不能为空!", F::NewCode},
        {"unknown new code", d5, d9, "A01", "A01,ZZ", "没有这样的班次!", F::NewCode},
        {"the same code", d5, d9, "A01", "a01", "替换班次和原班次不能相同!", F::NewCode},
        {"accepted", d5, d9, "A01", "B02,N1", "", F::From},
    };
    for (const Case &c : cases) {
        ReplaceRequest r;
        r.from = c.from;
        r.to = c.to;
        r.oldCode = QString::fromUtf8(c.oldCode);
        r.newCode = QString::fromUtf8(c.newCode);
        const auto failure = CheckReplaceRequest(db(), kCode, r, termFrom, termTo);
        // An empty message marks the accepted request. Its field entry is only a filler and is not
        // compared.
        if (!*c.message) {
            EXPECT_FALSE(failure) << c.what;
            continue;
        }
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->field, c.field) << c.what;
    }
}

// ---- synchronisation from work calendars (B books) ----

TEST_F(ScheduleDbTest, CalendarSynchronisationLeavesLockedAndUnassignedPersons)
{
    // Calendar columns are named F plus month and day, so F1202 fills d2K. F0101 is a January day
    // and must not reach the December sheet.
    db().exec(QStringLiteral("insert into calendar (RlName, RlYear, F1201, F1202, F1231, F0101) "
                             "values (?, 2026, 'A01', 'B02,N1', 'N1', 'B02')"),
              {QStringLiteral("常日班")});
    // last year's calendar of the same name: its days are 2025's
    db().exec(QStringLiteral("insert into calendar (RlName, RlYear, F1201) values (?, 2025, 'B02')"),
              {QStringLiteral("常日班")});
    auto assign = [&](const QString &no, const QVariant &name, int year) {
        db().exec(QStringLiteral("update person%1 set rlname=?, rlyear=? where emp_no=?").arg(kCode), {name, year, no});
    };
    assign(QStringLiteral("P1"), QStringLiteral("常日班 "), 2026);  // a blank typed after the name
    assign(QStringLiteral("P2"), QStringLiteral("常日班"), 2026);
    // P3's calendar name does not exist at all, while P4's exists but for 2025. Both must keep
    // their month and be reported.
    assign(QStringLiteral("P3"), QStringLiteral("夜班"), 2025);  // no such calendar
    assign(QStringLiteral("P4"), QStringLiteral("常日班"), 2025);  // still on last year's
    db().exec(QStringLiteral("update person%1 set TeamScheLock=1 where emp_no='P2'").arg(kCode));
    setDay(QStringLiteral("P1"), QStringLiteral("d15K"), QStringLiteral("B02"));  // not in the calendar: emptied
    setDay(QStringLiteral("P2"), QStringLiteral("d1K"), QStringLiteral("N1"));
    setDay(QStringLiteral("P3"), QStringLiteral("d1K"), QStringLiteral("N1"));
    setDay(QStringLiteral("P4"), QStringLiteral("d1K"), QStringLiteral("N1"));

    ProcCommand copy(db());
    copy.setCommandText(QStringLiteral("exec At_CopyTeamScheFromCalendar :filename,:mon,:approvedkept output"));
    // Two values are given for three markers; the third is an output, read back by its name after
    // the run.
    copy.setParameters({kCodeB, QStringLiteral("12")});
    const RowSet otherYear = copy.openDataSet();
    // the persons on a calendar of another year are named, not filled
    ASSERT_EQ(otherYear.rowCount(), 2);
    // Each reported row is one text: number, name, calendar year and calendar name. P2 is not
    // reported, because a lock is a reason to skip and not a calendar of another year.
    EXPECT_EQ(otherYear.value(0, 0).toString(), QStringLiteral("P3 员工P3 2025 夜班"));
    EXPECT_EQ(otherYear.value(1, 0).toString(), QStringLiteral("P4 员工P4 2025 常日班"));
    EXPECT_EQ(copy.output(QStringLiteral("approvedkept")).toInt(), 0);
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1K")), QStringLiteral("A01"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d2K")), QStringLiteral("B02,N1"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d15K")), QString());
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d31K")), QStringLiteral("N1"));
    EXPECT_EQ(day(QStringLiteral("P1"), QStringLiteral("d1")), QString());  // the A books keep theirs
    // P2 is on the right calendar of the right year, so only the lock can have kept N1 here.
    EXPECT_EQ(day(QStringLiteral("P2"), QStringLiteral("d1K")), QStringLiteral("N1"));
    EXPECT_EQ(day(QStringLiteral("P3"), QStringLiteral("d1K")), QStringLiteral("N1"));
    EXPECT_EQ(day(QStringLiteral("P4"), QStringLiteral("d1K")), QStringLiteral("N1"));
    // The cell of day 2 is "B02,N1"; the result row names the first of its two codes.
    EXPECT_EQ(results(QStringLiteral("P1"), kCodeB).value(2), QStringLiteral("B02"));
    EXPECT_TRUE(results(QStringLiteral("P2"), kCodeB).isEmpty());

    // a second run finds nothing to change and computes nothing again
    db().exec(QStringLiteral("delete from attendrec%1").arg(kCodeB));
    executeProcedure(db(), QStringLiteral("exec At_CopyTeamScheFromCalendar :filename,:mon"), {kCodeB, QStringLiteral("12")});
    // The results were deleted just before, so any recompute would have put rows back. An empty
    // table means the second run found no changed day.
    EXPECT_TRUE(results(QStringLiteral("P1"), kCodeB).isEmpty());

    // The month has to be the account's own: 11 does not fit 202612K and is refused.
    EXPECT_THROW(executeProcedure(db(), QStringLiteral("exec At_CopyTeamScheFromCalendar :filename,:mon"),
                                  {kCodeB, QStringLiteral("11")}),
                 DbError);
}

}  // namespace

}  // namespace testfile_scheduling_schedulestore_dbtest
