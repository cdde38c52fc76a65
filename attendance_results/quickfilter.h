#pragma once

// 快速筛选: the daily results a clerk wants to look at, as one condition on
// the daily table: a range of days, of departments and of numbers, a name,
// a shift, the least late or early minutes and absent, leave, overtime or
// working hours, and abnormal or normal. A threshold that is not above 0
// adds nothing.

#include "database/dbkind.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QString>

struct QuickFilterInput {
    QDate from, to;
    QString deptFrom, deptTo;  // codes; either empty: no department range
    QString empFrom, empTo;    // either empty: no number range
    QString empName;
    QString teamNo;
    int lateMinutes = 0;
    int earlyMinutes = 0;
    double absentHours = 0;
    double leaveHours = 0;
    double overtimeHours = 0;
    double workHours = 0;
    bool abnormal = true;  // 异常: ok = 0; 正常: ok = 1
};

namespace QuickFilter {
// The condition in brackets, its values bound.
SqlPart condition(const QuickFilterInput &in, DbKind kind);
// The same condition as the clerk reads it, values written in.
QString text(const QuickFilterInput &in);
}  // namespace QuickFilter
