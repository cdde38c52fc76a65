// The item master and the purge: an item saved with its number renamed
// carries its movements, deleted with them; the purge moves old movements to
// the history and keeps the remaining chain's opening balance, per variant.

#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "facilities/rawbalance.h"
#include "tests/facilities/raw_fixture.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace testfile_facilities_rawitems_dbtest {

namespace {

// Adds nothing to the fixture; it gives these tests their own suite and a base for the
// parameterised one below.
class RawItemTest : public RawDbTest {};

const QString kA1 = QStringLiteral("A1");
const QString kA2 = QStringLiteral("A2");

// Three movements give the balances 0>10, 10>7 and 7>12. The purge takes the first two, so the
// third must go on starting from 7 although nothing stands before it any more. Both variants go
// through the same steps.
TEST_F(RawItemTest, PurgingUpToTheSecondLeavesTheThirdOnItsOpeningBalance)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        SCOPED_TRACE(Warehouse::noun(v).toStdString());
        addItem(v, kA1, QStringLiteral("螺丝A1"));
        move(v, kA1, 10);
        // A negative quantity is an issue, so -3 is stored as three going out. The returned
        // movement carries the number the purge is given below.
        const RawMovement second = move(v, kA1, -3);
        RawMovement third = move(v, kA1, 5);
        // The suffix selects the procedure of the variant. The number passed is inclusive: the
        // second movement itself is purged too.
        executeProcedure(db(), QStringLiteral("execute Sp_ReleaseRaw") + Warehouse::suffix(v) + QStringLiteral(" :issue"),
                         {second.issue});
        // 10 in and 3 out leave 7, the closing balance of the last purged movement.
        EXPECT_EQ(openingBalance(v, kA1), QStringLiteral("7"));
        EXPECT_EQ(chain(v, kA1), QStringList({"7>12"}));
        EXPECT_EQ(chain(v, kA1, WarehouseTable::History), QStringList({"0>10", "10>7"}));
        // A purge moves rows but no stock, so the master balance is the same 12 as before.
        EXPECT_EQ(itemBalance(v, kA1), QStringLiteral("12"));
        // the history keeps the movements' numbers and values
        EXPECT_EQ(db().scalar(QStringLiteral("select max(issue) from %1").arg(Warehouse::table(WarehouseTable::History, v)))
                      .toLongLong(),
                  second.issue);

        // the remaining chain starts from the opening balance when it changes
        third.fin = Decimal(1);
        // Saving the changed receipt of 1 recalculates the chain from the opening balance: 7 + 1 =
        // 8. A calculation that started from zero would give 0>1.
        RawMovementStore(db(), v).save(third);
        EXPECT_EQ(chain(v, kA1), QStringList({"7>8"}));
        // a new movement is numbered after the purged ones
        const RawMovement fourth = move(v, kA1, 2);
        // The number has to go on rising even though the lower ones have left the table, because
        // the purge decides by number what is old.
        EXPECT_GT(fourth.issue, third.issue);
    }
}

// Two workstations at once, each on its own connection: one saves receipts
// and issues of an item while the other purges all but its last movement,
// again and again. In whatever order they meet, the opening balance plus the
// remaining chain is every movement ever made, the opening balance is what
// the history holds, and the master balance (where the item has a master
// row) is the chain's end.
class RawPurgeBesideSavesTest : public RawItemTest, public ::testing::WithParamInterface<bool> {};

