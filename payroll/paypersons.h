#pragma once

// Whom the pay sheet computes and pays: the persons in employment (cz=0),
// or the leavers of the month, who worked a day of the account's term (the
// employment scope's leavers, core/employment.h; several stints of the
// month all count);
// a leaver's last pay is computed from the month figures and charges up to
// the day of resigning. A leaver of an earlier month is in neither: their
// rows are the record of what was paid and are never computed or paid
// again.
//
// A run over the leavers marks each leaver it computed with the account
// code (leavepaycalc, leavepaycalcK in the B books): the rows of a month
// are copied from the month before, so an amount without this month's
// mark is last month's, and the leavers' bank file pays only marked ones.

#include "core/personscope.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QStringList>

class Database;

namespace Payroll {

enum class PayPersons { Live, Leavers };

// The person rows of the leavers of the month, as the employment scope
// (core/employment.h) answers: resigned rows with a day employed in the
// account's term.
QList<qint64> leaverRows(Database &db, const QString &accountCode);
// Whether the person row is a leaver of the month (computed and edited in
// the 离职人员 view) rather than of an earlier month.
bool isLeaverOfTheMonth(Database &db, const QString &accountCode, qint64 issue);

// The condition on the account's person table, in brackets, with its
// bound values.
SqlPart payPersonsCondition(Database &db, const QString &accountCode, PayPersons who, PersonScope::Hidden hidden);

// The column holding the account code of a leaver's last computed pay.
QString leaverPayMarkColumn(const QString &accountCode);

// Takes the persons' locks for the caller's transaction before their rows
// are read: the live rows, or the leavers' last resigned rows, in the one
// order every other path locks persons in (core/personlock.h), whatever the
// database's collation.
void lockPayPersons(Database &db, const QString &accountCode, PayPersons who, const QStringList &empNos);

// Reads the numbers of "select emp_no" + fromWhere (those in picked, or all
// when picked is empty) and takes their locks as above; the numbers locked.
QSet<QString> lockPayRows(Database &db, const QString &accountCode, PayPersons who, const QString &fromWhere,
                          const QVariantList &params, const QSet<QString> &picked);

}  // namespace Payroll
