// Two clerks on one warehouse, each on their own connection and at once:
// the first holds its change open while the second starts; on PostgreSQL
// the second is seen waiting for a lock before the first commits, on SQLite
// it waits for the write lock. Whatever the order they meet in, every unit
// moved ends where the last change put it: the master balances are the
// chains' ends and the chains, history and opening balances hold every unit.

#include "facilities/rawbalance.h"
#include "facilities/rawretn.h"
#include "tests/common/secondclerk.h"
#include "tests/facilities/raw_fixture.h"

#include <memory>

namespace testfile_facilities_rawclerks_dbtest {

namespace {

class RawClerksTest : public RawDbTest {
protected:
    // The second clerk: `work` on a connection of its own, in a thread.
    // Refusals it meets are kept for the test to show.
    void startOther(const std::function<void(Database &)> &work)
    {
        other = std::make_unique<SecondClerk>(t.settings(), [this, work](Database &own) {
            try {
                work(own);
            } catch (const RawRefused &e) {
                refused = e.message;
            } catch (const RawRetnRefused &e) {
                refused = e.message;
            }
        });
    }

    // On PostgreSQL: whether the second clerk is seen waiting for a lock
    // (the first holds its change) before it is done.
    bool otherWaits() { return other->waitsForLock(db()); }

    void joinOther()
    {
        other->finish();
        EXPECT_EQ(other->failure(), QString());
        EXPECT_EQ(refused, QString());
    }

    RawMovement stored(qint64 issue)
    {
        std::optional<RawMovement> m = RawMovementStore(db(), WarehouseVariant::Goods).movement(issue);
        EXPECT_TRUE(m.has_value());
        return m.value_or(RawMovement());
    }

    // fin - fout over the item's rows of the table.
    QString units(WarehouseTable table, const QString &stNo)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(QStringLiteral("select sum(fin)-sum(fout) from %1 where st_no=?").arg(goods(table)), {stNo}))
            .normalized()
            .toString();
    }

    std::unique_ptr<SecondClerk> other;
    QString refused;
};

const WarehouseVariant kGoods = WarehouseVariant::Goods;

// The first clerk moves a movement from A1 to B1 and has not committed; the
// second, who read it on A1, moves it to C1. The second must leave from
// where the movement is once it holds the locks (B1), or B1's master keeps
// a unit its chain no longer has.
TEST_F(RawClerksTest, TwoClerksMovingOneMovementToDifferentItemsLeaveEveryUnitWhereTheLastPutIt)
{
    for (const char *no : {"A1", "B1", "C1"})
        addItem(kGoods, QString::fromLatin1(no), QStringLiteral("螺丝") + QString::fromLatin1(no));
    move(kGoods, QStringLiteral("A1"), 5);
    const RawMovement moving = move(kGoods, QStringLiteral("A1"), 1);

    Database first;
    first.open(t.settings());
    Transaction held(first);
    RawMovement toB = moving;
    toB.st_no = QStringLiteral("B1");
    RawMovementStore(first, kGoods).save(toB);

    startOther([moving](Database &own) {
        RawMovement toC = moving;
        toC.st_no = QStringLiteral("C1");
        RawMovementStore(own, kGoods).save(toC);
    });
    EXPECT_TRUE(otherWaits()) << "the second clerk did not wait for the first";
    held.commit();
    joinOther();

    EXPECT_EQ(stored(moving.issue).st_no, QStringLiteral("C1"));
    const struct {
        const char *item;
        QStringList chain;
        const char *balance;
    } expected[] = {{"A1", {"0>5"}, "5"}, {"B1", {}, "0"}, {"C1", {"0>1"}, "1"}};
    for (const auto &e : expected) {
        const QString item = QString::fromLatin1(e.item);
        SCOPED_TRACE(e.item);
        EXPECT_EQ(chain(kGoods, item), e.chain);
        EXPECT_EQ(itemBalance(kGoods, item), QString::fromLatin1(e.balance));
    }
}

