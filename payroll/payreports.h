#pragma once

// The printed pay sheet (工资表: a ruled table, one line per person, with
// department subtotals, a grand total and an approval line) and the payslips
// (工资条: a small boxed form per person, wrapped to the paper's width, a
// dotted cut line after each), laid out from the page setup and the printed
// fields of a pay account over the pay sheet's rows.

#include "core/printreport.h"
#include "payroll/payprintsetup.h"
#include "platform/report/reportlayout.h"

#include <QHash>
#include <functional>
#include <memory>

namespace PayPrint {

inline constexpr double kRule = 0.265;  // line thickness, mm
// The rows' fields the reports sort and group on.
inline const QString kDeptField = QStringLiteral("deptment");
inline const QString kEmpNoField = QStringLiteral("emp_no");
inline const QString kSalaryField = QStringLiteral("SALARY");

// A printed field bound to the rows.
struct Column {
    QString field;  // the rows' field; "" prints an empty column
    double width = 15;
    QString title;
    QString group;
    bool numeric = false;  // right-aligned, summed
    int digits = -1;       // a pay item's decimals; -1: as stored
    bool salary = false;   // the basic pay column
};

// What the reports need to know of the pay sheet's rows.
struct RowsInfo {
    std::function<QString(const QString &caption)> codeOf;  // Store::printItemCode
    std::function<bool(const QString &field)> isNumeric;   // by the rows' field kinds
    QHash<QString, int> digits;                             // Store::itemDigits
};
QList<Column> BindColumns(const QList<Field> &fields, const RowsInfo &rows);

// The text of a value of the column: amounts at the item's decimals,
// grouped in thousands when asked; the basic pay without decimals when it
// has none; anything else as it is.
QString ValueText(const Column &column, const QVariant &value, bool thousands);

struct Input {
    Setup setup;
    QList<Column> columns;
    std::shared_ptr<const Report::DataSource> rows;  // the pay sheet's rows as shown
    std::function<ReportMacroContext()> macros;      // now, account year and month, pay account
};

struct Built {
    Report::Definition definition;
    std::shared_ptr<const Report::DataSource> rows;  // sorted as the report prints them
    // A pay sheet wider than its paper: the columns that did not fit, in
    // parts that do, each printed over all the rows after the part before
    // (its leading text columns repeated). Empty when the sheet fits.
    QList<Report::Definition> continued;
};

// The pay sheet: rows by emp_no, or by deptment and emp_no with a page per
// department when grouped; columns past the paper's width continue on the
// pages that follow.
Built BuildPaySheet(const Input &in);
// The payslips: rows by deptment and emp_no, one form per person.
Built BuildPayslips(const Input &in);

Report::Document Layout(const Built &built);

}  // namespace PayPrint
