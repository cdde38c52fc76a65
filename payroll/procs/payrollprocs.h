#pragma once

class ProcedureRegistry;

// The payroll's stored procedures, registered into the procedures component.
namespace Procs {

void registerPayrollProcedures(ProcedureRegistry &r);
// At_SetFormulaCode, At_UpdatePayItems, the print-field procedures,
// At_ReIndexGzItems, At_ExchangeOrd, At_UpdateNextGzAcc.
void registerPayItemProcedures(ProcedureRegistry &r);
// At_Caljc, At_CalKL: one person's inherited value and 扣零.
void registerPayRunProcedures(ProcedureRegistry &r);
// At_CalBalofPrePay, At_TotalPrePay: a person's advance balances.
void registerPrePayProcedures(ProcedureRegistry &r);
// At_CalPieceWage: one person's piece wage.
void registerPieceWageProcedures(ProcedureRegistry &r);

}  // namespace Procs
