// The stays are the one record of who lived where, in a 30-day term
// (November 2030), with worked numbers: 外宿 in the person editor and by
// 批量修改 is a check-out on its day; resignation ends every stay on its day
// and leaves no bed, nor does 复职, and a date typed without a bed is
// refused; a corrected 入住日期 after the check-out moves its stay; a move
// dated before the stay began adds no day; a room is known by its key
// through removal and renames; the list of a month is who the run charged,
// each room's rows adding up, a mover's under each room; the B books change
// no bed.

#include "core/dormstays.h"
#include "core/personflagupdate.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/sdfcharges.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "tests/facilities/residentstays_fixture.h"

#include <QMap>
#include <QSqlQuery>

namespace {

class StayRecordTest : public ResidentStaysTest {
protected:
    QString staysOf(qint64 issue)
    {
        QStringList out;
        for (const DormStay &s : DormStays(db(), AcctCode(AccountCode)).ofPerson(issue))
            out << s.bed.dorm + s.bed.room + u':' + s.from.toString(Qt::ISODate) + u'-' + s.to.toString(Qt::ISODate);
        return out.join(u' ');
    }
    // "dorm/room/bed/style/checkin 入住日期 退宿日期" of the row
    QString rowOf(qint64 issue)
    {
        return placeOf(issue) + u' ' + Dialect::dateFromDb(value(issue, QStringLiteral("dormin_date"))).toString(Qt::ISODate)
               + u' ' + Dialect::dateFromDb(value(issue, QStringLiteral("dormout_date"))).toString(Qt::ISODate);
    }
    void resign(qint64 issue, const QDate &day)
    {
        PersonList::resign(db(), issue, PersonList::Resignation{day, QStringLiteral("个人原因"), QStringLiteral("辞职")});
    }
    // The editor's save of the row with the columns changed; the refusal's
    // message, or "".
    QString edit(qint64 issue, const QVariantMap &changes, const QDate &today, bool liveOut = false)
    {
        const QVariantMap before = PersonEditor::readPerson(db(), issue);
        QVariantMap row = before;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            row.insert(it.key(), it.value());
        if (liveOut) {
            row.insert(QStringLiteral("liveout"), QStringLiteral("是"));
            PersonEditor::applyLiveOut(row);
        }
        try {
            PersonEditor::save(db(), row, before, false, today);
        } catch (const PersonEditor::SaveRefused &r) {
            return r.problem.message;
        }
        return QString();
    }
    // 批量修改 of one column over the persons; the refusal's message, or "".
    QString batch(const QVariantList &issues, const QString &field, const QString &text, const QDate &day = {})
    {
        BatchEdit::Input in;
        in.text = text;
        in.date = day;
        try {
            BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), issues, field, in);
        } catch (const BatchEdit::Refused &r) {
            return r.message;
        }
        return QString();
    }
    std::shared_ptr<Report::TableSource> report()
    {
        PersonFlagScope all;
        all.kind = PersonFlagScope::Kind::Company;
        return SdfCharges::reportRows(db(), AcctCode(AccountCode), all, PersonScope::Hidden::Listed);
    }
    // "room emp_no elect/rent/days" of each report row, in the report's order
    QStringList reportLines()
    {
        const auto rows = report();
        QStringList out;
        for (int i = 0; i < rows->rowCount(); ++i)
            out << rows->value(i, QStringLiteral("dorm_no")).toString() + rows->value(i, QStringLiteral("room_no")).toString()
                       + u' ' + rows->value(i, QStringLiteral("emp_no")).toString() + u' '
                       + rows->value(i, QStringLiteral("elect")).value<Decimal>().toString(2) + u'/'
                       + rows->value(i, QStringLiteral("roomrent")).value<Decimal>().toString(2) + u'/'
                       + rows->value(i, QStringLiteral("dormin_days")).toString();
        return out;
    }
};

