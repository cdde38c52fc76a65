#pragma once

// Sets or clears a yes/no column of the person table (an approval flag) for
// a scope of persons: one by number, a department with those under it, the
// company, or a list of numbers. The approvals of the month results and of
// the residents' charges share it.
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

// Whose flag an approval reaches.
struct PersonFlagScope {
    enum class Kind {
        Person,      // one person by number
        Department,  // the department and those under it (codes beginning with its code)
        Company,     // every person
        Persons,     // persons picked in a dialog or taken from a list's rows
    };
    Kind kind = Kind::Person;
    QString empNo;
    QString deptCode;
    QStringList empNos;
};

// A scope that names nobody; the message is the one to show.
class PersonFlagRefused {
public:
    explicit PersonFlagRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class PersonFlagUpdate {
public:
    inline static const QString kNoEmpNo = QStringLiteral("请输入工号!");
    inline static const QString kNoPersons = QStringLiteral("请选择人员!");

    // The table is the person table of the code's account; the flag column
    // is a checked name of the program's own.
    PersonFlagUpdate(Database &db, const AcctCode &code, const QString &flagColumn, PersonScope::Hidden hidden);

    // Sets (on) or clears the flag of the scope's persons; returns how many
    // rows changed. Throws PersonFlagRefused for a scope naming nobody
    // (nothing written), DbError when the database refuses (nothing written).
    int set(const PersonFlagScope &scope, bool on);

    // How many numbers one statement binds at most; a longer list of persons
    // runs in several statements of the same transaction.
    static constexpr int kChunk = 500;

private:
    int update(const SqlPart &where, bool on);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_flag;
    PersonScope::Hidden m_hidden;
};

// "(emp_no in (?,?,...))" over the numbers given.
SqlPart EmpNosTerm(const QStringList &empNos);
// The numbers without blanks around them, blank ones and repeats left out.
QStringList CleanEmpNos(const QStringList &empNos);
