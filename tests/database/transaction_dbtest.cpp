// Units of work shared with other workstations: a commit that fails, a lock
// another connection holds, a reader beside a writer.

#include "database/database.h"
#include "database/dberror.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("CREATE TABLE tx_parent (id INTEGER PRIMARY KEY, v VARCHAR(20))"));
        db().exec(QStringLiteral("CREATE TABLE tx_child (id INTEGER PRIMARY KEY, pid INTEGER "
                                 "REFERENCES tx_parent(id) DEFERRABLE INITIALLY DEFERRED)"));
        db().exec(QStringLiteral("INSERT INTO tx_parent (id, v) VALUES (1, 'stored')"));
        other.open(t.settings());
    }
    Database &db() { return t.db(); }
    QString storedValue(Database &d) { return d.scalar(QStringLiteral("SELECT v FROM tx_parent WHERE id = 1")).toString(); }
    // A save of one row's value as a window makes it: two statements, one unit.
    void save(Database &d, const QString &value)
    {
        Transaction tx(d);
        d.exec(QStringLiteral("UPDATE tx_parent SET v = :v WHERE id = 1"), {value});
        d.exec(QStringLiteral("INSERT INTO tx_child (id, pid) VALUES (:id, 1)"), {qint64(d.scalar(QStringLiteral("SELECT COUNT(*) FROM tx_child")).toLongLong() + 1)});
        tx.commit();
    }

    TestDatabase t;
    Database other;
};

TEST_F(TransactionTest, AFailedCommitRollsBackAndLeavesTheConnectionUsable)
{
    // A deferred constraint fails only at COMMIT; SQLite would stay inside
    // the transaction if the failure were not undone.
    bool announced = false;
    try {
        Transaction tx(db());
        db().afterCommit([&] { announced = true; });
        db().exec(QStringLiteral("UPDATE tx_parent SET v = 'lost' WHERE id = 1"));
        db().exec(QStringLiteral("INSERT INTO tx_child (id, pid) VALUES (1, 99)"));
        tx.commit();
        FAIL() << "the commit should have failed";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(announced) << "a change that did not commit is not announced";
    EXPECT_EQ(storedValue(db()), u"stored");
    EXPECT_EQ(storedValue(other), u"stored");
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM tx_child")).toInt(), 0);

    // The next statement runs on its own and other workstations see it at
    // once: the connection is out of the failed transaction.
    db().exec(QStringLiteral("INSERT INTO tx_parent (id, v) VALUES (2, 'single')"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT v FROM tx_parent WHERE id = 2")).toString(), u"single");
    save(db(), QStringLiteral("saved"));
    EXPECT_EQ(storedValue(other), u"saved");
}

TEST_F(TransactionTest, ASaveWhileAnotherWorkstationHoldsTheLockFailsCleanly)
{
    db().setLockTimeout(200);
    {
        Transaction holder(other);
        other.exec(QStringLiteral("UPDATE tx_parent SET v = 'theirs' WHERE id = 1"));

        EXPECT_THROW(save(db(), QStringLiteral("mine")), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        // usable at once, and nothing of the failed save stays
        EXPECT_EQ(storedValue(db()), u"stored");
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tx_child")).toInt(), 0);
        holder.rollback();
    }
    save(db(), QStringLiteral("mine"));
    EXPECT_EQ(storedValue(other), u"mine");
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM tx_child")).toInt(), 1);
}

TEST_F(TransactionTest, AReaderDoesNotBlockAWriter)
{
    // A report reading a consistent picture holds a read transaction.
    db().setLockTimeout(200);
    other.exec(QStringLiteral("BEGIN"));
    EXPECT_EQ(storedValue(other), u"stored");
    save(db(), QStringLiteral("written"));
    EXPECT_EQ(storedValue(db()), u"written");
    other.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(storedValue(other), u"written");
}

TEST_F(TransactionTest, ANestedFailureUndoesOnlyItsOwnWork)
{
    Transaction outer(db());
    db().exec(QStringLiteral("UPDATE tx_parent SET v = 'outer' WHERE id = 1"));
    try {
        Transaction inner(db());
        db().exec(QStringLiteral("INSERT INTO tx_parent (id, v) VALUES (1, 'duplicate')"));
        inner.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(db().transactionDepth(), 1);
    outer.commit();
    EXPECT_EQ(storedValue(other), u"outer");
}

}  // namespace
