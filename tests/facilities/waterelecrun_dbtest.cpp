// The residents' charges computed from their rooms' meter rows: the
// procedure per person and the scopes, in one transaction.

#include "core/accounts.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "facilities/dormresidents.h"
#include "facilities/waterelecrun.h"
#include "tests/facilities/waterelec_fixture.h"

#include <memory>

namespace testfile_facilities_waterelecrun_dbtest {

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
        // a monthly rate of 100, and last month's rent until a run writes this one's
        if (!extra.contains(QStringLiteral("roomrate")))
            extra.insert(QStringLiteral("roomrate"), 100);
        if (!extra.contains(QStringLiteral("roomrent")))
            extra.insert(QStringLiteral("roomrent"), extra.value(QStringLiteral("roomrate")));
        const qint64 issue = person(no, QStringLiteral("某") + no, extra);
        // the stay such a row stands for, as an upgrade writes it down
        DormStays(db(), AcctCode(AccountCode)).writeDown(issue);
        return issue;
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
    // checked out without a day on record, and never checked in: no water
    // or electricity, no rent, days 0
    const qint64 left = inRoom(QStringLiteral("E7"), QStringLiteral("A栋"), QStringLiteral("101"),
                               {{QStringLiteral("checkin"), QStringLiteral("否")}, {QStringLiteral("elect"), 5}});
    const qint64 none = person(QStringLiteral("E8"), QStringLiteral("无床"));

