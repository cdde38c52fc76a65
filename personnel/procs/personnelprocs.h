#pragma once

class ProcedureRegistry;

// The personnel module's stored procedures: departments, persons and the
// user's own person columns, the appraisal score.
namespace Procs {

void registerPersonnelProcedures(ProcedureRegistry &r);
void registerDepartmentProcedures(ProcedureRegistry &r);
void registerPersonProcedures(ProcedureRegistry &r);
void registerPersonExtraProcedures(ProcedureRegistry &r);
void registerAppraisalProcedures(ProcedureRegistry &r);

}  // namespace Procs
