// Default shifts and default weekly rest in the person rows: the two
// procedures, the store's saves for several persons (all or nothing), the
// removal, the lists' hidden rule, and the recompute of the persons' term
// that every change runs.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "scheduling/defaultsstore.h"
#include "scheduling/shiftstore.h"
#include "tests/common/testdb.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_scheduling_defaultsstore_dbtest {

namespace {

// The installed account: December 2026, term 12-01..12-31, both books.
// 2026-12-07 is a Monday, 12-08 a Tuesday. (Sundays rest whatever the
// flags say, so the checks of computed days look at working days.)
const QString kCode = QStringLiteral("202612");
// The code of the B books is the A code with K added. Results are kept per code, while both read
// the same person table.
const QString kCodeB = QStringLiteral("202612K");

// Starts each test with two shifts in both books and three live persons who have no default shift.
// The shifts are needed in both because a change made through one book computes the days of the
// other too.
class DefaultsDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &code : {kCode, kCodeB}) {
            AddDayShift(db(), code, QStringLiteral("A01"));
            AddDayShift(db(), code, QStringLiteral("B02"));
        }
        addPerson(QStringLiteral("P1"));
        addPerson(QStringLiteral("P2"));
        addPerson(QStringLiteral("P3"));
    }

    Database &db() { return t.db(); }

    // A person as the person editor adds one: Saturday and Sunday rest.
    void addPerson(const QString &no, int cz = 0, int invisible = 0)
    {
        // The default shift and the week flags are not named here, so they take what the table
        // gives: NULL for the shift and, as later checks expect, "1000001" for the week.
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                 "values (?, ?, '01', '', ?, ?)")
                      .arg(kCode),
                  {no, QStringLiteral("员工") + no, cz, invisible});
    }
    // NULL is returned as "<null>" so that a removed default can be told from an empty text. cz
    // chooses between a live row (0) and a resigned one (1) under the same number.
    QString column(const QString &no, const QString &name, int cz = 0)
    {
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from person%2 where emp_no=? and cz=?").arg(name, kCode), {no, cz});
        return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
    }
    // Seven digits from week0, Sunday, to week6, Saturday, so "1000001" is a weekend of rest.
    // Whatever is not "是" gives 0, NULL included, so "0000000" alone does not prove that values
    // were stored.
    QString week(const QString &no)
    {
        QString out;
        for (int d = 0; d < 7; ++d)
            out += column(no, QStringLiteral("week%1").arg(d)) == QStringLiteral("是") ? u'1' : u'0';
        return out;
    }
    // day of month -> the shift of the person's stored result.
    QMap<int, QString> results(const QString &no, const QString &code = kCode)
    {
        // A day of rest has a row with an empty shift, and value() also gives an empty string for
        // a day without a row. Use the size or isEmpty() to see whether anything was computed.
        QMap<int, QString> out;
        QSqlQuery q = db().query(QStringLiteral("select fdate, team_no from attendrec%1 where emp_no=?").arg(code), {no});
        while (nextRow(q))
            out.insert(Dialect::dateFromDb(q.value(0)).day(), q.value(1).toString().trimmed());
        return out;
    }
    // Returns the text of a refusal, or an empty string when the action went through. Other
    // exceptions pass on and fail the test, so a database error is not mistaken for a refusal.
    QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const DefaultRefused &r) {
            return r.message;
        }
        return QString();
    }

    TestDatabase t;
};

