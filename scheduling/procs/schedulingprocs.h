#pragma once

class ProcedureRegistry;

// The scheduling module's stored procedures: shifts (At_copyteam) and
// monthly schedules (At_TeamScheReplace, At_CopyTeamScheFromCalendar),
// default shifts and rest days (At_AppendTeamDefault, At_AppendRestDefault).
namespace Procs {

void registerSchedulingProcedures(ProcedureRegistry &r);
void registerScheduleProcedures(ProcedureRegistry &r);
void registerDefaultProcedures(ProcedureRegistry &r);

}  // namespace Procs
