// The bulk upsert: values of every kind come back as written, a second
// write rewrites the row unless the update condition keeps it, and batches
// of several rows count what they wrote. On PostgreSQL the rows go through
// COPY and a temporary table: several writers in one transaction, a rolled
// back transaction and a failed batch must each leave it clean.

#include "database/bulkupsert.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace testfile_database_bulkupsert_dbtest {

namespace {

class BulkUpsertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec(QStringLiteral("create table bu (k varchar(10) not null, d date, txt text, amount %1, n integer, "
                                   "frozen smallint default 0, note text)")
                        .arg(t.kind() == DbKind::PostgreSQL ? QStringLiteral("numeric(18,2)")
                                                            : QStringLiteral("numeric_text(18,2) collate decimal")));
        t.db().exec(QStringLiteral("create unique index ux_bu on bu (k, d) where frozen = 0"));
    }
    BulkUpsert::Target target()
    {
        BulkUpsert::Target s;
        s.table = QStringLiteral("bu");
        s.columns = {QStringLiteral("k"), QStringLiteral("d"), QStringLiteral("txt"), QStringLiteral("amount"),
                     QStringLiteral("n")};
        s.key = {QStringLiteral("k"), QStringLiteral("d")};
        s.keyPredicate = QStringLiteral("frozen = 0");
        s.insertConstants = {{QStringLiteral("note"), 7}};
        s.updateCondition = QStringLiteral("bu.n <> 99");
        return s;
    }
    void write(BulkUpsert &u, const QString &k, const QString &txt, qint64 units, qint64 n)
    {
        u.text(k);
        u.date(QDate(2007, 12, 3));
        u.text(txt);
        u.decimal(units, 2);
        u.integer(n);
        u.endRow();
    }
    QStringList stored(const QString &k)
    {
        QSqlQuery q = t.db().query(QStringLiteral("select txt, amount, n, note from bu where k = ?"), {k});
        if (!nextRow(q))
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    TestDatabase t;
};

TEST_F(BulkUpsertTest, ValuesComeBackAsWritten)
{
    const struct {
        const char *key;
        QString text;
        qint64 units;
        const char *amount;
    } cases[] = {
        {"plain", QStringLiteral("07:52 12:03"), 800, "8.00"},
        {"quotes", QStringLiteral("a\"b'c\\d"), 5, "0.05"},
        {"control", QStringLiteral("x\ny\tz") + QChar(1), -125, "-1.25"},
        {"chinese", QStringLiteral("迟到6分 早退40分"), 0, "0.00"},
        {"empty", QString(), 123456789012, "1234567890.12"},
    };
    // batches of one and two rows, and rows announced as few (a statement each)
    for (const auto &[batch, few] : {std::pair{1, -1}, {2, -1}, {0, 5}}) {
        SCOPED_TRACE(batch);
        SCOPED_TRACE(few);
        t.db().exec(QStringLiteral("delete from bu"));
        Transaction tx(t.db());
        BulkUpsert::Target announced = target();
        announced.expectedRows = few;
        BulkUpsert u(t.db(), announced, batch);
        for (const auto &c : cases)
            write(u, QString::fromLatin1(c.key), c.text, c.units, 1);
        u.flush();
        tx.commit();
        EXPECT_EQ(u.written(), 5);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(stored(QString::fromLatin1(c.key)),
                      QStringList({c.text.isNull() ? QStringLiteral("") : c.text, QString::fromLatin1(c.amount),
                                   QStringLiteral("1"), QStringLiteral("7")}));
        }
    }
}

