#pragma once

class ProcedureRegistry;

// The core's stored procedures: accounts (At_AddNewAttAccount,
// At_DelAttAccount, and At_AddFldsToPerson for the upgrade tool), pinyin
// initials (At_Getpy) and system initialisation (At_InitDatas).
namespace Procs {

void registerCoreProcedures(ProcedureRegistry &r);
void registerAccountProcedures(ProcedureRegistry &r);
void registerPinyinProcedures(ProcedureRegistry &r);
void registerSysInitProcedures(ProcedureRegistry &r);

}  // namespace Procs
