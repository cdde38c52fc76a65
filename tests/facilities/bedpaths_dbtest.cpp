// Every path that changes a person's bed goes through the one bed writer
// (core/dormstays.h), and the charges of a 30-day term (November 2030) show
// it with worked numbers: renames carry the stays, 批量修改 of 入住日期 is the
// person editor's correction, a resignation ends the stay and frees the
// bed and leaves none on the row, 复职 brings nobody back into one; the rate
// fits its column; resigned
// residents' charges are listed, so a room adds up; the B books approve
// nothing.

#include "core/dormstays.h"
#include "core/personflagupdate.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/dormresidents.h"
#include "facilities/sdfcharges.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "tests/facilities/residentstays_fixture.h"

#include <QSqlQuery>

namespace testfile_facilities_bedpaths_dbtest {

namespace {

class BedPathsTest : public ResidentStaysTest {
protected:
    DormStays stays() { return DormStays(db(), AcctCode(AccountCode)); }
    // "room:first-last" of each stay
    QString staysOf(qint64 issue)
    {
        QStringList out;
        for (const DormStay &s : stays().ofPerson(issue))
            out << s.bed.dorm + s.bed.room + u':' + s.from.toString(Qt::ISODate) + u'-' + s.to.toString(Qt::ISODate);
        return out.join(u' ');
    }
    QString money(qint64 issue, const char *column)
    {
        return Decimal::fromVariantOrZero(value(issue, QString::fromLatin1(column))).toString(2);
    }
    qint64 addBed(qint64 room, const char *number)
    {
        return DormStore(db(), AccountCode).addBed(room, QString::fromLatin1(number), QStringLiteral("单"));
    }
};

// X and Y live in A栋 101, U and V in B栋 101, all month. Room 101 of A栋
// becomes 105 and B栋 becomes C栋 before the run: the meter rows and the
// stays go along, so A栋 105's 90.00 falls to X and Y as before, 45.00
// each, and C栋 101's 60.00 to U and V, 30.00 each. Newcomers to new beds of
// the renamed rooms on the 1st are one of three: 30.00 and 20.00 each.
TEST_F(BedPathsTest, ARenamedRoomOrDormitoryChargesItsResidentsAsBefore)
{
    addBed(roomB101, "2");
    const BedPlace b2{QStringLiteral("B栋"), QStringLiteral("101"), QStringLiteral("2"), QStringLiteral("单")};
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 y = checkedIn(QStringLiteral("Y"), a1Down, QDate(2030, 10, 1));
    const qint64 u = checkedIn(QStringLiteral("U"), b101, QDate(2030, 10, 1));
    const qint64 v = checkedIn(QStringLiteral("V"), b2, QDate(2030, 10, 1));
    DormStore store(db(), AccountCode);
    ASSERT_TRUE(store.renameRoom(roomA101, QStringLiteral("105")));
    ASSERT_TRUE(store.renameDormitory(dormB, QStringLiteral("C栋")));
    const BedPlace a105{QStringLiteral("A栋"), QStringLiteral("105"), {}, {}};
    const BedPlace c101{QStringLiteral("C栋"), QStringLiteral("101"), {}, {}};
    EXPECT_EQ(staysOf(x), QStringLiteral("A栋105:2030-10-01-"));
    EXPECT_EQ(staysOf(v), QStringLiteral("C栋101:2030-10-01-"));

    electricity({{a105, "150"}, {c101, "100"}});
    company();
    for (const qint64 who : {x, y})
        EXPECT_EQ(charged(who), QStringLiteral("45.00/300.00/30"));
    for (const qint64 who : {u, v})
        EXPECT_EQ(charged(who), QStringLiteral("30.00/300.00/30"));

    addBed(roomA101, "2");
    addBed(roomB101, "3");
    const qint64 z = checkedIn(QStringLiteral("Z"), BedPlace{a105.dorm, a105.room, QStringLiteral("2"), QStringLiteral("单")},
                               nov(1));
    const qint64 w = checkedIn(QStringLiteral("W"), BedPlace{c101.dorm, c101.room, QStringLiteral("3"), QStringLiteral("单")},
                               nov(1));
    company();
    for (const qint64 who : {x, y, z})
        EXPECT_EQ(charged(who), QStringLiteral("30.00/300.00/30"));
    for (const qint64 who : {u, v, w})
        EXPECT_EQ(charged(who), QStringLiteral("20.00/300.00/30"));
}

// P and Q came to their beds on October 1st; both 入住日期 are corrected to
// the 16th, P's by 批量修改 and Q's in the person editor. Both paths move
// the stay's first day: 15 days and 150.00 of a 300 rate each.
TEST_F(BedPathsTest, BatchEditOfTheCheckInDateIsThePersonEditorsCorrection)
{
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, QDate(2030, 10, 1));
    const qint64 q = checkedIn(QStringLiteral("Q"), b101, QDate(2030, 10, 1));
    BatchEdit::Input day;
    day.date = nov(16);
    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {p}, QStringLiteral("dormin_date"), day);
    const QVariantMap before = PersonEditor::readPerson(db(), q);
    QVariantMap after = before;
    after.insert(QStringLiteral("dormin_date"), nov(16));
    PersonEditor::save(db(), after, before, false, nov(20));

