#pragma once

class ProcedureRegistry;

// The core's stored procedures: accounts (At_AddNewAttAccount,
// At_DelAttAccount) and pinyin initials (At_Getpy).
namespace Procs {

void registerCoreProcedures(ProcedureRegistry &r);
void registerAccountProcedures(ProcedureRegistry &r);
void registerPinyinProcedures(ProcedureRegistry &r);

}  // namespace Procs
