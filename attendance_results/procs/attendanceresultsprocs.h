#pragma once

class ProcedureRegistry;

// The attendance results' stored procedures: the person-day recompute
// (At_ExecCalAtt), the schedule cell (At_EditCellTeam), the extreme values
// (at_maxmin) and the month totals (At_TotalAttend, At_ExecTotalAttend,
// At_TotalWholeYearAtt, At_TotalLeave, At_TotalAttChg, At_ItemTotal).
namespace Procs {

void registerAttendanceResultsProcedures(ProcedureRegistry &r);

// Each area registers its own.
void registerDayProcedures(ProcedureRegistry &r);
void registerMonthProcedures(ProcedureRegistry &r);

}  // namespace Procs