// X lives in A栋 101 1[上] from October with Y in 1[下]; on the 15th X
// moves out (外宿), in the person editor or by 批量修改. The bed is free
// (Z checks in on the 16th) and X is charged the 15 days lived: room 101's
// 90.00 over 15 + 30 + 15 days gives X 22.50, Y 45.00, Z 22.50; X's rent
// 150.00. X is listed, and a 外宿 without a day this term would not be.
TEST_F(StayRecordTest, LivingOutIsACheckOutOnItsDayAndTheDaysLivedAreCharged)
{
    for (const bool byBatch : {false, true}) {
        SCOPED_TRACE(byBatch ? "批量修改" : "person editor");
        const QString tag = byBatch ? QStringLiteral("B") : QStringLiteral("E");
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
        const qint64 x = checkedIn(QStringLiteral("X") + tag, a1Up, QDate(2030, 10, 1));
        const qint64 y = checkedIn(QStringLiteral("Y") + tag, a1Down, QDate(2030, 10, 1));
        if (byBatch)
            EXPECT_EQ(batch({x}, QStringLiteral("liveout"), QStringLiteral("是"), nov(15)), QString());
        else
            EXPECT_EQ(edit(x, {}, nov(15), true), QString());
        EXPECT_EQ(rowOf(x), QStringLiteral("////否  2030-11-15"));
        EXPECT_EQ(value(x, QStringLiteral("liveout")), QStringLiteral("是"));
        EXPECT_EQ(staysOf(x), QStringLiteral("A栋101:2030-10-01-2030-11-15"));
        const qint64 z = checkedIn(QStringLiteral("Z") + tag, a1Up, nov(16));
        electricity({{a1Up, "150"}});
        EXPECT_EQ(company().charged, 3);
        EXPECT_EQ(charged(x), QStringLiteral("22.50/150.00/15"));
        EXPECT_EQ(charged(y), QStringLiteral("45.00/300.00/30"));
        EXPECT_EQ(charged(z), QStringLiteral("22.50/150.00/15"));
        EXPECT_EQ(reportLines(), (QStringList{QStringLiteral("A栋101 X%1 22.50/150.00/15").arg(tag),
                                              QStringLiteral("A栋101 Y%1 45.00/300.00/30").arg(tag),
                                              QStringLiteral("A栋101 Z%1 22.50/150.00/15").arg(tag)}));
    }
}

// R lives in A栋 101 1[上] from October and resigns on the 10th; 复职 on the
// 21st. Neither leaves a bed on the row, and a 入住日期 typed for R then is
// refused in the editor and by 批量修改 (nothing written): R pays the 10 days
// lived, 100.00, not 11 more from a typed date.
TEST_F(StayRecordTest, ResignationAndReinstatementLeaveNoBedAndADateAloneIsRefused)
{
    const qint64 r = checkedIn(QStringLiteral("R"), a1Up, QDate(2030, 10, 1));
    resign(r, nov(10));
    EXPECT_EQ(rowOf(r), QStringLiteral("////否  2030-11-10"));
    reinstate(r, nov(21));
    EXPECT_EQ(rowOf(r), QStringLiteral("////否  2030-11-10"));
    EXPECT_EQ(edit(r, {{QStringLiteral("dormin_date"), nov(20)}}, nov(21)), DormStays::kNoBedMessage);
    EXPECT_EQ(batch({r}, QStringLiteral("dormin_date"), {}, nov(20)), QStringLiteral("R 某R: ") + DormStays::kNoBedMessage);
    EXPECT_EQ(rowOf(r), QStringLiteral("////否  2030-11-10"));
    EXPECT_EQ(staysOf(r), QStringLiteral("A栋101:2030-10-01-2030-11-10"));
    company();
    EXPECT_EQ(charged(r), QStringLiteral("0.00/100.00/10"));
}

// X lives in A栋 101 1[上] from October with Y all month; X moves to A栋 102
// on the 14th, and a resignation dated the 10th is entered after that; 复职
// on the 20th. Every stay ends on the 10th: X pays 10 days, 90.00 over 10 +
// 30 days giving 22.50 and 67.50, rent 100.00, not 14 days (28.64, 140.00).
TEST_F(StayRecordTest, ABackDatedResignationEndsEveryStayOnItsDay)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 y = checkedIn(QStringLiteral("Y"), a1Down, QDate(2030, 10, 1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Up, a102, nov(14));
    resign(x, nov(10));
    EXPECT_EQ(staysOf(x), QStringLiteral("A栋101:2030-10-01-2030-11-10"));
    electricity({{a1Up, "150"}, {a102, "50"}});
    company();
    EXPECT_EQ(charged(x), QStringLiteral("22.50/100.00/10"));
    reinstate(x, nov(20));
    company();
    EXPECT_EQ(charged(x), QStringLiteral("22.50/100.00/10"));
    EXPECT_EQ(charged(y), QStringLiteral("67.50/300.00/30"));
    EXPECT_EQ(rowOf(x), QStringLiteral("////否  2030-11-10"));
}