    const WaterElecChargeRun::Outcome done =
        WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(done.charged, 7);  // E1, E3, E4, E5, E6, E7, E8
    EXPECT_EQ(done.skipped, 1);  // E2
    EXPECT_EQ(charges(issueOf(QStringLiteral("E1"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(issueOf(QStringLiteral("E3"))), whole("0/0/0/7.5/100/"));
    EXPECT_EQ(charges(approved), QStringLiteral("-/-/-/9.99/100/-"));
    EXPECT_EQ(charges(resigned), QStringLiteral("-/-/-/-/100/-"));
    // living outside without a day: 0.00 for the term, as the pay reads it
    EXPECT_EQ(charges(outside), QStringLiteral("0/0/0/0/0/0"));
    EXPECT_EQ(charges(left), QStringLiteral("0/0/0/0/0/0"));
    EXPECT_EQ(Decimal::fromVariantOrZero(value(left, QStringLiteral("roomrate"))).normalized().toString(), QStringLiteral("100"));
    EXPECT_EQ(charges(none), QStringLiteral("0/0/0/0/0/0"));
    // the procedure leaves the approved one alone too
    db().exec(QStringLiteral("update %1 set elect=5 where issue=?").arg(personTable()), {outside});
    calc(QStringLiteral("E2"));
    calc(QStringLiteral("E6"));
    EXPECT_EQ(charges(approved), QStringLiteral("-/-/-/9.99/100/-"));
    // living outside without a day: 0.00 for the term, as the pay reads it
    EXPECT_EQ(charges(outside), QStringLiteral("0/0/0/0/0/0"));
}

// The worked example of the dividing rule, in a 30-day term: E1 there all
// month (30 days), E2 from the 21st (10 days), E3 left on the 10th (10
// days); 50 days in all.
// Electricity 147 after 100 at 0.57 is 26.79: exact 16.074, 5.358, 5.358;
// cut 16.07, 5.35, 5.35 (26.77), the 2 missing cents to the largest cut-off
// parts (E2 and E3, 0.8 of a cent each): 16.07 + 5.36 + 5.36 = 26.79.
// Hot water 12.35 after 10 at 4.5 is 10.575, charged 10.58: exact 6.348,
// 2.116, 2.116; cut 6.34, 2.11, 2.11, the 2 cents to E1 (0.8) and E2 (0.6,
// equal to E3's and first by number): 6.35 + 2.12 + 2.11 = 10.58.
// Cold water 4 after 3 at 3 is 3.00: 1.80 + 0.60 + 0.60.
TEST_F(WaterElecRunTest, ARoomOfThreeIsCollectedToTheCentByTheDaysLived)
{
    useAccount(QStringLiteral("203011"), false);
    buildTree();
    const qint64 e1 = inRoom(QStringLiteral("E1"), QStringLiteral("A栋"), QStringLiteral("101"),
                             {{QStringLiteral("dormin_date"), Dialect::dateToDb(db().kind(), QDate(2030, 10, 15))}});
    const qint64 e2 = inRoom(QStringLiteral("E2"), QStringLiteral("A栋"), QStringLiteral("101"),
                             {{QStringLiteral("dormin_date"), Dialect::dateToDb(db().kind(), QDate(2030, 11, 21))}});
    const qint64 e3 = inRoom(QStringLiteral("E3"), QStringLiteral("A栋"), QStringLiteral("101"),
                             {{QStringLiteral("dormin_date"), Dialect::dateToDb(db().kind(), QDate(2030, 9, 1))}});
    // checked out as the dormitory window does it
    DormResidents(db(), AccountCode).checkOut(e3, QDate(2030, 11, 10));
    setPrices("0.57", "4.5", "3");
    updateRooms(AccountCode);
    WaterElecStore(db(), AccountCode)
        .save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("147", "100", "12.35", "10", "4", "3"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("26.79"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("FhotWater")), QStringLiteral("10.575"));

    const WaterElecChargeRun::Outcome done = WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(done.charged, 3);
    const struct {
        qint64 issue;
        const char *charges;  // hot/cold/water/electricity/rent/days
    } expected[] = {
        // rent 100 a month: 10 of 30 days are 33.33
        {e1, "6.35/1.8/8.15/16.07/100/30"},
        {e2, "2.12/0.6/2.72/5.36/33.33/10"},
        {e3, "2.11/0.6/2.71/5.36/33.33/10"},
    };
    Decimal electric, hot;
    for (const auto &c : expected) {
        EXPECT_EQ(charges(c.issue), QString::fromLatin1(c.charges)) << c.charges;
        electric += Decimal::fromVariantOrZero(value(c.issue, QStringLiteral("elect")));
        hot += Decimal::fromVariantOrZero(value(c.issue, QStringLiteral("hotwater")));
    }
    // the room's charges, to the cent
    EXPECT_EQ(electric, dec("26.79"));
    EXPECT_EQ(hot, dec("10.58"));

    // the one who left, run alone by number, gets the same share
    db().exec(QStringLiteral("update %1 set hotwater=null,coolwater=null,water=null,elect=null,dormin_days=null "
                             "where issue=?")
                  .arg(personTable()),
              {e3});
    calc(QStringLiteral("E3"));
    EXPECT_EQ(charges(e3), QStringLiteral("2.11/0.6/2.71/5.36/33.33/10"));
}

// A person who came after the term owes nothing for it, rent included, and
// keeps the rate; the next account's run charges the days lived there.
TEST_F(WaterElecRunTest, APersonCheckedInAfterTheTermKeepsTheRentRate)
{
    useAccount(QStringLiteral("203011"), false);
    buildTree();
    const qint64 late = inRoom(QStringLiteral("E1"), QStringLiteral("A栋"), QStringLiteral("101"),
                               {{QStringLiteral("dormin_date"), Dialect::dateToDb(db().kind(), QDate(2030, 12, 3))},
                                {QStringLiteral("roomrate"), 300}});
    setPrices("0.6", "5", "3");
    updateRooms(AccountCode);
    WaterElecStore(db(), AccountCode).save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(charges(late), QStringLiteral("0/0/0/0/0/0"));
    EXPECT_EQ(Decimal::fromVariantOrZero(value(late, QStringLiteral("roomrate"))).normalized().toString(), QStringLiteral("300"));

    useAccount(QStringLiteral("203012"), false);
    updateRooms(AccountCode);
    WaterElecStore(db(), AccountCode).save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("180", "150"));
    calc(QStringLiteral("E1"));
    // 3 to 31 December: 29 days, alone in the room: electricity 30 x 0.6;
    // rent 300 x 29 / 31 = 280.645..., 280.65
    EXPECT_EQ(charges(late), QStringLiteral("0/0/0/18/280.65/29"));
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

// Both books share the residents' charges, computed from the A books'
// readings: a run in the B books is refused and changes nothing, whatever
// the B books' own readings say, and an A run after it gives what it gives
// without one. The B books show the A books' figures.
TEST_F(WaterElecRunTest, TheBBooksShowTheABooksChargesAndTheirRunIsRefused)
{
    readRooms();
    const QString bCode = AccountCode + u'K';
    // the B books' own meter row of A栋 101: 1000 度 at 0.6
    db().exec(QStringLiteral("insert into %1 (dorm_no,room_no,persons,Electric,bfElectric,Uelectric,Felectric) "
                             "values (?,?,4,'1100','100','1000','600')")
                  .arg(readingsTable(bCode)),
              {QStringLiteral("A栋"), QStringLiteral("101")});
    const qint64 e1 = issueOf(QStringLiteral("E1"));

    // A first, then B: the A figures stay
    EXPECT_EQ(WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company().charged, 5);
    EXPECT_EQ(charges(e1), whole("0/0/0/7.5/100/"));
    for (const auto &bRun : std::initializer_list<std::function<void()>>{
             [&] { WaterElecChargeRun(db(), bCode, PersonScope::hiddenRule(Book::B, false)).company(); },
             [&] { WaterElecChargeRun(db(), bCode, PersonScope::Hidden::Listed).persons({QStringLiteral("E1")}); }})
        EXPECT_EQ(refusal(bRun), WaterElecChargeRun::kBBooksRefused);
    try {
        calc(QStringLiteral("E1"));
        executeProcedure(db(), QStringLiteral("exec At_CalWaterElect :filename,:emp_no"), {bCode, QStringLiteral("E1")});
        ADD_FAILURE() << "the B books' procedure went through";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(WaterElecChargeRun::kBBooksRefused)) << e.message().toStdString();
    }
    EXPECT_EQ(charges(e1), whole("0/0/0/7.5/100/"));

    // B first (refused), then A: the A run as if B had never tried
    db().exec(QStringLiteral("update %1 set hotwater=null,coolwater=null,water=null,elect=null,dormin_days=null")
                  .arg(personTable()));
    EXPECT_EQ(refusal([&] { WaterElecChargeRun(db(), bCode, PersonScope::Hidden::Listed).company(); }),
              WaterElecChargeRun::kBBooksRefused);
    EXPECT_EQ(charges(e1), QStringLiteral("-/-/-/-/100/-"));
    WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).company();
    EXPECT_EQ(charges(e1), whole("0/0/0/7.5/100/"));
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

// A run of one person, or of persons picked, locks those persons only. On
// PostgreSQL another workstation holding someone else's row is no obstacle;
// SQLite's writer holds the whole file, so there the run waits and fails.
// A held row of the run's own person gives the lock message either way.
TEST_F(WaterElecRunTest, ARunOfChosenPersonsLocksOnlyThem)
{
    readRooms();
    db().setLockTimeout(300);
    const bool rowLocks = db().kind() == DbKind::PostgreSQL;
    auto run = [this](const QStringList &nos) {
        try {
            WaterElecChargeRun(db(), AccountCode, PersonScope::Hidden::Listed).persons(nos);
        } catch (const DbError &e) {
            return e.reason();
        }
        return QString();
    };
    {
        Database other(QStringLiteral("waterelec_other"));
        other.open(t.settings());
        Transaction held(other);
        if (rowLocks)
            other.exec(QStringLiteral("select emp_no from %1 where emp_no='E4' for update").arg(personTable()));
        else
            other.exec(QStringLiteral("update %1 set cz=cz where emp_no='E4'").arg(personTable()));
        const struct {
            QStringList persons;
            QString reason;
        } cases[] = {
            {{QStringLiteral("E1")}, rowLocks ? QString() : DbReason::kLockWait},
            {{QStringLiteral("E2"), QStringLiteral("E5")}, rowLocks ? QString() : DbReason::kLockWait},
            {{QStringLiteral("E4")}, DbReason::kLockWait},
            {{QStringLiteral("E3"), QStringLiteral("E4")}, DbReason::kLockWait},
        };
        for (const auto &c : cases)
            EXPECT_EQ(run(c.persons), c.reason) << c.persons.join(u',').toStdString();
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    const QString done = whole("0/0/0/7.5/100/");
    const QString untouched = QStringLiteral("-/-/-/-/100/-");
    EXPECT_EQ(charges(issueOf(QStringLiteral("E1"))), rowLocks ? done : untouched);
    EXPECT_EQ(charges(issueOf(QStringLiteral("E2"))), rowLocks ? done : untouched);
    EXPECT_EQ(charges(issueOf(QStringLiteral("E3"))), untouched);
    EXPECT_EQ(charges(issueOf(QStringLiteral("E4"))), untouched);
    // free again, the held person's run goes through
    EXPECT_EQ(run({QStringLiteral("E4")}), QString());
    EXPECT_EQ(charges(issueOf(QStringLiteral("E4"))), done);
}

}  // namespace

}  // namespace testfile_facilities_waterelecrun_dbtest
