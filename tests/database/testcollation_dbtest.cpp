// The test databases in a language's text order: what the two-clerk tests
// rely on when they run there. An order by the database's collation differs
// from the code point order the persons' locks take.

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_testcollation_dbtest {

namespace {

QStringList sorted(Database &db, const QString &collation)
{
    QSqlQuery q = db.query(QStringLiteral("select x from (select 'a010' as x union all select 'B013' union all "
                                          "select 'AB13' union all select 'A_10') t order by x%1")
                               .arg(collation));
    QStringList found;
    while (nextRow(q))
        found << q.value(0).toString();
    return found;
}

TEST(TestCollation, ALanguagesOrderDiffersFromTheCodePointOrder)
{
    TestDatabase t(TestCollation::Language);
    const QStringList codePoints = {"AB13", "A_10", "B013", "a010"};
    EXPECT_EQ(sorted(t.db(), Dialect::codePointCollation(t.kind())), codePoints);
    if (t.kind() == DbKind::PostgreSQL)
        EXPECT_EQ(sorted(t.db(), QString()), (QStringList{"A_10", "a010", "AB13", "B013"}));
    else
        EXPECT_EQ(sorted(t.db(), QString()), codePoints);  // SQLite compares by code point
}

// A database in the language's order is still a whole install image, with
// the lock check of the PostgreSQL test databases.
TEST(TestCollation, TheLanguagesDatabaseHoldsTheInstallImage)
{
    TestDatabase t(TestCollation::Language);
    EXPECT_TRUE(t.db().hasRows(QStringLiteral("select 1 from loginuser")));
    EXPECT_TRUE(t.db().hasRows(QStringLiteral("select 1 from attaccount")));
    if (t.kind() == DbKind::PostgreSQL)
        EXPECT_FALSE(t.db().scalar(QStringLiteral("select daticulocale from pg_database where datname=current_database()"))
                         .toString()
                         .isEmpty());
}

}  // namespace

}  // namespace testfile_database_testcollation_dbtest
