// Check-in, check-out, the bed swap (At_BedMove) and room heads on the
// person table, with other workstations at the same rows.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "core/dormrefused.h"
#include "tests/facilities/dorm_fixture.h"

#include <functional>

namespace testfile_facilities_dormresidents_dbtest {

namespace {

// Runs check-in, check-out, bed swap and room head changes against a real database and reads the
// outcome back from the person row with value() and placeOf(), or from the stays. A refusal by the
// rules arrives as DormRefused, whose text refusal() returns; a database failure arrives as
// DbError. The tests with two clerks open a second connection, leave its transaction open while
// the first connection runs into the lock, then commit and try again to see the refusal that the
// committed data calls for.
class DormResidentsTest : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        buildTree();
    }
    // The date lies before the pinned today. Tests in which the day matters overwrite it, and the
    // flags keep their defaults unless a test sets them.
    CheckInRequest request(const QString &no, const QString &name, const BedPlace &bed)
    {
        CheckInRequest r;
        r.empNo = no;
        r.empName = name;
        r.bed = bed;
        r.date = QDate(2026, 12, 3);
        return r;
    }
    DormResidents residents() { return DormResidents(db(), AccountCode); }
};

TEST_F(DormResidentsTest, CheckInPlacesThePersonWithDateAndFlags)
{
    // The row looks like that of someone who left earlier, with an old check-out date and 否, so
    // the test can tell whether check-in clears them.
    const qint64 p = person(QStringLiteral("E001"), QStringLiteral("张三"),
                            {{QStringLiteral("dormout_date"), QStringLiteral("2026-01-01")},
                             {QStringLiteral("checkin"), QStringLiteral("否")}});
    // The blanks around the number must not keep the person from being found.
    CheckInRequest r = request(QStringLiteral(" E001 "), QStringLiteral("张三"), a1Down);
    r.hotWater = true;
    r.rent = true;
    residents().checkIn(r);
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/下/是"));
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select dormin_date from %1 where issue=?").arg(personTable()), {p})),
              QDate(2026, 12, 3));
    EXPECT_TRUE(db().scalar(QStringLiteral("select dormout_date from %1 where issue=?").arg(personTable()), {p}).isNull());
    // Read in the order hot water, cool water, electricity, room: hotWater gives the first 是 and
    // rent the last. The two flags left unset must be written as 否, not left empty, hence 是否否是.
    EXPECT_EQ(value(p, QStringLiteral("khotwater")) + value(p, QStringLiteral("kcoolwater")) + value(p, QStringLiteral("kelect")) +
                  value(p, QStringLiteral("kroom")),
              QStringLiteral("是否否是"));
}

