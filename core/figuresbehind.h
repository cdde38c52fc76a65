#pragma once

// The persons whose days changed after their month figures were totalled
// (考勤汇总): every change of a person-day marks the person through the one
// recompute (core/changeddays.h), the month totals of the person take the
// mark off, and a bank file leaves a marked person out ("请先考勤汇总"), as
// his pay would be computed from figures older than his days or his
// employment. One mark per number and book.

#include "kernel/accountcode.h"

#include <QSet>
#include <QString>
#include <QStringList>

class Database;

namespace FiguresBehind {

// Inside the caller's transaction, under the persons' locks.
void mark(Database &db, const AcctCode &code, const QStringList &empNos);
void clear(Database &db, const AcctCode &code, const QStringList &empNos);
// The marked numbers of the book.
QSet<QString> marked(Database &db, const AcctCode &code);

}  // namespace FiguresBehind
