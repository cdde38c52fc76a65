// Amounts keep every digit on both databases: NUMERIC(18,2) and
// NUMERIC(18,6) at their limits come back unchanged, and compare, sort and
// filter by value.

#include "database/database.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/decimal.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_decimal_dbtest {

namespace {

// Stores decimal amounts in a small table and checks that the database hands them back digit for
// digit and treats them as numbers. SetUp builds the table for the kind of database in use. The
// tests then write through insert and read back through column or a query of their own. gtest
// makes a new fixture for each test, so ids can start at 1 every time.
class DecimalStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableDef table;
        table.base = QStringLiteral("dec_amounts");
        table.columns = {Col::integer(QStringLiteral("id")), Col::decimal(QStringLiteral("money"), 18, 2),
                         Col::decimal(QStringLiteral("rate"), 18, 6)};
        table.primaryKey = {QStringLiteral("id")};
        // The statements are generated for the kind of the open database, so one table definition
        // serves both.
        for (const QString &s : Schema::createStatements(table, table.base, db().kind()))
            db().exec(s);
    }
    Database &db() { return t.db(); }
    // The values stay QVariant so that a test chooses the bound type itself: text, integer, double
    // or Decimal.
    void insert(int id, const QVariant &money, const QVariant &rate)
    {
        db().exec(QStringLiteral("INSERT INTO dec_amounts (id, money, rate) VALUES (:id, :money, :rate)"), {id, money, rate});
    }
    // Returns the first column of each row as text, in the order of the query; no rows give an
    // empty list.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        QSqlQuery q = db().query(sql, params);
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
    TestDatabase t;
};

// The parse result is dereferenced unchecked, so the text must be a valid number.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST_F(DecimalStorageTest, LimitsRoundTripExactly)
{
    // The first two rows fill all 18 digits: 16 before the point and 2 after for money, 12 and 6
    // for rate. That is more than a double can be relied on to hold.
    const struct {
        const char *money;
        const char *rate;
    } rows[] = {
        {"9999999999999999.99", "999999999999.999999"},
        {"-9999999999999999.99", "-999999999999.999999"},
        {"1234567890123456.78", "0.000001"},
        {"0.01", "123456789012.345678"},
        {"0.00", "0.000000"},
    };
    int id = 0;
    for (const auto &r : rows)
        insert(++id, QVariant::fromValue(dec(r.money)), QVariant::fromValue(dec(r.rate)));
    // Ids were given out in array order, so ORDER BY id lets the second loop pair each row with
    // its source.
    QSqlQuery q = db().query(QStringLiteral("SELECT money, rate FROM dec_amounts ORDER BY id"));
    for (const auto &r : rows) {
        ASSERT_TRUE(nextRow(q));
        const auto money = Decimal::fromVariant(q.value(0));
        const auto rate = Decimal::fromVariant(q.value(1));
        ASSERT_TRUE(money && rate) << r.money;
        EXPECT_EQ(money->toString(2), QString::fromLatin1(r.money));
        EXPECT_EQ(rate->toString(6), QString::fromLatin1(r.rate));
    }
}

TEST_F(DecimalStorageTest, ValuesCompareSortAndFilterByValue)
{
    insert(1, QStringLiteral("9.00"), QStringLiteral("1"));
    insert(2, QStringLiteral("10.00"), QStringLiteral("2"));
    insert(3, QStringLiteral("-5.50"), QStringLiteral("3"));
    insert(4, 0, QStringLiteral("4"));          // an integer bound by older code
    insert(5, 100.25, QStringLiteral("5"));     // a double bound by older code
    insert(6, QVariant::fromValue(dec("1234567890123456.78")), QStringLiteral("6"));

    // By value the order is -5.50, 0, 9.00, 10.00, 100.25 and the large one; as text, 10.00 would
    // come before 9.00.
    const QStringList ids = column(QStringLiteral("SELECT id FROM dec_amounts ORDER BY money, id"));
    EXPECT_EQ(ids, (QStringList{"3", "4", "1", "2", "5", "6"}));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM dec_amounts WHERE money > 9.5 ORDER BY id")),
              (QStringList{"2", "5", "6"}));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM dec_amounts WHERE money > :v ORDER BY id"),
                     {QVariant::fromValue(dec("9.5"))}),
              (QStringList{"2", "5", "6"}));
    // The bound 9 has to match the stored 9.00, though the two differ as text.
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM dec_amounts WHERE money = :v"), {QStringLiteral("9")}),
              (QStringList{"1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT id FROM dec_amounts WHERE money < 0")), (QStringList{"3"}));
    // A maximum taken by text would be 9.00, since 9 sorts after 1.
    EXPECT_EQ(Decimal::fromVariant(db().scalar(QStringLiteral("SELECT MAX(money) FROM dec_amounts")))->toString(2),
              u"1234567890123456.78");
}

}  // namespace

}  // namespace testfile_database_decimal_dbtest
