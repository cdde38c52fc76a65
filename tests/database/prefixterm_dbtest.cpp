// "Begins with" as the department nodes ask it: exactly the codes with the
// prefix, sub-departments included, wildcard characters plain, Chinese
// codes too, whatever order the database sorts its texts in.

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_prefixterm_dbtest {

namespace {

TEST(PrefixTermDbTest, ExactlyTheCodesThatBeginWithThePrefix)
{
    TestDatabase t;
    Database &db = t.db();
    db.exec(QStringLiteral("create table codes (dept_no varchar(7))"));
    // The collation text is appended straight to the column name, so it must bring its own leading
    // space or be empty.
    db.exec(QStringLiteral("create index ix_codes on codes (dept_no%1)").arg(Dialect::codePointCollation(t.kind())));
    // Near misses matter here: 轧 is the code point right after 车, 1a and 1A differ only in case,
    // and the last two codes put high characters after the 1, one of them a surrogate pair in
    // UTF-16.
    const QStringList codes = {"1", "10", "101", "1011", "102", "11", "1_1", "1%", "1a", "1A", "2", "车间", "车间1",
                               "车", "轧", QStringLiteral("1") + QChar(0x7FFF), "1" + QString::fromUcs4(U"\U0001F600")};
    for (const QString &c : codes)
        db.exec(QStringLiteral("insert into codes values (?)"), {c});
    const struct {
        QString prefix;
        QStringList expected;
    } cases[] = {
        {"10", {"10", "101", "1011", "102"}},
        {"101", {"101", "1011"}},
        {"1_", {"1_1"}},
        {"1%", {"1%"}},
        {"1a", {"1a"}},
        {"车", {"车", "车间", "车间1"}},
        {"车间", {"车间", "车间1"}},
        {"3", {}},
        {"1" + QString::fromUcs4(U"\U0001F600"), {"1" + QString::fromUcs4(U"\U0001F600")}},
    };
    for (const auto &c : cases) {
        // The SQL and its parameters must travel together. Taken as a raw LIKE pattern, the prefix
        // 1_ would also let in 10 and 101, while only 1_1 may come back.
        const SqlPart term = Dialect::prefixTerm(t.kind(), QStringLiteral("dept_no"), c.prefix);
        QSqlQuery q = db.query(QStringLiteral("select dept_no from codes where %1").arg(term.sql), term.params);
        QStringList found;
        while (nextRow(q))
            found << q.value(0).toString();
        // The query has no order by, so both lists are sorted alike and only their contents count.
        found.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(found, expected) << c.prefix.toStdString();
    }
}

}  // namespace

}  // namespace testfile_database_prefixterm_dbtest
