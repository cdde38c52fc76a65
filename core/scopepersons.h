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

    // The lists and find() take the leavers of the term too (core/
    // employment.h), employed on a day from the first day given to the
    // account's last (the runs that compute and total their days up to
    // resigning).
    void setLeaversFrom(const QDate &termFrom) { m_leaversFrom = termFrom; }

    // The department and its sub-departments: every dept_no beginning with
    // the code (the code is bound, its "%" or "_" stay plain).
    QStringList department(const QString &deptCode) const;
    // The whole company.
    QStringList company() const;

    // The person's name and whether the person is exempt from the
    // calculation (uncalatt "是"): the live person of the number, else, with
    // the leavers taken, the number's leaver of the term; nullopt when there
    // is none in the scope.
    struct Person {
        QString name;
        bool exempt = false;
    };
    std::optional<Person> find(const QString &empNo) const;

private:
    // The leavers' person rows (core/employment.h) from m_leaversFrom to
    // the account's last day; none unless the leavers are taken.
    QList<qint64> leaverRows() const;
    // The rows of the scope: live ones, and the leavers' rows when taken.
    SqlPart state() const;
    QStringList list(const QString &extraWhere, const QVariantList &extraParams) const;

    Database &m_db;
    PersonScope::Hidden m_hidden;
    QDate m_leaversFrom;
};
