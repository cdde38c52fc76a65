#pragma once

// The persons a run over a scope takes (the calculate-attendance and month
// totals dialogs, and later the approval, report and charge dialogs): live
// persons whose attendance is calculated (uncalatt "否"), hidden ones by the
// book's hidden rule (core/personscope.h), in emp_no order.

#include "core/personscope.h"

#include <QString>
#include <QDate>
#include <QStringList>
#include <optional>

class Database;

class ScopePersons {
public:
    explicit ScopePersons(Database &db, PersonScope::Hidden hidden = PersonScope::hiddenRule());

    // The department and company lists take the leavers of the month too,
    // who resigned on or after the term's first day given (the runs that
    // compute and total their days up to resigning).
    void setLeaversFrom(const QDate &termFrom) { m_leaversFrom = termFrom; }

    // The department and its sub-departments: every dept_no beginning with
    // the code (the code is bound, its "%" or "_" stay plain).
    QStringList department(const QString &deptCode) const;
    // The whole company.
    QStringList company() const;

    // The live person's name and whether the person is exempt from the
    // calculation (uncalatt "是"); nullopt when there is no live person of
    // that number in the scope.
    struct Person {
        QString name;
        bool exempt = false;
    };
    std::optional<Person> find(const QString &empNo) const;

private:
    QStringList list(const QString &extraWhere, const QVariantList &extraParams) const;

    Database &m_db;
    PersonScope::Hidden m_hidden;
    QDate m_leaversFrom;
};
