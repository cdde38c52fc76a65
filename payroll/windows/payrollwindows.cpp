#include "payroll/windows/payrollwindows.h"

#include "core/mainmenu.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/frmpayaccpers.h"
#include "payroll/windows/frmpayitems.h"
#include "payroll/windows/frmpaytotal.h"
#include "payroll/windows/frmbasepay.h"
#include "payroll/windows/frmpaychange.h"
#include "payroll/windows/frmpersonprepay.h"

void RegisterPayrollOpeners()
{
    // 薪资管理 > 工资项目定义, 员工工资帐套设置, 工资核算管理, 部门工资汇总
    MenuCommands::add(QStringLiteral("P2"), ShowPayItems);
    MenuCommands::add(QStringLiteral("C1"), OpenPayAccPers);
    MenuCommands::add(QStringLiteral("N17"), PaySheetMenuCommand);
    MenuCommands::add(QStringLiteral("N9"), OpenDeptPaySummary);
    // 薪资管理 > 调薪记录, 员工借支管理, 基本工资管理
    MenuCommands::add(QStringLiteral("Z1"), OpenPayChangeList);
    MenuCommands::add(QStringLiteral("N52"), OpenPersonPrePayList);
    MenuCommands::add(QStringLiteral("L3"), OpenBasePayList);
}
