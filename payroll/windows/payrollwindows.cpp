#include "payroll/windows/payrollwindows.h"

#include "core/mainmenu.h"
#include "payroll/windows/frmpayaccpers.h"

void RegisterPayrollOpeners()
{
    // 薪资管理 > 员工工资帐套设置
    MenuCommands::add(QStringLiteral("C1"), OpenPayAccPers);
}
