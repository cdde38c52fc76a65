#pragma once

// The code of an attendance account, "YYYYMM" after the month of its last
// day. The A books write it as it is, the B books with a "K" after it
// ("202612K"); the tables of an account carry the code of their book in their
// names ("payitems202612K"), or the table suffix, the code without the "K",
// where both books share one table ("person202612").
//
// The book and suffix rules work on any text, so that the login state keeps
// them even for a code that was never valid; table names come only from a
// valid code.

#include <QString>

enum class Book { A, B };

class AcctCode {
public:
    AcctCode() = default;
    // The code exactly as written: blanks are not taken off.
    explicit AcctCode(const QString &text) : m_text(text) {}
    // The code of a month; invalid unless the year has four digits and the
    // month is 1 to 12.
    static AcctCode of(int year, int month, Book book = Book::A);
    // The code of the account named "YYYYMM月份帐套": its first six
    // characters, in the book given.
    static AcctCode ofAccountName(const QString &accountName, Book book);

    // "YYYYMM" or "YYYYMMK", ASCII digits, the month 1 to 12.
    bool isValid() const;
    const QString &text() const { return m_text; }
    // 0 when the code is not valid.
    int year() const;
    int month() const;

    // A trailing "K" makes the B books.
    Book book() const;
    bool isBBook() const { return book() == Book::B; }
    // The code without its "K".
    QString tableSuffix() const;
    // The same month in the book given.
    AcctCode inBook(Book book) const;

    // base + code: the table of this book. Empty when the code is not valid
    // or the name would not be a safe SQL name (kernel/sqlname.h).
    QString tableName(const QString &base) const;
    // base + table suffix: the table both books share; empty as above.
    QString sharedTableName(const QString &base) const;

    bool operator==(const AcctCode &other) const = default;

private:
    QString m_text;
};