// P lives in A栋 102 from the 1st and checks out on the 20th; the clerk then
// corrects 入住日期 to the 10th, in the editor or by 批量修改. The stay it
// belongs to starts that day: 11 days, 110.00 of a 300 rate (not 20 days
// and 200.00). A day after the check-out is refused.
TEST_F(StayRecordTest, ACorrectedCheckInDateAfterTheCheckOutMovesItsStay)
{
    for (const bool byBatch : {false, true}) {
        SCOPED_TRACE(byBatch ? "批量修改" : "person editor");
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
        const qint64 p = checkedIn(QStringLiteral("P"), a102, nov(1));
        DormResidents(db(), AccountCode).checkOut(p, nov(20));
        if (byBatch)
            EXPECT_EQ(batch({p}, QStringLiteral("dormin_date"), {}, nov(10)), QString());
        else
            EXPECT_EQ(edit(p, {{QStringLiteral("dormin_date"), nov(10)}}, nov(25)), QString());
        EXPECT_EQ(staysOf(p), QStringLiteral("A栋102:2030-11-10-2030-11-20"));
        EXPECT_EQ(rowOf(p), QStringLiteral("A栋/102/1/单/否 2030-11-10 2030-11-20"));
        company();
        EXPECT_EQ(charged(p), QStringLiteral("0.00/110.00/11"));
        EXPECT_EQ(edit(p, {{QStringLiteral("dormin_date"), nov(21)}}, nov(25)),
                  QStringLiteral("入住日期不能晚于退宿日期 2030-11-20!"));
        EXPECT_EQ(staysOf(p), QStringLiteral("A栋102:2030-11-10-2030-11-20"));
    }
}

// P checks in to A栋 101 1[上] on the 20th; a move to A栋 102 dated the 12th
// keeps the stay's first day, on the row too; a resignation on the 15th then
// drops that stay: P lived nowhere and nothing is charged (not 56.00 of
// rent for days from the row).
TEST_F(StayRecordTest, AMoveDatedBeforeTheStayBeganAddsNoDay)
{
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, nov(20));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Up, a102, nov(12));
    EXPECT_EQ(staysOf(p), QStringLiteral("A栋102:2030-11-20-"));
    EXPECT_EQ(rowOf(p), QStringLiteral("A栋/102/1/单/是 2030-11-20 "));
    resign(p, nov(15));
    EXPECT_EQ(staysOf(p), QString());
    EXPECT_EQ(rowOf(p), QStringLiteral("////否  "));
    const QString before = charged(p);
    const WaterElecChargeRun::Outcome done = company();
    EXPECT_EQ(done.resignedCharged, 0);
    // the row is not written: no rent, no days from the row
    EXPECT_EQ(charged(p), before);
    EXPECT_EQ(Decimal::fromVariantOrZero(value(p, QStringLiteral("roomrent"))).toString(2), QStringLiteral("0.00"));
}

// W lives in A栋 102 until the 10th; the room is removed and its name given
// again, to a new room or by renaming another; T lives there from the 11th
// with 60 度 (36.00). T alone shares the new 102: 36.00, 20 days, 200.00;
// W pays rent for 10 days and no part of it (the old room's meter went with
// it).
TEST_F(StayRecordTest, ARemovedRoomsNameGivenAgainIsAnotherRoom)
{
    for (const bool byRename : {false, true}) {
        SCOPED_TRACE(byRename ? "renamed" : "added");
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
        db().exec(QStringLiteral("delete from %1 where nkey<>(select min(nkey) from %1)").arg(dormTable()));
        buildTree();
        DormStore store(db(), AccountCode);
        const qint64 w = checkedIn(QStringLiteral("W"), a102, QDate(2030, 10, 1));
        DormResidents(db(), AccountCode).checkOut(w, nov(10));
        const qint64 other = store.addRoom(dormA, QStringLiteral("103"));
        store.addBed(other, QStringLiteral("1"), QStringLiteral("单"));
        store.remove(bedA102, 3);
        store.remove(roomA102, 2);
        if (byRename) {
            store.renameRoom(other, QStringLiteral("102"));
        } else {
            const qint64 again = store.addRoom(dormA, QStringLiteral("102"));
            store.addBed(again, QStringLiteral("1"), QStringLiteral("单"));
        }
        const qint64 t = checkedIn(QStringLiteral("T"), a102, nov(11));
        electricity({{a102, "60"}});
        company();
        EXPECT_EQ(charged(t), QStringLiteral("36.00/200.00/20"));
        EXPECT_EQ(charged(w), QStringLiteral("0.00/100.00/10"));
    }
}