TEST_F(DormResidentsTest, CheckInRefusalsNameTheirReasonAndWriteNothing)
{
    person(QStringLiteral("E010"), QStringLiteral("外宿"), {{QStringLiteral("liveout"), QStringLiteral("是")}});
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    person(QStringLiteral("E002"), QStringLiteral("李四"));
    // the same number once more, resigned: never the one placed
    person(QStringLiteral("E003"), QStringLiteral("旧人"), {{QStringLiteral("cz"), 1}});
    // a room and a dormitory without beds: the refusal says where beds are made
    DormStore(db(), AccountCode).addRoom(dormB, QStringLiteral("102"));
    DormStore(db(), AccountCode).addDormitory(QStringLiteral("C栋"));
    // The cases below keep bare pointers into these byte arrays, so both must live as long as the
    // table does.
    const QByteArray noBedInRoom = DormResidents::kNoBedsInRoom.toUtf8();
    const QByteArray noBedYet = DormResidents::kNoBedsYet.toUtf8();
    // Each row is meant to fail for one reason. E001 asks for the free bed in 102, so only the
    // present place can stand in the way, while E002 asks for a bed that E001 holds.
    const struct {
        const char *no;
        const char *name;
        BedPlace bed;
        const char *message;
    } cases[] = {
        {"E002", "", a102, "员工姓名不能为空!"},
        {"E002", "李四", BedPlace{QStringLiteral("A栋"), QStringLiteral("101"), QString(), QString()}, "床号不能为空!"},
        {"E002", "李四", BedPlace{QStringLiteral("B栋"), QStringLiteral("102"), QString(), QString()},
         noBedInRoom.constData()},
        {"E002", "李四", BedPlace{QStringLiteral("C栋"), QString(), QString(), QString()}, noBedYet.constData()},
        // a dormitory with beds in its rooms: one must be picked
        {"E002", "李四", BedPlace{QStringLiteral("A栋"), QString(), QString(), QString()}, "床号不能为空!"},
        {"E010", "外宿", a102, "该员工外宿!"},
        {"E001", "张三", a102, "该员工已经入住在: A栋 101 1 [上]"},
        {"E002", "李四", a1Up, "A栋 101 1 [上] 已经由 E001 张三 入住!"},
        // a number of no live person is refused, not closed as if done
        {"E003", "旧人", a102, "人员不存在!"},
        {"E404", "无人", a102, "人员不存在!"},
    };
    // The count is 1 here, for E001 alone; the others were entered without a check-in.
    const QString before = db().scalar(QStringLiteral("select count(*) from %1 where checkin='是'").arg(personTable())).toString();
    // The cases share one database, so a check-in that slipped through would also upset the rows
    // after it. refusal() returns an empty string for a change that went through, which matches
    // none of the messages.
    for (const auto &c : cases)
        EXPECT_EQ(refusal([&] {
                      residents().checkIn(request(QString::fromUtf8(c.no), QString::fromUtf8(c.name), c.bed));
                  }),
                  QString::fromUtf8(c.message))
            << c.message;
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where checkin='是'").arg(personTable())).toString(), before);
}

TEST_F(DormResidentsTest, ABedOfAResignedOrCheckedOutPersonIsFree)
{
    const qint64 resigned = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up, {{QStringLiteral("cz"), 1}});
    const qint64 out = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    // out the day before the next one moves in: one person a bed a day
    residents().checkOut(out, QDate(2026, 12, 2));
    const qint64 p = person(QStringLiteral("E003"), QStringLiteral("王五"));
    const qint64 q = person(QStringLiteral("E004"), QStringLiteral("赵六"));
    // The request is dated 3 December, the day after E002 left the other bed on the 2nd, so the
    // two stays do not share a day.
    residents().checkIn(request(QStringLiteral("E003"), QStringLiteral("王五"), a1Up));
    residents().checkIn(request(QStringLiteral("E004"), QStringLiteral("赵六"), a1Down));
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/是"));
    EXPECT_EQ(placeOf(q), QStringLiteral("A栋/101/1/下/是"));
    // Taking over the bed leaves the resigned person's row alone. Two rows now name the same bed
    // with 是, and only cz tells them apart, so a query for the occupant must look at cz as well.
    EXPECT_EQ(placeOf(resigned), QStringLiteral("A栋/101/1/上/是"));
}

TEST_F(DormResidentsTest, CheckOutKeepsThePlaceAndEndsTheOfficeOfRoomHead)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up,
                              {{QStringLiteral("roomheader"), QStringLiteral("是")}});
    DormResidents r = residents();
    EXPECT_TRUE(r.roomHasHead(QStringLiteral("A栋"), QStringLiteral("101")));
    r.checkOut(p, QDate(2026, 12, 9));
    // Only the last part turns to 否. The four place columns stay filled, so a filled dorm_no does
    // not mean that someone lives there.
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/否"));
    EXPECT_EQ(value(p, QStringLiteral("roomheader")), QStringLiteral("否"));
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select dormout_date from %1 where issue=?").arg(personTable()), {p})),
              QDate(2026, 12, 9));
    EXPECT_FALSE(r.roomHasHead(QStringLiteral("A栋"), QStringLiteral("101")));
    // a second check-out of the same stay is told, not done again
    EXPECT_EQ(refusal([&] { r.checkOut(p, QDate(2026, 12, 10)); }), QStringLiteral("该员工已经退宿!"));
    // back in the unassigned list
    QVariantList params;
    // The method fills params and returns a statement that still takes a further condition at its
    // end. The added issue must come last in the list to match its placeholder.
    const QString sql = r.unassignedSql(params);
    EXPECT_TRUE(db().hasRows(sql + QStringLiteral(" and issue=?"), params + QVariantList{p}));
}