// Two threads work on one item without any agreed order. What is checked at the end is therefore
// limited to facts that hold for every interleaving: the row count, the sums and the links of the
// chain.
TEST_P(RawPurgeBesideSavesTest, APurgeBesideSavesOfTheSameItemLosesNoStock)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    // The parameter decides whether the item has a master row. Without one there is no master
    // balance to compare, but the movements and the opening balance must still agree.
    const bool withMaster = GetParam();
    if (withMaster)
        addItem(v, kA1, QStringLiteral("螺丝A1"));
    constexpr int kSaves = 150;
    // Only an upper bound; the purger normally stops when the saves are done.
    constexpr int kPurges = 2000;
    std::atomic<int> saved{0};
    std::atomic<bool> savesDone{false};
    std::mutex failuresLock;
    // Both threads may report a failure, so the list is written under the mutex and asserted on
    // only after the join.
    QStringList failures;
    const auto fail = [&](const QString &what) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures << what;
    };
    const ConnectionSettings settings = t.settings();
    // Two receipts of 3 and then an issue of 2, over and over: three saves add 4, and 150 saves
    // add 200. The running balance never falls below zero.
    const auto quantityOf = [](int i) { return i % 3 == 2 ? -2 : 3; };

    std::thread saver([&] {
        // The connection is created and opened inside the thread that uses it; Qt's SQL
        // connections may not be used from another thread.
        Database own;
        try {
            own.open(settings);
            for (int i = 0; i < kSaves; ++i) {
                RawMovement m;
                m.st_no = kA1;
                m.fdate = QDate(2026, 3, 2);
                // Splits the signed quantity into the two columns: 3 gives fin 3 and fout 0, -2
                // gives fin 0 and fout 2.
                m.fin = Decimal(std::max(quantityOf(i), 0));
                m.fout = Decimal(std::max(-quantityOf(i), 0));
                RawMovementStore(own, v).save(m);
                ++saved;
            }
        } catch (const DbError &e) {
            fail(e.message());
        } catch (const RawRefused &e) {
            fail(e.message);
        }
        // Stands after the catch blocks so that it is also reached when a save fails; otherwise
        // the purger would run on through all its rounds.
        savesDone = true;
    });
    std::thread purger([&] {
        Database own;
        try {
            own.open(settings);
            // as often as it can while the saves go on (no figure depends on
            // how they meet)
            for (int p = 0; p < kPurges && !savesDone; ++p) {
                // max over no rows is null, which happens until the first save is committed; such
                // a round purges nothing. Otherwise everything below the highest number goes and
                // the newest movement stays. If a save comes in between, its higher number is not
                // touched either.
                const QVariant last = own.scalar(
                    QStringLiteral("select max(issue) from %1 where st_no=?").arg(goods(WarehouseTable::Movements)), {kA1});
                if (!last.isNull() && last.isValid())
                    RawBalance::release(own, v, last.toLongLong() - 1);
            }
        } catch (const DbError &e) {
            fail(e.message());
        }
    });
    // Both threads must have ended before the failures and the tables are read; from here on no
    // lock is needed.
    saver.join();
    purger.join();
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // The expected totals below are worked out for all saves, so a missing one has to stop the
    // test here.
    ASSERT_EQ(saved, kSaves);

    int made = 0;
    // Adds up the same quantities the saver used, which makes 200 for 150 saves.
    for (int i = 0; i < kSaves; ++i)
        made += quantityOf(i);
    // Receipts minus issues over one table. The sum over no rows is null and counts as zero.
    const auto sumOf = [&](WarehouseTable table) {
        return Decimal::fromVariantOrZero(
            db().scalar(QStringLiteral("select sum(fin)-sum(fout) from %1 where st_no=?").arg(goods(table)), {kA1}));
    };
    // An item that no purge has reached has no opening balance row, and zero stands for it.
    const Decimal opening = Decimal::fromVariantOrZero(
        db().scalar(QStringLiteral("select bal from %1 where st_no=?").arg(goods(WarehouseTable::OpeningBalances)), {kA1}));
    // Each movement is in exactly one of the two tables in number: one lost or copied twice
    // between them would change this total.
    EXPECT_EQ(rows(goods(WarehouseTable::Movements), kA1) + rows(goods(WarehouseTable::History), kA1), kSaves);
    // Normalised first, so that the same value with a different number of decimals gives the same
    // text.
    EXPECT_EQ(opening.normalized().toString(), sumOf(WarehouseTable::History).normalized().toString());
    // The opening balance stands for everything purged, so with the remaining movements it must
    // make up the full 200.
    EXPECT_EQ((opening + sumOf(WarehouseTable::Movements)).normalized().toString(), QString::number(made));
    if (withMaster)
        EXPECT_EQ(itemBalance(v, kA1), QString::number(made));
    const QStringList links = chain(v, kA1);
    // first and last need at least one link. The purge always leaves the newest movement, so an
    // empty chain is an error in itself.
    ASSERT_FALSE(links.isEmpty());
    // The oldest remaining movement has to start from the opening balance, and the newest has to
    // end on the total.
    EXPECT_TRUE(links.first().startsWith(opening.normalized().toString() + u'>')) << links.first().toStdString();
    EXPECT_TRUE(links.last().endsWith(u'>' + QString::number(made))) << links.last().toStdString();
    // Each link must begin where the one before it ended: after "5>8" only a link beginning with
    // "8>" is right.
    for (int i = 1; i < links.size(); ++i)
        EXPECT_EQ(links.at(i).section(u'>', 0, 0), links.at(i - 1).section(u'>', 1, 1)) << i;
}

