#pragma once

// 计件金额汇总: each person's piece wage of the month, the sum of the amounts
// of the person's live piece-work rows, written into the person table as
// `pieceWage` (A books) or `pieceWageK` (B books), 0.00 when the person has
// none; a sum beyond the column is refused. The pay run reads it as
// [计件金额]. A whole scope is one transaction: set-based UPDATEs with a
// correlated sum, exact on both databases.

#include "core/personscope.h"
#include "database/rowset.h"
#include "database/sqlpart.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Payroll {

class PieceWageCalc {
public:
    // The month as typed: "YYYYMM", or "YYYYMMK" for the B books; anything
    // else ("20240A") is refused with PieceRefused before anything is read.
    // hidden: the hidden rule of the caller's book and settings; persons it
    // leaves out are neither listed nor calculated.
    PieceWageCalc(Database &db, const QString &month, PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

    QString pieceTable() const { return m_pieceTable; }
    QString personTable() const { return m_personTable; }
    // pieceWage or pieceWageK
    QString wageColumn() const { return m_column; }

    // Every active person; returns the persons written.
    int all();
    // The active persons among the numbers; returns the persons written.
    int persons(const QStringList &empNos);

    // The persons the summary window lists: active ones by emp_no, with the
    // month's piece wage as "pieceWage".
    SqlPart summaryQuery() const;
    RowSet summaryRows();

    // The departments of the dialogs' lists (not the root): "dept_no
    // padded to 5, a blank, deptment".
    QStringList departmentEntries();
    // The active persons whose dept_no begins with the code, by emp_no.
    QStringList department(const QString &deptCode);
    // The name of the person of the number; activeOnly: live persons only.
    std::optional<QString> personName(const QString &empNo, bool activeOnly);

private:
    // the correlated sum of a person row's live piece-work amounts
    QString sumSql() const;
    SqlPart update() const;
    // PieceRefused naming the first live person (of the narrowing) whose
    // sum the column cannot hold; nothing is written then.
    void refuseSumsBeyondColumn(const QString &narrowing, const QVariantList &params);

    Database &m_db;
    QString m_pieceTable;
    QString m_personTable;
    QString m_perdet;
    QString m_column;
    QString m_code;  // the account code, for the persons' locks
    SqlPart m_live;  // the live persons the hidden rule leaves in
};

// The persons of 计件金额报表.
struct PieceWageReportScope {
    enum class Kind { Person, Department, Company, Picked };
    Kind kind = Kind::Company;
    QString empNo;
    QString deptCode;        // persons whose dept_no begins with it
    QStringList picked;
    bool includeResigned = false;
};

// emp_no, emp_name, dept_no, deptment, zw_name, gz_name and pieceWage of the
// persons of the scope, by department and number.
RowSet PieceWageReportRows(Database &db, const QString &month, const PieceWageReportScope &scope,
                           PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

}  // namespace Payroll
