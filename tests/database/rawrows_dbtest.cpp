// Raw rows: every field reads as the text Qt would give, NULL apart; the
// figures read as StoredHours reads them, a REAL included; values bind by
// position whatever their kind; a failing statement throws; on PostgreSQL
// a result of Qt's still being read hands the rows to Qt, with the same
// texts.

#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "database/rowread.h"
#include "kernel/hours.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_rawrows_dbtest {

namespace {

// Runs the same stored rows through RawRows and checks the fields, the binding, the errors and the
// fallback to Qt. SetUp fills table rr with three rows: ordinary values in a, an empty text and
// negative figures in b, nulls in c. Each test then builds its own RawRows on the fixture's
// connection and steps it with next(). The hours helper turns a column into whole hundredths, so
// figures compare as integers.
class RawRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const bool pg = t.kind() == DbKind::PostgreSQL;
        // PostgreSQL's own real has only four bytes, so r is double precision there to hold the
        // same eight-byte value as SQLite's real.
        t.db().exec(QStringLiteral("create table rr (k varchar(10), d date, txt text, amount %1, n integer, r %2)")
                        .arg(pg ? QStringLiteral("numeric(18,2)") : QStringLiteral("numeric_text(18,2) collate decimal"),
                             pg ? QStringLiteral("double precision") : QStringLiteral("real")));
        const QVariant day = Dialect::dateToDb(t.kind(), QDate(2026, 12, 3));
        t.db().exec(QStringLiteral("insert into rr values ('a', ?, '迟到 6分', '8.50', 7, 0.1)"), {day});
        t.db().exec(QStringLiteral("insert into rr values ('b', ?, '', '-1.25', -3, 2.675)"), {day});
        t.db().exec(QStringLiteral("insert into rr values ('c', null, null, null, null, null)"));
    }
    static std::optional<qint64> hours(const RawRows &r, int column)
    {
        // Rounding lets 2.675 through at two places, as 268; -1.25 gives -125.
        return r.fixed(column, kStoredHoursPlaces, kStoredHoursWholeDigits, ExtraDigits::Round);
    }
    TestDatabase t;
};

TEST_F(RawRowsTest, FieldsReadAsQtReadsThem)
{
    // Row c has a null n: "n <> 99" would drop it, "is distinct from" keeps it. The named and the
    // positional placeholder take the values in order, 'a' then 99.
    const QString sql = QStringLiteral("select k, txt, amount, n, r from rr where k >= :from and n is distinct from ? "
                                       "order by k");
    struct Row {
        QString key, text;
        bool textNull;
        std::optional<qint64> amount, real;
        qint64 n;
        bool operator==(const Row &o) const
        {
            // Comparing has_value as well keeps a null apart from a stored -0.01, which is also
            // -1.
            return key == o.key && text == o.text && textNull == o.textNull && amount.value_or(-1) == o.amount.value_or(-1)
                   && amount.has_value() == o.amount.has_value() && real.value_or(-1) == o.real.value_or(-1)
                   && real.has_value() == o.real.has_value() && n == o.n;
        }
    };
    QList<Row> raw, qt;
    RawRows r(t.db(), sql, {QStringLiteral("a"), 99});
    while (r.next())
        raw.append({r.text(0), r.text(1), r.isNull(1), hours(r, 2), hours(r, 4), r.integer(3)});
    // Opened only after the raw loop has ended: a Qt result still being read could send the raw
    // rows through Qt on PostgreSQL, and the comparison would prove nothing.
    QSqlQuery q = t.db().query(sql, {QStringLiteral("a"), 99});
    while (nextRow(q))
        qt.append({q.value(0).toString(), q.value(1).toString(), q.value(1).isNull(), StoredHours(q.value(2)),
                   StoredHours(q.value(4)), q.value(3).toLongLong()});
    ASSERT_EQ(raw.size(), 3);
    EXPECT_TRUE(raw == qt);
    EXPECT_EQ(raw[0].text, QStringLiteral("迟到 6分"));
    EXPECT_EQ(raw[1].amount.value_or(0), -125);
    // The nearest double lies just below 2.675, so rounding the binary value would give 267.
    EXPECT_EQ(raw[1].real.value_or(0), 268);  // 2.675 as stored, rounded once
    EXPECT_TRUE(raw[2].textNull);
}

TEST_F(RawRowsTest, ValuesBindByPositionWhateverTheirKind)
{
    // Row c falls out because its null d equals nothing; -3 > -5 keeps b, whose empty text also
    // differs from 'x'.
    RawRows r(t.db(), QStringLiteral("select k from rr where d = ? and n > ? and txt <> ? order by k"),
              {Dialect::dateToDb(t.kind(), QDate(2026, 12, 3)), -5, QStringLiteral("x")});
    QStringList keys;
    while (r.next())
        keys << r.text(0);
    EXPECT_EQ(keys, (QStringList{"a", "b"}));
    // A null binds as a value, and "k = null" is true for no row.
    RawRows none(t.db(), QStringLiteral("select k from rr where k = ?"), {QVariant()});
    EXPECT_FALSE(none.next());
}

TEST_F(RawRowsTest, AFailingStatementThrows)
{
    EXPECT_THROW(RawRows(t.db(), QStringLiteral("select nothere from rr")), DbError);
    // the connection goes on
    RawRows r(t.db(), QStringLiteral("select count(*) from rr"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.integer(0), 3);
}

TEST_F(RawRowsTest, AQueryOfQtStillReadingLeavesTheRowsToQt)
{
    // (Qt then drops the rest of its own result, as for any other query)
    QSqlQuery open = t.db().query(QStringLiteral("select k from rr order by k"));
    // One of three rows is read, so this result is still open when the raw statement starts.
    ASSERT_TRUE(nextRow(open));
    RawRows r(t.db(), QStringLiteral("select k, amount from rr where k = ?"), {QStringLiteral("b")});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text(0), QStringLiteral("b"));
    EXPECT_EQ(hours(r, 1).value_or(0), -125);
    EXPECT_FALSE(r.next());
}

}  // namespace

}  // namespace testfile_database_rawrows_dbtest
