#pragma once

// 部门工资汇总: the live members of one pay account summed per department,
// and the same members' totals. A department is a code prefix: the members
// whose code starts with a first-level department's code (three characters)
// are summed into it, sub-departments included, so the rows add up to the
// totals and every member counts exactly once. Members without a matching
// department keep their own prefix (possibly empty) as a row of its own.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/decimal.h"
#include "payroll/paysheetstore.h"

#include <QList>
#include <QString>

class Database;

class DeptPaySummary {
public:
    // The characters of a first-level department code.
    static constexpr int kTopLevel = 3;

    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    DeptPaySummary(Database &db, const QString &accountCode);

    QStringList payAccounts() { return m_sheet.payAccounts(); }
    QList<PaySheetStore::Item> items(const QString &payAccount) { return m_sheet.items(payAccount); }

    // One row per department: dept_no, deptment, pers (head count), salary
    // and one column per pay item named by its code, ordered by dept_no.
    // codeLength: how many characters of the code make the department.
    SqlPart rowsQuery(const QString &payAccount, PersonScope::Hidden hidden, int codeLength = kTopLevel);
    // One row: pers, salary and the item columns over the same members.
    SqlPart totalsQuery(const QString &payAccount, PersonScope::Hidden hidden);

    // A total as the footer shows it: thousands grouped, the decimals given
    // ("#,#0." followed by one "0" per decimal place).
    static QString footerText(const Decimal &value, int digits);

private:
    // "count(*) as pers, sum(salary) as salary, sum(item) as item, ..."
    QString sums(const QString &payAccount);
    QString membersWhere(const QString &payAccount, PersonScope::Hidden hidden, QVariantList &params) const;

    Database &m_db;
    PaySheetStore m_sheet;
    QString m_deptTable;
};
