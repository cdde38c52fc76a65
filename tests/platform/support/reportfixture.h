#pragma once

#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

// A small attendance sheet: four columns (name, department, overtime hours,
// full attendance) and rows in three departments.
namespace ReportFixture {

std::shared_ptr<Report::TableSource> rows(int perDepartment = 3);
Report::GridReportInput sheet(int perDepartment = 3);
Report::Document layoutOf(const Report::GridReportInput &input);

}  // namespace ReportFixture
