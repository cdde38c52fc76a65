// Database::insertReturningKey: the key of the row just inserted, whatever
// the other rows hold, on both databases.

#include "database/dberror.h"
#include "database/schema.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_insertkey_dbtest {

namespace {

// Inserts rows without giving an id and checks that the key handed back belongs to the new row.
// Both tests share the table made in SetUp, whose id column is filled by the database.
class InsertKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The SQL type of an identity column depends on the kind of database, so it is filled in
        // from Schema.
        t.db().exec(QStringLiteral("create table keytest (id %1, code varchar(10))")
                        .arg(Schema::columnTypeSql(Col::identity(QStringLiteral("id")), t.kind())));
    }
    qint64 insert(const QString &code)
    {
        return t.db().insertReturningKey(QStringLiteral("insert into keytest (code) values (?)"), {code},
                                         QStringLiteral("id"));
    }
    TestDatabase t;
};

TEST_F(InsertKeyTest, ReturnsTheNewRowsKey)
{
    const qint64 first = insert(QStringLiteral("Z1 "));
    // With equal codes, a key looked up by the row's content could not tell the two rows apart.
    const qint64 second = insert(QStringLiteral("Z1 "));  // same value: still its own row
    ASSERT_GT(first, 0);
    EXPECT_NE(first, second);
    // Also shows that the trailing blank of the code is kept.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select code from keytest where id=?"), {second}).toString(),
              QStringLiteral("Z1 "));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select max(id) from keytest")).toLongLong(), second);
    // inside a transaction as well
    Transaction tx(t.db());
    const qint64 third = insert(QStringLiteral("Z3"));
    tx.commit();
    // Read after the commit, so the key obtained inside the transaction must still name the stored
    // row.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select code from keytest where id=?"), {third}).toString(),
              QStringLiteral("Z3"));
}

TEST_F(InsertKeyTest, RejectsAnUnsafeKeyNameAndAFailedInsert)
{
    EXPECT_THROW(t.db().insertReturningKey(QStringLiteral("insert into keytest (code) values (?)"),
                                           {QStringLiteral("x")}, QStringLiteral("id; drop table keytest")),
                 DbError);
    // The key name is valid here, so the error has to come from the insert itself.
    EXPECT_THROW(t.db().insertReturningKey(QStringLiteral("insert into nosuchtable (code) values (?)"),
                                           {QStringLiteral("x")}, QStringLiteral("id")),
                 DbError);
    // The table is still there, so the drop inside the refused key name was not run.
    EXPECT_TRUE(t.db().tableExists(QStringLiteral("keytest")));
}

}  // namespace

}  // namespace testfile_database_insertkey_dbtest
