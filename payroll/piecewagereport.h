#pragma once

// 计件金额报表 (A4): a page per department ("部门:" and its name), the
// month "所属年月: {year} 年 {month} 月", a line per person with 员工工号,
// 员工姓名, 职务, 工种, 计件金额 and two empty columns for 备注 and 签名,
// and under each department "合计 :" with its sum of 计件金额.

#include "database/rowset.h"
#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

namespace PieceWageReport {

inline const QString Title = QStringLiteral("计件金额报表");

// rows: as Payroll::PieceWageReportRows gives them.
Report::GridReport Build(const RowSet &rows, int year, int month);
Report::Document Layout(const Report::GridReport &report);

}  // namespace PieceWageReport
