#pragma once

// The resigned persons: their list "离职资料" and bringing one of them back
// (复职) as a live person, possibly under a new number, department,
// position, job kind, card and hire date. Works on "person" + TableSuffix;
// throws DbError on a database failure.

#include "core/grid/gridcolumn.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace ResignedPersons {

// The resigned persons, hidden ones by the login's rule, ordered by listKey().
SqlPart listQuery();
QStringList listKey();  // emp_no, issue: a number may come again among them
QList<GridColumn> columns();

}  // namespace ResignedPersons

namespace Reinstatement {

// A department node's text: the code, a blank and the name.
struct Department {
    QString code;
    QString name;
};
// "D01 生产部" -> D01, 生产部; a text without a blank is all code.
Department splitDepartment(const QString &nodeText);
// The tree's root, which names no department.
bool isAllDepartments(const QString &nodeText);

struct Request {
    qint64 issue = 0;       // the resigned person's row
    QString empNo;          // new number (may be the old one)
    QString empName;
    Department department;
    QString position;       // zw_name
    QString jobKind;        // gz_name
    QString cardNo;         // empty: no card
    QDate hireDate;
};

enum class Refusal {
    None,
    EmptyNumber,
    NumberTaken,
    NumberHeldThisMonth,  // another person row holds it in the month (a leaver of the month)
    FingerNoTaken,
    CardTaken,
    NumberBreaksLine,
    NameBreaksLine,
    NumberHoldsSeparator,  // the separator of the bank file that pays the person
    NameHoldsSeparator
};
// The message of a refusal: "工号已经存在!" ...; empty for None.
QString refusalText(Refusal r);
// The same, naming the separator and the person's bank where the refusal
// is one, in the person editor's words, and the holder of the month and
// the first month the number is free.
QString refusalText(Database &db, const Request &r, Refusal refused);

// What stops the request before anything is written: an empty number, a
// number or name holding a line break, another control character or the
// separator of the bank file that pays the person (both are fields of its
// line), a number another live person has, the row's attendance number another live
// person has (given to someone while this one was away), or a card (by the
// card rule of kernel/cardno.h) another live person has, one left out of
// attendance too (the punch lookup reads every live person). Hidden live
// persons count too: a hidden person still clocks in with the card and is
// still found by the number.
Refusal check(Database &db, const Request &r);

// Makes the row live again with the request's values, clears the
// resignation (date, reason, application) and the approval flags of the
// last application, and carries the person's other records over to the new
// number and department (At_ReverseResign); a new stint of employment
// begins on the hire day and the term's days of the person are computed
// again; all in one transaction. Throws
// DbError when the row is gone or no longer resigned, or when check()
// refuses (its text as the reason); nothing is written then.
void reinstate(Database &db, const Request &r);

}  // namespace Reinstatement
