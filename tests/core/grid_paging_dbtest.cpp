// Paging of the grid on both databases: whatever the sort, the filter or the
// key the window names, reading the grid page by page shows every row
// exactly once, in the order of the sort.

#include "core/grid/gridmodel.h"
#include "database/database.h"
#include "tests/common/testdb.h"

#include <QSet>
#include <gtest/gtest.h>

namespace testfile_core_grid_paging_dbtest {

namespace {

constexpr int kRows = 5000;

// 5,000 rows whose grp holds 5 values (and null in every 7th row), so that
// most rows tie on a sort by grp.
class GridPagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = t.db();
        db.exec("create table pagecase (id integer, grp varchar(10), name varchar(20))");
        Transaction tx(db);
        for (int i = 1; i <= kRows; ++i)
            db.exec("insert into pagecase (id, grp, name) values (?, ?, ?)",
                    {i, i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("g%1").arg(i % 5)), QStringLiteral("名%1").arg(i)});
        tx.commit();
    }

    // The rows as the grid shows them, read through its pages.
    struct Shown {
        QList<int> ids;
        QStringList groups;
    };
    static Shown shown(const GridModel &m)
    {
        Shown s;
        const int id = m.fieldIndex("id");
        const int grp = m.fieldIndex("grp");
        for (int r = 0; r < m.rowCount(); ++r) {
            s.ids << m.value(r, id).toInt();
            s.groups << m.value(r, grp).toString();
        }
        return s;
    }

    // Every id of `expected` once, none else.
    static void expectEachOnce(const QList<int> &ids, const QSet<int> &expected, const std::string &label)
    {
        const QSet<int> distinct(ids.begin(), ids.end());
        EXPECT_EQ(ids.size(), expected.size()) << label;
        EXPECT_EQ(ids.size() - distinct.size(), 0) << label << ": rows shown twice";
        EXPECT_EQ((expected - distinct).size(), 0) << label << ": rows never shown";
        EXPECT_EQ((distinct - expected).size(), 0) << label << ": rows not asked for";
    }

    static QSet<int> allIds()
    {
        QSet<int> s;
        for (int i = 1; i <= kRows; ++i)
            s.insert(i);
        return s;
    }

    TestDatabase t;
};

TEST_F(GridPagingTest, ASortOnFewValuesShowsEveryRowOnce)
{
    QSet<int> withOne;  // names holding a "1"
    for (int i = 1; i <= kRows; ++i)
        if (QString::number(i).contains(u'1'))
            withOne.insert(i);
    FilterCondition nameHasOne;
    nameHasOne.field = "name";
    nameHasOne.match = MatchType::Anywhere;
    nameHasOne.value = "1";

    struct Case {
        const char *label;
        QStringList uniqueKey;
        bool descending;
        bool filtered;
    } cases[] = {
        {"ascending, no key", {}, false, false},
        {"descending, no key", {}, true, false},
        {"ascending, filtered, no key", {}, false, true},
        {"descending, filtered, no key", {}, true, true},
        {"ascending, key id", {"id"}, false, false},
        {"descending, key id", {"ID"}, true, false},
        {"descending, filtered, key id", {"id"}, true, true},
        {"ascending, a key the query lacks", {"issue"}, false, false},
    };
    for (const Case &c : cases) {
        GridModel m(t.db());
        m.setUniqueKey(c.uniqueKey);
        m.open("select * from pagecase");
        m.setSortKeys({SortKey{"grp", c.descending}});
        if (c.filtered)
            m.setFilterConditions({nameHasOne});
        const Shown s = shown(m);
        expectEachOnce(s.ids, c.filtered ? withOne : allIds(), c.label);

        // in the order of the sort, nulls as the smallest value
        QStringList sorted = s.groups;
        std::sort(sorted.begin(), sorted.end());
        if (c.descending)
            std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(s.groups, sorted) << c.label;
        EXPECT_EQ(s.groups.first().isEmpty(), !c.descending) << c.label;

        // an export or a search reads the rows in the same order
        QList<int> scanned;
        m.forEachRow([&](int, const QVariantList &values) {
            scanned << values.value(m.fieldIndex("id")).toInt();
            return true;
        });
        EXPECT_EQ(scanned, s.ids) << c.label;
    }
}

TEST_F(GridPagingTest, UnsortedRowsShowOnceInTheOrderOfTheKey)
{
    // no key: every field orders the rows, the first one first
    {
        GridModel m(t.db());
        m.open("select * from pagecase");
        const Shown s = shown(m);
        expectEachOnce(s.ids, allIds(), "no key");
        EXPECT_TRUE(std::is_sorted(s.ids.begin(), s.ids.end()));
    }
    // the query's own order, with the key after it to break its ties
    {
        GridModel m(t.db());
        m.setUniqueKey({"grp", "id"});
        m.open("select * from pagecase order by grp, id");
        const Shown s = shown(m);
        expectEachOnce(s.ids, allIds(), "query order and key");
        for (int r = 1; r < s.ids.size(); ++r) {
            const QString a = s.groups.at(r - 1), b = s.groups.at(r);
            // the key sorts as the query does: nulls where the database puts them
            if (!a.isEmpty() && !b.isEmpty())
                EXPECT_TRUE(a < b || (a == b && s.ids.at(r - 1) < s.ids.at(r))) << "row " << r;
        }
    }
    // a key is kept for the next query; a query that repeats a column's name
    // is still ordered (by positions) where it lacks the key
    {
        GridModel m(t.db());
        m.setUniqueKey({"id"});
        m.open("select name, grp, id from pagecase");
        EXPECT_EQ(m.uniqueKey(), QStringList{"id"});
        const Shown s = shown(m);
        expectEachOnce(s.ids, allIds(), "key id");
        EXPECT_TRUE(std::is_sorted(s.ids.begin(), s.ids.end()));

        m.open("select grp, grp, id + 0 as n from pagecase");
        QList<int> ns;
        for (int r = 0; r < m.rowCount(); ++r)
            ns << m.value(r, 2).toInt();
        expectEachOnce(ns, allIds(), "repeated column name");
    }
}

TEST_F(GridPagingTest, ANewKeyReordersAnOpenGrid)
{
    GridModel m(t.db());
    m.open("select * from pagecase");
    m.setSortKeys({SortKey{"grp", false}});
    const QList<int> before = shown(m).ids;
    m.setUniqueKey({"id"});
    const Shown after = shown(m);
    expectEachOnce(after.ids, allIds(), "after the key");
    EXPECT_EQ(QSet<int>(before.begin(), before.end()), allIds());
    // rows of one group now follow their ids
    for (int r = 1; r < after.ids.size(); ++r)
        if (after.groups.at(r - 1) == after.groups.at(r))
            EXPECT_LT(after.ids.at(r - 1), after.ids.at(r)) << "row " << r;
}

}  // namespace

}  // namespace testfile_core_grid_paging_dbtest
