#pragma once

class ProcedureRegistry;

// Each module's procedures register themselves here.
namespace Procs {

void registerAll(ProcedureRegistry &r);
void registerAccountProcedures(ProcedureRegistry &r);
void registerDepartmentProcedures(ProcedureRegistry &r);
void registerShiftProcedures(ProcedureRegistry &r);
void registerPinyinProcedures(ProcedureRegistry &r);
void registerPersonProcedures(ProcedureRegistry &r);

}  // namespace Procs
