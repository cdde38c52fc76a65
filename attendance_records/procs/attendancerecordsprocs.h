#pragma once

class ProcedureRegistry;

// The attendance records' stored procedures: the sign-card punch
// (At_QianKa) and the record colours (At_SetupRecColor).
namespace Procs {

void registerAttendanceRecordsProcedures(ProcedureRegistry &r);

// Each area registers its own.
void registerPunchProcedures(ProcedureRegistry &r);
void registerRecColorProcedures(ProcedureRegistry &r);

}  // namespace Procs
