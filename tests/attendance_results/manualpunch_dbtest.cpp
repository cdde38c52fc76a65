// 改签卡 from a daily result: the time the shift proposes for a slot, a
// punch that completes a day with a missing punch, and refused times.

#include "attendance_results/manualpunch.h"
#include "tests/attendance_results/support/resultsmonth.h"

namespace {

class ManualPunchTest : public ResultsMonthDbTest {};

TEST_F(ManualPunchTest, TheShiftProposesTheSlotsTimeAndATTimeFallsOnTheNextDay)
{
    db().exec(QStringLiteral("update team%1 set go3='T02:00' where team_no='A1'").arg(kCode));
    ManualPunchStore store(db(), kCode);
    struct Case {
        QString team, column, time;
        QDate day;
    };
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
    ASSERT_EQ(row(QStringLiteral("001"), day(11)).value(QStringLiteral("quekamemo")), QStringLiteral("缺卡"));
    ManualPunchStore store(db(), kCode);
    ManualPunchStore::Punch p{QStringLiteral("001"), day(11), day(11), QStringLiteral("17:31"), QStringLiteral("忘打卡"),
                              7, false};
    store.add(p, false);
    const QHash<QString, QString> r = row(QStringLiteral("001"), day(11));
    EXPECT_EQ(r.value(QStringLiteral("dn2r")), QStringLiteral("17:31"));
    EXPECT_EQ(r.value(QStringLiteral("ok")), QStringLiteral("1"));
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
    for (const auto &[time, message] : QList<QPair<QString, QString>>{
             {QString(), ManualPunchStore::kBlankTime},
             {QStringLiteral(" :  "), ManualPunchStore::kBlankTime},
             {QStringLiteral("24:10"), ManualPunchStore::kBadTime},
             {QStringLiteral("T01:00"), ManualPunchStore::kBadTime},
         }) {
        try {
            store.add({QStringLiteral("001"), day(11), day(11), time, QString(), 0, true}, false);
            ADD_FAILURE() << time.toStdString() << ": stored";
        } catch (const ManualPunchRefused &e) {
            EXPECT_EQ(e.message, message) << time.toStdString();
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt(), before);
}

}  // namespace
