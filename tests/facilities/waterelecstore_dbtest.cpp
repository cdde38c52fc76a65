// The rooms' meter rows: kept in step with the dormitory tree, readings saved
// with their charges and averages, recomputed with new prices.

#include "database/dberror.h"
#include "database/schemaupgrade.h"
#include "personnel/personlist.h"
#include "tests/facilities/waterelec_fixture.h"

namespace testfile_facilities_waterelecstore_dbtest {

namespace {

class WaterElecStoreTest : public WaterElecDbTest {};

// 人数 is the term's residents: everyone who lived a day of it in the room
// by their stays (November 2030 here).
TEST_F(WaterElecStoreTest, OneRowPerRoomWithItsResidentsCounted)
{
    useAccount(QStringLiteral("203011"), false);
    buildTree();
    auto checkIn = [this](const char *no, const BedPlace &bed, const QDate &day) {
        const qint64 issue = person(QString::fromLatin1(no), QStringLiteral("某"));
        CheckInRequest r;
        r.empNo = QString::fromLatin1(no);
        r.empName = QStringLiteral("某");
        r.bed = bed;
        r.date = day;
        DormResidents(db(), AccountCode).checkIn(r);
        return issue;
    };
    checkIn("E001", a1Up, QDate(2030, 10, 1));
    const qint64 e002 = checkIn("E002", a1Down, QDate(2030, 11, 5));
    // neither one who resigned nor one who moved out before the term counts
    const qint64 e003 = checkIn("E003", a102, QDate(2030, 10, 1));
    PersonList::resign(db(), e003, PersonList::Resignation{QDate(2030, 10, 20), QStringLiteral("个人原因"), {}});
    const qint64 e004 = checkIn("E004", b101, QDate(2030, 10, 1));
    DormResidents(db(), AccountCode).checkOut(e004, QDate(2030, 10, 25));
    updateRooms(AccountCode);

    const QList<WaterElecRow> rows = WaterElecStore(db(), AccountCode).rows();
    QStringList seen;
    for (const WaterElecRow &r : rows)
        seen << QStringLiteral("%1/%2/%3").arg(r.dorm, r.room).arg(r.readings.persons);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A栋/101/2"), QStringLiteral("A栋/102/0"), QStringLiteral("B栋/101/0")}));

    // a second run keeps the rows and their readings, counts again, and
    // follows the tree: a new room gets a row, a removed one loses it; one
    // who moved out on the 10th lived here this term all the same, and one
    // who moved in on the 20th counts too
    WaterElecStore s(db(), AccountCode);
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    DormStore tree(db(), AccountCode);
    tree.addRoom(dormB, QStringLiteral("102"));
    tree.remove(bedA102, 3);
    tree.remove(roomA102, 2);
    DormResidents(db(), AccountCode).checkOut(e002, QDate(2030, 11, 10));
    checkIn("E005", b101, QDate(2030, 11, 20));
    updateRooms(AccountCode);
    seen.clear();
    for (const WaterElecRow &r : s.rows())
        seen << QStringLiteral("%1/%2/%3").arg(r.dorm, r.room).arg(r.readings.persons);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A栋/101/2"), QStringLiteral("B栋/101/1"), QStringLiteral("B栋/102/0")}));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Electric")), QStringLiteral("150"));
}

