// Procedures of the punch report.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerPunchReportProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
