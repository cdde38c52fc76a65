#pragma once

// "部门列表": the departments of the account below the root, one line each
// with code and name, under a header of print date, time and page.

#include "personnel/departments.h"
#include "platform/report/gridreport.h"

#include <QDateTime>

class Database;

namespace DeptListReport {

inline const QString Title = QStringLiteral("部门列表");
inline const QString NoRowsText = QStringLiteral("没有符合条件的记录!");

// Every department but the root, by parent and key.
QList<DepartmentRow> rows(Database &db);
// "日期 :2026-03-01    时间 :08:00:00    页号 :2/5"
QString headerLine(const QDateTime &printedAt, const Report::PageInfo &page);
Report::GridReport build(const QList<DepartmentRow> &rows, const QDateTime &printedAt);

}  // namespace DeptListReport
