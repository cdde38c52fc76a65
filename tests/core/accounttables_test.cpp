// The actual names of an account's tables, of the login's account or of a
// code handed in, and what a bad code or name gives.

#include "core/accounttables.h"
#include "core/loginstate.h"
#include "database/dberror.h"

#include <gtest/gtest.h>

namespace testfile_core_accounttables_test {

namespace {

class AccountTablesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AccountCode.clear();
        TableSuffix.clear();
    }
    // the message of the DbError the call throws, or "" when it returns
    template <class F>
    static QString failure(F f)
    {
        try {
            f();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(AccountTablesTest, TheLoginsAccountInItsBook)
{
    ApplyBookSuffix(QStringLiteral("202612"), false);
    EXPECT_EQ(AccountTables::bookTable(QStringLiteral("payitems")), QStringLiteral("payitems202612"));
    EXPECT_EQ(AccountTables::sharedTable(QStringLiteral("person")), QStringLiteral("person202612"));
    ApplyBookSuffix(AccountCode, true);
    EXPECT_EQ(AccountTables::bookTable(QStringLiteral("payitems")), QStringLiteral("payitems202612K"));
    EXPECT_EQ(AccountTables::sharedTable(QStringLiteral("person")), QStringLiteral("person202612"));
    EXPECT_EQ(AccountTables::current().book(), Book::B);

    // before a login there is no account: never the base name alone
    AccountCode.clear();
    EXPECT_EQ(failure([] { AccountTables::sharedTable(QStringLiteral("person")); }), QStringLiteral("帐套代码错误: "));
}

TEST_F(AccountTablesTest, TheSchemaDecidesWhichCodeATableTakes)
{
    ApplyBookSuffix(QStringLiteral("202612"), true);
    const struct {
        const char *base;
        const char *actual;
    } cases[] = {
        {"PERSON", "person202612"},        // both books share it, whatever case the caller writes
        {"payitems", "payitems202612K"},   // one per book
        {"notdeclared", "notdeclared202612K"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountTables::accountTable(QString::fromUtf8(c.base)), QString::fromUtf8(c.actual)) << c.base;
}

TEST_F(AccountTablesTest, CodesHandedInAreChecked)
{
    const struct {
        const char *given;
        const char *code;     // "" when refused
    } cases[] = {
        {"202612", "202612"},
        {" 202612K ", "202612K"},  // as a procedure's argument may come
        {"202613", ""},
        {"202612;drop", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const QString given = QString::fromUtf8(c.given);
        if (*c.code) {
            EXPECT_EQ(AccountTables::checked(given).text(), QString::fromUtf8(c.code));
        } else {
            EXPECT_EQ(failure([&] { AccountTables::checked(given); }), QStringLiteral("帐套代码错误: ") + given);
        }
    }
    const AcctCode b = AccountTables::checked(QStringLiteral("202612K"));
    EXPECT_EQ(AccountTables::bookTable(QStringLiteral("team"), b), QStringLiteral("team202612K"));
    EXPECT_EQ(AccountTables::sharedTable(QStringLiteral("perdet"), b), QStringLiteral("perdet202612"));
    // a base that is no plain name never reaches SQL
    EXPECT_EQ(failure([&] { AccountTables::bookTable(QStringLiteral("team x"), b); }),
              QStringLiteral("非法的表名或字段名: team x202612K"));
    EXPECT_EQ(failure([] { AccountTables::bookTable(QStringLiteral("team"), AcctCode(QStringLiteral("2026"))); }),
              QStringLiteral("帐套代码错误: 2026"));
}

}  // namespace

}  // namespace testfile_core_accounttables_test
