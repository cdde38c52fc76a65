// The checked reader: a statement whose error shows only on a later row
// (both databases hand the rows of a statement without values over one by
// one) throws with the database's reason after the rows before it, rather
// than ending as if there were no more rows.

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_rowread_dbtest {

using namespace Qt::StringLiterals;

namespace {

// 5,000 rows; the absolute value of the smallest integer overflows on row
// 4,000 on both databases.
const QString kFailsOnRow4000 =
    u"with recursive s(g) as (select 1 union all select g + 1 from s where g < 5000) "
    "select g, abs(case when g = 4000 then -9223372036854775807 - 1 else g end) from s"_s;

TEST(RowRead, AStatementFailingOnALateRowThrowsAfterTheRowsBefore)
{
    TestDatabase t;
    int read = 0;
    QString reason;
    try {
        QSqlQuery q = t.db().query(kFailsOnRow4000);
        while (nextRow(q))
            ++read;
    } catch (const DbError &e) {
        reason = e.reason();
    }
    // the rows before the failing one (one may be read ahead)
    EXPECT_GE(read, 3998);
    EXPECT_LT(read, 4000);
    EXPECT_FALSE(reason.isEmpty());
    // the connection goes on with the next statement
    EXPECT_EQ(t.db().scalar(u"select 1"_s).toInt(), 1);
}

}  // namespace

}  // namespace testfile_database_rowread_dbtest
