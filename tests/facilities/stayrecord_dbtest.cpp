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

#include "facilities/windows/frmwaterelecroom.h"
#include "core/grid/gridmodel.h"
#include "tests/common/configfolder.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace testfile_facilities_stayrecord_dbtest {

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
        // the date box 批量修改 shows: the column's own, or 外宿's 退宿日期
        if (BatchEdit::isMoveOutField(personTable(), field))
            in.moveOut = day;
        else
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
// X's 扣… ticks stay as the clerk set them in the dormitory window (扣热水费,
// 扣冷水费 and 扣电费, not 扣房租): the boxes say what of the charge is
// deducted, in the person row and in 水电房租明细.
TEST_F(StayRecordTest, LivingOutIsACheckOutOnItsDayAndTheDaysLivedAreCharged)
{
    const QVariantMap ticks{{QStringLiteral("khotwater"), QStringLiteral("是")},
                            {QStringLiteral("kcoolwater"), QStringLiteral("是")},
                            {QStringLiteral("kelect"), QStringLiteral("是")},
                            {QStringLiteral("kroom"), QStringLiteral("否")}};
    auto ticksOf = [this, &ticks](qint64 issue) {
        QStringList out;
        for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
            out << it.key() + u'=' + value(issue, it.key());
        return out.join(u' ');
    };
    for (const bool byBatch : {false, true}) {
        SCOPED_TRACE(byBatch ? "批量修改" : "person editor");
        const QString tag = byBatch ? QStringLiteral("B") : QStringLiteral("E");
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
        const qint64 x = checkedIn(QStringLiteral("X") + tag, a1Up, QDate(2030, 10, 1));
        const qint64 y = checkedIn(QStringLiteral("Y") + tag, a1Down, QDate(2030, 10, 1));
        DormResidents(db(), AccountCode).updateResident(x, ticks);
        const QString ticked = ticksOf(x);
        EXPECT_EQ(ticked, QStringLiteral("kcoolwater=是 kelect=是 khotwater=是 kroom=否"));
        if (byBatch)
            EXPECT_EQ(batch({x}, QStringLiteral("liveout"), QStringLiteral("是"), nov(15)), QString());
        else
            EXPECT_EQ(edit(x, {}, nov(15), true), QString());
        EXPECT_EQ(ticksOf(x), ticked);
        EXPECT_EQ(rowOf(x), QStringLiteral("////否  2030-11-15"));
        EXPECT_EQ(value(x, QStringLiteral("liveout")), QStringLiteral("是"));
        EXPECT_EQ(staysOf(x), QStringLiteral("A栋101:2030-10-01-2030-11-15"));
        const qint64 z = checkedIn(QStringLiteral("Z") + tag, a1Up, nov(16));
        electricity({{a1Up, "150"}});
        EXPECT_EQ(company().charged, 3);
        EXPECT_EQ(charged(x), QStringLiteral("22.50/150.00/15"));
        EXPECT_EQ(charged(y), QStringLiteral("45.00/300.00/30"));
        EXPECT_EQ(charged(z), QStringLiteral("22.50/150.00/15"));
        EXPECT_EQ(ticksOf(x), ticked);
        const SdfCharges::ResidentCharge shown = SdfCharges::loadCharge(db(), AcctCode(AccountCode), x);
        EXPECT_TRUE(shown.deductHotWater && shown.deductCoolWater && shown.deductElect);
        EXPECT_FALSE(shown.deductRoom);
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
    const WaterElecChargeRun::Outcome done = company();
    // a leaver of the month: the row is written, 0.00 (no rent, no days
    // from the row)
    EXPECT_EQ(done.resignedCharged, 1);
    EXPECT_EQ(done.resignedTotal.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(charged(p), QStringLiteral("0.00/0.00/0"));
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

// One term's list is who lived a day of it, the same rows on both
// databases: live residents, one living outside since the 15th, one who
// resigned on the 10th after living here; not one who resigned this term
// after leaving the dormitory in October, nor one resigned this term who
// never lived here, nor one living outside all term. The run writes those
// three all the same, 0.00: the leaver's last pay reads the row, and their
// stored 236.00 is an older term's.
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
    EXPECT_EQ(done.charged, 6);
    for (const qint64 nothing : {earlier, never, db().scalar(QStringLiteral("select issue from %1 where emp_no='F'")
                                                                 .arg(personTable())).toLongLong()})
        EXPECT_EQ(charged(nothing), QStringLiteral("0.00/0.00/0")) << nothing;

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


// ---- every row the pay reads, one person a bed a day, the clerk's dates

class ChargeTermTest : public StayRecordTest {
protected:
    // The account's term, as the clerk sets it in 帐套管理.
    void setTerm(const QDate &from, const QDate &to)
    {
        db().exec(QStringLiteral("update attaccount set termfrom=?,termto=? where substr(accname,1,6)=?"),
                  {Dialect::dateToDb(db().kind(), from), Dialect::dateToDb(db().kind(), to), QString(AccountCode).left(6)});
    }
    void clear()
    {
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("delete from %1").arg(personTable()));
    }
    // "room emp_no elect/rent/days" of each of the window's rows, sorted
    QStringList windowLines()
    {
        const SqlPart window = SdfCharges::residentsQuery(db(), AcctCode(AccountCode), PersonScope::Hidden::Listed);
        QSqlQuery q = db().exec(window);
        QStringList out;
        while (nextRow(q))
            out << q.value(QStringLiteral("dorm_no")).toString().trimmed() + q.value(QStringLiteral("room_no")).toString().trimmed()
                       + u' ' + q.value(QStringLiteral("emp_no")).toString().trimmed() + u' '
                       + Decimal::fromVariantOrZero(q.value(QStringLiteral("elect"))).toString(2) + u'/'
                       + Decimal::fromVariantOrZero(q.value(QStringLiteral("roomrent"))).toString(2) + u'/'
                       + q.value(QStringLiteral("dormin_days")).toString();
        out.sort();
        return out;
    }
};

// W lives in A栋 102 all October and moves out (外宿) on the 31st; L lives
// in A栋 101 1[上] until 20 October and resigns on 5 November. October's
// run charges W 36.00 (60 度), 300.00, 31 days and L 90.00 (150 度),
// 193.55 (300 x 20 / 31), 20 days. November's run writes both rows 0.00:
// the pay sheet of November (W's, and L's last) reads them and deducts
// nothing, not October's rent again.
TEST_F(ChargeTermTest, ARowWithoutADayOfTheTermIsCharged0)
{
    const qint64 w = checkedIn(QStringLiteral("W"), a102, QDate(2030, 10, 1));
    const qint64 l = checkedIn(QStringLiteral("L"), a1Up, QDate(2030, 10, 1));
    DormResidents(db(), AccountCode).checkOut(l, QDate(2030, 10, 20));
    electricity({{a102, "60"}, {a1Up, "150"}});
    setTerm(QDate(2030, 10, 1), QDate(2030, 10, 31));
    company();
    EXPECT_EQ(charged(w), QStringLiteral("36.00/300.00/31"));
    EXPECT_EQ(charged(l), QStringLiteral("90.00/193.55/20"));

    EXPECT_EQ(edit(w, {}, QDate(2030, 10, 31), true), QString());
    resign(l, nov(5));
    setTerm(nov(1), nov(30));
    const WaterElecChargeRun::Outcome done = company();
    EXPECT_EQ(done.charged, 2);
    EXPECT_EQ(done.outsideWithoutDays, 1);
    EXPECT_EQ(done.resignedCharged, 1);
    EXPECT_EQ(done.resignedTotal.toString(2), QStringLiteral("0.00"));
    for (const qint64 p : {w, l}) {
        EXPECT_EQ(charged(p), QStringLiteral("0.00/0.00/0")) << p;
        for (const char *c : {"hotwater", "coolwater", "water"})
            EXPECT_EQ(Decimal::fromVariantOrZero(value(p, QString::fromLatin1(c))).toString(2), QStringLiteral("0.00")) << c;
    }
    // neither lived a day of November: neither is listed
    EXPECT_EQ(reportLines(), QStringList());
    // a number typed for W is refused, and writes nothing
    db().exec(QStringLiteral("update %1 set roomrent=150 where issue=?").arg(personTable()), {w});
    PersonFlagScope one;
    one.kind = PersonFlagScope::Kind::Person;
    one.empNo = QStringLiteral("W");
    EXPECT_EQ(refusal([&] { SdfCharges::calculate(db(), AcctCode(AccountCode), one, PersonScope::Hidden::Listed); }),
              SdfCharges::LivesOutMessage);
    EXPECT_EQ(charged(w), QStringLiteral("0.00/150.00/0"));
}

// Each path that dates a stay, refused when another person's stay holds the
// bed on one of its days, naming that resident and the first such day;
// nothing is written. Today is 10 November where a case says so.
TEST_F(ChargeTermTest, EveryDatedPathRefusesADayAnotherHoldsTheBed)
{
    struct Case {
        const char *what;
        std::function<QString(qint64 p, qint64 q)> act;
        const char *refused;
        bool todayTenth = false;
    };
    auto checkIn = [this](const QString &no, const BedPlace &bed, const QDate &day) {
        if (!db().hasRows(QStringLiteral("select issue from %1 where emp_no=?").arg(personTable()), {no}))
            person(no, QStringLiteral("某") + no, {{QStringLiteral("roomrate"), 300}});
        return refusal([&] {
            CheckInRequest r;
            r.empNo = no;
            r.empName = QStringLiteral("某") + no;
            r.bed = bed;
            r.date = day;
            DormResidents(db(), AccountCode).checkIn(r);
        });
    };
    auto out = [this](qint64 who, const QDate &day) { DormResidents(db(), AccountCode).checkOut(who, day); };
    const Case cases[] = {
        {"a 退宿 dated after today", [&](qint64 p, qint64) { return refusal([&] { out(p, nov(25)); }); },
         "退宿日期不能晚于今天 2030-11-10!", true},
        {"a check-in within a 退宿 dated later",
         [&](qint64 p, qint64) {
             out(p, nov(25));
             return checkIn(QStringLiteral("Q"), a102, nov(12));
         },
         "A栋 102 1 [单] 在 2030-11-12 已经由 P 某P 入住!"},
        {"a check-in dated back over the last resident's days",
         [&](qint64 p, qint64) {
             out(p, nov(15));
             return checkIn(QStringLiteral("Q"), a102, nov(10));
         },
         "A栋 102 1 [单] 在 2030-11-10 已经由 P 某P 入住!"},
        {"外宿 by 批量修改 dated after today",
         [&](qint64 p, qint64) { return batch({p}, QStringLiteral("liveout"), QStringLiteral("是"), nov(25)); },
         "P 某P: 退宿日期不能晚于今天 2030-11-10!", true},
        {"入住日期 corrected back in the editor",
         [&](qint64 p, qint64) {
             out(p, nov(10));
             EXPECT_EQ(checkIn(QStringLiteral("Q"), a102, nov(11)), QString());
             const qint64 q = db().scalar(QStringLiteral("select issue from %1 where emp_no='Q'").arg(personTable())).toLongLong();
             return edit(q, {{QStringLiteral("dormin_date"), nov(5)}}, nov(20));
         },
         "A栋 102 1 [单] 在 2030-11-05 已经由 P 某P 入住!"},
        {"入住日期 corrected back by 批量修改",
         [&](qint64 p, qint64) {
             out(p, nov(10));
             EXPECT_EQ(checkIn(QStringLiteral("Q"), a102, nov(11)), QString());
             const qint64 q = db().scalar(QStringLiteral("select issue from %1 where emp_no='Q'").arg(personTable())).toLongLong();
             return batch({q}, QStringLiteral("dormin_date"), {}, nov(7));
         },
         "Q 某Q: A栋 102 1 [单] 在 2030-11-07 已经由 P 某P 入住!"},
        {"a 床位调动 dated back",
         [&](qint64 p, qint64) {
             // R, in A栋 101 1[上], moved into P's bed from the 5th
             out(p, nov(10));
             return refusal([&] { DormMoves::exchange(db(), AcctCode(AccountCode), a1Up, a102, nov(5)); });
         },
         "A栋 102 1 [单] 在 2030-11-05 已经由 P 某P 入住!"},
        {"a 退宿日期 corrected ahead in the editor",
         [&](qint64 p, qint64) {
             out(p, nov(10));
             EXPECT_EQ(checkIn(QStringLiteral("Q"), a102, nov(11)), QString());
             return edit(p, {{QStringLiteral("dormout_date"), nov(15)}}, nov(20));
         },
         "A栋 102 1 [单] 在 2030-11-11 已经由 Q 某Q 入住!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // P in A栋 102 from the 1st; R in A栋 101 1[上] from October
        const qint64 p = checkedIn(QStringLiteral("P"), a102, nov(1));
        const qint64 r = checkedIn(QStringLiteral("R"), a1Up, QDate(2030, 10, 1));
        std::optional<DormStays::TodayPin> tenth;
        if (c.todayTenth)
            tenth.emplace(nov(10));
        const QString before = staysOf(p) + u'|' + staysOf(r) + u'|' + rowOf(p) + u'|' + rowOf(r);
        EXPECT_EQ(c.act(p, r), QString::fromUtf8(c.refused));
        // nothing of the refused step was written (the steps before it stand)
        const QString q = db().scalar(QStringLiteral("select issue from %1 where emp_no='Q'").arg(personTable())).toString();
        if (!q.isEmpty() && std::string(c.what).find("corrected back") != std::string::npos)
            EXPECT_EQ(staysOf(q.toLongLong()), QStringLiteral("A栋102:2030-11-11-"));
        if (std::string(c.what).find("after today") != std::string::npos || std::string(c.what).find("床位调动") != std::string::npos)
            EXPECT_EQ(staysOf(r) + u'|' + rowOf(r), before.section(u'|', 1, 1) + u'|' + before.section(u'|', 3, 3));
        if (std::string(c.what).find("after today") != std::string::npos)
            EXPECT_EQ(staysOf(p) + u'|' + rowOf(p), before.section(u'|', 0, 0) + u'|' + before.section(u'|', 2, 2));
    }
}

// X lives in A栋 102 1[单] from the 1st and moves to B栋 101 on the 10th;
// Y checks into A栋 102 that day. X's 入住日期 corrected to the 15th, in the
// dormitory window, the person editor or by 批量修改, would keep X in A栋
// 102 until the 14th over Y's days (35 person-days in a 30-day single bed):
// refused naming Y and the 10th, nothing written. The run gives A栋 102's
// 30.00 (50 度) 9.00 to X's 9 days and 21.00 to Y's 21, B栋 101's 60.00 to
// X alone: X 69.00, 300.00, 30 days; Y 21.00, 210.00, 21 days.
// Where Y came on the 20th, the 21st is refused naming Y and the 20th and
// the 15th is taken: X in A栋 102 until the 14th, its 30.00 over 14 + 11
// days giving X 16.80 and Y 13.20; X 76.80, 300.00, 30; Y 13.20, 110.00, 11.
TEST_F(ChargeTermTest, ALaterCheckInDateAfterAMoveKeepsOneBedADay)
{
    const struct {
        const char *path;
        std::function<QString(qint64 x, const QDate &day)> correct;
        const char *prefix;
    } paths[] = {
        {"dormitory window",
         [this](qint64 x, const QDate &day) {
             return refusal([&] {
                 DormResidents(db(), AccountCode).updateResident(x, {{QStringLiteral("dormin_date"), day}});
             });
         },
         ""},
        {"person editor",
         [this](qint64 x, const QDate &day) { return edit(x, {{QStringLiteral("dormin_date"), day}}, nov(30)); },
         ""},
        {"批量修改",
         [this](qint64 x, const QDate &day) { return batch({x}, QStringLiteral("dormin_date"), {}, day); },
         "X 某X: "},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.path);
        const QString prefix = QString::fromUtf8(path.prefix);
        for (const int yCame : {10, 20}) {
            SCOPED_TRACE(yCame);
            clear();
            const qint64 x = checkedIn(QStringLiteral("X"), a102, nov(1));
            DormMoves::exchange(db(), AcctCode(AccountCode), a102, b101, nov(10));
            const qint64 y = checkedIn(QStringLiteral("Y"), a102, nov(yCame));
            const QString before = staysOf(x) + u'|' + rowOf(x) + u'|' + staysOf(y) + u'|' + rowOf(y);
            EXPECT_EQ(before, QStringLiteral("A栋102:2030-11-01-2030-11-09 B栋101:2030-11-10-|B栋/101/1/单/是 2030-11-10 |"
                                             "A栋102:2030-11-%1-|A栋/102/1/单/是 2030-11-%1 ")
                                  .arg(yCame));
            const QDate refused = yCame == 10 ? nov(15) : nov(21);
            EXPECT_EQ(path.correct(x, refused),
                      prefix + QStringLiteral("A栋 102 1 [单] 在 2030-11-%1 已经由 Y 某Y 入住!").arg(yCame));
            EXPECT_EQ(staysOf(x) + u'|' + rowOf(x) + u'|' + staysOf(y) + u'|' + rowOf(y), before);
            electricity({{a102, "50"}, {b101, "100"}});
            if (yCame == 10) {
                company();
                EXPECT_EQ(charged(x), QStringLiteral("69.00/300.00/30"));
                EXPECT_EQ(charged(y), QStringLiteral("21.00/210.00/21"));
                continue;
            }
            EXPECT_EQ(path.correct(x, nov(15)), QString());
            EXPECT_EQ(staysOf(x), QStringLiteral("A栋102:2030-11-01-2030-11-14 B栋101:2030-11-15-"));
            EXPECT_EQ(rowOf(x), QStringLiteral("B栋/101/1/单/是 2030-11-15 "));
            company();
            EXPECT_EQ(charged(x), QStringLiteral("76.80/300.00/30"));
            EXPECT_EQ(charged(y), QStringLiteral("13.20/110.00/11"));
        }
    }
}

// X and Y live in A栋 101 from October; X moves to A栋 102 on the 16th.
// The clerk approved X's charge as 20.00, 100.00, 10 days. The run leaves
// it; by the stays X has 30.00, 150.00, 15 days in each room, so the report
// and the window split the approved charge half and half (10.00/50.00/5
// each), not 30.00/150.00/15 and -10.00/-50.00/-5; Y pays 60.00 of 101's
// 90.00.
TEST_F(ChargeTermTest, AnApprovedMoversRowsSplitWhatWasApproved)
{
    const qint64 y = checkedIn(QStringLiteral("Y"), a1Up, QDate(2030, 10, 1));
    const qint64 x = checkedIn(QStringLiteral("X"), a1Down, QDate(2030, 10, 1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Down, a102, nov(16));
    SdfCharges::ResidentCharge c = SdfCharges::loadCharge(db(), AcctCode(AccountCode), x);
    c.elect = *Decimal::parse(u"20.00");
    c.roomRent = *Decimal::parse(u"100.00");
    c.dormInDays = 10;
    c.approved = true;
    SdfCharges::saveCharge(db(), AcctCode(AccountCode), c);
    electricity({{a1Up, "150"}, {a102, "50"}});
    const WaterElecChargeRun::Outcome done = company();
    EXPECT_EQ(done.skipped, 1);
    EXPECT_EQ(charged(x), QStringLiteral("20.00/100.00/10"));
    EXPECT_EQ(charged(y), QStringLiteral("60.00/300.00/30"));
    const QStringList lines{QStringLiteral("A栋101 X 10.00/50.00/5"), QStringLiteral("A栋101 Y 60.00/300.00/30"),
                            QStringLiteral("A栋102 X 10.00/50.00/5")};
    EXPECT_EQ(reportLines(), lines);
    EXPECT_EQ(windowLines(), lines);
}

// P checks in to A栋 101 1[上] on the 1st, is moved to 1[下] on the 10th and
// to A栋 102 on the 20th; 入住日期 is corrected to 25 October (the stay in
// 1[下] gives way), P checks out on the 25th, and 入住日期 is corrected
// again, to the 15th. It reaches the stay the row shows, A栋 102 (not the
// one in 1[上] that ended on the 9th, which refused the 15th): P lived
// 1-9 in 101 and 15-25 in 102, 20 days, 90.00 + 30.00 and 200.00.
TEST_F(ChargeTermTest, ACorrectionAfterTwoMovesReachesTheStayTheRowShows)
{
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, nov(1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Up, a1Down, nov(10));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Down, a102, nov(20));
    EXPECT_EQ(edit(p, {{QStringLiteral("dormin_date"), QDate(2030, 10, 25)}}, nov(22)), QString());
    EXPECT_EQ(staysOf(p), QStringLiteral("A栋102:2030-10-25- A栋101:2030-11-01-2030-11-09"));
    DormResidents(db(), AccountCode).checkOut(p, nov(25));
    EXPECT_EQ(edit(p, {{QStringLiteral("dormin_date"), nov(15)}}, nov(26)), QString());
    EXPECT_EQ(staysOf(p), QStringLiteral("A栋101:2030-11-01-2030-11-09 A栋102:2030-11-15-2030-11-25"));
    EXPECT_EQ(rowOf(p), QStringLiteral("A栋/102/1/单/否 2030-11-15 2030-11-25"));
    // a day after the 退宿日期 the row shows is refused with that day
    EXPECT_EQ(edit(p, {{QStringLiteral("dormin_date"), nov(26)}}, nov(27)), QStringLiteral("入住日期不能晚于退宿日期 2030-11-25!"));
    electricity({{a1Up, "150"}, {a102, "50"}});
    company();
    EXPECT_EQ(charged(p), QStringLiteral("120.00/200.00/20"));
}

// A lives in A栋 101 1[上] all month; L in 1[下] until resigning on the
// 10th; M in B栋 101 from October, moved into 1[下] on the 11th; O in A栋
// 102 until moving out (外宿) on the 15th. 101's 90.00 over 30 + 10 + 20
// days, B栋 101's 60.00 for M's 10 days there, 102's 30.00 for O alone.
// The window 水电房租明细 shows each under the rooms lived in, as the
// report does: L and O under their rooms (not blank), M under both with
// each room's share; every room's rows add up to its meter charge. The
// rooms' 人数 in 宿舍水电录入 counts the term's residents.
TEST_F(ChargeTermTest, TheWindowShowsEachRoomLivedInAsTheReportDoes)
{
    TempConfigFolder config;
    checkedIn(QStringLiteral("A"), a1Up, QDate(2030, 10, 1));
    const qint64 l = checkedIn(QStringLiteral("L"), a1Down, QDate(2030, 10, 1));
    const qint64 m = checkedIn(QStringLiteral("M"), b101, QDate(2030, 10, 1));
    const qint64 o = checkedIn(QStringLiteral("O"), a102, QDate(2030, 10, 1));
    resign(l, nov(10));
    DormMoves::exchange(db(), AcctCode(AccountCode), b101, a1Down, nov(11));
    EXPECT_EQ(edit(o, {}, nov(15), true), QString());
    electricity({{a1Up, "150"}, {a102, "50"}, {b101, "100"}});
    company();
    EXPECT_EQ(charged(m), QStringLiteral("90.00/300.00/30"));
    const QStringList lines{QStringLiteral("A栋101 A 45.00/300.00/30"), QStringLiteral("A栋101 L 15.00/100.00/10"),
                            QStringLiteral("A栋101 M 30.00/200.00/20"), QStringLiteral("A栋102 O 30.00/150.00/15"),
                            QStringLiteral("B栋101 M 60.00/100.00/10")};
    QStringList reported = reportLines();
    reported.sort();
    EXPECT_EQ(reported, lines);

    ShowWaterElecRoom();
    TFrmWaterElecRoom *w = WaterElecRoomForm();
    ASSERT_NE(w, nullptr);
    QStringList shown;
    for (int r = 0; r < w->dataPer->rowCount(); ++r) {
        auto v = [&](const char *f) { return w->dataPer->value(r, QString::fromLatin1(f)).toString().trimmed(); };
        shown << v("dorm_no") + v("room_no") + u' ' + v("emp_no") + u' '
                     + Decimal::fromVariantOrZero(w->dataPer->value(r, QStringLiteral("elect"))).toString(2) + u'/'
                     + Decimal::fromVariantOrZero(w->dataPer->value(r, QStringLiteral("roomrent"))).toString(2) + u'/'
                     + v("dormin_days");
    }
    shown.sort();
    EXPECT_EQ(shown, lines);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 人数: three lived in 101 this term, one in 102 and one in B栋 101
    updateRooms(AccountCode);
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("persons")), QStringLiteral("3"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("102"), QStringLiteral("persons")), QStringLiteral("1"));
    EXPECT_EQ(reading(QStringLiteral("B栋"), QStringLiteral("101"), QStringLiteral("persons")), QStringLiteral("1"));
}

}  // namespace

}  // namespace testfile_facilities_stayrecord_dbtest
