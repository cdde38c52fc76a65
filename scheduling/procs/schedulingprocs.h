#pragma once

class ProcedureRegistry;

// The scheduling module's stored procedures: shifts (At_copyteam), monthly
// schedules (At_TeamScheReplace, At_CopyTeamScheFromCalendar), default
// shifts and rest days (At_AppendTeamDefault, At_AppendRestDefault), work
// calendars (At_GetTimeFromCalendar, At_GetCalendarTimesOfDays) and fuzzy-shift candidates
// (at_appendperteam).
namespace Procs {

void registerSchedulingProcedures(ProcedureRegistry &r);
void registerScheduleProcedures(ProcedureRegistry &r);
void registerDefaultProcedures(ProcedureRegistry &r);
void registerCalendarProcedures(ProcedureRegistry &r);
void registerPerTeamProcedures(ProcedureRegistry &r);

}  // namespace Procs
