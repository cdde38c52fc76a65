// 改签卡 from a daily result: the time the shift proposes for a slot, a
// punch that completes a day with a missing punch, and refused times.

#include "attendance_results/manualpunch.h"
#include "tests/attendance_results/support/resultsmonth.h"

namespace testfile_attendance_results_manualpunch_dbtest {

namespace {

// It adds nothing of its own: db(), kCode, day() and row() come with the base fixture. day(n) is
// the nth of December 2026, the one month of the account term these tests run on.
class ManualPunchTest : public ResultsMonthDbTest {};

TEST_F(ManualPunchTest, TheShiftProposesTheSlotsTimeAndATTimeFallsOnTheNextDay)
{
    // A1 gets a third start written with the T prefix before any question is put to the store.
    // Asked for on the 11th, T02:00 must come back as plain 02:00 on the 12th.
    db().exec(QStringLiteral("update team%1 set go3='T02:00' where team_no='A1'").arg(kCode));
    ManualPunchStore store(db(), kCode);
    struct Case {
        QString team, column, time;
        QDate day;
    };
    // Shift numbers match whatever their case ("a1" finds A1). A slot without a time, an empty
    // shift and an unknown shift all answer with an empty time and the day that was asked for, not
    // with an exception.
    const QList<Case> cases = {
        {QStringLiteral("A1"), QStringLiteral("go1r"), QStringLiteral("08:00"), day(11)},
        {QStringLiteral("a1"), QStringLiteral("dn2r"), QStringLiteral("17:30"), day(11)},
        {QStringLiteral("A1"), QStringLiteral("go3r"), QStringLiteral("02:00"), day(12)},
        {QStringLiteral("A1"), QStringLiteral("dn3r"), QString(), day(11)},
        {QString(), QStringLiteral("go1r"), QString(), day(11)},   // no shift, no time
        {QStringLiteral("ZZ"), QStringLiteral("go1r"), QString(), day(11)},
    };
    for (const Case &c : cases) {
        const ManualPunchStore::Proposal p = store.propose(c.team, c.column, day(11));
        EXPECT_EQ(p.time, c.time) << c.team.toStdString() << ' ' << c.column.toStdString();
        EXPECT_EQ(p.day, c.day) << c.team.toStdString() << ' ' << c.column.toStdString();
    }
}

// 001 lacks the afternoon's end on 12-11: the punch makes the day whole.
TEST_F(ManualPunchTest, APunchCompletesTheDayAndIsASignCard)
{
    // Without this check the ok=1 below could come from a day that was whole from the start.
    ASSERT_EQ(row(QStringLiteral("001"), day(11)).value(QStringLiteral("quekamemo")), QStringLiteral("缺卡"));
    ManualPunchStore store(db(), kCode);
    // The fields are given by position: person, the row's day, the punch's own date, time and
    // reason. The 7 and the false are found again in the stored row as item_no=7 and calqk 否.
    ManualPunchStore::Punch p{QStringLiteral("001"), day(11), day(11), QStringLiteral("17:31"), QStringLiteral("忘打卡"),
                              7, false};
    store.add(p, false);
    const QHash<QString, QString> r = row(QStringLiteral("001"), day(11));
    EXPECT_EQ(r.value(QStringLiteral("dn2r")), QStringLiteral("17:31"));
    EXPECT_EQ(r.value(QStringLiteral("ok")), QStringLiteral("1"));
    // Exactly one row may match, so a punch stored twice fails as well as one stored without its
    // reason.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1 where emp_no='001' and flag=1 "
                                         "and att_time='17:31' and reason=? and item_no=7 and calqk=?")
                              .arg(kCode),
                          {QStringLiteral("忘打卡"), QStringLiteral("否")})
                  .toInt(),
              1);
}

TEST_F(ManualPunchTest, ABlankOrBadTimeStoresNothing)
{
    ManualPunchStore store(db(), kCode);
    const int before = db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt();
    // An empty time mask counts as blank, just like no text. 24:10 lies past the last hour, and
    // the T prefix that a shift's time may carry is refused in a punch.
    for (const auto &[time, message] : QList<QPair<QString, QString>>{
             {QString(), ManualPunchStore::kBlankTime},
             {QStringLiteral(" :  "), ManualPunchStore::kBlankTime},
             {QStringLiteral("24:10"), ManualPunchStore::kBadTime},
             {QStringLiteral("T01:00"), ManualPunchStore::kBadTime},
         }) {
        try {
            store.add({QStringLiteral("001"), day(11), day(11), time, QString(), 0, true}, false);
            // Reached only if add() returns without throwing. ADD_FAILURE does not end the test,
            // so the remaining times are still tried.
            ADD_FAILURE() << time.toStdString() << ": stored";
        } catch (const ManualPunchRefused &e) {
            EXPECT_EQ(e.message, message) << time.toStdString();
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt(), before);
}

// A punch typed for another day than the row's: the days around its own
// date are computed again (it used to recompute only around the row's day,
// and 002's absent Tuesday kept its absence).
TEST_F(ManualPunchTest, APunchForAnotherDayRecomputesThatDay)
{
    ASSERT_EQ(row(QStringLiteral("002"), day(15)).value(QStringLiteral("absent_days")), QStringLiteral("8.00"));
    ManualPunchStore store(db(), kCode);
    // The row's day is the 10th but the punches are dated the 15th. Four are needed to fill both
    // halves of the day, so the result is read only after the last one.
    for (const char *t : {"07:58", "12:01", "13:29", "17:31"})
        store.add({QStringLiteral("002"), day(10), day(15), QString::fromLatin1(t), QString(), 0, true}, false);
    const QHash<QString, QString> r = row(QStringLiteral("002"), day(15));
    EXPECT_EQ(r.value(QStringLiteral("go1r")), QStringLiteral("07:58"));
    EXPECT_EQ(r.value(QStringLiteral("dn2r")), QStringLiteral("17:31"));
    EXPECT_EQ(r.value(QStringLiteral("absent_days")), QStringLiteral("0.00"));
}

// Like every other way in, a punch's date lies in the account term or on
// the morning after its last day.
TEST_F(ManualPunchTest, ADateOutsideTheTermIsRefused)
{
    ManualPunchStore store(db(), kCode);
    const int before = db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt();
    const struct {
        QDate day;
        bool refused;
    } cases[] = {{QDate(2026, 11, 30), true}, {QDate(2027, 1, 2), true}, {day(1), false}, {QDate(2027, 1, 1), false}};
    // Counts the calls that returned, so the table's growth can be compared with it: two dates lie
    // just outside the bounds and two exactly on them, which leaves 2 rows.
    int stored = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        try {
            // The row's day stays the 31st throughout, so only the punch's own date can decide
            // between stored and refused.
            store.add({QStringLiteral("001"), day(31), c.day, QStringLiteral("08:00"), QString(), 0, true}, false);
            EXPECT_FALSE(c.refused);
            ++stored;
        } catch (const ManualPunchRefused &e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(e.message, ManualPunchStore::kOutOfTerm);
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt(), before + stored);
    EXPECT_EQ(stored, 2);
}

}  // namespace

}  // namespace testfile_attendance_results_manualpunch_dbtest
