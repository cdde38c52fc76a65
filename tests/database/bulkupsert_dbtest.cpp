// The bulk upsert: values of every kind come back as written, a second
// write rewrites the row unless the update condition keeps it, and batches
// of several rows count what they wrote.

#include "database/bulkupsert.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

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
    BulkUpsert::Spec spec()
    {
        BulkUpsert::Spec s;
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
        if (!q.next())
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
    for (int batch : {1, 2}) {
        SCOPED_TRACE(batch);
        t.db().exec(QStringLiteral("delete from bu"));
        Transaction tx(t.db());
        BulkUpsert u(t.db(), spec(), batch);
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
        BulkUpsert u(t.db(), spec());
        write(u, QStringLiteral("a"), QStringLiteral("first"), 100, 1);
        write(u, QStringLiteral("b"), QStringLiteral("first"), 100, 99);
        u.flush();
        tx.commit();
    }
    t.db().exec(QStringLiteral("update bu set note = 'kept'"));
    Transaction tx(t.db());
    BulkUpsert u(t.db(), spec());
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

TEST_F(BulkUpsertTest, RowOfTheWrongLengthIsRefused)
{
    Transaction tx(t.db());
    BulkUpsert u(t.db(), spec());
    u.text(QStringLiteral("a"));
    EXPECT_THROW(u.endRow(), DbError);
}

}  // namespace
