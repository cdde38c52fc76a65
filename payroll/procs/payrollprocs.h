#pragma once

class ProcedureRegistry;

// The payroll's stored procedures, registered into the procedures component.
namespace Procs {

void registerPayrollProcedures(ProcedureRegistry &r);

}  // namespace Procs
