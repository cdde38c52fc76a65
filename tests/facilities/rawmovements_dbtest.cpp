// Stock movements: the balance chain kept in the transaction of every save
// and delete, the editor's checks, the amount rule, the latest movement a new
// one copies, and a workstation holding the item.

#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/procedures.h"
#include "facilities/rawbalance.h"
#include "tests/facilities/raw_fixture.h"

namespace testfile_facilities_rawmovements_dbtest {

namespace {

// Checks the movement store against a real database. A test adds items, makes movements with a
// signed quantity (10 receives, -3 issues), then compares the chain, written as "brought
// forward>balance" per movement in order, with the balance kept on the item. The two must agree
// after a save, a delete, a purge or a repair, and a refused or failed write must leave both as
// they were.
class RawMovementTest : public RawDbTest {};

const QString kA1 = QStringLiteral("A1");

TEST_F(RawMovementTest, EverySaveAndDeleteKeepsTheChainInBothVariants)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        SCOPED_TRACE(Warehouse::noun(v).toStdString());
        addItem(v, kA1, QStringLiteral("螺丝A1"));
        // The returned movements carry the number and balances set by the save; first is saved and
        // deleted by again further down, so it has to keep its issue.
        RawMovement first = move(v, kA1, 10);
        move(v, kA1, -3);
        RawMovement third = move(v, kA1, 5);
        EXPECT_EQ(chain(v, kA1), QStringList({"0>10", "10>7", "7>12"}));
        EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("12"));
        EXPECT_EQ(third.bf.normalized().toString(), QStringLiteral("7"));
        EXPECT_EQ(third.bal.normalized().toString(), QStringLiteral("12"));

        // editing the first changes every later movement of the item
        first.fin = Decimal(8);
        RawMovementStore(db(), v).save(first);
        // With the first receipt cut from 10 to 8 the later rows follow: 0+8=8, 8-3=5, 5+5=10.
        // Their own quantities are untouched.
        EXPECT_EQ(chain(v, kA1), QStringList({"0>8", "8>5", "5>10"}));
        EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("10"));

        // deleting the middle one closes the gap
        RawMovementStore(db(), v).remove(first.issue + 1);
        // first.issue + 1 is the middle movement, because the three were entered one after another
        // and numbered in that order. Without the issue of 3 the last row starts from 8 and ends
        // at 8+5=13.
        EXPECT_EQ(chain(v, kA1), QStringList({"0>8", "8>13"}));
        EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("13"));
    }
}

TEST_F(RawMovementTest, GoodsAndMaterialsOfOneNumberKeepTheirOwnBalances)
{
    addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1"));
    addItem(WarehouseVariant::Materials, kA1, QStringLiteral("钢板A1"));
    move(WarehouseVariant::Goods, kA1, 10);
    move(WarehouseVariant::Materials, kA1, 4);
    move(WarehouseVariant::Goods, kA1, -1);
    // The movements are interleaved on purpose: if the variants shared a chain, the goods issue of
    // 1 would start from 14 or 4 instead of 10.
    EXPECT_EQ(chain(WarehouseVariant::Goods, kA1), QStringList({"0>10", "10>9"}));
    EXPECT_EQ(chain(WarehouseVariant::Materials, kA1), QStringList({"0>4"}));
    EXPECT_EQ(itemBalance(WarehouseVariant::Goods, kA1), QStringLiteral("9"));
    EXPECT_EQ(itemBalance(WarehouseVariant::Materials, kA1), QStringLiteral("4"));
}

TEST_F(RawMovementTest, DeletingTheOnlyMovementLeavesTheOpeningBalance)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    const RawMovement only = move(v, kA1, 6);
    RawMovementStore(db(), v).remove(only.issue);
    EXPECT_TRUE(chain(v, kA1).isEmpty());
    // With no movement left the item falls back to its opening balance, which is 0 as nothing was
    // purged yet.
    EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("0"));

    // after a purge the opening balance is the purged movements' balance
    move(v, kA1, 10);
    const RawMovement later = move(v, kA1, -4);
    const RawMovement purgedTo = move(v, kA1, 1);
    // Releases the movements up to and including later, so the opening balance becomes 10-4=6.
    // Despite its name, purgedTo is the movement that stays in the list, and deleting it must
    // bring the item back to 6 and not to 0.
    RawBalance::release(db(), v, later.issue);
    EXPECT_EQ(openingBalance(v, kA1), QStringLiteral("6"));
    RawMovementStore(db(), v).remove(purgedTo.issue);
    EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("6"));
}

