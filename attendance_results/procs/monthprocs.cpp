// Procedures of the month totals.

#include "attendance_results/procs/attendanceresultsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerMonthProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
