// The returnable-goods register: each row with its one goods movement
// (SP_AutoInsertToRaw), saved, changed and removed with the item's balance
// in one transaction, and other workstations at the same item.

#include "database/dberror.h"
#include "tests/facilities/rawretn_fixture.h"

namespace testfile_facilities_rawretn_dbtest {

namespace {

using RawRetnStoreTest = RawRetnDbTest;

TEST_F(RawRetnStoreTest, ALendingAndItsReturnLeaveTheBalanceWhereItWas)
{
    // The item number is typed in lower case on purpose: the register row and its movement are
    // both expected to carry S001, the master's spelling.
    const qint64 lent = store().save(lending(QStringLiteral("张三"), QStringLiteral("s001"), QStringLiteral("X1"), QStringLiteral("2")));
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("8"));
    // a lending is an issue out of stock
    EXPECT_EQ(movements(lent), QStringList{QStringLiteral("O S001 0/2 10->8")});
    const std::optional<RawRetnRow> row = store().row(lent);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->prefix, QStringLiteral("O"));
    EXPECT_EQ(row->stNo, QStringLiteral("S001"));
    // the item's name, unit and category come from the master
    EXPECT_EQ(row->stcode + row->unit + row->style, QStringLiteral("工衣件劳保"));

    // ... and a return a receipt
    const qint64 back =
        store().save(returning(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    EXPECT_EQ(movements(back), QStringList{QStringLiteral("I S001 2/0 8->10")});
    EXPECT_EQ(store().row(back)->prefix, QStringLiteral("I"));
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("10"));
    // The other item keeps its opening stock throughout.
    EXPECT_EQ(balance(QStringLiteral("S002")), QStringLiteral("5"));
}

TEST_F(RawRetnStoreTest, RefusalsNameTheirReasonAndWriteNothing)
{
    // A row that would be accepted as it stands. Each case spoils one field of a fresh copy, so
    // the message can be traced to that one change; the case with fin = 1 relies on the fout of 1
    // already here.
    const RawRetnRow good = lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1"));
    const struct {
        std::function<void(RawRetnRow &)> change;
        const char *message;
    } cases[] = {
        {[](RawRetnRow &r) { r.empName = QStringLiteral("  "); }, "请选择人员!"},
        {[](RawRetnRow &r) { r.stNo.clear(); }, "请选择物品编号!"},
        {[](RawRetnRow &r) { r.barcode.clear(); }, "请选择识别码!"},
        {[](RawRetnRow &r) { r.fout = Decimal(); }, "领用和归还不能同时为零!"},
        {[](RawRetnRow &r) { r.fin = Decimal(1); }, "不能同时既有领用又有归还!"},
        {[](RawRetnRow &r) { r.fout = Decimal(-1); }, "领用和归还不能为负数!"},
        {[](RawRetnRow &r) { r.fout = *Decimal::parse(QStringLiteral("1.005")); }, "领用和归还最多两位小数!"},
        {[](RawRetnRow &r) { r.stNo = QStringLiteral("S404"); }, "物品编号不存在!"},
        {[](RawRetnRow &r) { r.issue = 999; }, "该记录已被删除!"},
    };
    for (const auto &c : cases) {
        RawRetnRow r = good;
        c.change(r);
        EXPECT_EQ(refusal([&] { store().save(r); }), QString::fromUtf8(c.message)) << c.message;
    }
    // No refused row may leave a trace: the register is empty, the movements are just the
    // fixture's two receipts, and the balance is untouched.
    EXPECT_EQ(count(QStringLiteral("rawretn")), 0);
    EXPECT_EQ(count(QStringLiteral("raw")), 2);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("10"));
}

