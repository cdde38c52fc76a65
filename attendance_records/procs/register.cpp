/*
 * Gathers the registration functions of the separate areas, so that one call fills the registry it
 * is given.
 */
#include "attendance_records/procs/attendancerecordsprocs.h"

namespace Procs {

void registerAttendanceRecordsProcedures(ProcedureRegistry &r)
{
    registerPunchProcedures(r);
    registerRecColorProcedures(r);
    registerImportProcedures(r);
    registerPunchReportProcedures(r);
    registerRegisterProcedures(r);
}

}  // namespace Procs
