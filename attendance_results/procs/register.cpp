/*
 * Adds the day procedures and then the month procedures to one registry.
 */
#include "attendance_results/procs/attendanceresultsprocs.h"

namespace Procs {

void registerAttendanceResultsProcedures(ProcedureRegistry &r)
{
    registerDayProcedures(r);
    registerMonthProcedures(r);
}

}  // namespace Procs