// The figures of the readings window: electricity 150 after 100 at 0.6 for
// 4 residents.
TEST_F(WaterElecStoreTest, SavingComputesUseChargeAndAverages)
{
    buildTree();
    // four residents of 101 since before any term (rows as an upgrade
    // writes their stays down)
    for (const char *no : {"E1", "E2", "E3", "E4"})
        resident(QString::fromLatin1(no), QStringLiteral("某"), a1Up);
    setPrices("0.6", "10", "3");
    updateRooms(AccountCode);
    const WaterElecRow saved = WaterElecStore(db(), AccountCode)
                                   .save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")),
                                         readings("150", "100", "12.5", "10", "8", "7.75"));
    EXPECT_EQ(saved.readings.persons, 4);
    const QString a = QStringLiteral("A栋"), r = QStringLiteral("101");
    const struct {
        const char *column, *value;
    } expected[] = {
        {"Uelectric", "50"}, {"Felectric", "30"},   {"avgelectric", "7.5"}, {"UhotWater", "2.5"},
        {"FhotWater", "25"}, {"avghotwater", "6.3"}, {"UcoolWater", "0.25"}, {"FcoolWater", "0.75"},
        {"avgcoolwater", "0.2"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(reading(a, r, QString::fromLatin1(e.column)), QString::fromLatin1(e.value)) << e.column;
}

TEST_F(WaterElecStoreTest, AReadingBelowThePreviousIsRefusedAndNothingWritten)
{
    buildTree();
    setPrices("0.6", "1", "1");
    updateRooms(AccountCode);
    WaterElecStore s(db(), AccountCode);
    const qint64 row = roomRow(QStringLiteral("A栋"), QStringLiteral("101"));
    s.save(row, readings("150", "100"));
    EXPECT_EQ(refusal([&] { s.save(row, readings("90", "100")); }), QStringLiteral("本月电表读数不能小于上月读数!"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Electric")), QStringLiteral("150"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("30"));
    EXPECT_EQ(refusal([&] { s.save(-5, readings("1", "0")); }), QStringLiteral("记录不存在!"));
}

// The readings were meant to keep the old averages of a room whose
// residents have all left; they would then be charged to whoever moves in
// next, so they are cleared.
TEST_F(WaterElecStoreTest, ARoomLeftWithoutResidentsLosesItsAverages)
{
    useAccount(QStringLiteral("203011"), false);
    buildTree();
    const qint64 only = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    setPrices("0.6", "1", "1");
    updateRooms(AccountCode);
    WaterElecStore s(db(), AccountCode);
    const qint64 row = roomRow(QStringLiteral("A栋"), QStringLiteral("101"));
    s.save(row, readings("150", "100"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("avgelectric")), QStringLiteral("30"));
    // moved out before the term (November 2030): nobody lived there in it
    DormResidents(db(), AccountCode).checkOut(only, QDate(2030, 10, 20));
    updateRooms(AccountCode);
    s.save(row, readings("160", "100"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("36"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("avgelectric")), QString());
}

TEST_F(WaterElecStoreTest, APriceChangeReachesTheRoomsOnlyWhenRecomputed)
{
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    setPrices("0.6", "1", "1");
    updateRooms(AccountCode);
    WaterElecStore s(db(), AccountCode);
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    s.save(roomRow(QStringLiteral("B栋"), QStringLiteral("101")), readings("20", "10"));
    setPrices("0.8", "1", "1");
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("30"));
    s.recomputeAll();
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("40"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("avgelectric")), QStringLiteral("40"));
    EXPECT_EQ(reading(QStringLiteral("B栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("8"));

    // a row that runs backwards (written by another program) stops the
    // whole recomputation, naming the room
    db().exec(QStringLiteral("update %1 set Electric=5 where dorm_no='B栋'").arg(readingsTable(AccountCode)));
    setPrices("1", "1", "1");
    EXPECT_EQ(refusal([&] { s.recomputeAll(); }), QStringLiteral("宿舍 B栋 房间 101: 本月电表读数不能小于上月读数!"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("Felectric")), QStringLiteral("40"));
}

// The month after: the current readings become the previous ones of the
// same room; a previous reading typed already stays.
TEST_F(WaterElecStoreTest, TheNextAccountTakesLastMonthsReadingsAsPrevious)
{
    buildTree();
    setPrices("0.6", "1", "1");
    const QString first = AccountCode;
    updateRooms(first);
    WaterElecStore(db(), first).save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")),
                                     readings("150", "100", "12", "10", nullptr, "3"));
    WaterElecStore(db(), first).save(roomRow(QStringLiteral("A栋"), QStringLiteral("102")), readings("70", "60"));

    const QString next = QDate(AcctCode(first).year(), AcctCode(first).month(), 1).addMonths(1).toString(QStringLiteral("yyyyMM"));
    useAccount(next, false);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(readingsTable(next))).toInt(), 0);
    updateRooms(next);
    const QString a = QStringLiteral("A栋");
    EXPECT_EQ(reading(a, QStringLiteral("102"), QStringLiteral("bfElectric"), next), QStringLiteral("70"));
    // the meter of 102 was replaced: its previous reading is typed anew
    WaterElecStore(db(), next).save(roomRow(a, QStringLiteral("102"), next), readings(nullptr, "65"));
    updateRooms(next);
    EXPECT_EQ(reading(a, QStringLiteral("101"), QStringLiteral("bfElectric"), next), QStringLiteral("150"));
    EXPECT_EQ(reading(a, QStringLiteral("101"), QStringLiteral("bfHotWater"), next), QStringLiteral("12"));
    // cold water was not read last month: nothing to take over
    EXPECT_EQ(reading(a, QStringLiteral("101"), QStringLiteral("bfCoolWater"), next), QString());
    EXPECT_EQ(reading(a, QStringLiteral("102"), QStringLiteral("bfElectric"), next), QStringLiteral("65"));
    EXPECT_EQ(reading(a, QStringLiteral("101"), QStringLiteral("Electric"), next), QString());
    // the B books read their own rows of the month before
    updateRooms(next + u'K');
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(readingsTable(next + u'K'))).toInt(), 0);
}

