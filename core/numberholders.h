#pragma once

// One 工号, one person row in an attendance month. The month's day results,
// transfer rows and leavers' rows are kept by the number and the resigned
// mark, so two person rows holding one number in a term (a live row and a
// leaver of the term, or two leavers) would have their days and pay mixed.
// Every path that gives a number (hire, renumbering, 复职, 调动) asks
// refusal() inside its transaction, under the number's lock
// (core/liveholders.h); the runs over a term (考勤计算, 考勤汇总, 工资计算)
// ask shared() and name what they find instead of computing it.
//
// Who holds a number in the term is read from the stints
// (core/employment.h): the live rows, and the leavers with an employed day
// inside the term.

#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;
namespace Employment {
struct Person;
}

namespace NumberHolders {

struct Holder {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    bool resigned = false;
    QDate lastDay;  // a leaver's last day worked
};

// The person rows that hold the number in the term of the account, but the
// row own, in number order (live rows first).
QList<Holder> inTerm(Database &db, const AcctCode &code, const QString &empNo, qint64 own = 0);

// Why the row own (0: a new hire) cannot take the number in the account's
// term: the holder named, with the first month the number is free; empty
// when no other row holds it.
QString refusal(Database &db, const AcctCode &code, const QString &empNo, qint64 own = 0);

// The month after the account that holds the day: the first whose person
// file may give a number that a leaver held up to that day.
QString firstFreeMonth(Database &db, const AcctCode &code, const QDate &lastDay);

// A number that two or more person rows hold in the term.
struct Shared {
    QString empNo;
    QList<Holder> holders;
};

// The shared numbers among empNos (every number of the term when empty).
QList<Shared> shared(Database &db, const AcctCode &code, const QStringList &empNos = {});

// The numbers that two or more of the rows hold, of rows as
// Employment::Scope::holding() gives them (every row holding a number in
// the term, in number order): for a reader that has them already.
QSet<QString> sharedNumbers(const QList<Employment::Person> &holders);

// One line for each: "工号 0001 本月属于 2 个人员: 甲(离职, 最后工作日
// 2007-12-14)、丙(在职)".
QStringList sharedLines(const QList<Shared> &shared);

// What a run says instead of computing them: the run named, then the lines.
QString sharedRefusal(const QList<Shared> &shared, const QString &run);

}  // namespace NumberHolders
