// Procedures of the daily results.

#include "attendance_results/procs/attendanceresultsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerDayProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
