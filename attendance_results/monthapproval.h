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

#include "core/personflagupdate.h"
#include "kernel/accountcode.h"

#include <QString>

class Database;

// Whose month an approval reaches, and a scope that names nobody.
using MonthApprovalScope = PersonFlagScope;
using MonthApprovalRefused = PersonFlagRefused;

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
    static constexpr int kChunk = PersonFlagUpdate::kChunk;

private:
    Database &m_db;
    AcctCode m_code;
    PersonScope::Hidden m_hidden;
};
