// Attendance accounts: the proposal of the next account and the checks of
// the account dialog.

#include "core/accounts.h"

#include <gtest/gtest.h>

namespace testfile_core_accounts_test {

namespace {

// Checks the rules for account names, codes and terms on fixed dates, with no database or login. A
// name is a six-digit year and month followed by a fixed ending, and its first six characters are
// the code. The tests run tables of cases through the proposal functions, then the code taken from
// a last day, and finally the checks and the question that come before a new account is made.
TEST(AccountProposal, NextMonthAfterTheNewestAccount)
{
    struct Case {
        QString newest;
        QString name;
        QDate from, to;
    };
    // The rows cover the year's turn (200312 gives 200401), a leap February ending on the 29th,
    // the step from a one-digit to a two-digit month, and a name with blanks around it.
    const QList<Case> cases = {
        {QStringLiteral("200312月份帐套"), QStringLiteral("200401月份帐套"), {2004, 1, 1}, {2004, 1, 31}},
        {QStringLiteral("200401月份帐套"), QStringLiteral("200402月份帐套"), {2004, 2, 1}, {2004, 2, 29}},
        {QStringLiteral("200309月份帐套"), QStringLiteral("200310月份帐套"), {2003, 10, 1}, {2003, 10, 31}},
        {QStringLiteral(" 202511月份帐套 "), QStringLiteral("202512月份帐套"), {2025, 12, 1}, {2025, 12, 31}},
    };
    for (const Case &c : cases) {
        const AccountProposal p = Accounts::proposeAfter(c.newest);
        EXPECT_EQ(p.name, c.name) << c.newest.toStdString();
        EXPECT_EQ(p.code, c.name.left(6));
        EXPECT_EQ(p.termFrom, c.from);
        EXPECT_EQ(p.termTo, c.to);
    }
    // A name without a month, or with month 13, gives an empty code instead of an exception, so
    // callers have to test for that.
    EXPECT_TRUE(Accounts::proposeAfter(QStringLiteral("帐套")).code.isEmpty());
    EXPECT_TRUE(Accounts::proposeAfter(QStringLiteral("200313月份帐套")).code.isEmpty());
}

TEST(AccountProposal, FirstAccountIsTheMonthOfToday)
{
    // The day within the month must not matter: the middle, a leap day, the first and the last day
    // all give the whole month as the term.
    const struct {
        QDate today;
        const char *name;
        QDate from, to;
    } cases[] = {
        {{2026, 12, 15}, "202612月份帐套", {2026, 12, 1}, {2026, 12, 31}},
        {{2024, 2, 29}, "202402月份帐套", {2024, 2, 1}, {2024, 2, 29}},
        {{2027, 1, 1}, "202701月份帐套", {2027, 1, 1}, {2027, 1, 31}},
        {{2025, 4, 30}, "202504月份帐套", {2025, 4, 1}, {2025, 4, 30}},
    };
    for (const auto &c : cases) {
        const AccountProposal p = Accounts::proposeFirst(c.today);
        EXPECT_EQ(p.name, QString::fromUtf8(c.name)) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.code, p.name.left(6));
        EXPECT_EQ(p.termFrom, c.from);
        EXPECT_EQ(p.termTo, c.to);
    }
}

TEST(AccountProposal, TheCodeFollowsTheMonthOfTheLastDay)
{
    // Only the month of the last day counts, so a term ending on 2003-10-26 belongs to 200310
    // wherever it began.
    EXPECT_EQ(Accounts::codeOfLastDay(QDate(2003, 10, 26)), QStringLiteral("200310"));
    EXPECT_EQ(Accounts::nameOfCode(Accounts::codeOfLastDay(QDate(2004, 2, 3))), QStringLiteral("200402月份帐套"));
    EXPECT_EQ(Accounts::lastDayOfMonth(QDate(2004, 2, 10)), QDate(2004, 2, 29));
}

TEST(AccountChecks, DatesAndNameOfANewAccount)
{
    using F = Accounts::NewAccountField;
    struct Case {
        QString name;
        QDate from, to;
        QString message;
        F focus;
    };
    const QDate d(2004, 1, 1);
    // Each refused row breaks a single rule, so the table does not fix which message wins when
    // several are broken. One day between the dates is enough to pass, with an empty message and
    // no field to focus.
    const QList<Case> cases = {
        {QStringLiteral("  "), d, d.addDays(30), QStringLiteral("帐套名称不能为空!"), F::Name},
        {QStringLiteral("200401月份帐套"), d.addDays(30), d, QStringLiteral("从日期不可大於至日期!"), F::TermFrom},
        {QStringLiteral("200401月份帐套"), d, d, QStringLiteral("从日期与至日期不能相等!"), F::TermFrom},
        {QStringLiteral("200401月份帐套"), d, d.addDays(1), QString(), F::None},
    };
    for (const Case &c : cases) {
        const Accounts::NewAccountCheck r = Accounts::checkNewAccount(c.name, c.from, c.to);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focus, c.focus);
    }
    // The text is compared exactly, including the apostrophes that stand around the first date but
    // not the second.
    EXPECT_EQ(Accounts::confirmCreateText(QStringLiteral("200401月份帐套"), d, QDate(2004, 1, 31)),
              QStringLiteral("确定要增加日期从“'2004-01-01'”到“2004-01-31”的\n“200401月份帐套”吗?"));
}

}  // namespace

}  // namespace testfile_core_accounts_test