TEST_F(DormResidentsTest, TheListsOfANodeAndTheUnassigned)
{
    const qint64 up = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const qint64 down = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    const qint64 b = resident(QStringLiteral("E003"), QStringLiteral("王五"), b101);
    const qint64 nothing = person(QStringLiteral("E004"), QStringLiteral("赵六"));
    const qint64 outside = person(QStringLiteral("E005"), QStringLiteral("外宿"), {{QStringLiteral("liveout"), QStringLiteral("是")}});
    // The row names a bed but says 否, as after a check-out, so it belongs to the unassigned and
    // not to the residents.
    const qint64 away = resident(QStringLiteral("E006"), QStringLiteral("孙八"), a102, {{QStringLiteral("checkin"), QStringLiteral("否")}});
    DormResidents r = residents();
    // The statement is wrapped as a subquery and sorted by issue. The expected lists therefore
    // follow the order in which the rows were inserted.
    auto issues = [this](const QString &sql, const QVariantList &params) {
        QList<qint64> out;
        QSqlQuery q = db().query(u"select issue from ("_qs + sql + u") x order by issue"_qs, params);
        while (nextRow(q))
            out << q.value(0).toLongLong();
        return out;
    };
    // The same list goes into every call below without being cleared, so each call has to fill it
    // afresh and not append to it.
    QVariantList params;
    QString sql = r.residentsSql(0, {}, params);
    EXPECT_EQ(issues(sql, params), (QList<qint64>{up, down, b}));
    // Level 2 reads dormitory and room, level 3 the whole place. Beds 上 and 下 share the number 1,
    // so the style has to take part in the match.
    sql = r.residentsSql(2, BedPlace{QStringLiteral("B栋"), QStringLiteral("101"), {}, {}}, params);
    EXPECT_EQ(issues(sql, params), (QList<qint64>{b}));
    sql = r.residentsSql(3, a1Down, params);
    EXPECT_EQ(issues(sql, params), (QList<qint64>{down}));
    sql = r.unassignedSql(params);
    // E004 never had a bed and E006 has left one. E005 lives outside and is in neither list.
    EXPECT_EQ(issues(sql, params), (QList<qint64>{nothing, away}));
    (void)outside;
}

TEST_F(DormResidentsTest, TheSwapExchangesTwoBedsOrMovesIntoAnEmptyOne)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up,
                              {{QStringLiteral("roomheader"), QStringLiteral("是")}});
    const qint64 q = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    DormResidents r = residents();
    r.exchangeBeds(p, a1Up, a1Down);
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/下/是"));
    EXPECT_EQ(placeOf(q), QStringLiteral("A栋/101/1/上/是"));
    // Both beds are in room 101, so the office of room head stays with the person.
    EXPECT_EQ(value(p, QStringLiteral("roomheader")), QStringLiteral("是"));

    // into an empty bed of another room: the old bed is free, the office ends
    r.exchangeBeds(p, a1Down, a102);
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/102/1/单/是"));
    EXPECT_EQ(value(p, QStringLiteral("roomheader")), QStringLiteral("否"));
    // The move empties the old bed: nobody was in 102 to come back in exchange.
    EXPECT_FALSE(r.occupant(a1Down));

    EXPECT_EQ(refusal([&] { r.exchangeBeds(p, a102, a102); }), QStringLiteral("本人不能与自己对调!"));
    // the window showed a bed the person has left meanwhile
    EXPECT_EQ(refusal([&] { r.exchangeBeds(p, a1Up, b101); }), QStringLiteral("该员工已经不住在: A栋 101 1 [上]"));
    // Neither refusal may have moved anyone, so the place is still that of the last good move.
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/102/1/单/是"));
}