TEST_F(DefaultsDbTest, AppendTeamDefaultSetsTheShiftAndComputesTheTerm)
{
    // The shift is passed as "a01" but must be stored as "A01": the lookup ignores case and the
    // spelling of the shift itself is kept.
    executeProcedure(db(), QStringLiteral("execute At_AppendTeamDefault :filename,:emp_no,:team_no,:team_name"),
                     {kCode, QStringLiteral("P1"), QStringLiteral("a01"), QStringLiteral("A01班")});
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("A01"));
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_name")), QStringLiteral("A01班"));
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("<null>"));

    // every day of the term is computed again: the default shift on work days
    const QMap<int, QString> days = results(QStringLiteral("P1"));
    // All 31 days get a row, the rest days too. The 7th is a Monday, so it must carry the default
    // shift, while P2, who was not named, gets no rows.
    EXPECT_EQ(days.size(), 31);
    EXPECT_EQ(days.value(7), QStringLiteral("A01"));
    EXPECT_TRUE(results(QStringLiteral("P2")).isEmpty());

    // an empty name takes the shift's own; an unknown shift writes nothing
    executeProcedure(db(), QStringLiteral("execute At_AppendTeamDefault :filename,:emp_no,:team_no,:team_name"),
                     {kCode, QStringLiteral("P1"), QStringLiteral("B02"), QString()});
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_name")), QStringLiteral("B02班"));
    EXPECT_THROW(executeProcedure(db(),
                                  QStringLiteral("execute At_AppendTeamDefault :filename,:emp_no,:team_no,:team_name"),
                                  {kCode, QStringLiteral("P1"), QStringLiteral("X9"), QStringLiteral("X")}),
                 DbError);
    // The failed call must leave the earlier default and its computed days in place, hence B02 in
    // both checks.
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("B02"));
    EXPECT_EQ(results(QStringLiteral("P1")).value(7), QStringLiteral("B02"));
}

TEST_F(DefaultsDbTest, AppendRestDefaultSetsTheSevenFlags)
{
    // Without a default shift a working day would read as empty, just like a day of rest, and the
    // checks of the 7th and 8th could not tell them apart.
    DefaultsStore(db(), kCode).setShift({QStringLiteral("P1")}, QStringLiteral("A01"), false);
    struct Case {
        QStringList flags;  // week0 .. week6 as passed
        const char *stored;
    };
    // The flags are trimmed before the comparison, so " 是 " in the third place counts as rest and
    // the last case stores "0010000".
    const Case cases[] = {
        {{"否", "否", "否", "否", "否", "否", "否"}, "0000000"},
        {{"是", "是", "否", "否", "否", "否", "是"}, "1100001"},
        {{"是", "是", "是", "是", "是", "是", "是"}, "1111111"},
        // anything but "是" is a working day
        {{"1", "TRUE", " 是 ", "", "Y", "否", "x"}, "0010000"},
    };
    for (const Case &c : cases) {
        // The values are in the order of the parameters: account code, person number, then the
        // seven flags from week0 to week6.
        QVariantList values{kCode, QStringLiteral("P1")};
        for (const QString &f : c.flags)
            values << f;
        executeProcedure(
            db(), QStringLiteral("execute At_AppendRestDefault :filename,:emp_no,:week0,:week1,:week2,:week3,:week4,:week5,:week6"),
            values);
        EXPECT_EQ(week(QStringLiteral("P1")), QString::fromLatin1(c.stored)) << c.flags.join(u',').toStdString();
        // the days are computed again: Monday the 7th, Tuesday the 8th
        const QMap<int, QString> days = results(QStringLiteral("P1"));
        // Position 1 of the stored text is Monday and position 2 Tuesday. For "1100001" the 7th is
        // empty and the 8th has A01; for "0010000" it is the other way round.
        EXPECT_EQ(days.value(7), c.stored[1] == '1' ? QString() : QStringLiteral("A01"));
        EXPECT_EQ(days.value(8), c.stored[2] == '1' ? QString() : QStringLiteral("A01"));
    }
    EXPECT_EQ(week(QStringLiteral("P2")), QStringLiteral("1000001"));
    EXPECT_TRUE(results(QStringLiteral("P2")).isEmpty());
}