TEST_F(RawMovementTest, MovingAMovementToAnotherItemRecomputesBoth)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    addItem(v, QStringLiteral("B2"), QStringLiteral("螺母B2"));
    RawMovement m = move(v, kA1, 10);
    move(v, kA1, -2);
    move(v, QStringLiteral("B2"), 3);
    m.st_no = QStringLiteral("b2");  // typed in lower case
    RawMovementStore(db(), v).save(m);
    // Item A1 loses its receipt of 10 and keeps the issue of 2, so its balance goes to -2: the
    // store accepts a negative balance.
    EXPECT_EQ(chain(v, kA1), QStringList({"0>-2"}));
    // The moved row keeps its issue number, which is lower than that of B2's own receipt, so it
    // comes first in the chain: 0+10=10, then 10+3=13. The lower-case number still reaches item
    // B2.
    EXPECT_EQ(chain(v, QStringLiteral("B2")), QStringList({"0>10", "10>13"}));
    EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("-2"));
    EXPECT_EQ(itemBalance(v, QStringLiteral("B2")), QStringLiteral("13"));
}

TEST_F(RawMovementTest, TheEditorsChecksRefuseWithTheirMessagesAndWriteNothing)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    struct Case {
        const char *stNo;
        bool dated;
        int fin, fout;
        const char *expected;
    };
    // The expected text is the message, then "@" and the field at fault; an empty text means the
    // save goes through. A number made of blanks counts as empty, and a negative quantity gets its
    // own message.
    const Case cases[] = {
        {"", true, 1, 0, "该值不能为空!@st_no"},
        {"  ", true, 1, 0, "该值不能为空!@st_no"},
        {"A1", false, 1, 0, "该值不能为空!@fdate"},
        {"A1", true, 0, 0, "入仓数和出仓数不能同时为零!@fin"},
        {"A1", true, 2, 3, "不能同时既有入仓又有出仓!@fin"},
        {"A1", true, -2, 0, "入仓数不能为负数!@fin"},
        {"A1", true, 0, -2, "出仓数不能为负数!@fout"},
        {"A1", true, 0, 2, ""},
    };
    for (const Case &c : cases) {
        RawMovement m;
        m.st_no = QString::fromUtf8(c.stNo);
        if (c.dated)
            m.fdate = QDate(2026, 3, 2);
        m.fin = Decimal(c.fin);
        m.fout = Decimal(c.fout);
        EXPECT_EQ(refusal([&] { RawMovementStore(db(), v).save(m); }), QString::fromUtf8(c.expected))
            << c.fin << "/" << c.fout;
    }
    // a quantity below the cent that the column keeps counts as none
    RawMovement tiny;
    tiny.st_no = kA1;
    tiny.fdate = QDate(2026, 3, 2);
    // 0.004 becomes 0.00 at two decimals. The check has to look at the rounded quantity, or a
    // movement of nothing would be stored.
    tiny.fin = *Decimal::parse(u"0.004");
    EXPECT_EQ(refusal([&] { RawMovementStore(db(), v).save(tiny); }), QStringLiteral("入仓数和出仓数不能同时为零!@fin"));
    // only the last case was written
    EXPECT_EQ(rows(goods(WarehouseTable::Movements), kA1), 1);
    // The accepted last case issues 2 from an item at 0, which gives -2. Any other figure would
    // mean that a refused case had changed the balance.
    EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("-2"));
}

