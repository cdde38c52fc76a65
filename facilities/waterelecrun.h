#pragma once

// The residents' water, electricity and rent charges of a month
// (At_CalWaterElect): each person's charge columns of the person table
// (hotwater, coolwater, water, elect, dormin_days) rewritten from the meter
// row of the room they lived in during the account's term (WaterElecRec +
// account code), divided among the room's residents by the rule of
// WaterElec::split. The rent (roomrent) is the person's monthly rate and
// stays as the clerk set it.
//
// A run locks the rows of its own persons and writes them in one
// transaction: one of them held by another workstation ends it with the
// lock error and nothing of it stays; a row it does not write is never
// locked. Resigned persons and persons living outside are skipped, and so is
// a person whose charges are approved (sdfapproved): an approved charge
// stays as approved. The department and company scopes follow the book's
// hidden-person rule; persons named by number are taken as named.

#include "core/personscope.h"
#include "facilities/waterelec.h"
#include "kernel/accountcode.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

class WaterElecChargeRun {
public:
    // Told before each person is written: the emp_no, how many are done and
    // how many the run has.
    using Progress = std::function<void(const QString &empNo, int done, int total)>;

    struct Outcome {
        int charged = 0;
        int skipped = 0;  // living outside or approved
    };

    // "YYYYMM" or "YYYYMMK" (the book's meter rows); an unusable code throws
    // DbError.
    WaterElecChargeRun(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The live persons of the numbers, each once in emp_no order; a number
    // without a live person is passed over.
    Outcome persons(const QStringList &empNos);
    // The live persons who do not live outside whose dept_no begins with the
    // code (the department and its sub-departments).
    Outcome department(const QString &deptCode);
    Outcome company();

private:
    struct Person;
    QList<Person> selected(const QString &where, const QVariantList &params, bool byRule);
    Outcome charge(const QList<Person> &persons);
    // Each room resident's share of the term, by the row's issue.
    QHash<qint64, ResidentCharges> shares(const QDate &from, const QDate &to);

    Database &m_db;
    AcctCode m_code;
    PersonScope::Hidden m_hidden;
    QString m_person;
    QString m_readings;
    Progress m_progress;
};
