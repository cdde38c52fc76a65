#pragma once

// The shift report (F7 of the shift list): every shift of the account with
// its three periods and hours, laid out by the report layer.

#include "platform/report/gridreport.h"

class RowSet;

namespace ShiftReport {

inline const QString Title = QStringLiteral("班次设定");
inline const QString NoRowsText = QStringLiteral("没有符合条件的记录!");

// The report of the rows of ShiftStore::reportRows().
Report::GridReport build(const RowSet &rows);
// "页号: 2/5".
QString pageFooter(const Report::PageInfo &page);

}  // namespace ShiftReport
