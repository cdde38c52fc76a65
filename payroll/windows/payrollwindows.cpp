#include "payroll/windows/payrollwindows.h"

#include "core/mainmenu.h"

void RegisterPayrollOpeners()
{
    // 薪资管理 > 工资项目定义, 员工工资帐套设置: added as their windows land
}