// One term's list is who the run charged for it, the same rows on both
// databases: live residents, one living outside since the 15th, one who
// resigned on the 10th after living here; not one who resigned this term
// after leaving the dormitory in October (their stored 236.00 is an older
// term's), nor one resigned this term who never lived here (0.00), nor one
// living outside all term.
TEST_F(StayRecordTest, TheListIsWhoTheRunChargedThisTerm)
{
    checkedIn(QStringLiteral("A"), a1Up, QDate(2030, 10, 1));
    const qint64 out = checkedIn(QStringLiteral("B"), a1Down, QDate(2030, 10, 1));
    EXPECT_EQ(edit(out, {}, nov(15), true), QString());
    const qint64 left = checkedIn(QStringLiteral("C"), a102, QDate(2030, 10, 1));
    resign(left, nov(10));
    const qint64 earlier = checkedIn(QStringLiteral("D"), b101, QDate(2030, 9, 1));
    DormResidents(db(), AccountCode).checkOut(earlier, QDate(2030, 10, 20));
    db().exec(QStringLiteral("update %1 set roomrent=?,dormin_days=20 where issue=?").arg(personTable()),
              {QStringLiteral("236.00"), earlier});
    resign(earlier, nov(5));
    const qint64 never = person(QStringLiteral("E"), QStringLiteral("某E"),
                                {{QStringLiteral("roomrent"), QStringLiteral("0.00")}, {QStringLiteral("elect"), QStringLiteral("0.00")}});
    resign(never, nov(3));
    person(QStringLiteral("F"), QStringLiteral("某F"), {{QStringLiteral("liveout"), QStringLiteral("是")}});
    electricity({{a1Up, "150"}});
    const WaterElecChargeRun::Outcome done = company();
    EXPECT_EQ(done.charged, 3);

    EXPECT_EQ(reportLines(), (QStringList{QStringLiteral("A栋101 A 60.00/300.00/30"),
                                          QStringLiteral("A栋101 B 30.00/150.00/15"),
                                          QStringLiteral("A栋102 C 0.00/100.00/10")}));
    const SqlPart window = SdfCharges::residentsQuery(db(), AcctCode(AccountCode), PersonScope::Hidden::Listed);
    QSqlQuery q = db().query(window.sql + QStringLiteral(" order by emp_no"), window.params);
    QStringList shown;
    while (nextRow(q))
        shown << q.value(QStringLiteral("emp_no")).toString().trimmed() + u'/' + q.value(SdfCharges::ResignedColumn).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A/"), QStringLiteral("B/"), QStringLiteral("C/已离职")}));
}

// X stays in A栋 101 all month; M moves from there into A栋 102 on the 16th.
// M's one charge (60.00, 300.00, 30 days) is listed 30.00/150.00/15 under
// 101 and 30.00/150.00/15 under 102, so 101's rows add up to its 90.00 and
// 102's to its 30.00.
TEST_F(StayRecordTest, AMoversShareIsListedUnderEachRoom)
{
    checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 m = checkedIn(QStringLiteral("M"), a1Down, QDate(2030, 10, 1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Down, a102, nov(16));
    electricity({{a1Up, "150"}, {a102, "50"}});
    company();
    EXPECT_EQ(charged(m), QStringLiteral("60.00/300.00/30"));
    EXPECT_EQ(reportLines(), (QStringList{QStringLiteral("A栋101 M 30.00/150.00/15"),
                                          QStringLiteral("A栋101 X 60.00/300.00/30"),
                                          QStringLiteral("A栋102 M 30.00/150.00/15")}));
}

// The B books keep a dormitory tree of their own: a check-in, a check-out,
// a swap or a corrected 入住日期 there is refused, and nothing is written.
TEST_F(StayRecordTest, TheBBooksChangeNoBed)
{
    const QString bBooks = AcctCode(AccountCode).inBook(Book::B).text();
    DormStore b(db(), bBooks);
    const qint64 dorm = b.addDormitory(QStringLiteral("A栋"));
    const qint64 room = b.addRoom(dorm, QStringLiteral("102"));
    b.addBed(room, QStringLiteral("1"), QStringLiteral("单"));
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 n = person(QStringLiteral("N"), QStringLiteral("某N"));
    const QString flags = value(n, QStringLiteral("kroom"));
    CheckInRequest r;
    r.empNo = QStringLiteral("N");
    r.empName = QStringLiteral("某N");
    r.bed = a102;
    r.date = nov(5);
    r.rent = true;
    EXPECT_EQ(refusal([&] { DormResidents(db(), bBooks).checkIn(r); }), DormStays::kBBooksRefused);
    EXPECT_EQ(refusal([&] { DormResidents(db(), bBooks).checkOut(x, nov(5)); }), DormStays::kBBooksRefused);
    EXPECT_EQ(refusal([&] { DormMoves::exchange(db(), AcctCode(bBooks), a1Up, a102, nov(5)); }),
              DormStays::kBBooksRefused);
    EXPECT_EQ(value(n, QStringLiteral("kroom")), flags);
    EXPECT_NE(value(n, QStringLiteral("checkin")), QStringLiteral("是"));
    EXPECT_EQ(DormStays(db(), AcctCode(AccountCode)).ofPerson(n).size(), 0);
    EXPECT_EQ(rowOf(x), QStringLiteral("A栋/101/1/上/是 2030-10-01 "));
}

}  // namespace