TEST_F(DefaultsDbTest, SavesReachLivePersonsOnlyAndRefuseBeforeWriting)
{
    // The same number may occur twice in the table with a different cz, so a write that filtered
    // on emp_no alone would change the resigned row as well.
    addPerson(QStringLiteral("P2"), 1);  // a resigned row under a live number
    addPerson(QStringLiteral("R1"), 1);  // resigned only
    DefaultsStore store(db(), kCode);

    EXPECT_EQ(refusal([&] { store.setShift({}, QStringLiteral("A01"), false); }), QStringLiteral("请选择人员!"));
    // Blank numbers are dropped before the list is judged, so a list of blanks only is refused
    // like an empty one.
    EXPECT_EQ(refusal([&] { store.setShift({QStringLiteral(" "), QString()}, QStringLiteral("A01"), false); }),
              QStringLiteral("请选择人员!"));
    EXPECT_EQ(refusal([&] { store.setShift({QStringLiteral("P1")}, QStringLiteral("X9"), false); }),
              QStringLiteral("没有这样的班次"));
    // An empty code is refused like an unknown one and does not mean removal. Taking a default
    // away is the work of clearShift().
    EXPECT_EQ(refusal([&] { store.setShift({QStringLiteral("P1")}, QString(), false); }),
              QStringLiteral("没有这样的班次"));
    EXPECT_EQ(refusal([&] { store.setRest({}, {}, false); }), QStringLiteral("请选择人员!"));
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("<null>"));

    // Mixes a padded number, a repeated one, a resigned person and a padded lower case code. The
    // save must go through for P1 and P2 and pass over R1 without a refusal.
    store.setShift({QStringLiteral(" P2 "), QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("P2")},
                   QStringLiteral(" b02 "), false);
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("B02"));
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("B02"));
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no"), 1), QStringLiteral("<null>"));
    EXPECT_EQ(column(QStringLiteral("R1"), QStringLiteral("team_no"), 1), QStringLiteral("<null>"));
    EXPECT_EQ(column(QStringLiteral("P3"), QStringLiteral("team_no")), QStringLiteral("<null>"));
    EXPECT_EQ(results(QStringLiteral("P2")).size(), 31);
    EXPECT_TRUE(results(QStringLiteral("R1")).isEmpty());
    EXPECT_TRUE(results(QStringLiteral("P3")).isEmpty());
}

// The persons of one save are written all or none: another workstation
// holding P2's row makes the save fail without keeping P1's shift.
TEST_F(DefaultsDbTest, ASaveForSeveralPersonsIsAllOrNothing)
{
    // A second connection to the same database plays the other workstation, since a lock held by
    // the store's own connection would not block it.
    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Setting the name to itself changes no data but locks the row, and the open transaction keeps
    // that lock until the rollback.
    other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no=?").arg(kCode), {QStringLiteral("P2")});
    // The lock is released further down by this same thread, so the blocked save has to give up
    // with an error. An endless wait would hang the test.
    db().setLockTimeout(300);

    DefaultsStore store(db(), kCode);
    // P1 comes first and is free, P2 is locked. This is the case in which a save that kept each
    // person separately would leave P1 changed.
    EXPECT_THROW(store.setShift({QStringLiteral("P1"), QStringLiteral("P2")}, QStringLiteral("A01"), false), DbError);
    EXPECT_THROW(store.setRest({QStringLiteral("P1"), QStringLiteral("P2")}, {true, true, true, true, true, true, true},
                               false),
                 DbError);
    // The failed saves must have closed their own transactions, or the statements that follow
    // would run inside a leftover one.
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("<null>"));
    EXPECT_EQ(week(QStringLiteral("P1")), QStringLiteral("1000001"));
    EXPECT_TRUE(results(QStringLiteral("P1")).isEmpty());

    // The same save succeeds once the lock is gone, which shows that the lock alone made it fail.
    store.setShift({QStringLiteral("P1"), QStringLiteral("P2")}, QStringLiteral("A01"), false);
    EXPECT_EQ(column(QStringLiteral("P2"), QStringLiteral("team_no")), QStringLiteral("A01"));
}

