#pragma once

class ProcedureRegistry;

// The scheduling module's stored procedures: shifts (At_copyteam).
namespace Procs {

void registerSchedulingProcedures(ProcedureRegistry &r);

}  // namespace Procs
