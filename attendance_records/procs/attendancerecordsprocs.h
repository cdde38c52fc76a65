#pragma once

class ProcedureRegistry;

// The attendance records' stored procedures: the sign-card punch
// (At_QianKa) and the generator's log (At_CalendarGatherGenLateEarly), the record colours (At_SetupRecColor) and the punch-file
// import (At_ImportFromFile, At_ImportFromFile_NoCard_no) and the punch
// report's day lines (At_QryGather_web) and the leave register's overlap
// check (At_ChkExistsLeaveJJ).
namespace Procs {

void registerAttendanceRecordsProcedures(ProcedureRegistry &r);

// Each area registers its own.
void registerPunchProcedures(ProcedureRegistry &r);
void registerRecColorProcedures(ProcedureRegistry &r);
void registerImportProcedures(ProcedureRegistry &r);
void registerPunchReportProcedures(ProcedureRegistry &r);
void registerRegisterProcedures(ProcedureRegistry &r);

}  // namespace Procs
