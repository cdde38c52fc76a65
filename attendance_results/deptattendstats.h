#pragma once

// 部门考勤统计: the month figures of the account's counted persons summed
// per department (dept_no and its name), in department code order. The B
// books sum their "K" twins under the plain names; water and electricity
// are the person's own columns in both books.

#include "database/dbkind.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QStringList>

namespace Attendance {

// The summing query: one row per department with a live person who is not
// exempt from attendance (hidden persons left out when asked). A department
// whose persons all have an empty figure gets an empty sum. Throws DbError
// for a code that is not one.
SqlPart DeptAttendQuery(DbKind kind, const AcctCode &code, bool hiddenLeftOut);

// The figure columns of the query, in its order.
const QStringList &DeptAttendFigures();
// Those of them that are hours, days or amounts (two decimals); the others
// are minutes and counts.
QStringList DeptAttendDecimalFigures();

}  // namespace Attendance
