#pragma once

// The leave summary of one account: every person with the accumulated leave
// days of the year that At_TotalLeave keeps in the person table (the "_00"
// columns; the B books keep theirs in the "K" twins, read here under the
// plain names), the run of At_TotalLeave over the account, and a person's
// leave history from At_ViewHistLeave. Table names come only from the
// checked account code; every value is bound.

#include "core/personscope.h"
#include "database/rowset.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QString>
#include <QStringList>

class Database;

class LeaveSummaryStore {
public:
    // An unusable account code throws DbError.
    LeaveSummaryStore(Database &db, const QString &accountCode);

    bool isBBook() const { return m_code.isBBook(); }
    QString personTable() const { return m_personTable; }  // person + suffix
    QString leaveTable() const { return m_leaveTable; }    // LeaveRec + code

    // The accumulated-leave fields, by kind and then all kinds: sjts_00,
    // bjts_00, gsjts_00, cjts_00, hjts_00, njts_00, qtjts_00, SumQjts_00.
    static QStringList totalFields();

    // Every person row of the account, resigned ones too, by the hidden
    // rule: issue, emp_no, emp_name, dept_no, deptment, cz, invisible and
    // the accumulated-leave fields, ordered by emp_no.
    SqlPart personsQuery(PersonScope::Hidden hidden) const;

    // At_TotalLeave over the account in one transaction; the person table
    // is announced after the commit. Throws DbError with nothing written.
    void totalLeave();

    // The person's leave of the year up to this account, account by account,
    // as At_ViewHistLeave gives it. Throws DbError.
    RowSet history(const QString &empNo);

private:
    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
    QString m_leaveTable;
};