// The second write rewrites the row; a row the condition keeps stays, and
// a frozen row (outside the key's index) is not the conflict's row at all.
TEST_F(BulkUpsertTest, RewritesUnlessKept)
{
    {
        Transaction tx(t.db());
        BulkUpsert u(t.db(), target());
        write(u, QStringLiteral("a"), QStringLiteral("first"), 100, 1);
        write(u, QStringLiteral("b"), QStringLiteral("first"), 100, 99);
        u.flush();
        tx.commit();
    }
    t.db().exec(QStringLiteral("update bu set note = 'kept'"));
    Transaction tx(t.db());
    BulkUpsert u(t.db(), target());
    write(u, QStringLiteral("a"), QStringLiteral("second"), 200, 2);
    write(u, QStringLiteral("b"), QStringLiteral("second"), 200, 3);
    u.flush();
    tx.commit();
    EXPECT_EQ(u.written(), 1);
    EXPECT_EQ(stored(QStringLiteral("a")),
              QStringList({QStringLiteral("second"), QStringLiteral("2.00"), QStringLiteral("2"), QStringLiteral("kept")}));
    EXPECT_EQ(stored(QStringLiteral("b")),
              QStringList({QStringLiteral("first"), QStringLiteral("1.00"), QStringLiteral("99"), QStringLiteral("kept")}));
}

// Rewrite only: each row rewrites the live row of its key unless the
// condition keeps it; a frozen row and a key without a row take nothing.
TEST_F(BulkUpsertTest, UpdateOnlyRewritesExistingRowsAndAddsNone)
{
    for (const auto &[batch, few] : {std::pair{1, -1}, {3, -1}, {0, 4}}) {
        SCOPED_TRACE(batch);
        SCOPED_TRACE(few);
        t.db().exec(QStringLiteral("delete from bu"));
        for (const auto &[k, n, frozen] : {std::tuple{"a", 1, 0}, {"b", 99, 0}, {"c", 1, 1}})
            t.db().exec(QStringLiteral("insert into bu (k, d, txt, amount, n, frozen, note) "
                                       "values (?, ?, 'first', '1.00', ?, ?, 'kept')"),
                        {QString::fromLatin1(k), Dialect::dateToDb(t.kind(), QDate(2007, 12, 3)), n, frozen});
        BulkUpsert::Target update = target();
        update.updateOnly = true;
        update.expectedRows = few;
        Transaction tx(t.db());
        BulkUpsert u(t.db(), update, batch);
        for (const char *k : {"a", "b", "c", "d"})
            write(u, QString::fromLatin1(k), QStringLiteral("second"), 250, 2);
        u.flush();
        tx.commit();
        EXPECT_EQ(u.written(), 1);
        const QStringList first{QStringLiteral("first"), QStringLiteral("1.00"), QStringLiteral("1"), QStringLiteral("kept")};
        EXPECT_EQ(stored(QStringLiteral("a")),
                  QStringList({QStringLiteral("second"), QStringLiteral("2.50"), QStringLiteral("2"), QStringLiteral("kept")}));
        EXPECT_EQ(stored(QStringLiteral("b"))[2], QStringLiteral("99"));
        EXPECT_EQ(stored(QStringLiteral("c")), first);
        EXPECT_TRUE(stored(QStringLiteral("d")).isEmpty());
    }
}

// Texts that COPY's format marks (separators, its escape, its null) and
// nulls of every kind of value.
TEST_F(BulkUpsertTest, NullsAndMarkedTextsComeBack)
{
    const struct {
        const char *key;
        QString text;  // null: written as null()
    } cases[] = {
        {"backslashN", QStringLiteral("\\N")},
        {"endmark", QStringLiteral("\\.")},
        {"crlf", QStringLiteral("a\r\nb\rc")},
        {"tabs", QStringLiteral("\t制表\t符\t")},
        {"slashes", QStringLiteral("\\\\t\\")},
        {"null", QString()},
    };
    Transaction tx(t.db());
    BulkUpsert u(t.db(), target());
    for (const auto &c : cases) {
        u.text(QString::fromLatin1(c.key));
        u.date(QDate());
        if (c.text.isNull())
            u.null();
        else
            u.text(c.text);
        u.null();
        u.null();
        u.endRow();
    }
    u.flush();
    tx.commit();
    EXPECT_EQ(u.written(), 6);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QSqlQuery q = t.db().query(
            QStringLiteral("select txt, txt is null, d is null, amount is null, n is null from bu where k = ?"),
            {QString::fromLatin1(c.key)});
        ASSERT_TRUE(nextRow(q));
        EXPECT_EQ(q.value(1).toInt(), c.text.isNull() ? 1 : 0);
        if (!c.text.isNull())
            EXPECT_EQ(q.value(0).toString(), c.text);
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toInt(), 1);
        EXPECT_EQ(q.value(4).toInt(), 1);
    }
}