TEST_F(RawMovementTest, AmountIsPriceTimesTheReceiptElseTheIssueAndPrefixFollows)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    RawMovementStore store(db(), v);
    RawMovement in;
    in.st_no = kA1;
    in.fdate = QDate(2026, 3, 2);
    in.fin = Decimal(5);
    in.price = Decimal(2);
    in.prefix = QStringLiteral("O");  // whatever the editor left, the quantity decides
    in.amount = Decimal(99);
    store.save(in);
    EXPECT_EQ(in.amount.normalized().toString(), QStringLiteral("10"));
    EXPECT_EQ(in.prefix, QStringLiteral("I"));

    RawMovement out = in;
    // Issue 0 marks the copy as a new movement; with the copied number the save would change the
    // receipt instead. The copy also carries the receipt's amount 10 and prefix "I", which the
    // save has to replace: 2 x 3 = 6 and "O".
    out.issue = 0;
    out.fin = Decimal(0);
    out.fout = Decimal(3);
    store.save(out);
    EXPECT_EQ(out.amount.normalized().toString(), QStringLiteral("6"));
    EXPECT_EQ(out.prefix, QStringLiteral("O"));

    // a price with decimals gives an amount in cents, rounded half up
    EXPECT_EQ(RawMovement::amountOf(*Decimal::parse(u"0.3333"), Decimal(3), Decimal(0)).toString(),
              QStringLiteral("1.00"));
    // The amount rests on exact decimals: 1.005 is a true half cent and goes up to 1.01, whereas a
    // binary double holds slightly less than 1.005 and could round down to 1.00. Above, 0.3333 x 3
    // = 0.9999 becomes 1.00.
    EXPECT_EQ(RawMovement::amountOf(*Decimal::parse(u"1.005"), Decimal(0), Decimal(1)).toString(),
              QStringLiteral("1.01"));
}

TEST_F(RawMovementTest, ANewMovementCopiesTheLastOneEnteredWhateverItsDate)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        SCOPED_TRACE(Warehouse::noun(v).toStdString());
        const QString copy = QStringLiteral("EXECUTE Sp_CopyLastRawRec") + Warehouse::suffix(v)
                             + QStringLiteral(" :vend_no OUTPUT,:st_no OUTPUT,:stcode OUTPUT, ")
                             + QStringLiteral(":fdate OUTPUT, :fin OUTPUT, :fout  OUTPUT,:rem OUTPUT,")
                             + QStringLiteral(":po_no  OUTPUT, :style OUTPUT, :unit OUTPUT, :style_no OUTPUT, :prefix OUTPUT,")
                             + QStringLiteral(":fno OUTPUT,:price OUTPUT,:amount OUTPUT,:emp_name OUTPUT, :admin OUTPUT ");
        ProcCommand cmd(db());
        cmd.setCommandText(copy);
        cmd.execute();
        // With no movements the procedure returns NULL and does not fail. In the loop's second
        // round the first variant already has movements, so this also shows that the two are not
        // mixed.
        EXPECT_TRUE(cmd.output(QStringLiteral("st_no")).isNull());

        addItem(v, kA1, QStringLiteral("螺丝A1"));
        addItem(v, QStringLiteral("B2"), QStringLiteral("螺母B2"));
        move(v, kA1, 10, QDate(2026, 3, 20));
        RawMovement last;
        last.st_no = QStringLiteral("B2");
        last.stcode = QStringLiteral("螺母B2");
        last.fdate = QDate(2026, 3, 1);  // earlier than the first
        last.fout = Decimal(2);
        last.price = *Decimal::parse(u"1.5");
        last.emp_name = QStringLiteral("张三");
        last.admin = QStringLiteral("李四");
        last.fno = QStringLiteral("V-7");
        RawMovementStore(db(), v).save(last);

        // The same command object is run again, so its outputs must be replaced by those of the
        // new run. The movement entered last wins although its date, 1 March, lies before the
        // other's 20 March.
        cmd.execute();
        EXPECT_EQ(cmd.output(QStringLiteral("st_no")).toString(), QStringLiteral("B2"));
        EXPECT_EQ(cmd.output(QStringLiteral("fdate")).toDate(), QDate(2026, 3, 1));
        EXPECT_EQ(Decimal::fromVariantOrZero(cmd.output(QStringLiteral("fout"))), Decimal(2));
        EXPECT_EQ(Decimal::fromVariantOrZero(cmd.output(QStringLiteral("fin"))), Decimal(0));
        // Neither amount nor prefix was set on the movement; the save worked them out as 1.5 x 2 =
        // 3.00 and "O", and the copy returns the stored values.
        EXPECT_EQ(Decimal::fromVariantOrZero(cmd.output(QStringLiteral("amount"))).toString(), QStringLiteral("3.00"));
        EXPECT_EQ(cmd.output(QStringLiteral("prefix")).toString(), QStringLiteral("O"));
        EXPECT_EQ(cmd.output(QStringLiteral("emp_name")).toString(), QStringLiteral("张三"));
        EXPECT_EQ(cmd.output(QStringLiteral("admin")).toString(), QStringLiteral("李四"));
        EXPECT_EQ(cmd.output(QStringLiteral("fno")).toString(), QStringLiteral("V-7"));
    }
}

