#pragma once

#include <QStringList>

// Tables besides the department tree that carry a person's department as
// dept_no and deptment. At_UpdateOthersIfEditPerDet rewrites them when a
// department's code or name changes; a module whose table keeps these
// columns adds its base name here.
namespace Procs {

QStringList tablesCarryingDepartment();

}  // namespace Procs
