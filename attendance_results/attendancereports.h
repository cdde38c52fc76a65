#pragma once

// The rows of the attendance reports of one account: the abnormal days
// (员工出勤异常报表), the daily results (员工出勤明细报表), the month figures
// (员工出勤汇总月报表) and the registered absences (员工缺勤报表).
//
// A scope is one person, a department with its sub-departments (dept_no
// beginning with the code), the company or a picked set of persons. Rows
// come ordered by department, then number, then date, so a department's or
// a person's rows always lie together. Every value is bound; table names
// come only from the checked account code. The B books' month report reads
// the "K" twins of the figures under the plain names.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

namespace AttendanceReports {

enum class Scope { Person, Department, Company, Chosen };
// 在职人员 (cz=0) or 离职人员 (cz=1)
enum class Status { Live, Resigned };

struct Selection {
    Scope scope = Scope::Company;
    QString key;          // the emp_no (Person) or the department code (Department)
    QStringList persons;  // Chosen
    Status status = Status::Live;
};

// Rows read for a report: texts trimmed, dates as QDate, figures as exact
// Decimal (null stays null).
struct Table {
    QStringList fields;
    QList<QVariantList> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    QVariant value(int row, const QString &field) const;
    // The field of every row, as text.
    QStringList column(const QString &field) const;
    // The exact sum of a figure field over the rows (nulls count 0).
    Decimal sum(const QString &field) const;
};

// The figure fields of the daily rows the reports print.
const QStringList &DailyFigureFields();
// The month figure fields the month report prints.
const QStringList &MonthReportFigureFields();
// The month figures 考勤项目值全为零不打印 looks at.
const QStringList &MonthZeroTestFields();

class ReportStore {
public:
    // The account code ("YYYYMM", "YYYYMMK") names the tables; an unusable
    // code throws DbError.
    ReportStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }

    // Abnormal days (IsUnr=1) of live, counted persons between the days.
    // The selection's status is not asked: resigned persons never print.
    SqlPart abnormalQuery(const Selection &sel, const QDate &from, const QDate &to) const;
    // Daily rows of counted persons of the selection's status between the days.
    SqlPart dayQuery(const Selection &sel, const QDate &from, const QDate &to) const;
    // Month figures of counted persons of the selection's status by the
    // hidden rule; skipAllZero leaves out a person whose tested figures are
    // all 0 (a null counts as 0).
    SqlPart monthQuery(const Selection &sel, bool skipAllZero, PersonScope::Hidden hidden) const;
    // Absences overlapping the days (starting on or before the last day and
    // ending on or after the first), live persons' only unless
    // includeResigned.
    SqlPart absenceQuery(const QDate &from, const QDate &to, bool includeResigned) const;
    // emp_no and zw_name of the persons of a status by the hidden rule.
    SqlPart positionsQuery(Status status, PersonScope::Hidden hidden) const;

    // The queries run and read. Throw DbError.
    Table abnormalRows(const Selection &sel, const QDate &from, const QDate &to) const;
    Table dayRows(const Selection &sel, const QDate &from, const QDate &to) const;
    Table monthRows(const Selection &sel, bool skipAllZero, PersonScope::Hidden hidden) const;
    Table absenceRows(const QDate &from, const QDate &to, bool includeResigned) const;
    // emp_no -> zw_name (trimmed; the first row of a number wins).
    QHash<QString, QString> positions(Status status, PersonScope::Hidden hidden) const;

private:
    SqlPart scopeTerm(const Selection &sel) const;
    SqlPart dailyQuery(const SqlPart &where) const;
    Table read(const SqlPart &query, const QStringList &figures, const QStringList &dates) const;

    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
    QString m_dailyTable;
    QString m_leaveTable;
};

}  // namespace AttendanceReports
