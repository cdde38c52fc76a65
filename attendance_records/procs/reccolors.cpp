// Procedures of the record colours.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerRecColorProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
