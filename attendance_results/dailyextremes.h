#pragma once

// 最大最小值: for each daily figure of the account the largest or the
// smallest value and who holds it (the procedure at_maxmin), and the
// column of the daily table each of its items stands for.

#include "database/rowset.h"

#include <QString>

class Database;

namespace DailyExtremes {
// The rows item, val, emp_no, emp_name, dept_no, deptment. Throws DbError.
RowSet read(Database &db, const QString &accountCode, bool largest);
// The daily column of an item ("迟到分钟" -> "late_times"); empty for an
// item that names none.
QString columnOf(const QString &item);
}  // namespace DailyExtremes