TEST_F(DormResidentsTest, BedMoveCalledAsTheWindowCallsIt)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const qint64 q = resident(QStringLiteral("E002"), QStringLiteral("李四"), b101);
    // a resigned person in the target bed stays where the row says
    const qint64 gone = resident(QStringLiteral("E003"), QStringLiteral("旧人"), b101, {{QStringLiteral("cz"), 1}});
    // The values are given by position: the account code, then dormitory, room, number and style
    // of the first bed and the same four of the second, nine for nine placeholders.
    executeProcedure(db(),
                     QStringLiteral("exec  At_BedMove :filename,:dorm1,:room1,:bed_no1,:bedstyle1,:dorm2,:room2,:bed_no2,:bedstyle2"),
                     {AccountCode, QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("上"),
                      QStringLiteral("B栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("单")});
    EXPECT_EQ(placeOf(p), QStringLiteral("B栋/101/1/单/是"));
    EXPECT_EQ(placeOf(q), QStringLiteral("A栋/101/1/上/是"));
    // The row of E003 names the target bed as well, but with cz 1 it takes no part in the swap.
    EXPECT_EQ(placeOf(gone), QStringLiteral("B栋/101/1/单/是"));
    // a bed the tree lacks never receives anyone
    EXPECT_THROW(executeProcedure(db(),
                                  QStringLiteral("exec  At_BedMove :filename,:dorm1,:room1,:bed_no1,:bedstyle1,:dorm2,:room2,:bed_no2,:bedstyle2"),
                                  {AccountCode, QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("上"),
                                   QStringLiteral("Z栋"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("单")}),
                 DbError);
    // After the first call E002 is the one in the source bed. The failed call must leave that row
    // whole, without a half-done move.
    EXPECT_EQ(placeOf(q), QStringLiteral("A栋/101/1/上/是"));
}

TEST_F(DormResidentsTest, ARoomGetsASecondHeadOnlyAfterTheFirstIsRevoked)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const qint64 q = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    // a head of a room of the same name in another dormitory does not count
    resident(QStringLiteral("E003"), QStringLiteral("王五"), b101, {{QStringLiteral("roomheader"), QStringLiteral("是")}});
    DormResidents r = residents();
    // E003 heads a room 101, but in B栋, so the check must compare the dormitory as well as the
    // room.
    EXPECT_FALSE(r.roomHasHead(QStringLiteral("A栋"), QStringLiteral("101")));
    r.appointRoomHead(p);
    EXPECT_EQ(refusal([&] { r.appointRoomHead(q); }), QStringLiteral("A栋 101 的寝室长已经存在!"));
    // The failed appointment left no trace: E002 is still no head and cannot be revoked. Only
    // after E001 steps down does the same appointment go through.
    EXPECT_EQ(refusal([&] { r.revokeRoomHead(q); }), QStringLiteral("该员工不是寝室长!"));
    r.revokeRoomHead(p);
    EXPECT_EQ(value(p, QStringLiteral("roomheader")), QStringLiteral("否"));
    r.appointRoomHead(q);
    EXPECT_EQ(value(q, QStringLiteral("roomheader")), QStringLiteral("是"));
}

TEST_F(DormResidentsTest, TheResidentsOwnColumnsAreTheOnlyOnesChangedInPlace)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    DormResidents r = residents();
    r.updateResident(p, {{QStringLiteral("kelect"), QStringLiteral("否")}, {QStringLiteral("dormin_date"), QDate(2026, 11, 30)}});
    EXPECT_EQ(value(p, QStringLiteral("kelect")), QStringLiteral("否"));
    // The two failures differ in kind: a column that may not be changed here raises DbError, while
    // a permitted column with a value it does not take raises DormRefused.
    EXPECT_THROW(r.updateResident(p, {{QStringLiteral("bed_no"), QStringLiteral("9")}}), DbError);
    EXPECT_THROW(r.updateResident(p, {{QStringLiteral("kroom"), QStringLiteral("x")}}), DormRefused);
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/是"));
}

// Two clerks and the last free bed: the second waits for the first, then
// finds the bed taken.
TEST_F(DormResidentsTest, TwoClerksTakingTheLastFreeBed)
{
    const qint64 p = person(QStringLiteral("E001"), QStringLiteral("张三"));
    const qint64 q = person(QStringLiteral("E002"), QStringLiteral("李四"));
    Database other;
    other.open(t.settings());
    // The check-in below runs inside this outer transaction, so its locks stay until commit(). It
    // is declared after the connection and so is destroyed before it.
    Transaction held(other);
    DormResidents(other, AccountCode).checkIn(request(QStringLiteral("E001"), QStringLiteral("张三"), a102));
    // Both connections run on this one thread, so the holder cannot commit while the other waits.
    // Without a limit on the wait the test could hang here.
    db().setLockTimeout(300);
    EXPECT_THROW(residents().checkIn(request(QStringLiteral("E002"), QStringLiteral("李四"), a102)), DbError);
    // The failed check-in must have closed its own transaction, or the retry would run inside the
    // remains of the first attempt.
    EXPECT_EQ(db().transactionDepth(), 0);
    held.commit();
    // With the first check-in committed there is nothing to wait for, and the same request now
    // meets the rule and not the lock.
    EXPECT_EQ(refusal([&] { residents().checkIn(request(QStringLiteral("E002"), QStringLiteral("李四"), a102)); }),
              QStringLiteral("A栋 102 1 [单] 已经由 E001 张三 入住!"));
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/102/1/单/是"));
    EXPECT_EQ(value(q, QStringLiteral("checkin")), QString());
}

// One clerk dates E001's 退宿 ahead to the 20th while another checks E002
// into that bed on the 15th: the second waits for the bed and fails, then
// is refused with the day both would hold it; nothing of it is written.
TEST_F(DormResidentsTest, TwoClerksDatingStaysInOneBed)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a102);
    const qint64 q = person(QStringLiteral("E002"), QStringLiteral("李四"));
    // With E001 out on the 10th, the bed is free on the 15th as far as committed data goes. Only
    // the open change to the 20th stands against E002.
    residents().checkOut(p, QDate(2026, 12, 10));
    CheckInRequest in = request(QStringLiteral("E002"), QStringLiteral("李四"), a102);
    in.date = QDate(2026, 12, 15);
    Database other;
    other.open(t.settings());
    Transaction held(other);
    DormStays(other, AcctCode(AccountCode)).setCheckOutDate(p, QDate(2026, 12, 20));
    db().setLockTimeout(300);
    EXPECT_THROW(residents().checkIn(in), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.commit();
    // The message names the 15th, the first day of the new stay that falls within the one
    // prolonged to the 20th.
    EXPECT_EQ(refusal([&] { residents().checkIn(in); }), QStringLiteral("A栋 102 1 [单] 在 2026-12-15 已经由 E001 张三 入住!"));
    EXPECT_EQ(value(q, QStringLiteral("checkin")), QString());
    // The person row and the stays are checked apart, since a check-in writes to both.
    EXPECT_TRUE(DormStays(db(), AcctCode(AccountCode)).ofPerson(q).isEmpty());
}