TEST_F(RawRetnStoreTest, ChangingTheItemMovesTheMovementToTheNewItem)
{
    RawRetnRow r = lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("3"));
    // The returned number is kept in the row, which makes the next save a change of this row
    // instead of a new one.
    r.issue = store().save(r);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("7"));

    r.stNo = QStringLiteral("S002");
    r.fout = Decimal(2);
    // The change keeps the row's number. The old item gets its 3 back (7 to 10), and the new one
    // gives up the new quantity of 2 (5 to 3).
    EXPECT_EQ(store().save(r), r.issue);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("10"));
    EXPECT_EQ(balance(QStringLiteral("S002")), QStringLiteral("3"));
    EXPECT_EQ(movements(r.issue), QStringList{QStringLiteral("O S002 0/2 5->3")});
    // The name is taken again from the master of the new item, although r itself was never given
    // one.
    EXPECT_EQ(store().row(r.issue)->stcode, QStringLiteral("安全帽"));
}

TEST_F(RawRetnStoreTest, DeletingARowRemovesItsMovementAndRestoresTheBalance)
{
    const qint64 first = store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    const qint64 second = store().save(lending(QStringLiteral("李四"), QStringLiteral("S001"), QStringLiteral("X2"), QStringLiteral("1.5")));
    // Both lendings are out: 10 - 2 - 1.5 = 6.5. Removing the first brings back its 2, giving 8.5.
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("6.5"));

    store().remove(first);
    EXPECT_FALSE(store().row(first));
    EXPECT_TRUE(movements(first).isEmpty());
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("8.5"));
    // the later movement now starts from the receipt
    EXPECT_EQ(movements(second), QStringList{QStringLiteral("O S001 0/1.5 10->8.5")});
    // A second removal is refused with a message, not passed over silently.
    EXPECT_EQ(refusal([&] { store().remove(first); }), QStringLiteral("该记录已被删除!"));
}

// Once a row's movement has gone to the purged history its stock is settled
// in the opening balance: changing or removing the row would move stock that
// is no longer there, so both are refused and nothing changes.
TEST_F(RawRetnStoreTest, ARowWhoseMovementWasPurgedIsRefused)
{
    RawRetnRow r = lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2"));
    r.issue = store().save(r);
    const qint64 movement = store().movementOf(r.issue);
    // 0 stands for no movement, so the purge below needs a real number to work on.
    ASSERT_NE(movement, 0);
    // The procedure takes the number of the movement, not that of the register row.
    executeProcedure(db(), QStringLiteral("execute Sp_ReleaseRaw :issue"), {movement});
    ASSERT_EQ(store().movementOf(r.issue), 0);

    r.fout = Decimal(1);
    EXPECT_EQ(refusal([&] { store().save(r); }), QStringLiteral("该记录的进出仓数据已转入旧数据,不能修改!"));
    EXPECT_EQ(refusal([&] { store().remove(r.issue); }), QStringLiteral("该记录的进出仓数据已转入旧数据,不能删除!"));
    // The stored quantity is still 2, although the refused save carried 1.
    EXPECT_EQ(store().row(r.issue)->fout, Decimal(2));
    // The release took the fixture's two receipts along with the lending's movement, so the table
    // is empty, while the master keeps its balance of 8.
    EXPECT_EQ(count(QStringLiteral("raw")), 0);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("8"));
}

// Another workstation holding the item's master row: the save waits, fails,
// and leaves neither a register row nor a movement; once released it goes
// through.
TEST_F(RawRetnStoreTest, AnotherConnectionHoldingTheItemRow)
{
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        // Setting bal to itself changes no value but keeps the row locked until held goes out of
        // scope.
        other.exec(QStringLiteral("update rawst set bal=bal where st_no=?"), {QStringLiteral("S001")});
        // Keeps the wait short: the lock is released only by this same thread, further down, so
        // the save has to fail first.
        db().setLockTimeout(300);
        EXPECT_THROW(store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2"))),
                     DbError);
        // The failed save must have closed its own transaction; one left open would still enclose
        // the later save.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    EXPECT_EQ(count(QStringLiteral("rawretn")), 0);
    EXPECT_EQ(count(QStringLiteral("raw")), 2);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("10"));
    // The same lending goes through now that the block has ended and the lock with it.
    const qint64 issue = store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("2")));
    EXPECT_EQ(movements(issue).size(), 1);
    EXPECT_EQ(balance(QStringLiteral("S001")), QStringLiteral("8"));
}

