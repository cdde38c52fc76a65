#pragma once

class ProcedureRegistry;

// The personnel module's stored procedures: departments, persons and the
// user's own person columns.
namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r);
void registerDepartmentProcedures(ProcedureRegistry &r);
void registerPersonProcedures(ProcedureRegistry &r);
void registerPersonExtraProcedures(ProcedureRegistry &r);

}  // namespace Procs