// An item typed on movements without a master row is locked as well.
INSTANTIATE_TEST_SUITE_P(MasterRow, RawPurgeBesideSavesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Names the two runs in the test report; without this they would be
                             // told apart by index only.
                             return std::string(info.param ? "WithMasterRow" : "WithoutMasterRow");
                         });

TEST_F(RawItemTest, APurgeRecordsOpeningBalancesOfItsVariantOnly)
{
    addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1"));
    addItem(WarehouseVariant::Materials, kA1, QStringLiteral("钢板A1"));
    addItem(WarehouseVariant::Goods, kA2, QStringLiteral("螺丝A2"));
    // The order of the moves matters: A2's receipt is entered after g and the materials' issue
    // after m, so the first purges leave both of them in place.
    const RawMovement g = move(WarehouseVariant::Goods, kA1, 10);
    move(WarehouseVariant::Goods, kA2, 3);
    const RawMovement m = move(WarehouseVariant::Materials, kA1, 4);
    move(WarehouseVariant::Materials, kA1, -1);

    // Reaches the receipt of 10 only, as A2's movement has a higher number than g.
    EXPECT_EQ(RawBalance::release(db(), WarehouseVariant::Goods, g.issue), 1);
    // The materials' opening balance is 4 from the purged receipt; the issue of 1 stays behind as
    // a movement.
    EXPECT_EQ(RawBalance::release(db(), WarehouseVariant::Materials, m.issue), 1);
    EXPECT_EQ(openingBalance(WarehouseVariant::Goods, kA1), QStringLiteral("10"));
    EXPECT_EQ(openingBalance(WarehouseVariant::Materials, kA1), QStringLiteral("4"));
    // an item the purge did not reach has no opening balance
    EXPECT_EQ(openingBalance(WarehouseVariant::Goods, kA2), QStringLiteral("none"));

    EXPECT_EQ(chain(WarehouseVariant::Goods, kA2), QStringList({"0>3"}));

    // a second purge replaces the item's opening balance and reaches A2's
    // movement, numbered before it
    const RawMovement later = move(WarehouseVariant::Goods, kA1, -6);
    // Two this time: A1's issue of 6 and A2's receipt of 3.
    EXPECT_EQ(RawBalance::release(db(), WarehouseVariant::Goods, later.issue), 2);
    // The new opening balance continues from the old one, 10 - 6 = 4. Counted from the purged
    // movement alone it would be -6.
    EXPECT_EQ(openingBalance(WarehouseVariant::Goods, kA1), QStringLiteral("4"));
    EXPECT_EQ(openingBalance(WarehouseVariant::Goods, kA2), QStringLiteral("3"));
    EXPECT_EQ(itemBalance(WarehouseVariant::Goods, kA1), QStringLiteral("4"));
    // 4 - 1 = 3: the goods purges did not touch the material of the same number.
    EXPECT_EQ(itemBalance(WarehouseVariant::Materials, kA1), QStringLiteral("3"));
}