// E001 moved from A栋 102 to B栋 101 on 10 December. One clerk checks E002
// into A栋 102 on the 12th while another corrects E001's 入住日期 to the
// 15th, which would hold A栋 102 for E001 until the 14th: the correction
// waits for that bed and fails, then is refused with the day both would
// hold it, and E001's stays are as they were. The other way round, the
// check-in waits for the correction and is refused in turn.
TEST_F(DormResidentsTest, TwoClerksAtTheBedALaterCheckInDateLeaves)
{
    // Both orders are run because each side must lock the bed: if only one did, the other could
    // slip past it unseen.
    for (const bool correctionFirst : {false, true}) {
        SCOPED_TRACE(correctionFirst ? "correction first" : "check-in first");
        // SetUp runs once for both rounds, so the stays and persons of the first are removed here.
        // The dormitory tree is kept.
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
        const qint64 p = person(QStringLiteral("E001"), QStringLiteral("张三"));
        const qint64 q = person(QStringLiteral("E002"), QStringLiteral("李四"));
        CheckInRequest first = request(QStringLiteral("E001"), QStringLiteral("张三"), a102);
        first.date = QDate(2026, 12, 1);
        residents().checkIn(first);
        // From here E001 holds A栋 102 from the 1st to the 9th and B栋 101 from the 10th, so A栋 102
        // is free on the 12th.
        DormMoves::exchange(db(), AcctCode(AccountCode), a102, b101, QDate(2026, 12, 10));
        CheckInRequest in = request(QStringLiteral("E002"), QStringLiteral("李四"), a102);
        in.date = QDate(2026, 12, 12);
        // Takes the connection as a parameter, since the correction comes from the other clerk in
        // one round and from this one in the next.
        auto correct = [&](Database &on) {
            DormResidents(on, AccountCode).updateResident(p, {{QStringLiteral("dormin_date"), QDate(2026, 12, 15)}});
        };
        // Writes each stay as bed, first day and last day. An open stay has no last day, and the
        // text of an invalid date is empty, so it ends in a bare hyphen.
        auto staysOf = [&](qint64 issue) {
            QStringList out;
            for (const DormStay &s : DormStays(db(), AcctCode(AccountCode)).ofPerson(issue))
                out << s.bed.spaced() + u' ' + s.from.toString(Qt::ISODate) + u'-' + s.to.toString(Qt::ISODate);
            return out.join(u',');
        };
        Database other;
        other.open(t.settings());
        Transaction held(other);
        if (correctionFirst)
            correct(other);
        else
            DormResidents(other, AccountCode).checkIn(in);
        db().setLockTimeout(300);
        if (correctionFirst)
            EXPECT_THROW(residents().checkIn(in), DbError);
        else
            EXPECT_THROW(correct(db()), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        held.commit();
        if (correctionFirst) {
            EXPECT_EQ(refusal([&] { residents().checkIn(in); }),
                      QStringLiteral("A栋 102 1 [单] 在 2026-12-12 已经由 E001 张三 入住!"));
            // Moving the start in B栋 from the 10th to the 15th stretches the stay before it to the
            // 14th, so no day is left between the two. That covers the 12th, which E002 asked for.
            EXPECT_EQ(staysOf(p), QStringLiteral("A栋 102 1 [单] 2026-12-01-2026-12-14,B栋 101 1 [单] 2026-12-15-"));
            EXPECT_EQ(staysOf(q), QString());
        } else {
            EXPECT_EQ(refusal([&] { correct(db()); }),
                      QStringLiteral("A栋 102 1 [单] 在 2026-12-12 已经由 E002 李四 入住!"));
            // The refused correction changed neither stay: the move is still on the 10th, and E002
            // keeps the bed from the 12th.
            EXPECT_EQ(staysOf(p), QStringLiteral("A栋 102 1 [单] 2026-12-01-2026-12-09,B栋 101 1 [单] 2026-12-10-"));
            EXPECT_EQ(staysOf(q), QStringLiteral("A栋 102 1 [单] 2026-12-12-"));
        }
    }
}

// Another workstation holding the person's row: the check-out fails and
// leaves the stay as it was.
TEST_F(DormResidentsTest, AnotherConnectionHoldingThePersonRow)
{
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        // Sets the name to itself: no value changes, but the row stays locked until the
        // transaction ends.
        other.exec(QStringLiteral("update %1 set emp_name=emp_name where issue=?").arg(personTable()), {p});
        db().setLockTimeout(300);
        EXPECT_THROW(residents().checkOut(p, QDate(2026, 12, 9)), DbError);
    }
    // Read after the block, when the other transaction is over and the row is no longer held.
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/是"));
    // The same call now goes through, so the failed attempt left neither a lock nor a half-ended
    // stay behind.
    residents().checkOut(p, QDate(2026, 12, 9));
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/上/否"));
}

}  // namespace

}  // namespace testfile_facilities_dormresidents_dbtest
