#pragma once

// 套打: payslips printed onto stationery that already carries a printed
// frame. Every person gets the payslip form (a title row and a value row per
// printed field, wrapped to the paper's printable width) moved 40 mm down,
// without a cut line, and the six fixed fields of the layout (unit name,
// department, name, bank account number, year, month) at their stored
// millimetres. Amounts print exactly, each with its item's decimals.

#include "payroll/pretprintlayout.h"
#include "platform/report/reportlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace PretPrint {

// The payslip settings the form is drawn with (the page setup's payslip
// mode): paper and margins, fonts, paddings and number display.
struct SlipStyle {
    Report::PageSetup page;
    Report::FontSpec titleFont{QStringLiteral("宋体"), 9};  // column titles
    Report::FontSpec valueFont{QStringLiteral("宋体"), 9};  // values
    double shiftXMm = 0;     // horizontal padding inside a column
    double shiftYMm = 0;     // vertical padding inside a row
    bool blankZero = false;  // zero values print nothing
    bool thousands = false;  // thousands separators
};

// One printed field of the payslip.
struct SlipColumn {
    QString title;         // printed over the value, whole
    QString field;         // the person column, without brackets; empty when the caption names none
    double widthMm = 15;
    int digits = -1;       // the pay item's decimals; -1 for a person column
    int columnScale = -1;  // the scale of a decimal person column; -1 otherwise
    bool numeric = false;  // right-aligned: decimal and integer columns
};

// The payslip's printed fields of the pay account in their order: a pay
// item by its name, otherwise a person column by its catalogue caption.
QList<SlipColumn> slipColumns(Database &db, const QString &accountCode, const QString &payAccount);

// A value as its column prints it: a pay item with its decimals (grouped in
// thousands when asked), the basic pay SALARY grouped as a whole number when
// thousands are asked, other columns as they are; empty for a zero when
// zeros are blank.
QString slipText(const SlipColumn &column, const QVariant &value, const SlipStyle &style);

// What the fixed fields print besides the person's own department, name and
// bank account number.
struct SlipHeading {
    QString company;  // the unit name of the workstation's settings
    int year = 0;     // of the attendance account
    int month = 0;
};

// One payslip: the person's fixed texts and a printed text per column.
struct SlipPerson {
    QString deptment;
    QString empName;
    QString bankNo;
    QStringList values;
};

// The members of the pay account among the given persons (live, or resigned
// when asked), by department and number, their values printed.
QList<SlipPerson> slipPersons(Database &db, const QString &accountCode, const QString &payAccount,
                              const QStringList &empNos, const QList<SlipColumn> &columns, const SlipStyle &style,
                              bool resigned = false);

// The form is moved this far down the stationery.
inline constexpr double kFormDownMm = 40;

// The report: one detail band per person, no page header or footer; the
// fixed fields with another caption than the six are left out.
Report::Definition slipReport(const SlipStyle &style, const QList<SlipColumn> &columns,
                              const QList<Placement> &layout, const SlipHeading &heading,
                              const QList<SlipPerson> &persons);
Report::TableSource slipRows(const QList<SlipColumn> &columns, const QList<SlipPerson> &persons);

// Everything at once, for the page setup's 套打: the printed fields of the
// pay account, the given persons and the stored layout, laid out.
Report::Document layoutPretPrint(Database &db, const QString &accountCode, const QString &payAccount,
                                 const QStringList &empNos, const SlipStyle &style, const QString &company,
                                 bool resigned = false);

}  // namespace PretPrint
