// The residents' charges computed from their rooms' meter rows: the
// procedure per person and the scopes, in one transaction.

#include "core/accounts.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "facilities/waterelecrun.h"
#include "tests/facilities/waterelec_fixture.h"

#include <memory>

namespace {

class WaterElecRunTest : public WaterElecDbTest {
protected:
    // Room A栋 101 with E1..E4 (electricity 150 after 100 at 0.6), room B栋
    // 101 with E5 alone (hot water 12.5 after 10 at 5, cold 4 after 3 at 3).
    void readRooms()
    {
        buildTree();
        for (const char *no : {"E1", "E2", "E3", "E4"})
            inRoom(QString::fromLatin1(no), QStringLiteral("A栋"), QStringLiteral("101"));
        inRoom(QStringLiteral("E5"), QStringLiteral("B栋"), QStringLiteral("101"));
        setPrices("0.6", "5", "3");
        updateRooms(AccountCode);
        WaterElecStore s(db(), AccountCode);
        s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
        s.save(roomRow(QStringLiteral("B栋"), QStringLiteral("101")), readings(nullptr, nullptr, "12.5", "10", "4", "3"));
    }
    qint64 inRoom(const QString &no, const QString &dorm, const QString &room, QVariantMap extra = {})
    {
        extra.insert(QStringLiteral("dorm_no"), dorm);
        extra.insert(QStringLiteral("room_no"), room);
        if (!extra.contains(QStringLiteral("checkin")))
            extra.insert(QStringLiteral("checkin"), QStringLiteral("是"));
        if (!extra.contains(QStringLiteral("roomrent")))
            extra.insert(QStringLiteral("roomrent"), 100);
        return person(no, QStringLiteral("某") + no, extra);
    }
    // "hotwater/coolwater/water/elect/roomrent/dormin_days" of a row, numbers
    // without trailing zeros, "-" for null.
    QString charges(qint64 issue)
    {
        QStringList out;
        for (const char *c : {"hotwater", "coolwater", "water", "elect", "roomrent", "dormin_days"}) {
            const std::optional<Decimal> d = Decimal::fromVariant(
                db().scalar(QStringLiteral("select %1 from %2 where issue=?").arg(QString::fromLatin1(c), personTable()),
                            {issue}));
            out << (d ? d->normalized().toString() : QStringLiteral("-"));
        }
        return out.join(u'/');
    }
    qint64 issueOf(const QString &no)
    {
        return db().scalar(QStringLiteral("select issue from %1 where emp_no=? order by cz,issue").arg(personTable()), {no})
            .toLongLong();
    }
    int monthDays()
    {
        const auto term = Accounts::termOf(db(), AcctCode(AccountCode));
        return int(term.first.daysTo(term.second) + 1);
    }
    QString whole(const char *figures) { return QString::fromLatin1(figures) + QString::number(monthDays()); }
    void calc(const QString &no)
    {
        executeProcedure(db(), QStringLiteral("exec At_CalWaterElect :filename,:emp_no"), {AccountCode, no});
    }
};

// Electricity 150 after 100 at 0.6 is 50 度 and 30.00 for 4 residents: 7.50
// each. Hot water 2.5 方 at 5 and cold 1 方 at 3 for one resident: water
// 12.5 + 3 = 15.5.
TEST_F(WaterElecRunTest, TheProcedureChargesEachResidentTheRoomsAverages)
{
    readRooms();
    for (const char *no : {"E1", "E5"})
        calc(QString::fromLatin1(no));
    EXPECT_EQ(charges(issueOf(QStringLiteral("E1"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(issueOf(QStringLiteral("E5"))), whole("12.5/3/15.5/0/100/"));
    // the others were not named
    EXPECT_EQ(charges(issueOf(QStringLiteral("E2"))), QStringLiteral("-/-/-/-/100/-"));
}

TEST_F(WaterElecRunTest, ACompanyRunSkipsWhomItMust)
{
    readRooms();
    const qint64 approved = issueOf(QStringLiteral("E2"));
    db().exec(QStringLiteral("update %1 set sdfapproved=1,elect=9.99 where issue=?").arg(personTable()), {approved});
    // a resigned person whose number a live one took over
    const qint64 resigned = inRoom(QStringLiteral("E3"), QStringLiteral("A栋"), QStringLiteral("101"), {{QStringLiteral("cz"), 1}});
    const qint64 outside = person(QStringLiteral("E6"), QStringLiteral("外宿"), {{QStringLiteral("liveout"), QStringLiteral("是")},
                                                                             {QStringLiteral("elect"), 5}});
    // checked out, and never checked in: nothing owed, the rent included
    const qint64 left = inRoom(QStringLiteral("E7"), QStringLiteral("A栋"), QStringLiteral("101"),
                               {{QStringLiteral("checkin"), QStringLiteral("否")}, {QStringLiteral("elect"), 5}});
    const qint64 none = person(QStringLiteral("E8"), QStringLiteral("无床"));

    const WaterElecChargeRun::Outcome done =
        WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(done.charged, 6);  // E1, E3, E4, E5, E7, E8
    EXPECT_EQ(done.skipped, 1);  // E2
    EXPECT_EQ(charges(issueOf(QStringLiteral("E1"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(issueOf(QStringLiteral("E3"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(approved), QStringLiteral("-/-/-/9.99/100/-"));
    EXPECT_EQ(charges(resigned), QStringLiteral("-/-/-/-/100/-"));
    EXPECT_EQ(charges(outside), QStringLiteral("-/-/-/5/0/-"));
    EXPECT_EQ(charges(left), QStringLiteral("0/0/0/0/0/0"));
    EXPECT_EQ(charges(none), QStringLiteral("0/0/0/0/0/0"));
    // the procedure leaves them alone too
    calc(QStringLiteral("E2"));
    calc(QStringLiteral("E6"));
    EXPECT_EQ(charges(approved), QStringLiteral("-/-/-/9.99/100/-"));
    EXPECT_EQ(charges(outside), QStringLiteral("-/-/-/5/0/-"));
}

// The worked example of the dividing rule in the database: one who came in
// the month's last 10 days pays 10 days' share of each average and the full
// rent.
TEST_F(WaterElecRunTest, APartMonthPaysByTheDaysLived)
{
    readRooms();
    const auto term = Accounts::termOf(db(), AcctCode(AccountCode));
    const qint64 late = issueOf(QStringLiteral("E1"));
    db().exec(QStringLiteral("update %1 set dormin_date=? where issue=?").arg(personTable()),
              {term.second.addDays(-9), late});
    calc(QStringLiteral("E1"));
    const QString elect = (dec("7.5") * Decimal(10)).dividedBy(Decimal(monthDays()), 2).normalized().toString();
    EXPECT_EQ(charges(late), QStringLiteral("0/0/0/%1/100/10").arg(elect));
}

TEST_F(WaterElecRunTest, ADepartmentIsTakenByItsCodeAsText)
{
    readRooms();
    db().exec(QStringLiteral("update %1 set dept_no='01' where emp_no='E1'").arg(personTable()));
    db().exec(QStringLiteral("update %1 set dept_no='0102' where emp_no='E2'").arg(personTable()));
    db().exec(QStringLiteral("update %1 set dept_no='02' where emp_no='E3'").arg(personTable()));
    WaterElecChargeRun run(db(), AccountCode, PersonScope::Hidden::Listed);
    EXPECT_EQ(run.department(QStringLiteral("%")).charged, 0);
    EXPECT_EQ(run.department(QStringLiteral("01' or '1'='1")).charged, 0);
    EXPECT_EQ(run.department(QStringLiteral(" 01 ")).charged, 2);
    EXPECT_EQ(charges(issueOf(QStringLiteral("E2"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(issueOf(QStringLiteral("E3"))), QStringLiteral("-/-/-/-/100/-"));
}

// The B books leave hidden persons out of their scopes unless the settings
// show them; a person named by number is charged even when hidden.
TEST_F(WaterElecRunTest, TheBBooksScopesLeaveHiddenPersonsOut)
{
    readRooms();
    const qint64 hidden = issueOf(QStringLiteral("E4"));
    db().exec(QStringLiteral("update %1 set invisible=1 where issue=?").arg(personTable()), {hidden});
    const QString bCode = AccountCode + u'K';
    updateRooms(bCode);
    const WaterElecChargeRun::Outcome done =
        WaterElecChargeRun(db(), bCode, PersonScope::hiddenRule(Book::B, false)).company();
    EXPECT_EQ(done.charged, 4);
    EXPECT_EQ(charges(hidden), QStringLiteral("-/-/-/-/100/-"));
    // the B books have no readings yet: only the rent and the days
    EXPECT_EQ(charges(issueOf(QStringLiteral("E1"))), whole("0/0/0/0/100/"));
    executeProcedure(db(), QStringLiteral("exec At_CalWaterElect :filename,:emp_no"), {bCode, QStringLiteral("E4")});
    EXPECT_EQ(charges(hidden), whole("0/0/0/0/100/"));
}

// Another workstation holds a resident's row: the run ends with the lock
// error and none of the persons it had done keeps a new charge.
TEST_F(WaterElecRunTest, AHeldPersonRowStopsTheRunWithNothingWritten)
{
    readRooms();
    db().setLockTimeout(300);
    {
        Database other(QStringLiteral("waterelec_other"));
        other.open(t.settings());
        Transaction held(other);
        other.exec(QStringLiteral("update %1 set cz=cz where emp_no='E4'").arg(personTable()));
        WaterElecChargeRun run(db(), AccountCode, PersonScope::Hidden::Listed);
        try {
            run.company();
            ADD_FAILURE() << "the run went through a held row";
        } catch (const DbError &e) {
            EXPECT_EQ(e.reason(), DbReason::kLockWait);
        }
        held.rollback();
    }
    for (const char *no : {"E1", "E2", "E3", "E4", "E5"})
        EXPECT_EQ(charges(issueOf(QString::fromLatin1(no))), QStringLiteral("-/-/-/-/100/-")) << no;
    // once the row is free the run goes through
    EXPECT_EQ(WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company().charged, 5);
}

}  // namespace
