// The second connection that reads in a thread of its own while the first
// one writes: what it sees, its failures, and a database it cannot share.

#include "database/database.h"
#include "database/dberror.h"
#include "database/sideconnection.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_sideconnection_dbtest {

namespace {

class SideConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("CREATE TABLE side_t (id INTEGER PRIMARY KEY, v VARCHAR(20))"));
        db().exec(QStringLiteral("INSERT INTO side_t (id, v) VALUES (1, 'stored')"));
    }
    Database &db() { return t.db(); }
    TestDatabase t;
};

// It reads beside the first connection's open write transaction without
// waiting for it, sees only what is committed, and one job is one snapshot.
TEST_F(SideConnectionTest, ReadsCommittedDataBesideAWriter)
{
    SideConnection side(db());
    ASSERT_TRUE(side.isOpen());
    db().setLockTimeout(300);
    Transaction tx(db());
    db().exec(QStringLiteral("UPDATE side_t SET v = 'written' WHERE id = 1"));
    QStringList seen;
    side.post([&seen](Database &d) {
        seen << d.scalar(QStringLiteral("SELECT v FROM side_t WHERE id = 1")).toString();
        seen << d.scalar(QStringLiteral("SELECT count(*) FROM side_t")).toString();
    });
    side.wait();
    EXPECT_EQ(seen, (QStringList{"stored", "1"}));
    tx.commit();

    seen.clear();
    side.post([&seen](Database &d) { seen << d.scalar(QStringLiteral("SELECT v FROM side_t WHERE id = 1")).toString(); });
    side.wait();
    EXPECT_EQ(seen, QStringList{"written"});
}

// A failing job's error comes back at wait(); the connection goes on.
TEST_F(SideConnectionTest, AFailureComesBackAtWait)
{
    SideConnection side(db());
    ASSERT_TRUE(side.isOpen());
    side.post([](Database &d) { d.exec(QStringLiteral("SELECT nothing FROM no_such_table")); });
    EXPECT_THROW(side.wait(), DbError);
    int count = 0;
    side.post([&count](Database &d) { count = d.scalar(QStringLiteral("SELECT count(*) FROM side_t")).toInt(); });
    side.wait();
    EXPECT_EQ(count, 1);
}

// A database in memory has no second connection; the caller reads itself.
TEST(SideConnection, NoneBesideAnInMemoryDatabase)
{
    Database memory;
    memory.openSqliteFile(QStringLiteral(":memory:"));
    SideConnection side(memory);
    EXPECT_FALSE(side.isOpen());
    EXPECT_THROW(side.post([](Database &) {}), DbError);
}

}  // namespace

}  // namespace testfile_database_sideconnection_dbtest
