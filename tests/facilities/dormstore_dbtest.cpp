// The dormitory tree's structure: adding, renaming and removing dormitories,
// rooms and beds, the renames carrying into the residents' places.

#include "database/dberror.h"
#include "core/dormrefused.h"
#include "facilities/dormtree.h"
#include "tests/facilities/dorm_fixture.h"

#include <functional>

namespace testfile_facilities_dormstore_dbtest {

namespace {

class DormStoreTest : public DormDbTest {
protected:
    // Counts with plain SQL, not through the store. The root has a row too, so a tree with nothing
    // added yet counts 1, not 0.
    int dormRows() { return db().scalar(QStringLiteral("select count(*) from %1").arg(dormTable())).toInt(); }
};

TEST_F(DormStoreTest, ANewAccountStartsWithTheRootAndTakesOverTheTree)
{
    DormStore s(db(), AccountCode);
    ASSERT_EQ(dormRows(), 1);
    EXPECT_EQ(s.row(s.rootKey())->name, QStringLiteral("所有宿舍"));
    EXPECT_EQ(s.row(s.rootKey())->level, 0);
    // the B books have a tree of their own, with its root
    EXPECT_EQ(db().scalar(QStringLiteral("select dorm_name from dorm%1K").arg(AccountCode)).toString(),
              QStringLiteral("所有宿舍"));

    buildTree();
    // The following month is worked out from the first day of the account's month, so a December
    // account rolls over into the next year: 2026-12-01 plus one month is 2027-01-01, which gives
    // the code 202701.
    const QDate first = QDate(AcctCode(AccountCode).year(), AcctCode(AccountCode).month(), 1).addMonths(1);
    const QString code = first.toString(QStringLiteral("yyyyMM"));
    useAccount(code, false);
    DormStore later(db(), code);
    // The ten rows are the root, two dormitories, three rooms and four beds: the whole tree of
    // buildTree(), taken over into the new month.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dorm%1").arg(code)).toInt(), 10);
    EXPECT_EQ(later.row(later.rootKey())->name, QStringLiteral("所有宿舍"));
    // the B books' tree came over from the B books: the root alone
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dorm%1K").arg(code)).toInt(), 1);
}

TEST_F(DormStoreTest, TheTreeShowsBedsByNumberAndTypeWithTheirLiveResidents)
{
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Down);
    // a resigned person's bed is free, a checked-out one's too
    resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Up, {{QStringLiteral("cz"), 1}});
    resident(QStringLiteral("E003"), QStringLiteral("王五"), b101, {{QStringLiteral("checkin"), QStringLiteral("否")}});

    const DormNode root = DormTree::load(db(), AcctCode(AccountCode));
    EXPECT_EQ(root.text(), QStringLiteral("所有宿舍"));
    ASSERT_EQ(root.children.size(), 2);
    const DormNode &a = root.children.at(0);
    EXPECT_EQ(a.text(), QStringLiteral("A栋"));
    ASSERT_EQ(a.children.size(), 2);
    const DormNode &r101 = a.children.at(0);
    ASSERT_EQ(r101.children.size(), 2);
    EXPECT_EQ(r101.children.at(0).text(), QStringLiteral("1[上]"));
    EXPECT_EQ(r101.children.at(1).text(), QStringLiteral("1[下](张三)"));
    EXPECT_EQ(root.children.at(1).children.at(0).children.at(0).text(), QStringLiteral("1[单]"));

    QStringList free;
    // bedsUnder() goes down from the given node and returns the beds in tree order. The occupied
    // 1[下] is in the list as well, and compact() leaves out the resident's name, so this list does
    // not tell which beds are free.
    for (const BedPlace &b : DormTree::bedsUnder(root))
        free << b.compact();
    EXPECT_EQ(free, (QStringList{QStringLiteral("A栋 101 1[上]"), QStringLiteral("A栋 101 1[下]"),
                                 QStringLiteral("A栋 102 1[单]"), QStringLiteral("B栋 101 1[单]")}));
}

