#pragma once

class ProcedureRegistry;

// The scheduling module's stored procedures: shifts (At_copyteam) and
// monthly schedules (At_TeamScheReplace, At_CopyTeamScheFromCalendar),
// work calendars (At_GetTimeFromCalendar).
namespace Procs {

void registerSchedulingProcedures(ProcedureRegistry &r);
void registerScheduleProcedures(ProcedureRegistry &r);
void registerCalendarProcedures(ProcedureRegistry &r);

}  // namespace Procs
