// The residents' charges by the stays they lived, in a 30-day term
// (November 2030): bed moves and a check-out with a check-in elsewhere
// divide each room by the days lived there, a resident who resigned pays
// the days up to resigning, the rent is the rate for the days lived, and
// readings that do not fit their columns are refused with nothing written.

#include "core/dormstays.h"
#include "database/dialect.h"
#include "facilities/sdfcharges.h"
#include "tests/facilities/residentstays_fixture.h"

namespace testfile_facilities_residentstays_dbtest {

namespace {

// X stays in A栋 101 all month; M moves from there into the empty A栋 102
// on the 16th. Room 101 (90.00): X 30 days, M 15, so 60.00 and 30.00; room
// 102 (30.00): M alone 15 days. M pays 30.00 + 30.00 for 30 days.
TEST_F(ResidentStaysTest, ABedMoveOnThe16thGivesEachRoomItsDays)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 m = checkedIn(QStringLiteral("M"), a1Down, QDate(2030, 10, 1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Down, a102, nov(16));
    electricity({{a1Up, "150"}, {a102, "50"}});
    EXPECT_EQ(company().charged, 2);
    EXPECT_EQ(charged(x), QStringLiteral("60.00/300.00/30"));
    EXPECT_EQ(charged(m), QStringLiteral("60.00/300.00/30"));

    // the stays as the move wrote them
    const QList<DormStay> stays = DormStays(db(), AcctCode(AccountCode)).ofPerson(m);
    ASSERT_EQ(stays.size(), 2);
    EXPECT_EQ(stays.at(0).bed, a1Down);
    EXPECT_EQ(stays.at(0).to, nov(15));
    EXPECT_EQ(stays.at(1).bed, a102);
    EXPECT_EQ(stays.at(1).from, nov(16));
    EXPECT_FALSE(stays.at(1).to.isValid());
    EXPECT_EQ(Dialect::dateFromDb(value(m, QStringLiteral("dormin_date"))), nov(16));
}

// A bed swap between two rooms on the 16th: each room is shared by its
// stayer and both movers, 15 days each. Room 101 (90.00): X 30, M 15, N 15
// days, 45.00 / 22.50 / 22.50; room B栋 101 (60.00): N 15, M 15 days, 30.00
// each. The movers pay 52.50 each, the stayer 45.00.
TEST_F(ResidentStaysTest, ASwapOnThe16thSharesBothRoomsByDays)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 m = checkedIn(QStringLiteral("M"), a1Down, QDate(2030, 10, 1));
    const qint64 n = checkedIn(QStringLiteral("N"), b101, QDate(2030, 10, 1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Down, b101, nov(16));
    EXPECT_EQ(placeOf(m), QStringLiteral("B栋/101/1/单/是"));
    EXPECT_EQ(placeOf(n), QStringLiteral("A栋/101/1/下/是"));
    electricity({{a1Up, "150"}, {b101, "100"}});
    company();
    EXPECT_EQ(charged(x), QStringLiteral("45.00/300.00/30"));
    EXPECT_EQ(charged(m), QStringLiteral("52.50/300.00/30"));
    EXPECT_EQ(charged(n), QStringLiteral("52.50/300.00/30"));
}

// P lives in B栋 101 until checking out on the 10th and checks in to A栋
// 101 on the 11th, where X lives all month. B栋 101 (20.00): P alone, 10
// days. A栋 101 (60.00): X 30, P 20 days, 36.00 and 24.00. P pays 44.00 for
// 30 days and the whole rent.
TEST_F(ResidentStaysTest, ACheckOutAndACheckInElsewhereKeepBothRoomsDays)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 p = checkedIn(QStringLiteral("P"), b101, QDate(2030, 10, 1));
    DormResidents(db(), AccountCode).checkOut(p, nov(10));
    CheckInRequest again;
    again.empNo = QStringLiteral("P");
    again.empName = QStringLiteral("某P");
    again.bed = a1Down;
    again.date = nov(11);
    DormResidents(db(), AccountCode).checkIn(again);
    electricity({{a1Up, "100"}, {b101, "33.34"}});  // 60.00 and 20.004, charged 20.00
    company();
    EXPECT_EQ(charged(x), QStringLiteral("36.00/300.00/30"));
    EXPECT_EQ(charged(p), QStringLiteral("44.00/300.00/30"));
}

// R lived in A栋 101 with X and resigned on the 20th (cz_date, counted):
// 20 days against X's 30 of the room's 90.00, so 36.00 and 54.00. R is
// charged though resigned, by the company's run and by number, and pays 20
// days' rent: 300 x 20 / 30 = 200.00.
TEST_F(ResidentStaysTest, AResidentWhoResignedOnThe20thPaysTwentyDays)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 r = checkedIn(QStringLiteral("R"), a1Down, QDate(2030, 10, 1));
    db().exec(QStringLiteral("update %1 set cz=1,cz_date=? where issue=?").arg(personTable()),
              {Dialect::dateToDb(db().kind(), nov(20)), r});
    // someone else takes the freed bed on the 25th: 6 days
    const qint64 y = checkedIn(QStringLiteral("Y"), a1Down, nov(25));
    electricity({{a1Up, "140"}});  // 84.00 for 56 days: 45.00, 30.00, 9.00
    EXPECT_EQ(company().charged, 3);
    EXPECT_EQ(charged(x), QStringLiteral("45.00/300.00/30"));
    EXPECT_EQ(charged(r), QStringLiteral("30.00/200.00/20"));
    EXPECT_EQ(charged(y), QStringLiteral("9.00/60.00/6"));

