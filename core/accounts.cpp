/*
 * Works out the names, codes and terms of attendance accounts, looks them up in attaccount, and
 * creates or drops their tables through database procedures. Apart from termOf, the lookups share
 * the one query DMSYS->ADOQuery1, so a caller must not be walking that query when it calls them.
 * The checks before adding or deleting only return text: the functions that create and drop tables
 * do not run them, so the caller has to ask first.
 */
#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
const QString kSuffix = u"月份帐套"_s;
const QString kDateFormat = u"yyyy-MM-dd"_s;
}  // namespace

namespace Accounts {

QString nameOfCode(const QString &code)
{
    return code + kSuffix;
}

// A term from 2026-11-26 to 2026-12-25 therefore gets the code 202612, whatever month it starts
// in.
QString codeOfLastDay(const QDate &lastDay)
{
    return AcctCode::of(lastDay.year(), lastDay.month()).text();
}

QDate lastDayOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

// One row serves both books, because the table suffix leaves out the book's letter: 202612K looks
// for 202612. The query is made on db itself, so the shared query is left alone.
std::pair<QDate, QDate> termOf(Database &db, const AcctCode &code)
{
    const QDate first(code.year(), code.month(), 1);
    // Stepping a month on and a day back finds the month's end: 2026-12-01 goes to 2027-01-01,
    // then to 2026-12-31.
    std::pair<QDate, QDate> term{first, first.addMonths(1).addDays(-1)};
    QSqlQuery q = db.query(QStringLiteral("select termfrom, termto from attaccount where substr(accname,1,6)=? "
                                          "order by accname limit 1"),
                           {code.tableSuffix()});
    if (nextRow(q)) {
        const QDate from = Dialect::dateFromDb(q.value(0));
        const QDate to = Dialect::dateFromDb(q.value(1));
        if (from.isValid())
            term.first = from;
        if (to.isValid())
            term.second = to;
    }
    return term;
}

AccountProposal proposeAfter(const QString &newestName)
{
    const AcctCode newest = AcctCode::ofAccountName(newestName.trimmed(), Book::A);
    if (!newest.isValid())
        return {};
    // Counting from the first of the month carries the year over: after 202612 comes 2027-01-01,
    // so the term ends on 2027-01-31 and the code is 202701.
    const QDate first = QDate(newest.year(), newest.month(), 1).addMonths(1);
    AccountProposal p;
    p.termFrom = first;
    p.termTo = lastDayOfMonth(first);
    p.code = codeOfLastDay(p.termTo);
    p.name = nameOfCode(p.code);
    return p;
}

AccountProposal proposeFirst(const QDate &today)
{
    AccountProposal p;
    p.termFrom = QDate(today.year(), today.month(), 1);
    p.termTo = lastDayOfMonth(today);
    p.code = codeOfLastDay(p.termTo);
    p.name = nameOfCode(p.code);
    return p;
}

QStringList listNames()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(u"select accname from attaccount order by accname"_s);
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(u"accname"_s).toString().trimmed();
    return out;
}

QString newestName()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    // Names start with YYYYMM, so descending text order puts the latest month first: 202701 comes
    // before 202612.
    q.open(u"select accname,termfrom,termto from attaccount order by accname desc limit 1"_s);
    return q.eof() ? QString() : q.fieldByName(u"accname"_s).toString().trimmed();
}

AccountInfo read(const QString &name)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(u"select accname,termfrom,termto,created from attaccount where accname=:accname"_s, {name.trimmed()});
    AccountInfo a;
    // An unknown name gives a record with an empty name and invalid dates, which is how a caller
    // tells it was not found.
    if (q.eof())
        return a;
    a.name = q.fieldByName(u"accname"_s).toString().trimmed();
    a.termFrom = Dialect::dateFromDb(q.fieldByName(u"termfrom"_s));
    a.termTo = Dialect::dateFromDb(q.fieldByName(u"termto"_s));
    a.created = Dialect::dateFromDb(q.fieldByName(u"created"_s));
    return a;
}

bool exists(const QString &name)
{
    SharedQuery &q = DMSYS->ADOQuery1;
    // The name is compared as passed, while read() trims it first.
    q.open(u"select accname from attaccount where accname=:pf"_s, {name});
    return !q.eof();
}

NewAccountCheck checkNewAccount(const QString &name, const QDate &from, const QDate &to)
{
    if (name.trimmed().isEmpty())
        return {u"帐套名称不能为空!"_s, NewAccountField::Name};
    if (to < from)
        return {u"从日期不可大於至日期!"_s, NewAccountField::TermFrom};
    // A term has to span at least two days, as both ends belong to it.
    if (to == from)
        return {u"从日期与至日期不能相等!"_s, NewAccountField::TermFrom};
    return {};
}

QString confirmCreateText(const QString &name, const QDate &from, const QDate &to)
{
    return u"确定要增加日期从“'"_s + from.toString(kDateFormat) + u"'”到“"_s + to.toString(kDateFormat)
           + u"”的\n“"_s + name + u"”吗?"_s;
}

QString deleteRefusal(const QString &name)
{
    const QStringList names = listNames();
    // This test comes before the one for the current account, so a sole account that is also in
    // use is reported as the last one.
    if (names.size() == 1 && names.first() == name.trimmed())
        return name.trimmed() + u"是数据库中最后一个考勤帐套,不能删除!"_s;
    if (name.trimmed() == AccountName.trimmed())
        return name.trimmed() + u"正在使用,不能删除!"_s;
    return {};
}

}  // namespace Accounts

void CreatePeriodTables(const QString &code, const QString &name, const QDate &from, const QDate &to)
{
    Database &db = DMSYS->ADOConnection1;
    ProcCommand &cmd = DMSYS->ADOCommand1;
    Transaction tx(db);
    cmd.setCommandText(u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s);
    for (Book book : {Book::A, Book::B}) {
        // The code may come from either book; inBook turns it into each book's own, such as 202612
        // and 202612K. Name and term are the same for both.
        cmd.setParameters({AcctCode(code).inBook(book).text(), name, from, to, 1});
        cmd.execute();
    }
    // Registered while the transaction is still open, so that the announcement belongs to this
    // commit.
    TableChanges::announceAfterCommit(db, {u"attaccount"_s});
    tx.commit();
}

// Does not consult deleteRefusal: the last account or the current one would be dropped as well.
void DropPeriodTables(const QString &code)
{
    Database &db = DMSYS->ADOConnection1;
    ProcCommand &cmd = DMSYS->ADOCommand1;
    Transaction tx(db);
    cmd.setCommandText(u"execute At_DelAttAccount :filename"_s);
    for (Book book : {Book::A, Book::B}) {
        cmd.setParameters({AcctCode(code).inBook(book).text()});
        cmd.execute();
    }
    TableChanges::announceAfterCommit(db, {u"attaccount"_s});
    tx.commit();
}

bool RequireABook()
{
    // The message is shown here, so a caller only has to stop on false.
    if (CurrentBook() == Book::B) {
        Msg::error(u"只能在A帐中操作!"_s);
        return false;
    }
    return true;
}
