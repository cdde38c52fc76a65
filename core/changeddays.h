#pragma once

// The way every change that can alter a person-day has its results computed
// again: the changed person-days go to the results module's one recompute
// (procedure At_RecalcChanges), which takes each changed day with the day
// before and the day after, within the account term, in the change's own
// transaction. Approved days are left alone; the count comes back so the
// window can say so. The recompute takes each person's lock
// (core/personlock.h) before it reads the days' inputs: a second
// workstation's change of the person waits and computes from this one's
// committed rows. A change that reads the person's rows before it writes
// (a duplicate check) takes the same lock itself at its start.
//
// Whatever recomputes also tells the open windows: the daily results of the
// books recomputed are announced (core/tablechanges.h) once the change's
// transaction commits, and never when it rolls back; a caller announces
// only the tables it wrote itself.

#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

namespace ChangedDays {

// One changed person-day: (emp_no, day).
using PersonDay = QPair<QString, QDate>;

// The days [from, to] of one person were changed.
struct Span {
    QString empNo;
    QDate from;
    QDate to;
};

enum class Books {
    This,  // the book of the code
    Both,  // a change of person columns both books read (team_no, week0..week6)
};

// Recomputes after the change, inside the caller's transaction, and
// announces the daily results after its commit. Returns the number of
// approved days left alone. Throws DbError.
int Recompute(Database &db, const AcctCode &code, const QList<Span> &changes, bool useFuzzy,
              Books books = Books::This);
int Recompute(Database &db, const AcctCode &code, const QList<PersonDay> &changes, bool useFuzzy,
              Books books = Books::This);

// A change that holds on every day of the persons' term (a default shift,
// a shift's times): the whole term of the account for each.
QList<Span> WholeTerm(Database &db, const AcctCode &code, const QStringList &empNos);

// The daily result tables a recompute of the books rewrites, as announced.
QStringList ResultTables(const AcctCode &code, Books books);

// What the window says after a change that left approved days alone; empty
// when none were.
QString ApprovedKeptText(int days);
// Shows that text as information when approved days were left alone.
void TellApprovedKept(int days);

}  // namespace ChangedDays
