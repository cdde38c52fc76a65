#pragma once

// The dormitory reports: the residents of the whole tree, one dormitory or
// one room ("员工住宿信息表"), the free beds of the same scopes ("空余床位报表")
// and the live persons without a bed ("未安排住宿人员列表"). Rows are read
// from the database when the report is made; the free beds are worked out
// in memory, so nothing is left behind on the connection.

#include "facilities/dormtree.h"
#include "platform/report/reportmodel.h"

#include <memory>

class Database;

namespace DormReports {

inline const QString ResidentsTitle = QStringLiteral("员工住宿信息表");
inline const QString FreeBedsTitle = QStringLiteral("空余床位报表");
inline const QString UnassignedTitle = QStringLiteral("未安排住宿人员列表");

// The rows of a scope: level 0 (the whole tree), 1 (the dormitory of
// place.dorm) or 2 (room place.room of that dormitory).
std::shared_ptr<Report::TableSource> residentRows(Database &db, const AcctCode &code, int level, const BedPlace &place);
std::shared_ptr<Report::TableSource> freeBedRows(Database &db, const AcctCode &code, int level, const BedPlace &place);

Report::Definition residentsReport();
Report::Definition freeBedsReport();
// Over the unassigned list as the window shows it (fields emp_no, emp_name,
// sex, deptment, zw_name, gz_name, rz_date).
Report::Definition unassignedReport();

}  // namespace DormReports
