// The rows of the movement lists, the index of the movement window's tree
// and tabs, a new movement's first values and the tracking of one item
// through a purge.

#include "database/rowread.h"
#include "facilities/rawbalance.h"
#include "facilities/rawmoveform.h"
#include "facilities/rawmovelists.h"
#include "facilities/rawmovepurge.h"
#include "tests/facilities/rawmove_fixture.h"

#include "database/dberror.h"

#include <QSqlQuery>

namespace testfile_facilities_rawmovelists_dbtest {

namespace {

class RawMoveListsTest : public RawMoveDbTest {
protected:
    // The issues of the rows, by issue.
    QList<qint64> issues(const SqlPart &rows)
    {
        QList<qint64> out;
        QSqlQuery q = db().query(QStringLiteral("select issue from (%1) t order by issue").arg(rows.sql), rows.params);
        while (nextRow(q))
            out << q.value(0).toLongLong();
        return out;
    }
};

TEST_F(RawMoveListsTest, ACategoryListsItsOwnCodeOnly)
{
    buildWarehouse();
    const qint64 a = move(QStringLiteral("A01"), 10, 0);
    const qint64 b = move(QStringLiteral("B01"), 5, 0);
    const qint64 c = move(QStringLiteral("A02"), 3, 0);
    for (RawList which : {RawList::Current, RawList::Purged}) {
        const RawMoveLists lists(WarehouseVariant::Goods, which);
        if (which == RawList::Purged)
            RawMovePurge::purgeUpTo(db(), WarehouseVariant::Goods, c);
        // category 01 leaves out 011's movements (its code merely begins with 01)
        EXPECT_EQ(issues(lists.ofCategory(QStringLiteral("01"))), (QList<qint64>{a, c}));
        EXPECT_EQ(issues(lists.ofCategory(QStringLiteral("011"))), QList<qint64>{b});
        EXPECT_EQ(issues(lists.ofItem(QStringLiteral("01"), QStringLiteral("A02"))), QList<qint64>{c});
        EXPECT_EQ(issues(lists.all()), (QList<qint64>{a, b, c}));
    }
    EXPECT_TRUE(issues(RawMoveLists(WarehouseVariant::Goods, RawList::Current).all()).isEmpty());
}

TEST_F(RawMoveListsTest, SearchesBindTheirValues)
{
    buildWarehouse();
    const qint64 a = move(QStringLiteral("A01"), 10, 0, QStringLiteral("张三"), QStringLiteral("生产部"),
                          QDate(2026, 11, 30));
    const qint64 b = move(QStringLiteral("A01"), 0, 4, QStringLiteral("李四"), QString(), QDate(2026, 12, 1));
    item(QStringLiteral("D01"), QStringLiteral("100%Cotton手套"), QStringLiteral("02"), QStringLiteral("劳保"));
    const qint64 c = move(QStringLiteral("D01"), 2, 0, QString(), QString(), QDate(2026, 12, 31));
    const RawMoveLists lists(WarehouseVariant::Goods, RawList::Current);
    EXPECT_EQ(issues(lists.equalTo(RawSearchField::Prefix, QStringLiteral(" O "))), QList<qint64>{b});
    EXPECT_EQ(issues(lists.equalTo(RawSearchField::ItemNo, QStringLiteral("A01"))), (QList<qint64>{a, b}));
    // a quote is a value like any other
    EXPECT_TRUE(issues(lists.equalTo(RawSearchField::VoucherNo, QStringLiteral("' or 1=1 --"))).isEmpty());
    // both days of the range count
    EXPECT_EQ(issues(lists.dated(db(), QDate(2026, 11, 30), QDate(2026, 12, 1))), (QList<qint64>{a, b}));
    EXPECT_EQ(issues(lists.ofDrawer(QStringLiteral("李四"))), QList<qint64>{b});
    EXPECT_EQ(issues(lists.ofDepartment(QStringLiteral("生产部"))), QList<qint64>{a});
    // the name holds the text anywhere, letters in any case; "%" and "_" are
    // plain characters
    EXPECT_EQ(issues(lists.nameContains(QStringLiteral("0%c"))), QList<qint64>{c});
    EXPECT_EQ(issues(lists.nameContains(QStringLiteral("铅"))), (QList<qint64>{a, b}));
    EXPECT_TRUE(issues(lists.nameContains(QStringLiteral("_"))).isEmpty());
    EXPECT_TRUE(issues(lists.nameContains(QStringLiteral("1%0"))).isEmpty());
}

TEST_F(RawMoveListsTest, TheTreeAndTabsIndex)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0, QStringLiteral("张三"), QStringLiteral("生产部"));
    move(QStringLiteral("A01"), 0, 1, QStringLiteral("李四"), QStringLiteral("  "));
    move(QStringLiteral("A02"), 3, 0, QStringLiteral("张三"), QStringLiteral("仓库"));
    move(QStringLiteral("C01"), 4, 0);
    QStringList tabs;
    for (const RawCategory &c : RawMoveIndex::categories(db(), WarehouseVariant::Goods))
        tabs << RawMoveIndex::tabText(c);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("&01. 文具"), QStringLiteral("&011. 文具(新)"), QStringLiteral("&02. 劳保")}));
    // (names sort by the database's collation: compared as sets)
    QStringList items;
    for (const RawItemRef &i : RawMoveIndex::itemsOf(db(), WarehouseVariant::Goods, QStringLiteral("01")))
        items << RawMoveIndex::itemNodeText(i);
    items.sort();
    QStringList expectedItems{QStringLiteral("橡皮(A02)"), QStringLiteral("铅笔(A01)")};
    expectedItems.sort();
    EXPECT_EQ(items, expectedItems);
    // every drawer once; blank departments are left out
    QStringList drawers = RawMoveIndex::drawers(db(), WarehouseVariant::Goods);
    drawers.sort();
    QStringList expectedDrawers{QStringLiteral("张三"), QStringLiteral("李四")};
    expectedDrawers.sort();
    EXPECT_EQ(drawers, expectedDrawers);
    QStringList departments = RawMoveIndex::departments(db(), WarehouseVariant::Goods);
    departments.sort();
    QStringList expectedDepartments{QStringLiteral("仓库"), QStringLiteral("生产部")};
    expectedDepartments.sort();
    EXPECT_EQ(departments, expectedDepartments);
    // the materials keep their own categories
    EXPECT_TRUE(RawMoveIndex::categories(db(), WarehouseVariant::Materials).isEmpty());
}