TEST_F(RawItemTest, ANewItemIsStoredInUpperCaseWithMinimumStockZero)
{
    RawItem item;
    item.style_no = QStringLiteral("01");
    item.style = QStringLiteral("螺丝");
    item.st_no = QStringLiteral(" a1 ");
    item.stcode = QStringLiteral("Bolt");
    item.unit = QStringLiteral("个");
    item.vend_no = QStringLiteral("v01");
    // save writes the stored values back into the item it is given, which is why the checks below
    // read item and not the database.
    RawItemStore(db(), WarehouseVariant::Goods).save(item, QString());
    EXPECT_EQ(item.st_no, kA1);
    EXPECT_EQ(item.vend_no, QStringLiteral("V01"));
    // Neither minimum stock, balance nor place was entered; the item comes back with 0, 0 and 1.
    EXPECT_EQ(item.minbal, Decimal(0));
    EXPECT_EQ(item.bal, Decimal(0));
    EXPECT_EQ(item.place, Decimal(1));
}

TEST_F(RawItemTest, TheEditorsChecksRefuseDuplicatesAndEmptyFields)
{
    const WarehouseVariant v = WarehouseVariant::Goods;
    RawItemStore store(db(), v);
    addItem(v, kA1, QStringLiteral("Bolt"));
    addItem(v, kA2, QStringLiteral("Nut"));
    // Tries one save and returns the refusal as text@field, or an empty string when it passed. An
    // empty old number means a new item, any other the item to change.
    auto saved = [&](const QString &stNo, const QString &name, const QString &old, const QString &unit = QStringLiteral("个")) {
        RawItem item;
        item.style_no = QStringLiteral("01");
        item.style = QStringLiteral("螺丝");
        item.st_no = stNo;
        item.stcode = name;
        item.unit = unit;
        return refusal([&] { store.save(item, old); });
    };
    // a1 is compared as A1, so the number counts as taken.
    EXPECT_EQ(saved(QStringLiteral("a1"), QStringLiteral("Screw"), QString()), QStringLiteral("此物料代号已经存在!@st_no"));
    // Names are compared without regard to case as well: BOLT collides with Bolt.
    EXPECT_EQ(saved(QStringLiteral("A3"), QStringLiteral("BOLT"), QString()), QStringLiteral("此物料名称已经存在!@stcode"));
    // renaming onto another item's number or name
    EXPECT_EQ(saved(kA2, QStringLiteral("Bolt"), kA1), QStringLiteral("此物料代号已经存在!@st_no"));
    // A1 keeps its own number, so only the name can collide, here with A2's Nut.
    EXPECT_EQ(saved(kA1, QStringLiteral("nut"), kA1), QStringLiteral("此物料名称已经存在!@stcode"));
    // the item's own name in another case passes
    EXPECT_EQ(saved(kA1, QStringLiteral("BOLT"), kA1), QString());
    // The duplicate test leaves out the row being changed, so the new spelling was really stored.
    EXPECT_EQ(store.item(kA1)->stcode, QStringLiteral("BOLT"));
    EXPECT_EQ(saved(QStringLiteral("A3"), QStringLiteral("Washer"), QString(), QString()), QStringLiteral("该值不能为空!@unit"));
    // goods check the duplicates first, materials the empty fields first
    EXPECT_EQ(saved(kA1, QStringLiteral("X"), QString(), QString()), QStringLiteral("此物料代号已经存在!@st_no"));
    addItem(WarehouseVariant::Materials, kA1, QStringLiteral("Plate"));
    // Carries both faults at once, a number already taken and empty required fields, so the
    // message shows which check comes first.
    RawItem material;
    material.st_no = kA1;
    material.stcode = QStringLiteral("X");
    EXPECT_EQ(refusal([&] { RawItemStore(db(), WarehouseVariant::Materials).save(material, QString()); }),
              QStringLiteral("该值不能为空!@style_no"));
    // Only A1 and A2: every refused new item was stopped before its insert.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from rawst")).toInt(), 2);
}

