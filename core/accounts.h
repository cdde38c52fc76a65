#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

// Attendance accounts: one per period, named "YYYYMM月份帐套"; the first six
// characters are the code that names the account's tables. The tables are
// made and dropped only by the database procedures called here.

struct AccountInfo {
    QString name;
    QDate termFrom;
    QDate termTo;
    QDate created;
};

// The account that follows the newest one: the next calendar month.
struct AccountProposal {
    QString code;  // "YYYYMM"
    QString name;  // code + "月份帐套"
    QDate termFrom;
    QDate termTo;
};

class AcctCode;
class Database;

namespace Accounts {

// The term of the account of a code, either book: its attaccount row's dates,
// each falling back to the calendar month of the code when the row or the
// date is missing.
std::pair<QDate, QDate> termOf(Database &db, const AcctCode &code);

QString nameOfCode(const QString &code);
// An account's code follows the month of its last day.
QString codeOfLastDay(const QDate &lastDay);
QDate lastDayOfMonth(const QDate &day);
// The next month after the account named; an invalid proposal (empty code)
// when the name does not start with a year and a month.
AccountProposal proposeAfter(const QString &newestName);
// The first account of a database without any: the calendar month of today.
AccountProposal proposeFirst(const QDate &today);

// Reads attaccount through the shared query.
QStringList listNames();
// The newest account's name, or empty when there is none.
QString newestName();
AccountInfo read(const QString &name);
bool exists(const QString &name);

// Checks of the 确定 button while an account is being added: the message to
// show, or empty when the dates and name are fine.
enum class NewAccountField { None, Name, TermFrom };
struct NewAccountCheck {
    QString message;
    NewAccountField focus = NewAccountField::None;
    bool ok() const { return message.isEmpty(); }
};
NewAccountCheck checkNewAccount(const QString &name, const QDate &from, const QDate &to);
QString confirmCreateText(const QString &name, const QDate &from, const QDate &to);

// Refusal text when the account may not be deleted, else empty: the last
// account of the database is kept (without one nothing but 帐套管理 works),
// and so is the current one.
QString deleteRefusal(const QString &name);

}  // namespace Accounts

// Creates the account's tables in the A and the B books, with its attaccount
// row, in one transaction: either both books exist afterwards or neither.
// Both announce attaccount once committed.
void CreatePeriodTables(const QString &code, const QString &name, const QDate &from, const QDate &to);
// Drops both books' tables and the row, in one transaction.
void DropPeriodTables(const QString &code);

// Commands on the whole database or its accounts work only in the A books:
// in the B books shows "只能在A帐中操作!" and returns false.
bool RequireABook();