TEST_F(RawMovementTest, TheBalanceProcedureRepairsTheChainOfItsVariantOnly)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        addItem(v, kA1, QStringLiteral("螺丝A1"));
        move(v, kA1, 10);
        move(v, kA1, -3);
    }
    // rows written behind the store's back (as an import would)
    for (const WarehouseVariant v : Warehouse::kVariants)
        db().exec(QStringLiteral("update %1 set bf=0,bal=0,fin=20").arg(Warehouse::table(WarehouseTable::Movements, v)));
    executeProcedure(db(), QStringLiteral("execute sp_updaterawbalance_CL :pSt_no"), {QStringLiteral("a1 ")});
    // The update set fin to 20 on both rows but left the second row's fout of 3, so the repaired
    // chain is 0+20=20 and 20+20-3=37. The number was passed in lower case with a trailing blank
    // and still finds the item.
    EXPECT_EQ(chain(WarehouseVariant::Materials, kA1), QStringList({"0>20", "20>37"}));
    EXPECT_EQ(itemBalance(WarehouseVariant::Materials, kA1), QStringLiteral("37"));
    EXPECT_EQ(chain(WarehouseVariant::Goods, kA1), QStringList({"0>0", "0>0"}));
    // The direct update did not touch the item table, so the goods balance is still 10-3=7 until
    // the goods procedure runs.
    EXPECT_EQ(itemBalance(WarehouseVariant::Goods, kA1), QStringLiteral("7"));

    executeProcedure(db(), QStringLiteral("execute sp_updaterawbalance :pSt_no"), {kA1});
    EXPECT_EQ(chain(WarehouseVariant::Goods, kA1), QStringList({"0>20", "20>37"}));
}

// Another workstation in the middle of changing the item: the save waits,
// then fails with the lock message and leaves nothing behind.
TEST_F(RawMovementTest, AnotherConnectionHoldingTheItemFailsTheSaveCleanly)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    RawMovement first = move(v, kA1, 10);

    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Setting a column to itself changes nothing but locks the item's row until the transaction
    // ends, as another workstation's unfinished save would.
    other.exec(QStringLiteral("update %1 set minbal=minbal where st_no=?").arg(goods(WarehouseTable::Items)), {kA1});
    // The wait needs a limit: the lock is held by this same thread, so a save that waited without
    // end would never reach the rollback below.
    db().setLockTimeout(300);

    RawMovement next;
    next.st_no = kA1;
    next.fdate = QDate(2026, 3, 3);
    next.fout = Decimal(4);
    try {
        RawMovementStore(db(), v).save(next);
        ADD_FAILURE() << "the save went through";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), DbReason::kLockWait);
    }
    first.fin = Decimal(1);
    EXPECT_THROW(RawMovementStore(db(), v).save(first), DbError);
    EXPECT_THROW(RawMovementStore(db(), v).remove(first.issue), DbError);
    // Each of the three failures must have closed its own transaction; one left open would swallow
    // the later save.
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();

    EXPECT_EQ(chain(v, kA1), QStringList({"0>10"}));
    EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("10"));
    // The failed save left next usable as a new movement, so the same object is saved once the
    // lock is gone: 10-4=6.
    RawMovementStore(db(), v).save(next);
    EXPECT_EQ(chain(v, kA1), QStringList({"0>10", "10>6"}));
}

TEST_F(RawMovementTest, AMovementDeletedElsewhereIsNotSavedAgain)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    addItem(v, kA1, QStringLiteral("螺丝A1"));
    RawMovement m = move(v, kA1, 10);
    db().exec(QStringLiteral("delete from %1").arg(goods(WarehouseTable::Movements)));
    m.fin = Decimal(3);
    // The movement still has its number, so the save looks for an existing row. Finding none it
    // must refuse, since writing the row anew would bring back what another user deleted.
    EXPECT_EQ(refusal([&] { RawMovementStore(db(), v).save(m); }), QStringLiteral("该记录已被其他用户删除!"));
    EXPECT_EQ(refusal([&] { RawMovementStore(db(), v).remove(m.issue); }), QStringLiteral("该记录已被其他用户删除!"));
    EXPECT_EQ(rows(goods(WarehouseTable::Movements), kA1), 0);
}

}  // namespace

}  // namespace testfile_facilities_rawmovements_dbtest
