#pragma once

// The month results of one account as the month results window reads them:
// the persons of a tree node with their month figure columns, the
// department's persons for the tree, a person's daily rows, and the two
// account-wide runs of the window (汇总请假, 汇总调动考勤). The B books keep
// their month figures in the "K" twins of the shared person table; the list
// reads the twins under the plain names, so the windows show one set of
// fields in either book. Every value is bound; table names come only from
// the checked account code.

#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QString>
#include <QStringList>

class Database;

// The mark of a leaver's row in the month and daily lists.
inline const QString kResignedMark = QStringLiteral("已离职");

class MonthStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables.
    // An unusable code throws DbError.
    MonthStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    bool isBBook() const { return m_code.isBBook(); }
    QString personTable() const { return m_personTable; }  // person + suffix
    QString departmentTable() const;                       // perdet + suffix
    QString dailyTable() const { return m_dailyTable; }    // attendrec + code

    // The month figure fields of the list (plain names, either book) and the
    // month approval flag "approved".
    static QStringList figureFields();

    // The persons a tree node shows, live (cz=0), counted (uncalatt '否'),
    // by the hidden rule: all, a department with its sub-departments
    // (dept_no beginning with the code), or one person. Fields: issue,
    // emp_no, emp_name, dept_no, deptment, rz_date, ZW_NAME, cz, invisible,
    // uncalatt, every figure field and lzstate ("已离职" on a leaver's row),
    // live rows and the leavers of the term (core/employment.h), ordered by
    // emp_no, a live row first. In the B books the
    // figures and the flag are the "K" twins, named as the plain fields.
    enum class Scope { All, Department, Person };
    SqlPart listQuery(Scope scope, const QString &key, PersonScope::Hidden hidden) const;

    // The persons hung under a department node: live and the leavers of the
    // term, counted, exactly that dept_no, by the hidden rule; emp_no,
    // emp_name, dept_no and lzstate (已离职 for a leaver), a live row first.
    SqlPart departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const;

    // The person's live daily result rows by fdate; for a resigned row the
    // rows of the number's leaver of the term up to the last day worked.
    SqlPart dailyRowsQuery(const QString &empNo, bool resigned = false) const;

    // 汇总请假 (At_TotalLeave) and 汇总调动考勤 (At_TotalAttChg) over the
    // account, each in one transaction; the person table is announced after
    // the commit. Throw DbError with nothing written.
    void totalLeave();
    void totalTransfers();

private:
    void runAccountWide(const QString &procedure);

    Database &m_db;
    AcctCode m_code;
    QString m_personTable;
    QString m_dailyTable;
};
