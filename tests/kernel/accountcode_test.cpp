// The account code: which texts are codes, their month and book, and the
// names of an account's tables.

#include "kernel/accountcode.h"

#include <gtest/gtest.h>

namespace testfile_kernel_accountcode_test {

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(AcctCodeTest, WhichTextsAreCodes)
{
    const struct {
        const char *text;
        bool valid;
        int year, month;
        Book book;
        const char *suffix;
    } cases[] = {
        {"202612", true, 2026, 12, Book::A, "202612"},
        {"202612K", true, 2026, 12, Book::B, "202612"},
        {"200401", true, 2004, 1, Book::A, "200401"},
        {"000001", true, 0, 1, Book::A, "000001"},
        {"202613", false, 0, 0, Book::A, "202613"},     // no 13th month
        {"202600", false, 0, 0, Book::A, "202600"},
        {"202613K", false, 0, 0, Book::B, "202613"},
        {"20261", false, 0, 0, Book::A, "20261"},
        {"2026123", false, 0, 0, Book::A, "2026123"},
        {"202612k", false, 0, 0, Book::A, "202612k"},   // the B books' letter is upper case
        {"202612KK", false, 0, 0, Book::B, "202612K"},
        {" 202612", false, 0, 0, Book::A, " 202612"},   // blanks are not taken off
        {"202612 ", false, 0, 0, Book::A, "202612 "},
        {"２０２６１２", false, 0, 0, Book::A, "２０２６１２"},  // full-width digits never name a table
        {"2026-1", false, 0, 0, Book::A, "2026-1"},
        {"+20261", false, 0, 0, Book::A, "+20261"},
        {"", false, 0, 0, Book::A, ""},
        {"K", false, 0, 0, Book::B, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const AcctCode code(s(c.text));
        EXPECT_EQ(code.isValid(), c.valid);
        EXPECT_EQ(code.year(), c.year);
        EXPECT_EQ(code.month(), c.month);
        EXPECT_EQ(code.book(), c.book);
        EXPECT_EQ(code.isBBook(), c.book == Book::B);
        EXPECT_EQ(code.tableSuffix(), s(c.suffix));
        EXPECT_EQ(code.text(), s(c.text));
    }
}

TEST(AcctCodeTest, TheSameMonthInTheOtherBook)
{
    // the rule of the A/B switch: one "K" at most, whatever the code was
    const struct {
        const char *code;
        Book to;
        const char *result;
    } cases[] = {
        {"202612", Book::B, "202612K"}, {"202612K", Book::B, "202612K"},
        {"202612K", Book::A, "202612"}, {"202612", Book::A, "202612"},
        {"", Book::B, "K"},             {"abc", Book::A, "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const AcctCode moved = AcctCode(s(c.code)).inBook(c.to);
        EXPECT_EQ(moved.text(), s(c.result));
        EXPECT_EQ(moved.book(), c.to);
        EXPECT_EQ(moved.inBook(Book::A).inBook(c.to), moved);
    }
}

TEST(AcctCodeTest, CodesOfMonthsAndAccountNames)
{
    EXPECT_EQ(AcctCode::of(2026, 1).text(), s("202601"));
    EXPECT_EQ(AcctCode::of(2026, 12, Book::B).text(), s("202612K"));
    EXPECT_EQ(AcctCode::of(987, 3).text(), s("098703"));
    for (const auto &[year, month] : {std::pair{2026, 0}, {2026, 13}, {10000, 1}, {-1, 1}})
        EXPECT_FALSE(AcctCode::of(year, month).isValid()) << year << "-" << month;

    const struct {
        const char *name;
        Book book;
        const char *code;  // "" when the name does not begin with a code
    } names[] = {
        {"202612月份帐套", Book::A, "202612"},
        {"202612月份帐套", Book::B, "202612K"},
        {"202612", Book::A, "202612"},
        {"202612K月份帐套", Book::A, "202612"},
        {"202613月份帐套", Book::A, ""},
        {"2026", Book::B, ""},
        {" 202612月份帐套", Book::A, ""},  // the caller trims the name
        {"帐套", Book::A, ""},
        {"", Book::B, ""},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        const AcctCode code = AcctCode::ofAccountName(s(n.name), n.book);
        EXPECT_EQ(code.text(), s(n.code));
        EXPECT_EQ(code.isValid(), *n.code != 0);
    }
}

TEST(AcctCodeTest, TableNamesOfAnAccount)
{
    const struct {
        const char *code;
        const char *base;
        const char *ofBook;  // "" when there is no such table name
        const char *shared;
    } cases[] = {
        {"202612", "gatherrec", "gatherrec202612", "gatherrec202612"},
        {"202612K", "gatherrec", "gatherrec202612K", "gatherrec202612"},
        {"202612K", "person", "person202612K", "person202612"},
        {"202612", "PrintReportFlds", "PrintReportFlds202612", "PrintReportFlds202612"},
        {"202612", "工资", "工资202612", "工资202612"},
        // no table without a valid code: an empty code must not give the base alone
        {"", "person", "", ""},
        {"202613", "person", "", ""},
        {"2026;--", "person", "", ""},
        // nor with a base that is not a plain name
        {"202612", "person x", "", ""},
        {"202612", "person;drop table loginuser;", "", ""},
        {"202612", "\"person", "", ""},
        {"202612", "", "", ""},  // a name may not begin with a digit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.base);
        const AcctCode code(s(c.code));
        EXPECT_EQ(code.tableName(s(c.base)), s(c.ofBook));
        EXPECT_EQ(code.sharedTableName(s(c.base)), s(c.shared));
    }
    // 63 bytes is the longest name PostgreSQL keeps: one more and there is
    // no name, rather than one the database would cut short
    const AcctCode b(s("202612K"));
    const QString base = QString(56, u'a');
    EXPECT_EQ(b.tableName(base).toUtf8().size(), 63);
    EXPECT_TRUE(b.tableName(base + u'a').isEmpty());
    EXPECT_EQ(b.sharedTableName(base + u'a').toUtf8().size(), 63);
}

}  // namespace

}  // namespace testfile_kernel_accountcode_test
