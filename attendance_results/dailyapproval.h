#pragma once

// 考勤核准 and 删除指定记录: the daily results of many person-days at once.
// Approval sets or clears the flag that freezes a computed day; the range
// delete removes computed days of picked persons (the next computation
// makes them again). Each call is one transaction; every value is bound. It
// takes the persons' locks (core/personlock.h) in number order before it
// writes a row, as every batch does.

#include "attendance_results/dailystore.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace DailyApprovals {
inline const QString kRangeRefused = QStringLiteral("到日期不能小於从日期!");
inline const QString kNoEmpNo = QStringLiteral("请输入工号!");
inline const QString kUnknownEmpNo = QStringLiteral("没有这个员工工号!");
inline const QString kNoPersons = QStringLiteral("请选择人员!");
inline const QString kNoRows = QStringLiteral("没有选择任何范围!");
inline const QString kApprovedKept = QStringLiteral("已核准的记录不能删除!");
}  // namespace DailyApprovals

// Whose days an approval reaches.
struct ApprovalScope {
    enum class Kind {
        Person,      // 员工工号: one person's days from..to
        Department,  // 部门名称: dept_no beginning with the code, from..to
        Company,     // 全公司: every day from..to
        Picked,      // 多选: the persons picked in the dialog, from..to
        ListRows,    // 表格选择范围: exactly these person-days
    };
    struct PersonDay {
        QString empNo;
        QDate day;
    };
    Kind kind = Kind::Person;
    QString empNo;
    QString deptCode;
    QStringList empNos;
    QList<PersonDay> rows;
    QDate from, to;  // all but ListRows
};

class DailyApproval {
public:
    // An unusable account code throws DbError.
    DailyApproval(Database &db, const QString &accountCode);

    // Sets (approved) or clears the flag of the scope's rows; returns how
    // many rows it wrote. Throws DailyRefused for an incomplete scope: a
    // number no person has (resigned ones count: their days stay in the
    // month), a department scope without a department.
    int setApproved(const ApprovalScope &scope, bool approved);

    // What a range delete would meet: the rows of the persons from..to and
    // how many of them are approved (those stay).
    struct RangeCount {
        int rows = 0;
        int approved = 0;
    };
    RangeCount countRange(const QStringList &empNos, const QDate &from, const QDate &to);
    // Deletes the persons' unapproved rows from..to; returns how many.
    // Throws DailyRefused when nobody is picked or from is after to.
    int deleteRange(const QStringList &empNos, const QDate &from, const QDate &to);

    // Deletes these person-days in one transaction; approved ones stay.
    struct Deleted {
        int rows = 0;
        int approvedKept = 0;
    };
    Deleted deleteDays(const QList<ApprovalScope::PersonDay> &days);

private:
    static void checkRange(const QDate &from, const QDate &to);
    static void checkPersons(const QStringList &empNos);
    int update(const SqlPart &where, bool approved);
    void lockPersonsOf(const SqlPart &where);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
