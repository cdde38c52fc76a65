#pragma once

class ProcedureRegistry;

// The personnel module's stored procedures: departments and persons.
namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r);
void registerDepartmentProcedures(ProcedureRegistry &r);
void registerPersonProcedures(ProcedureRegistry &r);

}  // namespace Procs