TEST_F(DormStoreTest, NamesAreCheckedWhereTheyMustBeUnique)
{
    buildTree();
    DormStore s(db(), AccountCode);
    // Each case is a call the store must turn down with exactly this message. The lambdas run
    // later, one after another, on the same store and tree, so a case that got through would
    // change what the following ones meet. "a栋" collides because names are compared in the upper
    // case in which they are kept: it becomes "A栋".
    const struct {
        std::function<void()> action;
        const char *message;
    } cases[] = {
        // an empty name is named (the bare "该值不能为空!" left the clerk guessing)
        {[&] { s.addDormitory(QStringLiteral("  ")); }, "宿舍名称不能为空!"},
        {[&] { s.addRoom(dormA, QString()); }, "房间编号不能为空!"},
        {[&] { s.renameRoom(roomA101, QStringLiteral(" ")); }, "房间编号不能为空!"},
        {[&] { s.addDormitory(QStringLiteral("a栋")); }, "记录已经存在!"},
        // a dormitory may not take a room's or a bed's name either
        {[&] { s.addDormitory(QStringLiteral("101")); }, "记录已经存在!"},
        {[&] { s.addDormitory(QStringLiteral("1")); }, "记录已经存在!"},
        {[&] { s.addRoom(dormA, QStringLiteral("101")); }, "记录已经存在!"},
        {[&] { s.addRoom(roomA101, QStringLiteral("103")); }, "请先选择一个宿舍!"},
        {[&] { s.addBed(roomA101, QStringLiteral("1"), QStringLiteral("下")); }, "同样的床号，床位类型已经存在!"},
        {[&] { s.addBed(roomA101, QStringLiteral(" "), QStringLiteral("下")); }, "床号不能为空!"},
        {[&] { s.addBed(dormA, QStringLiteral("2"), QStringLiteral("下")); }, "请先选择一个房间!"},
        {[&] { s.renameDormitory(dormA, QStringLiteral("B栋")); }, "记录已经存在!"},
        {[&] { s.renameRoom(roomA101, QStringLiteral("102")); }, "记录已经存在!"},
        {[&] { s.editBed(bedA1Up, QStringLiteral("1"), QStringLiteral("下")); }, "同样的床号，床位类型已经存在!"},
    };
    const int before = dormRows();
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.action), QString::fromUtf8(c.message)) << c.message;
    EXPECT_EQ(dormRows(), before);

    // a room may repeat a room name of another dormitory; names are kept in upper case
    const qint64 room = s.addRoom(dormB, QStringLiteral(" 102a "));
    // Blanks are cut off and letters raised before the name is stored: " 102a " becomes "102A".
    // The plain 102 added next is a different name in B栋, though it repeats a room of A栋.
    EXPECT_EQ(s.row(room)->name, QStringLiteral("102A"));
    EXPECT_EQ(s.row(room)->level, 2);
    EXPECT_NE(s.addRoom(dormB, QStringLiteral("102")), 0);
}

TEST_F(DormStoreTest, RenamesCarryIntoExactlyTheResidentsOfTheNode)
{
    buildTree();
    const qint64 up = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const qint64 down = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    const qint64 other = resident(QStringLiteral("E003"), QStringLiteral("王五"), b101);
    // a checked-out person keeps the last place, which follows the rename too
    const qint64 gone = resident(QStringLiteral("E004"), QStringLiteral("赵六"), a102,
                                 {{QStringLiteral("checkin"), QStringLiteral("否")}});
    DormStore s(db(), AccountCode);

    // Room 101 exists in both dormitories. The carry has to match dormitory and room together, or
    // E003 in room 101 of B栋 would move to 103 as well.
    EXPECT_TRUE(s.renameRoom(roomA101, QStringLiteral("103")));
    EXPECT_EQ(placeOf(up), QStringLiteral("A栋/103/1/上/是"));
    EXPECT_EQ(placeOf(down), QStringLiteral("A栋/103/1/下/是"));
    EXPECT_EQ(placeOf(other), QStringLiteral("B栋/101/1/单/是"));

    // A bed is matched by number and type together: both beds of this room have the number 1, and
    // just the 上 one becomes 2.
    EXPECT_TRUE(s.editBed(bedA1Up, QStringLiteral("2"), QStringLiteral("上")));
    EXPECT_EQ(placeOf(up), QStringLiteral("A栋/103/2/上/是"));
    EXPECT_EQ(placeOf(down), QStringLiteral("A栋/103/1/下/是"));
    // nothing changed, nothing written
    EXPECT_FALSE(s.editBed(bedA1Up, QStringLiteral(" 2 "), QStringLiteral("上")));
    EXPECT_FALSE(s.renameRoom(roomA101, QStringLiteral("103")));

    EXPECT_TRUE(s.renameDormitory(dormA, QStringLiteral("c栋")));
    EXPECT_EQ(placeOf(up), QStringLiteral("C栋/103/2/上/是"));
    EXPECT_EQ(placeOf(gone), QStringLiteral("C栋/102/1/单/否"));
    EXPECT_EQ(placeOf(other), QStringLiteral("B栋/101/1/单/是"));
    EXPECT_EQ(s.row(dormA)->name, QStringLiteral("C栋"));
}