    EXPECT_EQ(staysOf(p), QStringLiteral("A栋101:2030-11-16-"));
    EXPECT_EQ(staysOf(q), QStringLiteral("B栋101:2030-11-16-"));
    company();
    EXPECT_EQ(charged(p), QStringLiteral("0.00/150.00/15"));
    EXPECT_EQ(charged(q), QStringLiteral("0.00/150.00/15"));
    // the bed itself is not for 批量修改: one person to a bed
    EXPECT_FALSE(BatchEdit::isOffered(QStringLiteral("bed_no")));
    EXPECT_FALSE(BatchEdit::isOffered(QStringLiteral("checkin")));
}

// Q came to A栋 101 1[上] on November 1st and moved to B栋 101 on the 15th,
// when P took the bed Q left. One 批量修改 corrects both 入住日期 to the
// 10th: Q's move is then dated the 10th, so 1[上] is Q's up to the 9th and
// P's from the 10th, one person a bed a day, and the batch goes through (it
// was refused, as P's new day met Q's old days in the bed, 7 of 7 such
// batches). P's correction alone still meets Q there and is refused naming
// P, Q and the day.
TEST_F(BedPathsTest, ABatchOfCheckInDatesIsCheckedAsAWhole)
{
    const DormStays::TodayPin pin(nov(30));
    const qint64 q = checkedIn(QStringLiteral("Q"), a1Up, nov(1));
    DormMoves::exchange(db(), AcctCode(AccountCode), a1Up, b101, nov(15));
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, nov(15));
    BatchEdit::Input day;
    day.date = nov(10);
    try {
        BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {p}, QStringLiteral("dormin_date"), day);
        ADD_FAILURE() << "P alone was given Q's days";
    } catch (const BatchEdit::Refused &r) {
        EXPECT_EQ(r.message, QStringLiteral("P 某P: A栋 101 1 [上] 在 2030-11-10 已经由 Q 某Q 入住!"));
    }
    EXPECT_EQ(staysOf(p), QStringLiteral("A栋101:2030-11-15-"));

    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {p, q}, QStringLiteral("dormin_date"), day);
    EXPECT_EQ(staysOf(q), QStringLiteral("A栋101:2030-11-01-2030-11-09 B栋101:2030-11-10-"));
    EXPECT_EQ(staysOf(p), QStringLiteral("A栋101:2030-11-10-"));
    company();
    EXPECT_EQ(charged(q), QStringLiteral("0.00/300.00/30"));
    EXPECT_EQ(charged(p), QStringLiteral("0.00/210.00/21"));
}

// R lives in A栋 101 1[上] from October and resigns on the 10th: the stay
// ends that day, the row names no bed and the bed is free, so S checks into
// it on the 11th; R's 退宿 is refused as what it is. 复职 on the 21st brings
// R back to work but into no bed: S alone lives there, and R pays the 10
// days lived (100.00 of a 300 rate), S the 20 since the 11th (200.00).
TEST_F(BedPathsTest, ResignationFreesTheBedAndReinstatementBringsNobodyBack)
{
    const qint64 r = checkedIn(QStringLiteral("R"), a1Up, QDate(2030, 10, 1));
    PersonList::resign(db(), r, PersonList::Resignation{nov(10), QStringLiteral("个人原因"), QStringLiteral("辞职")});
    EXPECT_EQ(placeOf(r), QStringLiteral("////否"));
    EXPECT_EQ(staysOf(r), QStringLiteral("A栋101:2030-10-01-2030-11-10"));
    EXPECT_EQ(refusal([&] { DormResidents(db(), AccountCode).checkOut(r, nov(12)); }),
              QStringLiteral("该员工已经离职, 离职时已退宿!"));
    const qint64 s = checkedIn(QStringLiteral("S"), a1Up, nov(11));

    reinstate(r, nov(21));
    EXPECT_EQ(value(r, QStringLiteral("cz")), QStringLiteral("0"));
    EXPECT_EQ(placeOf(r), QStringLiteral("////否"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where dorm_no=? and room_no=? and bed_no=? and "
                                         "bedstyle=? and checkin='是' and cz=0")
                              .arg(personTable()),
                          {a1Up.dorm, a1Up.room, a1Up.bed, a1Up.style})
                  .toInt(),
              1);
    company();
    EXPECT_EQ(charged(r), QStringLiteral("0.00/100.00/10"));
    EXPECT_EQ(charged(s), QStringLiteral("0.00/200.00/20"));
}