// The editors show only some of the item's fields: a change keeps the rest.
TEST_F(RawItemTest, AChangeKeepsWhatTheEditorDoesNotShow)
{
    RawItem goodsItem = addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1"));
    // Changes the row directly, so goodsItem in memory knows nothing of place 3 and V2 and would
    // overwrite them if save wrote all its fields.
    db().exec(QStringLiteral("update rawst set place=3, version='V2' where st_no='A1'"));
    goodsItem.place = Decimal(1);
    goodsItem.minbal = Decimal(5);
    RawItemStore(db(), WarehouseVariant::Goods).save(goodsItem, kA1);
    // The 1 set above was not written; the item comes back with the stored place. The minimum
    // stock of 5 was taken over, so for goods that field does belong to the change.
    EXPECT_EQ(goodsItem.place, Decimal(3));
    EXPECT_EQ(goodsItem.version, QStringLiteral("V2"));
    EXPECT_EQ(goodsItem.minbal, Decimal(5));

    RawItem material;
    material.style_no = QStringLiteral("01");
    material.style = QStringLiteral("钢材");
    material.st_no = kA1;
    material.stcode = QStringLiteral("钢板");
    material.unit = QStringLiteral("块");
    material.deptment = QStringLiteral("五金部");
    material.minbal = Decimal(2);
    RawItemStore store(db(), WarehouseVariant::Materials);
    // A new material stores the department and the minimum stock it is given; the change below
    // starts from these values.
    store.save(material, QString());
    RawItem edited = material;
    edited.deptment.clear();
    edited.minbal = Decimal(0);
    edited.stcode = QStringLiteral("厚钢板");
    // The cleared department and the zero minimum must not wipe what is stored, while the new name
    // goes through.
    store.save(edited, kA1);
    EXPECT_EQ(edited.stcode, QStringLiteral("厚钢板"));
    EXPECT_EQ(edited.deptment, QStringLiteral("五金部"));
    EXPECT_EQ(edited.minbal, Decimal(2));
}

TEST_F(RawItemTest, ARenamedNumberCarriesItsMovementsHistoryAndOpeningBalance)
{
    for (const WarehouseVariant v : Warehouse::kVariants) {
        SCOPED_TRACE(Warehouse::noun(v).toStdString());
        RawItem item = addItem(v, kA1, QStringLiteral("螺丝A1"));
        const RawMovement first = move(v, kA1, 10);
        move(v, kA1, -3);
        // Spreads the item over all its tables before the rename: 0>10 in the history, 10 as
        // opening balance and 10>7 among the movements.
        RawBalance::release(db(), v, first.issue);

        item.st_no = QStringLiteral("a9");
        item.stcode = QStringLiteral("螺丝A9");
        item.ststyle = QStringLiteral("M8");
        // The second argument is the number the row still has. The new one is typed in lower case
        // and comes back as A9.
        RawItemStore(db(), v).save(item, kA1);
        EXPECT_EQ(item.st_no, QStringLiteral("A9"));
        EXPECT_EQ(item.bal, Decimal(7));
        // No movement may stay behind under the old number, where it would belong to no item.
        EXPECT_EQ(rows(Warehouse::table(WarehouseTable::Movements, v), kA1), 0);
        EXPECT_EQ(chain(v, QStringLiteral("A9")), QStringList({"10>7"}));
        EXPECT_EQ(chain(v, QStringLiteral("A9"), WarehouseTable::History), QStringList({"0>10"}));
        // The opening balance has to move along with the movements, since their chain starts from
        // it.
        EXPECT_EQ(openingBalance(v, QStringLiteral("A9")), QStringLiteral("10"));
        EXPECT_EQ(db().scalar(QStringLiteral("select stcode from %1 where st_no='A9'")
                                  .arg(Warehouse::table(WarehouseTable::Movements, v)))
                      .toString(),
                  QStringLiteral("螺丝A9"));
        // the renamed item keeps its balance when its movements change
        move(v, QStringLiteral("A9"), 1);
        // 10 - 3 + 1 = 8. Had the opening balance stayed under A1, the recalculation would start
        // from zero and give -2.
        EXPECT_EQ(itemBalance(v, QStringLiteral("A9")), QStringLiteral("8"));
    }
}

