#include "payroll/windows/payrollwindows.h"

#include "core/mainmenu.h"
#include "payroll/windows/frmpayaccpers.h"
#include "payroll/windows/frmpayitems.h"

void RegisterPayrollOpeners()
{
    // 薪资管理 > 工资项目定义, 员工工资帐套设置
    MenuCommands::add(QStringLiteral("P2"), ShowPayItems);
    MenuCommands::add(QStringLiteral("C1"), OpenPayAccPers);
}