// A resignation from before resignations ended stays (the row still says
// 入住): 复职 ends that stay on the day of resigning, frees the bed and
// leaves no bed on the row.
TEST_F(BedPathsTest, ReinstatementEndsAStayAnOlderResignationLeftOpen)
{
    const qint64 r = checkedIn(QStringLiteral("R"), a1Up, QDate(2030, 10, 1));
    db().exec(QStringLiteral("update %1 set cz=1,cz_date=? where issue=?").arg(personTable()),
              {Dialect::dateToDb(db().kind(), nov(10)), r});
    const qint64 s = checkedIn(QStringLiteral("S"), a1Up, nov(11));
    reinstate(r, nov(21));
    EXPECT_EQ(placeOf(r), QStringLiteral("////否"));
    EXPECT_EQ(staysOf(r), QStringLiteral("A栋101:2030-10-01-2030-11-10"));
    EXPECT_EQ(placeOf(s), QStringLiteral("A栋/101/1/上/是"));
}

// 月房租 fits its column as the charges do: two decimals, 16 digits, not
// negative. 300.125 for half a month would charge 150.06 on one database
// and 150.07 on the other, −300 a credit; both are refused by the person
// editor and by 批量修改, naming the field, and the rate stays.
TEST_F(BedPathsTest, AMonthlyRateThatDoesNotFitItsColumnIsRefused)
{
    const qint64 p = checkedIn(QStringLiteral("P"), a1Up, QDate(2030, 10, 1));
    QVariantMap stored = PersonEditor::readPerson(db(), p);
    // what the editor asks for before the rate
    stored.insert(QStringLiteral("sex"), QStringLiteral("男"));
    stored.insert(QStringLiteral("rz_date"), QDate(2030, 1, 1));
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"300.125", "月房租最多只能有两位小数!"},
        {"-300", "月房租不能为负数!"},
        {"12345678901234567", "月房租超出范围!"},
        {"3OO", "月房租只能输入数字!"},
        {"300.50", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QVariantMap row = stored;
        row.insert(QStringLiteral("roomrate"), QString::fromLatin1(c.typed));
        const auto problem = PersonEditor::checkForSave(db(), row, stored, false);
        EXPECT_EQ(problem ? problem->message : QString(), QString::fromUtf8(c.message));
        if (problem)
            EXPECT_EQ(problem->field, PersonEditor::Field::RoomRate);
        BatchEdit::Input in;
        in.text = QString::fromLatin1(c.typed);
        QString batch;
        try {
            BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {p}, QStringLiteral("roomrate"), in);
        } catch (const BatchEdit::Refused &r) {
            batch = r.message;
        }
        EXPECT_EQ(batch, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(money(p, "roomrate"), QStringLiteral("300.50"));
}

