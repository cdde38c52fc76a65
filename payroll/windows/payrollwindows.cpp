/*
 * Pairs the payroll module's menu command codes with the functions that open its windows. Each
 * call hands over the function itself and not its result, so registering creates no window. The
 * openers come from the window headers included here, and a new window needs both its include and
 * its own line below.
 */
#include "payroll/windows/payrollwindows.h"

#include "core/mainmenu.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/frmpayaccpers.h"
#include "payroll/windows/frmpayitems.h"
#include "payroll/windows/frmpaytotal.h"
#include "payroll/windows/frmbasepay.h"
#include "payroll/windows/frmpaychange.h"
#include "payroll/windows/frmpersonprepay.h"
#include "payroll/windows/frmjobform.h"
#include "payroll/windows/frmpiececodes.h"
#include "payroll/windows/frmpiecework.h"
#include "payroll/windows/frmpiecewage.h"

// The codes follow no sequence and say nothing about menu position. All thirteen differ; repeating
// one would give two openers to the same command.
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
    // 计件工资 > 客户档案, 产品资料, 工序资料, 生产通知单, 计件录入, 计件金额汇总
    MenuCommands::add(QStringLiteral("N39"), OpenCustomerList);
    MenuCommands::add(QStringLiteral("P3"), OpenProductList);
    MenuCommands::add(QStringLiteral("E1"), OpenExtraList);
    MenuCommands::add(QStringLiteral("J1"), OpenJobFormList);
    MenuCommands::add(QStringLiteral("L5"), OpenPieceWorkList);
    MenuCommands::add(QStringLiteral("T3"), OpenPieceWageSummary);
}
