#pragma once

// 月出勤核准: sets or clears the month approval of chosen persons, the flag
// that keeps their month figures out of the totals run and the hand edit.
// The B books keep their own flag, the "K" twin of the shared person table;
// the A flag stays as it is there.
//
// Only live persons (cz=0) the book shows (the hidden rule) are reached: a
// resigned row keeps the flag it was closed with, and a scope never reaches
// a person its lists leave out. Every value is bound; one call is one
// transaction, so a failure changes nothing.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QString>
#include <QStringList>

class Database;

// Whose month an approval reaches.
struct MonthApprovalScope {
    enum class Kind {
        Person,      // one person by number
        Department,  // the department and those under it (codes beginning with its code)
        Company,     // every person
        Persons,     // persons picked in the dialog or taken from the list's rows
    };
    Kind kind = Kind::Person;
    QString empNo;
    QString deptCode;
    QStringList empNos;
};

// A scope that names nobody; the message is the one to show.
class MonthApprovalRefused {
public:
    explicit MonthApprovalRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class MonthApproval {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the table
    // and the book; an unusable code throws DbError. hidden is the book's
    // rule for hidden persons.
    MonthApproval(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    // "approved", or "approvedK" in the B books.
    QString flagColumn() const;

    // Sets (approved) or clears the flag of the scope's persons; returns how
    // many rows changed. Throws MonthApprovalRefused for a scope naming
    // nobody (nothing written), DbError when the database refuses (nothing
    // written).
    int setApproved(const MonthApprovalScope &scope, bool approved);

    // How many numbers one statement binds at most; a longer list of persons
    // runs in several statements of the same transaction.
    static constexpr int kChunk = 500;

private:
    int update(const SqlPart &where, bool approved);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    PersonScope::Hidden m_hidden;
};
