#pragma once

// The month figures of staff transferred during the month, entered by hand
// one row per entry (attendrecChg + account code, each book its own table).
// The month totals add them to the person's figures. Adding, changing or
// deleting a row applies the row's difference to that person's month
// figures in the same transaction (the old figures out, the new in), so the
// month columns pay formulas read never keep a row that is gone, and stay
// as the clerk's own 考勤汇总 left them (approved days only, or part of the
// term). The person's row is locked first: two clerks changing one
// person's rows take turns.
//
// The store lists, adds, changes and deletes rows; a row is reached by its
// issue. The person of a new row must be live (and, by the book's hidden
// rule, not hidden); name and department texts are read from their tables,
// never taken from the caller. Every value is bound; table names come only
// from the checked account code.

#include "attendance_results/monthfigures.h"
#include "core/personscope.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;

namespace Attendance {

// A figure column of the transfer rows.
struct TransferField {
    QString name;
    QString title;
    bool decimal;   // hundredths (days, hours, amounts); else minutes or a count
    bool edited;    // entered in the editor; the leave days are listed only
};
// Every figure column, in the table's order.
const QList<TransferField> &TransferFields();

struct TransferRow {
    qint64 issue = 0;   // 0: a row not stored yet
    QString empNo, empName;
    QString deptNo, deptment;
    // The edited figures by column; a missing one is 0.
    QHash<QString, Decimal> figures;
};

struct TransferPerson {
    QString empNo, empName;
    bool leaver = false;  // the number's leaver of the term: no live person holds it
};

struct TransferDept {
    QString deptNo, deptment;
};

// A row the store will not write, with the column to put right ("emp_no",
// "dept_no" or a figure), empty when none.
class TransferRefused {
public:
    explicit TransferRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;
};

class TransferStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the
    // tables; hidden is the book's rule for the persons offered. An unusable
    // code throws DbError.
    TransferStore(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    QString tableName() const { return m_table; }

    // The rows of the list: every column, by issue.
    QString listSql() const;
    // The persons 选择人员... offers (emp_no, emp_name), by number.
    QString pickerSql() const;
    // The live person of the number (none when hidden), else the number's
    // leaver of the term; none when neither.
    std::optional<TransferPerson> person(const QString &empNo);
    // The departments a row may name: every department below the root, by number.
    QList<TransferDept> departments();
    std::optional<TransferRow> read(qint64 issue);

    // Each throws TransferRefused or DbError with nothing written.
    // Stores a new row and returns its issue.
    qint64 add(const TransferRow &row);
    // Writes the department and figures of the stored row `row.issue`; the
    // person stays.
    void change(const TransferRow &row);
    void remove(qint64 issue);

private:
    QVariantList checkedFigures(const TransferRow &row) const;
    // Locks the person of the stored row and returns the emp_no; refuses a
    // row another clerk deleted.
    QString lockPersonOfRow(qint64 issue);
    // The person's month figures with the row's old figures (before) taken
    // out and its stored ones (none when deleted) put in.
    void applyDifference(const QString &empNo, const TransferValues &before, qint64 issue);
    // the row lockPersonOfRow read (or add wrote) is a leaver's (cz 1)
    bool m_rowOfLeaver = false;
    std::optional<QString> departmentName(const QString &deptNo);

    Database &m_db;
    AcctCode m_code;
    PersonScope::Hidden m_hidden;
    QString m_table;
    QString m_personTable;
    QString m_deptTable;
};

namespace Transfers {
inline const QString kRowGone = QStringLiteral("该记录已被其他用户删除!");
inline const QString kRequired = QStringLiteral("该值不能为空!");
inline const QString kNotANumber = QStringLiteral("请输入数字!");
inline const QString kNotWhole = QStringLiteral("请输入整数!");
inline const QString kOutOfRange = QStringLiteral("数值超出范围!");
}  // namespace Transfers

}  // namespace Attendance