TEST_F(RawItemTest, TheItemProcedureCarriesTheSavedValuesIntoTheMovements)
{
    addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1"));
    move(WarehouseVariant::Goods, kA1, 10);
    addItem(WarehouseVariant::Materials, kA1, QStringLiteral("钢板A1"));
    move(WarehouseVariant::Materials, kA1, 4);
    // the item row renamed by the caller, then the procedure in its transaction
    Transaction tx(db());
    // The procedure expects the item row to have its new number already and then brings the
    // movements after it. The transaction keeps the two steps together, so no movement is seen
    // pointing to a number without an item.
    db().exec(QStringLiteral("update rawst set st_no='A2' where st_no='A1'"));
    // The values go in by position. The last two are the new number and the old one, in that
    // order; swapped, the procedure would look for movements under A2.
    executeProcedure(db(),
                     QStringLiteral("execute sp_updateRawData :style_no,:style,:ststyle,:stcode,:unit,:st_no,:oldst_no"),
                     {QStringLiteral("02"), QStringLiteral("螺母"), QStringLiteral("M6"), QStringLiteral("螺母A2"),
                      QStringLiteral("只"), kA2, kA1});
    tx.commit();
    QSqlQuery q = db().query(QStringLiteral("select style_no,style,ststyle,stcode,unit,bal from raw where st_no='A2'"));
    // The query must be moved onto its first row before any value is read; a missing row means the
    // movement was not renumbered.
    ASSERT_TRUE(nextRow(q));
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("02"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("螺母"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("M6"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("螺母A2"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("只"));
    // The balance is still the 10 received: a rename moves no stock.
    EXPECT_EQ(itemBalance(WarehouseVariant::Goods, kA2), QStringLiteral("10"));
    // the material of the same number keeps its own rows
    EXPECT_EQ(chain(WarehouseVariant::Materials, kA1), QStringList({"0>4"}));
}

TEST_F(RawItemTest, DeletingAnItemRemovesItsRowsInItsVariantOnly)
{
    // The same number with the same movements in both variants, partly purged, so that each of the
    // four tables holds a row the delete could miss or take by mistake.
    for (const WarehouseVariant v : Warehouse::kVariants) {
        addItem(v, kA1, QStringLiteral("螺丝A1"));
        const RawMovement first = move(v, kA1, 10);
        move(v, kA1, 1);
        RawBalance::release(db(), v, first.issue);
    }
    addItem(WarehouseVariant::Goods, kA2, QStringLiteral("螺丝A2"));
    move(WarehouseVariant::Goods, kA2, 2);

    // The number is given in lower case and still finds A1.
    RawItemStore(db(), WarehouseVariant::Goods).remove(QStringLiteral("a1"));
    // History and opening balance have to go too, not just the item and its movements; a leftover
    // would come back with the next item of this number.
    for (const WarehouseTable t : {WarehouseTable::Items, WarehouseTable::Movements, WarehouseTable::History,
                                   WarehouseTable::OpeningBalances})
        EXPECT_EQ(rows(goods(t), kA1), 0) << goods(t).toStdString();
    EXPECT_EQ(chain(WarehouseVariant::Goods, kA2), QStringList({"0>2"}));
    // The materials still have both the purged receipt of 10 and the movement that starts from it.
    EXPECT_EQ(chain(WarehouseVariant::Materials, kA1), QStringList({"10>11"}));

    // the materials' procedure takes the department as well
    executeProcedure(db(), QStringLiteral("execute sp_deleteRawData_CL :st_no,:deptment"), {kA1, QStringLiteral("仓库")});
    EXPECT_TRUE(chain(WarehouseVariant::Materials, kA1).isEmpty());
    EXPECT_EQ(rows(Warehouse::table(WarehouseTable::History, WarehouseVariant::Materials), kA1), 0);

    // a new item given the deleted number starts from nothing
    addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1新"));
    move(WarehouseVariant::Goods, kA1, 1);
    // Starts from zero. An opening balance of 10 left over from the deleted item would give 10>11.
    EXPECT_EQ(chain(WarehouseVariant::Goods, kA1), QStringList({"0>1"}));
}

TEST_F(RawItemTest, AFailedDeleteKeepsTheMovements)
{
    addItem(WarehouseVariant::Goods, kA1, QStringLiteral("螺丝A1"));
    move(WarehouseVariant::Goods, kA1, 10);
    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Sets the column to its own value: nothing changes, but the row stays locked until this
    // transaction ends.
    other.exec(QStringLiteral("update rawst set minbal=minbal where st_no=?"), {kA1});
    // The lock is held by this same thread, so remove could wait for it forever; the timeout turns
    // the wait into a DbError.
    db().setLockTimeout(300);
    EXPECT_THROW(RawItemStore(db(), WarehouseVariant::Goods).remove(kA1), DbError);
    // Releases the lock before the rows are counted, so that the counts do not run into it
    // themselves.
    held.rollback();
    // Both the movement and the item are still there: the delete either removes everything or
    // nothing.
    EXPECT_EQ(rows(QStringLiteral("raw"), kA1), 1);
    EXPECT_EQ(rows(QStringLiteral("rawst"), kA1), 1);
}

TEST_F(RawItemTest, TheMaterialsBalanceListShowsEveryMaterialByNumber)
{
    // B1 is entered before A1, so the order in the result cannot simply be the order of entry.
    RawItem b = addItem(WarehouseVariant::Materials, QStringLiteral("B1"), QStringLiteral("钢板"));
    b.deptment = QStringLiteral("五金部");
    b.vender = QStringLiteral("宏达");
    // Department and vendor are set through a change of the existing row, and the list has to show
    // them below.
    RawItemStore(db(), WarehouseVariant::Materials).save(b, QStringLiteral("B1"));
    addItem(WarehouseVariant::Materials, kA1, QStringLiteral("铜线"));
    // A goods item that must not turn up; with it the list would have three rows instead of two.
    addItem(WarehouseVariant::Goods, QStringLiteral("C1"), QStringLiteral("手套"));
    move(WarehouseVariant::Materials, QStringLiteral("B1"), 6);

    ProcCommand cmd(db());
    cmd.setCommandText(QStringLiteral("exec At_Raw_CL_BAL"));
    const RowSet r = cmd.openDataSet();
    // A1 has no movement and is listed all the same.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("st_no")).toString(), kA1);
    EXPECT_EQ(r.value(1, QStringLiteral("st_no")).toString(), QStringLiteral("B1"));
    EXPECT_EQ(Decimal::fromVariantOrZero(r.value(1, QStringLiteral("bal"))), Decimal(6));
    EXPECT_EQ(r.value(1, QStringLiteral("deptment")).toString(), QStringLiteral("五金部"));
    EXPECT_EQ(r.value(1, QStringLiteral("vender")).toString(), QStringLiteral("宏达"));
    // Only the presence of these columns is checked; a name the result lacks gives a negative
    // index.
    for (const char *c : {"style_no", "style", "stcode", "ststyle", "unit"})
        EXPECT_GE(r.columnIndex(QLatin1String(c)), 0) << c;
}

}  // namespace

}  // namespace testfile_facilities_rawitems_dbtest
