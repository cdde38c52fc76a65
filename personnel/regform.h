#pragma once

// 职工登记表: the printed registration form of one person, A4 portrait, laid
// out by the report layer from the row At_RegTable returns.

#include "platform/report/reportlayout.h"

#include <QDate>

class Database;
class RowSet;

namespace RegForm {

inline const QString Title = QStringLiteral("职工登记表");

// The columns At_RegTable returns, the ones the form prints.
QStringList columns();
// "exec At_RegTable :filename,:emp_no": the person's row (a live row of the
// number before a resigned one). Throws DbError.
RowSet personRow(Database &db, const QString &tableSuffix, const QString &empNo);
// "exec At_RegTable :filename,:emp_no,:issue": the row of that person,
// resigned or not, whoever holds the number now.
RowSet personRow(Database &db, const QString &tableSuffix, const QString &empNo, qint64 issue);
// The form's layout: framed rows 9.26 mm high and 187.3 mm wide, 9.5 mm from
// the paper's left edge; the print date at the top right.
Report::Definition definition(const QDate &printDate);
Report::Document build(const RowSet &row, const QDate &printDate);

}  // namespace RegForm
