#pragma once

// The pages of the attendance reports, laid out by the report layer from
// the rows of AttendanceReports::ReportStore (which come ordered so that a
// department's and a person's rows lie together):
// - 员工出勤异常报表: a group per department, a line per abnormal day;
// - 员工出勤明细报表: a page per person (工号, 姓名, 部门, 职务), a line per
//   day, the person's sums under it;
// - 员工出勤汇总月报表: a group per department, a numbered line per person,
//   the department's and the report's sums;
// - 员工缺勤报表: a line per absence, the page of the pages at the foot.
// Every report names its month: "所属年月: <year> 年 <month> 月".

#include "attendance_results/attendancereports.h"
#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

#include <QHash>

namespace AttendanceReportPages {

inline const QString AbnormalTitle = QStringLiteral("员工出勤异常报表");
inline const QString DayTitle = QStringLiteral("员工出勤明细报表");
inline const QString MonthTitle = QStringLiteral("员工出勤汇总月报表");
inline const QString AbsenceTitle = QStringLiteral("员工缺勤报表");
inline const QString DayLegend = QStringLiteral("代号说明： H=小时 M=分钟 T=次数 *=节日");

// The month of the account the report belongs to.
struct Month {
    int year = 0;
    int month = 0;
    QString text() const;  // "所属年月: 2026 年 12 月"
};

using AttendanceReports::Table;

Report::GridReport Abnormal(const Table &rows, const Month &month);
// positions: emp_no -> zw_name (职务)
Report::GridReport Day(const Table &rows, const QHash<QString, QString> &positions, const Month &month);
Report::GridReport MonthFigures(const Table &rows, const Month &month);
Report::GridReport Absence(const Table &rows, const Month &month);

Report::Document Layout(const Report::GridReport &report);

}  // namespace AttendanceReportPages
