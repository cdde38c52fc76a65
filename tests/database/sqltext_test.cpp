// Parsing of the system's SQL and procedure texts, and names in DDL.

#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/sqltext.h"

#include <gtest/gtest.h>

#include <limits>

namespace testfile_database_sqltext_test {

// Runs fixed strings through the text helpers and checks what comes back, without opening a
// database. The first three tests share one scanning rule: a marker counts only outside quoted
// text, and whatever form it is rewritten to, literals and quoted names come through unchanged.
// The next two split a procedure call into its name and parameters and refuse other text. The last
// three deal with names that become part of a statement, which cannot be bound as values and so
// must be checked, quoted or looked up.
TEST(SqlText, MarkersBecomePositionalInOrder)
{
    struct Case {
        const char *sql;
        const char *expected;
        QStringList names;
    };
    // A repeated marker gives one name per occurrence, so :x, :x yields two entries and the values
    // can be bound by position. A doubled quote does not end a literal, and the :: of a cast
    // starts no marker.
    const QList<Case> cases = {
        {"select * from t where a=:a and b=:b", "select * from t where a=? and b=?", {"a", "b"}},
        {"select :x, :x", "select ?, ?", {"x", "x"}},
        {"select ':notamarker', \"col:x\" from t where a=:a", "select ':notamarker', \"col:x\" from t where a=?", {"a"}},
        {"select 'it''s :no' , v::text from t where d=:d", "select 'it''s :no' , v::text from t where d=?", {"d"}},
        {"select '12:30' where t=:emp_no", "select '12:30' where t=?", {"emp_no"}},
    };
    for (const Case &c : cases) {
        QStringList names;
        EXPECT_EQ(SqlText::positionalize(QString::fromUtf8(c.sql), &names), QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST(SqlText, MarkersBecomeNumberedForLibpq)
{
    // Both marker styles draw on one counter: the ? becomes $1 and the :b after it $2.
    const QList<std::pair<const char *, const char *>> cases = {
        {"select * from t where a=? and b=:b", "select * from t where a=$1 and b=$2"},
        {"select '?', \"a?\" from t where a=? and v::text='it''s ?'", "select '?', \"a?\" from t where a=$1 and v::text='it''s ?'"},
        {"select 1", "select 1"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(SqlText::numbered(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

// SQLite's statements of many values take whole numbers and texts as
// literals; the rest stay markers, their values in order.
TEST(SqlText, WholeNumbersAndTextsBecomeSqliteLiterals)
{
    // After the call, bound must hold exactly the values whose ? is still in the text, in the same
    // order.
    struct Case {
        const char *sql;
        QVariantList values;
        const char *expected;
        QVariantList bound;
    };
    const QDate day(2026, 12, 1);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show here. An empty text becomes '' while a null one stays bound. The smallest qint64
    // stays bound too: its digits without the sign are one above the largest qint64.
    const QList<Case> cases = {
        {"select * from t where a in (?,?,?)", {1, qint64(9007199254740993), 0}, "select * from t where a in (1,9007199254740993,0)", {}},
        // a negative number in brackets: "b-?" must not become a comment
        {"select b-? from t", {-3}, "select b-(-3) from t", {}},
        {"select ?, ?", {QStringLiteral("it's"), QStringLiteral("")}, "select 'it''s', ''", {}},
        {"select ?", {QString::fromUtf8("张三 -- ? :x \\ \"")}, "select '张三 -- ? :x \\ \"'", {}},
        // what Qt binds otherwise stays bound: a null text is NULL there
        {"select ?, ?, ?, ?, ?", {QString(), QVariant(), 1.5, day, 7}, "select ?, ?, ?, ?, 7",
         {QString(), QVariant(), 1.5, day}},
        {"select ?", {std::numeric_limits<qint64>::min()}, "select ?", {std::numeric_limits<qint64>::min()}},
        // a marker inside a literal or a quoted name is no marker
        {"select '?', \"a?\" from t where x=? and y='it''s ?'", {QStringLiteral("v")},
         "select '?', \"a?\" from t where x='v' and y='it''s ?'", {}},
        // markers and values that do not pair up are left to the driver
        {"select ?, ?", {1}, "select ?, ?", {1}},
        {"select ?", {1, 2}, "select ?", {1, 2}},
    };
    for (const Case &c : cases) {
        // Starts with an entry so that a call which only appends, or leaves the list alone, fails
        // the comparison.
        QVariantList bound{QStringLiteral("left over")};
        EXPECT_EQ(SqlText::withSqliteLiterals(QString::fromUtf8(c.sql), c.values, &bound), QString::fromUtf8(c.expected))
            << c.sql;
        EXPECT_EQ(bound, c.bound) << c.sql;
    }
}

TEST(ProcCallText, ParsesNameMarkersAndOutputs)
{
    const ProcCallText call = ProcCallText::parse(QStringLiteral("EXEC At_Getpy :str,:pystr output"));
    EXPECT_EQ(call.procedure, QStringLiteral("At_Getpy"));
    // Stops the test here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(call.params.size(), 2);
    EXPECT_FALSE(call.params[0].output);
    EXPECT_TRUE(call.params[1].output);
    // Two parameters less the one marked output leaves one input.
    EXPECT_EQ(call.inputCount(), 1);
    EXPECT_TRUE(ProcCallText::parse(QStringLiteral("  execute   At_DelAttAccount   :filename ")).params.size() == 1);
    // A call without parameters is valid, but a keyword without a name is not, nor is a plain
    // value such as 1 in place of a marker.
    EXPECT_TRUE(ProcCallText::parse(QStringLiteral("exec dbo.At_X")).params.isEmpty());
    EXPECT_THROW(ProcCallText::parse(QStringLiteral("execute")), DbError);
    EXPECT_THROW(ProcCallText::parse(QStringLiteral("execute At_X :a, 1")), DbError);
}

// A call may come without exec, as the bare name and its markers; any other
// text is no call.
TEST(ProcCallText, TheBareNameIsACallToo)
{
    const ProcCallText call = ProcCallText::parse(QStringLiteral("At_PxPerAdd :filename,:emp_no,:px_no"));
    EXPECT_EQ(call.procedure, QStringLiteral("At_PxPerAdd"));
    EXPECT_EQ(call.inputCount(), 3);
    // The dbo. prefix and the blanks around the name are dropped.
    EXPECT_EQ(ProcCallText::parse(QStringLiteral(" dbo.At_X ")).procedure, QStringLiteral("At_X"));
    // A lone exec is still read as the keyword, not as a procedure of that name.
    for (const char *notACall : {"select * from mz", "exec", "EXECUTE :a", "At_X 1", "delete from x where a=:a"})
        EXPECT_THROW(ProcCallText::parse(QString::fromUtf8(notACall)), DbError) << notACall;
}

TEST(Dialect, IdentifiersFromDataArePlainNamesOnly)
{
    // Letters beyond ASCII pass, and digits pass after the first character.
    for (const char *ok : {"person202612", "gatherrec202612K", "基本工资", "pay_1"})
        EXPECT_TRUE(Dialect::isSafeIdentifier(QString::fromUtf8(ok))) << ok;
    for (const char *bad : {"", "1abc", "a b", "a;drop", "a'b", "a\"b", "a-b", "[x]"})
        EXPECT_FALSE(Dialect::isSafeIdentifier(QString::fromUtf8(bad))) << bad;
    // The enclosing quote character is doubled inside: a"b becomes "a""b".
    EXPECT_EQ(Dialect::quoteIdent(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(Dialect::quoteLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(Schema, AccountCodesAndTableNames)
{
    QString code;
    // The stored name is split into its table definition and the account code that follows it,
    // here 202612.
    const TableDef *person = Schema::findByActualName(QStringLiteral("person202612"), &code);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(code, QStringLiteral("202612"));
    // The shared tables have no B-book twin.
    EXPECT_EQ(Schema::findByActualName(QStringLiteral("person202612K")), nullptr);
    // The lookup ignores case, and the code argument may be left out.
    EXPECT_NE(Schema::findByActualName(QStringLiteral("LOGINUSER")), nullptr);
    EXPECT_EQ(Schema::findByActualName(QStringLiteral("nosuch")), nullptr);
}

TEST(Schema, DdlFoldsNamesForPostgresAndKeepsCaseInsensitiveKeys)
{
    const TableDef *login = Schema::findByActualName(QStringLiteral("loginuser"));
    ASSERT_NE(login, nullptr);
    // The same definition is rendered for both databases; each has its own way to make the key
    // ignore case, a column type on PostgreSQL and a collation on SQLite.
    const QString pg = Schema::createStatements(*login, QStringLiteral("loginuser"), DbKind::PostgreSQL).first();
    const QString lite = Schema::createStatements(*login, QStringLiteral("loginuser"), DbKind::SQLite).first();
    EXPECT_TRUE(pg.contains(QStringLiteral("\"loginname\" CITEXT"))) << pg.toStdString();
    EXPECT_TRUE(lite.contains(QStringLiteral("COLLATE NOCASE"))) << lite.toStdString();
    // The table name is passed apart from the definition, so a valid definition does not excuse a
    // bad name.
    EXPECT_THROW(Schema::createStatements(*login, QStringLiteral("x;drop"), DbKind::SQLite), DbError);
}

}  // namespace testfile_database_sqltext_test
