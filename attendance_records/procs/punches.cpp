// Procedures of the punches.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerPunchProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
