#pragma once

// Whom the pay sheet computes and pays: the persons in employment (cz=0),
// or the leavers of the month, who resigned on or after the first day of
// the pay month (cz=1, cz_date on or after the account term's first day);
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
#include <QString>
#include <QStringList>

class Database;

namespace Payroll {

enum class PayPersons { Live, Leavers };

// The first day of the account's term (attaccount), else of its month.
QDate payMonthFirstDay(Database &db, const QString &accountCode);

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

}  // namespace Payroll