// Several flushes and several writers in one transaction and in the next
// each write their own rows once.
TEST_F(BulkUpsertTest, WritersFollowEachOther)
{
    {
        Transaction tx(t.db());
        BulkUpsert first(t.db(), target(), 2);
        write(first, QStringLiteral("a"), QStringLiteral("1"), 100, 1);
        write(first, QStringLiteral("b"), QStringLiteral("1"), 100, 1);
        write(first, QStringLiteral("c"), QStringLiteral("1"), 100, 1);
        first.flush();
        write(first, QStringLiteral("d"), QStringLiteral("1"), 100, 1);
        first.flush();
        EXPECT_EQ(first.written(), 4);
        BulkUpsert second(t.db(), target());
        write(second, QStringLiteral("a"), QStringLiteral("2"), 200, 2);
        second.flush();
        EXPECT_EQ(second.written(), 1);
        tx.commit();
    }
    Transaction tx(t.db());
    BulkUpsert later(t.db(), target());
    write(later, QStringLiteral("e"), QStringLiteral("3"), 300, 3);
    later.flush();
    tx.commit();
    EXPECT_EQ(later.written(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from bu")).toInt(), 5);
    EXPECT_EQ(stored(QStringLiteral("a")),
              QStringList({QStringLiteral("2"), QStringLiteral("2.00"), QStringLiteral("2"), QStringLiteral("7")}));
    EXPECT_EQ(stored(QStringLiteral("e")),
              QStringList({QStringLiteral("3"), QStringLiteral("3.00"), QStringLiteral("3"), QStringLiteral("7")}));
}

// The caller's rollback takes the written rows along; the next
// transaction writes as before.
TEST_F(BulkUpsertTest, RollbackLeavesNothing)
{
    {
        Transaction tx(t.db());
        BulkUpsert u(t.db(), target());
        write(u, QStringLiteral("a"), QStringLiteral("gone"), 100, 1);
        u.flush();
        EXPECT_EQ(u.written(), 1);
    }
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from bu")).toInt(), 0);
    Transaction tx(t.db());
    BulkUpsert u(t.db(), target());
    write(u, QStringLiteral("b"), QStringLiteral("kept"), 100, 1);
    u.flush();
    tx.commit();
    EXPECT_EQ(u.written(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from bu")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("b")).value(0), QStringLiteral("kept"));
}

// A batch the database refuses throws with the database's reason and
// writes none of its rows (on PostgreSQL the whole batch, on SQLite the
// row); the batches before it and after it in the same
// transaction stay, and the connection goes on working.
TEST_F(BulkUpsertTest, RefusedBatchWritesNothing)
{
    const struct {
        const char *what;
        bool postgresOnly;  // SQLite keeps any length
        std::function<void(BulkUpsert &)> key;
    } cases[] = {
        {"null key", false, [](BulkUpsert &u) { u.null(); }},
        {"key too long", true, [](BulkUpsert &u) { u.text(QStringLiteral("钥匙钥匙钥匙钥匙钥匙钥")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.postgresOnly && t.kind() != DbKind::PostgreSQL)
            continue;
        t.db().exec(QStringLiteral("delete from bu"));
        Transaction tx(t.db());
        BulkUpsert u(t.db(), target());
        write(u, QStringLiteral("before"), QStringLiteral("1"), 100, 1);
        u.flush();
        write(u, QStringLiteral("same"), QStringLiteral("1"), 100, 1);
        c.key(u);
        u.date(QDate(2007, 12, 3));
        u.text(QStringLiteral("refused"));
        u.decimal(100, 2);
        u.integer(1);
        try {
            u.endRow();
            u.flush();
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.reason().isEmpty());
        }
        write(u, QStringLiteral("after"), QStringLiteral("1"), 100, 1);
        u.flush();
        tx.commit();
        QSqlQuery q = t.db().query(QStringLiteral("select k from bu order by k"));
        QStringList keys;
        while (nextRow(q))
            keys << q.value(0).toString();
        // SQLite writes each row as it ends, PostgreSQL a batch at once
        QStringList expected = {QStringLiteral("after"), QStringLiteral("before")};
        if (t.kind() == DbKind::SQLite)
            expected << QStringLiteral("same");
        EXPECT_EQ(keys, expected);
    }
}

// A query of the caller still reading its rows on the same connection does
// not stand in the way.
TEST_F(BulkUpsertTest, WritesWhileAQueryReads)
{
    {
        Transaction tx(t.db());
        BulkUpsert u(t.db(), target());
        for (int i = 0; i < 300; ++i)
            write(u, QStringLiteral("r%1").arg(i), QStringLiteral("1"), 100, 1);
        u.flush();
        tx.commit();
    }
    Transaction tx(t.db());
    QSqlQuery reading = t.db().query(QStringLiteral("select k from bu"));
    ASSERT_TRUE(nextRow(reading));
    BulkUpsert u(t.db(), target());
    write(u, QStringLiteral("new"), QStringLiteral("1"), 100, 1);
    u.flush();
    tx.commit();
    EXPECT_EQ(u.written(), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from bu")).toInt(), 301);
}

// Updating only: the rows there are rewritten, a key without its row and a
// row outside the key's predicate are passed over and nothing is inserted;
// a pay item's column is named by its code.
TEST_F(BulkUpsertTest, ExistingOnlyUpdatesTheRowsThere)
{
    ColumnOps::addDecimalColumn(t.db(), QStringLiteral("bu"), QStringLiteral("GZ~1"), 2);
    {
        Transaction tx(t.db());
        BulkUpsert u(t.db(), target());
        write(u, QStringLiteral("a"), QStringLiteral("first"), 100, 1);
        write(u, QStringLiteral("b"), QStringLiteral("first"), 100, 1);
        u.flush();
        tx.commit();
    }
    t.db().exec(QStringLiteral("update bu set frozen = 1 where k = 'b'"));
    BulkUpsert::Target only;
    only.table = QStringLiteral("bu");
    only.columns = {QStringLiteral("k"), QStringLiteral("amount"), QStringLiteral("GZ~1")};
    only.key = {QStringLiteral("k")};
    only.keyPredicate = QStringLiteral("frozen = 0");
    only.updateOnly = true;
    for (int batch : {1, 2}) {
        SCOPED_TRACE(batch);
        Transaction tx(t.db());
        BulkUpsert u(t.db(), only, batch);
        for (const char *k : {"a", "b", "missing"}) {
            u.text(QString::fromLatin1(k));
            u.decimal(-250 * batch, 2);
            u.decimal(123456 * batch, 2);
            u.endRow();
        }
        u.flush();
        tx.commit();
        EXPECT_EQ(u.written(), 1);
        EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from bu")).toInt(), 2);
        QSqlQuery q = t.db().query(QStringLiteral("select amount, %1 from bu where k = 'a'")
                                       .arg(ColumnOps::payColumnSql(t.db(), QStringLiteral("GZ~1"))));
        ASSERT_TRUE(nextRow(q));
        EXPECT_EQ(q.value(0).toString(), batch == 1 ? QStringLiteral("-2.50") : QStringLiteral("-5.00"));
        EXPECT_EQ(q.value(1).toString(), batch == 1 ? QStringLiteral("1234.56") : QStringLiteral("2469.12"));
        EXPECT_EQ(stored(QStringLiteral("b")).value(1), QStringLiteral("1.00"));
    }
}

TEST_F(BulkUpsertTest, RowOfTheWrongLengthIsRefused)
{
    Transaction tx(t.db());
    BulkUpsert u(t.db(), target());
    u.text(QStringLiteral("a"));
    EXPECT_THROW(u.endRow(), DbError);
}

}  // namespace

}  // namespace testfile_database_bulkupsert_dbtest
