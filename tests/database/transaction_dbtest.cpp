// Units of work shared with other workstations: a commit that fails, a lock
// another connection holds, a reader beside a writer.

#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/rowset.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testfile_database_transaction_dbtest {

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

// A statement whose error shows only while its rows are read (the third
// row fails) throws where the rows are read, with the database's own reason,
// sent unprepared or with bound values alike; the unit of work then rolls
// back and the connection goes on.
TEST_F(TransactionTest, AnErrorWhileReadingRowsThrowsWithItsOwnReason)
{
    // an integer overflow on SQLite, a division by zero on PostgreSQL
    const QString failing = t.kind() == DbKind::SQLite
                                ? QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<%1) "
                                                 "select abs(-9223372036854775807 - (x=3)) from c")
                                : QStringLiteral("select 10/(x-3) from generate_series(1,%1) x");
    // (the server speaks its own language)
    const QStringList reasonWords = t.kind() == DbKind::SQLite
                                        ? QStringList{QStringLiteral("overflow")}
                                        : QStringList{QStringLiteral("division by zero"), QStringLiteral("除数为零")};
    struct Case {
        const char *what;
        QString sql;
        QVariantList params;
    };
    const QList<Case> cases = {
        {"unprepared", failing.arg(5), {}},
        {"bound", failing.arg(QStringLiteral("?")), {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            Transaction tx(db());
            try {
                QSqlQuery q = db().query(c.sql, c.params);
                RowSet::fromQuery(q);
                ADD_FAILURE() << "the rows were read to their end";
            } catch (const DbError &e) {
                EXPECT_TRUE(std::any_of(reasonWords.begin(), reasonWords.end(),
                                        [&](const QString &w) { return e.reason().contains(w, Qt::CaseInsensitive); }))
                    << e.reason().toStdString();
            }
        }
        EXPECT_EQ(storedValue(db()), QStringLiteral("stored"));
    }
}

// The case the clerk met: a lock another workstation holds, asked for by a
// statement sent without values, whose lock wait fails only as its rows are
// read. The reader gets the lock message, not a later "current transaction
// is aborted".
TEST_F(TransactionTest, ALockWaitWhileReadingRowsIsReportedAsSuch)
{
    if (t.kind() != DbKind::PostgreSQL)
        GTEST_SKIP() << "SQLite's readers take no row locks";
    Transaction held(other);
    other.exec(QStringLiteral("UPDATE tx_parent SET v = 'held' WHERE id = 1"));
    db().setLockTimeout(200);
    Transaction tx(db());
    try {
        QSqlQuery q = db().query(QStringLiteral("SELECT v FROM tx_parent WHERE id = 1 FOR UPDATE"));
        while (nextRow(q)) {
        }
        ADD_FAILURE() << "the locked row was read";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), DbReason::kLockWait);
    }
    tx.rollback();
    held.rollback();
    EXPECT_EQ(storedValue(db()), QStringLiteral("stored"));
}

}  // namespace

}  // namespace testfile_database_transaction_dbtest
