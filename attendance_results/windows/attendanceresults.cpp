/*
 * Connects the module's windows to the main menu by handing MenuCommands one opener per command
 * key; registering opens no window.
 */
#include "attendance_results/windows/attendanceresults.h"

#include "attendance_results/windows/frmatt_item.h"
#include "attendance_results/windows/frmattendrecchg.h"
#include "attendance_results/windows/frmattrules.h"
#include "attendance_results/windows/frmattsyssetup.h"
#include "attendance_results/windows/frmcalattend.h"
#include "attendance_results/windows/frmdailyproc.h"
#include "attendance_results/windows/frmdayreport.h"
#include "attendance_results/windows/frmdeptattend.h"
#include "attendance_results/windows/frmleavereport.h"
#include "attendance_results/windows/frmmonproc.h"
#include "attendance_results/windows/frmmonreport.h"
#include "attendance_results/windows/frmtotalattend.h"
#include "core/mainmenu.h"

// The keys are plain strings that the compiler cannot check against the menu, so a renamed command
// has to be changed here as well.
void RegisterAttendanceResultsOpeners()
{
    // 系统管理 > 系统设置
    MenuCommands::add(QStringLiteral("N87"), ShowAttSysSetup);
    // 考勤处理 > 日出勤记录, 月出勤记录, 考勤规则, 考勤计算, 考勤汇总
    MenuCommands::add(QStringLiteral("d2"), ShowDailyProc);
    MenuCommands::add(QStringLiteral("M1"), ShowMonProc);
    MenuCommands::add(QStringLiteral("N43"), ShowAttRules);
    MenuCommands::add(QStringLiteral("CalAtt1"), ShowCalcAttendance);
    MenuCommands::add(QStringLiteral("TotAtt1"), ShowTotalAttend);
    // 考勤处理 > 考勤报表 > 考勤日报, 考勤月报, 缺勤报表
    MenuCommands::add(QStringLiteral("N68"), [] { ShowDayReport(); });
    // A function pointer carries no default arguments, so a lambda is the form that can call an
    // opener relying on them. The openers passed by name must be callable without arguments as
    // they stand.
    MenuCommands::add(QStringLiteral("N88"), [] { ShowMonReport(); });
    MenuCommands::add(QStringLiteral("L2"), [] { ShowLeaveReport(); });
    // 考勤报表 > 调动人员考勤明细
    MenuCommands::add(QStringLiteral("C3"), ShowAttendRecChgList);
    // 考勤报表 > 考勤项目统计, 部门考勤统计
    MenuCommands::add(QStringLiteral("T2"), ShowAttItemStats);
    MenuCommands::add(QStringLiteral("N16"), ShowDeptAttend);
}