// X lives in A栋 101 all month, R until resigning on the 10th: the room's
// 90.00 falls 67.50 to X (30 days) and 22.50 to R (10 days), the rents are
// 300.00 and 100.00. The report and the window list R marked 已离职, so the
// room adds up to what was charged (490.00), and R's charge can be opened
// and corrected. The run says how many resigned residents it charged and
// their total.
TEST_F(BedPathsTest, AResignedResidentIsListedSoTheRoomAddsUp)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    const qint64 r = checkedIn(QStringLiteral("R"), a1Down, QDate(2030, 10, 1));
    // resigned long ago, with an old charge: not this month's
    person(QStringLiteral("OLD"), QStringLiteral("某OLD"),
           {{QStringLiteral("cz"), 1}, {QStringLiteral("cz_date"), Dialect::dateToDb(db().kind(), QDate(2030, 8, 31))},
            {QStringLiteral("dorm_no"), a1Up.dorm}, {QStringLiteral("room_no"), a1Up.room},
            {QStringLiteral("roomrent"), QStringLiteral("300.00")}, {QStringLiteral("dormin_days"), 31}});
    PersonList::resign(db(), r, PersonList::Resignation{nov(10), QStringLiteral("个人原因"), QStringLiteral("辞职")});
    electricity({{a1Up, "150"}});
    const WaterElecChargeRun::Outcome done = company();
    EXPECT_EQ(charged(x), QStringLiteral("67.50/300.00/30"));
    EXPECT_EQ(charged(r), QStringLiteral("22.50/100.00/10"));
    EXPECT_EQ(done.resignedCharged, 1);
    EXPECT_EQ(done.resignedTotal.toString(2), QStringLiteral("122.50"));
    EXPECT_TRUE(SdfCharges::doneMessage(db(), AcctCode(AccountCode), done)
                    .startsWith(QStringLiteral("水电费计算完成: 2 人, 其中已离职 1 人, 合计 122.50 元")));

    PersonFlagScope all;
    all.kind = PersonFlagScope::Kind::Company;
    const auto rows = SdfCharges::reportRows(db(), AcctCode(AccountCode), all, PersonScope::Hidden::Listed);
    QStringList listed;
    Decimal total;
    for (int i = 0; i < rows->rowCount(); ++i) {
        listed << rows->value(i, QStringLiteral("emp_no")).toString() + u'/' + rows->value(i, QStringLiteral("sign")).toString();
        total += rows->value(i, QStringLiteral("hj")).value<Decimal>();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("R/已离职"), QStringLiteral("X/")}));
    EXPECT_EQ(total.toString(2), QStringLiteral("490.00"));

    const SqlPart window = SdfCharges::residentsQuery(db(), AcctCode(AccountCode), PersonScope::Hidden::Listed);
    QSqlQuery q = db().query(window.sql + QStringLiteral(" order by emp_no"), window.params);
    QStringList shown;
    while (nextRow(q))
        shown << q.value(QStringLiteral("emp_no")).toString().trimmed() + u'/'
                     + q.value(SdfCharges::ResignedColumn).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("R/已离职"), QStringLiteral("X/")}));

    SdfCharges::ResidentCharge c = SdfCharges::loadCharge(db(), AcctCode(AccountCode), r);
    EXPECT_TRUE(c.resigned);
    c.elect = dec("20.00");
    SdfCharges::saveCharge(db(), AcctCode(AccountCode), c);
    EXPECT_EQ(money(r, "elect"), QStringLiteral("20.00"));
}

// 核准 in the B books would set the flag both books share and keep the A
// books' run from a corrected reading: refused there, as the run and the
// edit are, and nothing is written.
TEST_F(BedPathsTest, TheBBooksApproveNothing)
{
    const qint64 x = checkedIn(QStringLiteral("X"), a1Up, QDate(2030, 10, 1));
    PersonFlagScope all;
    all.kind = PersonFlagScope::Kind::Company;
    QString message;
    try {
        SdfCharges::setApproved(db(), AcctCode(AccountCode).inBook(Book::B), all, true, PersonScope::Hidden::Listed);
    } catch (const PersonFlagRefused &e) {
        message = e.message;
    }
    EXPECT_EQ(message, SdfCharges::BBooksApproveRefused);
    EXPECT_EQ(value(x, QStringLiteral("sdfapproved")).toInt(), 0);

    // the A books' run then follows a corrected reading: 60.00, then 90.00
    electricity({{a1Up, "100"}});
    company();
    EXPECT_EQ(charged(x), QStringLiteral("60.00/300.00/30"));
    electricity({{a1Up, "150"}});
    company();
    EXPECT_EQ(charged(x), QStringLiteral("90.00/300.00/30"));
}

// The run reads no column its statements do not select, so the driver has
// nothing to complain about (PostgreSQL's did, once per person and run).
QStringList g_driverWarnings;

TEST_F(BedPathsTest, TheRunLeavesNoDriverWarnings)
{
    for (int i = 0; i < 3; ++i)
        resident(QStringLiteral("OLD%1").arg(i), QStringLiteral("老住户"), i == 0 ? a1Up : i == 1 ? a1Down : a102);
    g_driverWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        g_driverWarnings << m;
    });
    company();
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_driverWarnings, QStringList());
}

}  // namespace

}  // namespace testfile_facilities_bedpaths_dbtest
