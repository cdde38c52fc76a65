// exact_sum, the SQLite aggregate behind the grids' footer sums: decimal
// texts add up exactly, in the stored form and in every other form a
// number may take; PostgreSQL sums its NUMERIC columns itself.

#include "database/database.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_exactsum_dbtest {

namespace {

TEST(ExactSumDbTest, AddsDecimalTextsExactly)
{
    TestDatabase t;
    if (t.db().kind() != DbKind::SQLite)
        GTEST_SKIP() << "an aggregate of the embedded database";
    t.db().exec(QStringLiteral("create table sums (grp integer, v text)"));
    const struct {
        int grp;
        QStringList values;
        const char *sum;  // "" for NULL
    } cases[] = {
        {1, {"0.10", "0.20", "0.05"}, "0.35"},
        {2, {"-12.50", "+2.5", ".25", "5."}, "-4.75"},
        {3, {"999999999999999999", "1"}, "1000000000000000000"},  // past the fast form's 18 digits
        {4, {" 1.5 ", "1e2"}, "101.5"},                            // blanks and exponents
        {5, {"abc", ""}, ""},                                      // no number at all
        {6, {"7", "8"}, "15"},
    };
    for (const auto &c : cases)
        for (const QString &v : c.values)
            t.db().exec(QStringLiteral("insert into sums values (?, ?)"), {c.grp, v});
    for (const auto &c : cases) {
        const QVariant sum =
            t.db().scalar(QStringLiteral("select exact_sum(v) from sums where grp=?"), {c.grp});
        EXPECT_EQ(sum.isNull() ? QString() : sum.toString(), QString::fromLatin1(c.sum)) << c.grp;
    }
}

}  // namespace

}  // namespace testfile_database_exactsum_dbtest