// The procedure keeps one movement per row however often it runs.
TEST_F(RawRetnStoreTest, TheProcedureMakesOneMovementPerRow)
{
    const qint64 issue = store().save(lending(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H1"), QStringLiteral("1")));
    // The save has already made the movement, so this is a second run for the same row. It must
    // leave one movement and a balance of 4; counting the issue again would give 3.
    executeProcedure(db(), QStringLiteral("execute SP_AutoInsertToRaw :issue"), {issue});
    EXPECT_EQ(movements(issue), QStringList{QStringLiteral("O S002 0/1 5->4")});
    EXPECT_EQ(balance(QStringLiteral("S002")), QStringLiteral("4"));
    // A number without a register row is an error, not a run that does nothing.
    EXPECT_THROW(executeProcedure(db(), QStringLiteral("execute SP_AutoInsertToRaw :issue"), {issue + 100}), DbError);
}

TEST_F(RawRetnStoreTest, WhatAPersonStillHoldsIsLentMinusReturnedExactly)
{
    // Lent and returned amounts are netted per item and barcode: X1 1 + 1 - 1 = 1, H1 2.5 - 1.2 =
    // 1.3 without binary rounding, H2 1 - 1 = 0.
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
    store().save(returning(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H1"), QStringLiteral("2.5")));
    store().save(returning(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H1"), QStringLiteral("1.2")));
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H2"), QStringLiteral("1")));
    store().save(returning(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H2"), QStringLiteral("1")));
    RawRetnRow other = lending(QStringLiteral("李四"), QStringLiteral("S001"), QStringLiteral("X9"), QStringLiteral("1"));
    // A different person number keeps this lending out of the list for E001, even though the item
    // is the same.
    other.empNo = QStringLiteral("E002");
    store().save(other);

    QStringList held;
    // The blanks around the number are deliberate: it has to be matched without them.
    for (const RawRetn::Outstanding &o : RawRetn::outstanding(db(), QStringLiteral(" E001 ")))
        held << o.stNo + u' ' + o.barcode + u' ' + o.qty.toString() + o.unit;
    // issued twice and returned once: 1; fully returned: 0 and still listed
    EXPECT_EQ(held, (QStringList{QStringLiteral("S001 X1 1件"), QStringLiteral("S002 H1 1.3顶"), QStringLiteral("S002 H2 0顶")}));
    EXPECT_TRUE(RawRetn::outstanding(db(), QStringLiteral("E404")).isEmpty());
}

TEST_F(RawRetnStoreTest, TheTreeListsPersonsAndTheirArticlesOnce)
{
    // X1 is lent and returned, which makes two register rows but must give one entry in the
    // person's list.
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
    store().save(returning(QStringLiteral("张三"), QStringLiteral("S001"), QStringLiteral("X1"), QStringLiteral("1")));
    store().save(lending(QStringLiteral("张三"), QStringLiteral("S002"), QStringLiteral("H1"), QStringLiteral("1")));
    store().save(lending(QStringLiteral("李四"), QStringLiteral("S001"), QStringLiteral("X2"), QStringLiteral("1")));
    // (the order of the names is the database's own)
    QStringList names = store().personNames();
    // Sorting goes by character code, not by pronunciation or strokes, and the expected lists here
    // and below are written in that order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QStringList items;
    for (const auto &item : store().itemsOf(QStringLiteral("张三")))
        items << item.first + u'(' + item.second + u')';
    items.sort();
    EXPECT_EQ(items, (QStringList{QStringLiteral("安全帽(H1)"), QStringLiteral("工衣(X1)")}));
}

}  // namespace

}  // namespace testfile_facilities_rawretn_dbtest