// A purge up to X9's second movement while the first clerk changes X9's
// first movement, X9 typed on movements without a master row: the purge
// must wait for the item as it does for one with a master row, or the
// history keeps the movement as it was and the change is lost from the
// opening balance.
TEST_F(RawClerksTest, APurgeBesideAChangeOfAnItemWithoutAMasterRowLosesNoUnit)
{
    const QString x9 = QStringLiteral("X9");
    addItem(kGoods, QStringLiteral("A1"), QStringLiteral("螺丝A1"));
    const RawMovement changed = move(kGoods, x9, 5);
    move(kGoods, QStringLiteral("A1"), 2);
    const RawMovement purgedTo = move(kGoods, x9, 3);
    move(kGoods, x9, -1);
    ASSERT_EQ(rows(goods(WarehouseTable::Items), x9), 0);

    Database first;
    first.open(t.settings());
    Transaction held(first);
    RawMovement more = changed;
    more.fin = Decimal(7);
    RawMovementStore(first, kGoods).save(more);

    startOther([purgedTo](Database &own) { RawBalance::release(own, kGoods, purgedTo.issue); });
    EXPECT_TRUE(otherWaits()) << "the purge did not wait for the change";
    held.commit();
    joinOther();

    // 7 + 3 moved to the history, their balance the opening one, the issue
    // of 1 left on it
    EXPECT_EQ(rows(goods(WarehouseTable::History), x9), 2);
    EXPECT_EQ(units(WarehouseTable::History, x9), QStringLiteral("10"));
    EXPECT_EQ(openingBalance(kGoods, x9), QStringLiteral("10"));
    EXPECT_EQ(chain(kGoods, x9), QStringList({"10>9"}));
    EXPECT_EQ(chain(kGoods, QStringLiteral("A1"), WarehouseTable::History), QStringList({"0>2"}));
    EXPECT_EQ(itemBalance(kGoods, QStringLiteral("A1")), QStringLiteral("2"));
}

// A new movement of X9, an item without a master row, not yet committed
// when a purge past its number starts: the purge reads X9's earlier
// movement, waits for the item as the save holds it, and then moves both,
// with the opening balance they make.
TEST_F(RawClerksTest, APurgeWaitsForANewMovementOfAnItemWithoutAMasterRowAndTakesIt)
{
    const QString x9 = QStringLiteral("X9");
    addItem(kGoods, QStringLiteral("A1"), QStringLiteral("螺丝A1"));
    move(kGoods, x9, 4);

    Database first;
    first.open(t.settings());
    Transaction held(first);
    RawMovement late;
    late.st_no = x9;
    late.fdate = QDate(2026, 3, 3);
    late.fin = Decimal(6);
    RawMovementStore(first, kGoods).save(late);

    startOther([&late](Database &own) { RawBalance::release(own, kGoods, late.issue + 100); });
    EXPECT_TRUE(otherWaits()) << "the purge did not wait for the save";
    held.commit();
    joinOther();

    EXPECT_EQ(rows(goods(WarehouseTable::History), x9) + rows(goods(WarehouseTable::Movements), x9), 2);
    EXPECT_EQ(units(WarehouseTable::History, x9), QStringLiteral("10"));
    EXPECT_EQ(openingBalance(kGoods, x9), QStringLiteral("10"));
    EXPECT_EQ(chain(kGoods, x9), QStringList());
}

// A returnable-item row lent S1; the movement made for it is moved to S2 in
// the movement window by the first clerk, not yet committed, while the
// second deletes the row. The second must take the movement off the item it
// is on once the locks are held (S2), or S2's master keeps the lent unit.
TEST_F(RawClerksTest, DeletingAReturnableRowWhoseMovementAnotherClerkMovesLeavesBothItemsWhole)
{
    for (const char *no : {"S1", "S2"})
        addItem(kGoods, QString::fromLatin1(no), QStringLiteral("工衣") + QString::fromLatin1(no));
    move(kGoods, QStringLiteral("S1"), 10);
    move(kGoods, QStringLiteral("S2"), 5);
    RawRetnRow lent;
    lent.fdate = QDate(2026, 3, 5);
    lent.empNo = QStringLiteral("E001");
    lent.empName = QStringLiteral("张三");
    lent.stNo = QStringLiteral("S1");
    lent.barcode = QStringLiteral("B-1");
    lent.fout = Decimal(2);
    const qint64 row = RawRetnStore(db()).save(lent);
    const qint64 madeFor = RawRetnStore(db()).movementOf(row);
    ASSERT_NE(madeFor, 0);

    Database first;
    first.open(t.settings());
    Transaction held(first);
    RawMovement toS2 = stored(madeFor);
    toS2.st_no = QStringLiteral("S2");
    RawMovementStore(first, kGoods).save(toS2);

    startOther([row](Database &own) { RawRetnStore(own).remove(row); });
    EXPECT_TRUE(otherWaits()) << "the second clerk did not wait for the first";
    held.commit();
    joinOther();

    EXPECT_EQ(rows(goods(WarehouseTable::Movements), QStringLiteral("S1")), 1);
    EXPECT_EQ(rows(goods(WarehouseTable::Movements), QStringLiteral("S2")), 1);
    EXPECT_EQ(itemBalance(kGoods, QStringLiteral("S1")), QStringLiteral("10"));
    EXPECT_EQ(itemBalance(kGoods, QStringLiteral("S2")), QStringLiteral("5"));
    EXPECT_EQ(chain(kGoods, QStringLiteral("S2")), QStringList({"0>5"}));
}

}  // namespace

}  // namespace testfile_facilities_rawclerks_dbtest