TEST_F(WaterElecStoreTest, RenamesInTheTreeRewriteTheRooms)
{
    buildTree();
    updateRooms(AccountCode);
    WaterElecStore s(db(), AccountCode);
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    DormStore tree(db(), AccountCode);
    tree.renameRoom(roomA101, QStringLiteral("105"));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("105"), QStringLiteral("Electric")), QStringLiteral("150"));
    tree.renameDormitory(dormA, QStringLiteral("C栋"));
    EXPECT_EQ(reading(QStringLiteral("C栋"), QStringLiteral("105"), QStringLiteral("Electric")), QStringLiteral("150"));
    EXPECT_EQ(reading(QStringLiteral("C栋"), QStringLiteral("102"), QStringLiteral("persons")), QStringLiteral("0"));
    // B栋's room 101 keeps its name
    EXPECT_NE(roomRow(QStringLiteral("B栋"), QStringLiteral("101")), 0);
    // the tree and the rows agree: an update finds nothing to add or drop
    updateRooms(AccountCode);
    EXPECT_EQ(reading(QStringLiteral("C栋"), QStringLiteral("105"), QStringLiteral("Electric")), QStringLiteral("150"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(readingsTable(AccountCode))).toInt(), 3);
}

// A room or dormitory removed from the tree takes its meter rows along, so
// its number is free for a rename at once; a row an earlier removal left
// behind gives way to the renamed room's too.
TEST_F(WaterElecStoreTest, ARoomRenamedToTheNumberOfARemovedOne)
{
    buildTree();
    updateRooms(AccountCode);
    WaterElecStore s(db(), AccountCode);
    s.save(roomRow(QStringLiteral("A栋"), QStringLiteral("101")), readings("150", "100"));
    DormStore tree(db(), AccountCode);
    tree.remove(bedA102, 3);
    tree.remove(roomA102, 2);
    EXPECT_EQ(roomRow(QStringLiteral("A栋"), QStringLiteral("102")), 0);
    EXPECT_TRUE(tree.renameRoom(roomA101, QStringLiteral("102")));
    EXPECT_EQ(reading(QStringLiteral("A栋"), QStringLiteral("102"), QStringLiteral("Electric")), QStringLiteral("150"));

    tree.remove(bedB1, 3);
    tree.remove(roomB101, 2);
    tree.remove(dormB, 1);
    EXPECT_TRUE(tree.renameDormitory(dormA, QStringLiteral("B栋")));
    EXPECT_EQ(reading(QStringLiteral("B栋"), QStringLiteral("102"), QStringLiteral("Electric")), QStringLiteral("150"));

    // rows of a room and a dormitory gone from the tree before they were
    // taken along
    db().exec(QStringLiteral("insert into %1 (dorm_no,room_no,persons,Electric) values ('B栋','109',0,'77'),"
                             "('D栋','102',0,'88')")
                  .arg(readingsTable(AccountCode)));
    EXPECT_TRUE(tree.renameRoom(roomA101, QStringLiteral("109")));
    EXPECT_TRUE(tree.renameDormitory(dormA, QStringLiteral("D栋")));
    EXPECT_EQ(reading(QStringLiteral("D栋"), QStringLiteral("109"), QStringLiteral("Electric")), QStringLiteral("150"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(readingsTable(AccountCode))).toInt(), 1);
    // the residents' rows are not touched by a removal
    updateRooms(AccountCode);
    EXPECT_EQ(reading(QStringLiteral("D栋"), QStringLiteral("109"), QStringLiteral("Electric")), QStringLiteral("150"));
}

// An older database whose accounts lack the readings gets them in both books.
TEST_F(WaterElecStoreTest, AnUpgradeGivesOlderAccountsTheirReadings)
{
    db().exec(QStringLiteral("drop table %1").arg(readingsTable(AccountCode)));
    db().exec(QStringLiteral("drop table %1").arg(readingsTable(AccountCode + u'K')));
    db().exec(QStringLiteral("delete from dbversion"));
    SchemaUpgrade(db()).run(TestDatabase::imagePath());
    EXPECT_TRUE(db().tableExists(readingsTable(AccountCode)));
    EXPECT_TRUE(db().tableExists(readingsTable(AccountCode + u'K')));
    buildTree();
    updateRooms(AccountCode);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(readingsTable(AccountCode))).toInt(), 3);
}

}  // namespace

}  // namespace testfile_facilities_waterelecstore_dbtest