// The B books keep a tree of their own over the shared person table: a
// rename there never moves a resident of the A books.
TEST_F(DormStoreTest, ARenameInTheBBooksLeavesThePersonRowsAlone)
{
    buildTree();
    const qint64 up = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const QString bCode = AccountCode + QStringLiteral("K");
    DormStore b(db(), bCode);
    // The B tree gets the same names as the A tree, A栋, 101 and 1[上], so a carry that went by
    // names alone would hit E001's row.
    const qint64 bDorm = b.addDormitory(QStringLiteral("A栋"));
    const qint64 bRoom = b.addRoom(bDorm, QStringLiteral("101"));
    const qint64 bBed = b.addBed(bRoom, QStringLiteral("1"), QStringLiteral("上"));
    EXPECT_TRUE(b.renameRoom(bRoom, QStringLiteral("109")));
    EXPECT_TRUE(b.renameDormitory(bDorm, QStringLiteral("Z栋")));
    EXPECT_TRUE(b.editBed(bBed, QStringLiteral("9"), QStringLiteral("下")));
    EXPECT_EQ(placeOf(up), QStringLiteral("A栋/101/1/上/是"));
    EXPECT_EQ(DormStore(db(), AccountCode).row(roomA101)->name, QStringLiteral("101"));
}

// A rename whose carry fails (another workstation holds a resident's row)
// leaves the tree and every person row as they were.
TEST_F(DormStoreTest, ARenameThatCannotFinishChangesNothing)
{
    buildTree();
    const qint64 up = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    // A second connection plays the other workstation. Its update sets emp_name to itself: the
    // data stay the same, but the row is locked until that transaction ends.
    Database other;
    other.open(t.settings());
    {
        // Lives in a block of its own, so that the lock is gone before the place is read back
        // below.
        Transaction held(other);
        other.exec(QStringLiteral("update %1 set emp_name=emp_name where issue=?").arg(personTable()), {up});
        // Both connections are used from this one thread, so a rename that waited without limit
        // would never get the row. The timeout turns the wait into the DbError expected next.
        db().setLockTimeout(300);
        DormStore s(db(), AccountCode);
        EXPECT_THROW(s.renameRoom(roomA101, QStringLiteral("103")), DbError);
        // A depth of 0 shows that the failed rename ended its own transaction. One left open would
        // take in whatever is written on this connection next.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    EXPECT_EQ(DormStore(db(), AccountCode).row(roomA101)->name, QStringLiteral("101"));
    EXPECT_EQ(placeOf(up), QStringLiteral("A栋/101/1/上/是"));
}

TEST_F(DormStoreTest, RemovingChecksTheNodeAndNeverTouchesPersons)
{
    buildTree();
    const qint64 down = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    // a resigned person's bed counts as free
    const qint64 resigned = resident(QStringLiteral("E009"), QStringLiteral("钱七"), b101, {{QStringLiteral("cz"), 1}});
    DormStore s(db(), AccountCode);
    const qint64 root = s.rootKey();
    // The level says which command is asked for, 1 dormitory, 2 room, 3 bed, and a node of another
    // level gets a message of its own. An empty message means that the node may go. Room A101 has
    // both beds and a resident, and the resident is reported first; A102 has just a free bed, so
    // the bed is reported.
    const struct {
        qint64 node;
        int level;
        const char *message;
    } cases[] = {
        {root, 1, "不可删除根节点!"},
        {roomA101, 1, "请先选择一个宿舍!"},
        {dormA, 1, "无法删除该宿舍,因为它包含有房间!"},
        {root, 2, "根节点不可操作!"},
        {bedA1Up, 2, "请先选择一个房间!"},
        {roomA101, 2, "房间有人入住,不可删除!"},
        {roomA102, 2, "无法删除该房间,因为它包含有床位!"},
        {roomA101, 3, "这不是床位,请选择床位!"},
        {bedA1Down, 3, "该床位已经安排有人了,不能删除!"},
        {bedA1Up, 3, ""},
        {bedB1, 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.removeRefusal(c.node, c.level), QString::fromUtf8(c.message)) << c.message;
    // remove() makes the same check itself, so a caller that skipped removeRefusal() is still
    // turned down.
    EXPECT_EQ(refusal([&] { s.remove(bedA1Down, 3); }), QStringLiteral("该床位已经安排有人了,不能删除!"));

    // From the bottom up, because a room with beds and a dormitory with rooms are refused.
    s.remove(bedB1, 3);
    s.remove(roomB101, 2);
    s.remove(dormB, 1);
    EXPECT_FALSE(s.row(dormB));
    // The place is not cleared: E009's row goes on naming B栋/101 after the dormitory is gone from
    // the tree.
    EXPECT_EQ(placeOf(resigned), QStringLiteral("B栋/101/1/单/是"));
    EXPECT_EQ(placeOf(down), QStringLiteral("A栋/101/1/下/是"));
}

}  // namespace

}  // namespace testfile_facilities_dormstore_dbtest