TEST_F(RawMoveListsTest, ANewMovementStartsFromTheLatestWithoutItsQuantities)
{
    buildWarehouse();
    const QDate today(2026, 12, 16);
    // an empty list: today, nothing received or issued, a receipt
    RawMovement first = RawMoveForm::newMovement(db(), WarehouseVariant::Goods, true, today);
    EXPECT_EQ(first.fdate, today);
    EXPECT_TRUE(first.fin.isZero() && first.fout.isZero());
    EXPECT_EQ(first.prefix, QStringLiteral("I"));
    EXPECT_TRUE(first.st_no.isEmpty());

    move(QStringLiteral("A01"), 10, 0);
    move(QStringLiteral("C01"), 6, 0);
    move(QStringLiteral("A01"), 0, 3, QStringLiteral("张三"), QString(), QDate(2026, 12, 5));
    // the latest movement but for its quantities and amount, which start
    // empty (a copied issue of 3 was one 确定 from an issue nobody meant);
    // 承上结余 the item's balance now
    const RawMovement next = RawMoveForm::newMovement(db(), WarehouseVariant::Goods, false, today);
    EXPECT_EQ(next.st_no, QStringLiteral("A01"));
    EXPECT_EQ(next.stcode, QStringLiteral("铅笔"));
    EXPECT_EQ(next.fdate, QDate(2026, 12, 5));
    EXPECT_TRUE(next.fin.isZero());
    EXPECT_TRUE(next.fout.isZero());
    EXPECT_TRUE(next.amount.isZero());
    EXPECT_EQ(next.prefix, QStringLiteral("O"));
    EXPECT_EQ(next.emp_name, QStringLiteral("张三"));
    EXPECT_EQ(next.price, Decimal(2));
    EXPECT_EQ(next.bf, Decimal(7));
    EXPECT_EQ(next.issue, 0);
}

TEST_F(RawMoveListsTest, TrackingAnItemThroughAPurge)
{
    buildWarehouse();
    move(QStringLiteral("A01"), 10, 0);
    const qint64 second = move(QStringLiteral("A01"), 0, 3);
    const qint64 third = move(QStringLiteral("A01"), 5, 0);
    // a material of the same number is another item
    category(QStringLiteral("01"), QStringLiteral("原料"), WarehouseVariant::Materials);
    item(QStringLiteral("A01"), QStringLiteral("钢板"), QStringLiteral("01"), QStringLiteral("原料"), WarehouseVariant::Materials);
    move(QStringLiteral("A01"), 100, 0, QString(), QString(), QDate(2026, 12, 1), WarehouseVariant::Materials);

    EXPECT_TRUE(RawBalance::openingBalance(db(), WarehouseVariant::Goods, QStringLiteral("A01")).isZero());
    RawMovePurge::purgeUpTo(db(), WarehouseVariant::Goods, second);

    EXPECT_EQ(RawBalance::openingBalance(db(), WarehouseVariant::Goods, QStringLiteral("A01")), Decimal(7));
    EXPECT_EQ(RawMovementStore(db(), WarehouseVariant::Goods).itemBalance(QStringLiteral("A01")), Decimal(12));
    EXPECT_EQ(valueOf(third, QStringLiteral("bf")), QStringLiteral("7"));
    const RawMovement kept = RawMoveForm::load(db(), WarehouseVariant::Goods, RawList::Current, third);
    EXPECT_EQ(kept.bf, Decimal(7));
    EXPECT_EQ(RawMoveForm::load(db(), WarehouseVariant::Goods, RawList::Purged, second).fout, Decimal(3));
    // a purged number is gone from the current list
    EXPECT_THROW(RawMoveForm::load(db(), WarehouseVariant::Goods, RawList::Current, second), DbError);

    QSqlQuery purged = db().query(RawTrack::purgedRows(WarehouseVariant::Goods, QStringLiteral("A01")).sql, {QStringLiteral("A01")});
    int n = 0;
    while (nextRow(purged))
        ++n;
    EXPECT_EQ(n, 2);
    // the material is untouched
    EXPECT_TRUE(RawBalance::openingBalance(db(), WarehouseVariant::Materials, QStringLiteral("A01")).isZero());
    EXPECT_EQ(RawMovementStore(db(), WarehouseVariant::Materials).itemBalance(QStringLiteral("A01")), Decimal(100));
}

}  // namespace

}  // namespace testfile_facilities_rawmovelists_dbtest