TEST_F(DefaultsDbTest, RemovalsEmptyTheShiftAndMakeEveryDayAWorkingDay)
{
    DefaultsStore store(db(), kCode);
    const QStringList all{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
    store.setShift(all, QStringLiteral("A01"), false);
    // With Monday added to the rest days, the 7th is empty and the 8th has A01. That gives one day
    // on which each of the two removals below becomes visible.
    store.setRest(all, {true, true, false, false, false, false, true}, false);  // Mondays rest
    EXPECT_EQ(results(QStringLiteral("P1")).value(8), QStringLiteral("A01"));
    EXPECT_EQ(results(QStringLiteral("P3")).value(7), QString());

    store.clearShift({QStringLiteral("P1"), QStringLiteral("P2")}, false);
    for (const QString &p : {QStringLiteral("P1"), QStringLiteral("P2")}) {
        EXPECT_EQ(column(p, QStringLiteral("team_no")), QStringLiteral("<null>"));
        EXPECT_EQ(column(p, QStringLiteral("team_name")), QStringLiteral("<null>"));
        // The 8th is still a working day, so it is empty only because there is no default shift
        // left. P3 was not named and keeps A01.
        EXPECT_EQ(results(p).value(8), QString());
    }
    EXPECT_EQ(column(QStringLiteral("P3"), QStringLiteral("team_no")), QStringLiteral("A01"));
    EXPECT_EQ(results(QStringLiteral("P3")).value(8), QStringLiteral("A01"));

    // Saturday and Sunday lose their rest too, so the flags do not go back to those of a new
    // person. P3 still has the shift, and the 7th turns from rest into a day with A01.
    store.clearRest({QStringLiteral("P3")}, false);
    EXPECT_EQ(week(QStringLiteral("P3")), QStringLiteral("0000000"));
    EXPECT_EQ(column(QStringLiteral("P3"), QStringLiteral("week0")), QStringLiteral("否"));  // a value, not NULL
    EXPECT_EQ(results(QStringLiteral("P3")).value(7), QStringLiteral("A01"));
    // P1 lost the shift but keeps the week set above: the two removals do not touch each other's
    // columns.
    EXPECT_EQ(week(QStringLiteral("P1")), QStringLiteral("1100001"));
}

TEST_F(DefaultsDbTest, TheBBooksWriteTheSharedPersonAndBothBooksFollow)
{
    DefaultsStore b(db(), kCodeB);
    // The K is gone from the name of the person table, so a default set through the B books is
    // written to the row that the A books use.
    EXPECT_EQ(b.personTable().toLower(), QStringLiteral("person202612"));
    b.setShift({QStringLiteral("P1")}, QStringLiteral("B02"), false);
    EXPECT_EQ(column(QStringLiteral("P1"), QStringLiteral("team_no")), QStringLiteral("B02"));
    EXPECT_EQ(results(QStringLiteral("P1"), kCodeB).value(7), QStringLiteral("B02"));
    // both books read the default shift and rest: the A books' days follow too
    EXPECT_EQ(results(QStringLiteral("P1"), kCode).value(7), QStringLiteral("B02"));

    DefaultsStore a(db(), kCode);
    // The braces set all seven flags to false, so only Monday rests by the flags once index 1 is
    // set.
    DefaultsStore::WeekRest rest{};
    rest[1] = true;  // Monday 2026-12-07
    a.setRest({QStringLiteral("P1")}, rest, false);
    // Both books had B02 on this day from the save above. An empty value in both shows that the
    // change made through the A books was also computed for the B books.
    EXPECT_EQ(results(QStringLiteral("P1"), kCode).value(7), QString());
    EXPECT_EQ(results(QStringLiteral("P1"), kCodeB).value(7), QString());
}

TEST_F(DefaultsDbTest, TheListsLeaveOutResignedAndByTheRuleHiddenPersons)
{
    // H1 is live but hidden, R1 resigned but not hidden. H1 may appear in one of the lists only,
    // R1 in neither.
    addPerson(QStringLiteral("H1"), 0, 1);
    addPerson(QStringLiteral("R1"), 1);
    DefaultsStore store(db(), kCode);
    // Runs the store's query with its own parameters and keeps the order of the rows. H1 was added
    // last but is expected first, so the comparison also checks the sorting by number.
    auto listed = [&](PersonScope::Hidden hidden) {
        const SqlPart q = store.listQuery(hidden);
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("emp_no")).toString().trimmed();
        return out;
    };
    EXPECT_EQ(listed(PersonScope::Hidden::Listed),
              (QStringList{QStringLiteral("H1"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(listed(PersonScope::Hidden::LeftOut),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
}

}  // namespace

}  // namespace testfile_scheduling_defaultsstore_dbtest