    electricity({{a1Up, "150"}});
    db().exec(QStringLiteral("update %1 set elect=null where issue=?").arg(personTable()), {r});
    executeProcedure(db(), QStringLiteral("exec At_CalWaterElect :filename,:emp_no"), {AccountCode, QStringLiteral("R")});
    // 90.00 for 56 days: R's exact 32.142..., cut 32.14 (X takes the cent left)
    EXPECT_EQ(charged(r), QStringLiteral("32.14/200.00/20"));
}

// The rent is the rate for the days lived: none for a resident who came
// after the term or left before it (the report's 合计 0 too), part of it
// for part of the term; the rate itself stays as typed.
TEST_F(ResidentStaysTest, RentIsOwedOnlyForTheDaysLived)
{
    const qint64 late = checkedIn(QStringLiteral("L"), a1Up, QDate(2030, 12, 3));
    const qint64 gone = checkedIn(QStringLiteral("G"), a1Down, QDate(2030, 9, 1), 250);
    DormResidents(db(), AccountCode).checkOut(gone, QDate(2030, 10, 20));
    const qint64 part = checkedIn(QStringLiteral("H"), a102, nov(21));      // 10 days
    const qint64 odd = checkedIn(QStringLiteral("O"), b101, nov(18), 250);  // 13 days
    electricity({});
    company();
    const struct {
        qint64 issue;
        const char *charges;
        const char *rate;
    } cases[] = {
        {late, "0.00/0.00/0", "300.00"},
        {gone, "0.00/0.00/0", "250.00"},
        {part, "0.00/100.00/10", "300.00"},   // 300 x 10 / 30
        {odd, "0.00/108.33/13", "250.00"},    // 250 x 13 / 30 = 108.333...
    };
    for (const auto &c : cases) {
        EXPECT_EQ(charged(c.issue), QString::fromLatin1(c.charges)) << c.charges;
        EXPECT_EQ(Decimal::fromVariantOrZero(value(c.issue, QStringLiteral("roomrate"))).toString(2),
                  QString::fromLatin1(c.rate))
            << c.charges;
    }
    PersonFlagScope scope;
    scope.kind = PersonFlagScope::Kind::Persons;
    scope.empNos = {QStringLiteral("L"), QStringLiteral("G"), QStringLiteral("H")};
    const auto rows = SdfCharges::reportRows(db(), AcctCode(AccountCode), scope, PersonScope::Hidden::Listed);
    ASSERT_EQ(rows->rowCount(), 3);
    QStringList totals;
    for (int i = 0; i < rows->rowCount(); ++i)
        totals << rows->value(i, QStringLiteral("emp_no")).toString() + u'='
                      + rows->value(i, QStringLiteral("hj")).value<Decimal>().toString();
    totals.sort();
    EXPECT_EQ(totals, (QStringList{QStringLiteral("G=0.00"), QStringLiteral("H=100.00"), QStringLiteral("L=0.00")}));
}

// A check-out before the day the person came to the bed is refused; the
// stay and the row stay as they were.
TEST_F(ResidentStaysTest, ACheckOutBeforeTheStayBeganIsRefused)
{
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, nov(10));
    EXPECT_EQ(refusal([&] { DormResidents(db(), AccountCode).checkOut(p, nov(9)); }),
              QStringLiteral("退宿日期不能早于入住该床位的日期 2030-11-10!"));
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/是"));
    EXPECT_FALSE(DormStays(db(), AcctCode(AccountCode)).openStay(p)->to.isValid());
}

// A reading must fit its column as typed on both databases: two decimals,
// 16 digits before the point. The refusal names the field; nothing is
// written.
TEST_F(ResidentStaysTest, ReadingsThatDoNotFitTheirColumnsAreRefused)
{
    updateRooms(AccountCode);
    const qint64 room = roomRow(QStringLiteral("A栋"), QStringLiteral("101"));
    WaterElecStore store(db(), AccountCode);
    store.save(room, readings("150", "100"));
    const struct {
        RoomReadings typed;
        const char *message;
    } cases[] = {
        {readings("123.456", "100"), "本月电表最多只能有两位小数!"},
        {readings("12345678901234567890", "100"), "本月电表超出范围!"},
        {readings("150", "100", "12", "10.001"), "上月热水最多只能有两位小数!"},
        {readings("150", "100", nullptr, nullptr, "99999999999999999", "0"), "本月冷水超出范围!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal([&] { store.save(room, c.typed); }), QString::fromUtf8(c.message)) << c.message;
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Electric")), QStringLiteral("150"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("bfHotWater")), QString());
    // a reading that fits, times a price, still has to fit its charge
    setPrices("99999999999999", "0", "0");
    EXPECT_EQ(refusal([&] { store.save(room, readings("9999999999", "0")); }), QStringLiteral("电费超出范围!"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Electric")), QStringLiteral("150"));
}

}  // namespace

}  // namespace testfile_facilities_residentstays_dbtest
