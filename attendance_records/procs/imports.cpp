// Procedures of the punch-file import.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "database/procedures.h"

namespace Procs {

void registerImportProcedures(ProcedureRegistry &)
{
}

}  // namespace Procs
