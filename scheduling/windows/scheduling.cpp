/*
 * Connects the module's list windows to their main menu commands by registering one function under
 * each command id.
 */
#include "scheduling/windows/scheduling.h"

#include "core/mainmenu.h"
#include "scheduling/windows/frmholiday.h"
#include "scheduling/windows/frmperteam.h"
#include "scheduling/windows/frmrestdefault.h"
#include "scheduling/windows/frmteam.h"
#include "scheduling/windows/frmteamdefault.h"
#include "scheduling/windows/frmteamsche.h"

// The functions are passed by name and not called, so registering opens no window; the ids must
// match those the main menu uses.
void RegisterSchedulingOpeners()
{
    // 考勤排班 > 班次设定
    MenuCommands::add(QStringLiteral("N47"), ShowTeamList);
    // 考勤排班 > 员工排班
    MenuCommands::add(QStringLiteral("A1"), ShowTeamScheList);
    // 考勤登记 > 节日定义
    MenuCommands::add(QStringLiteral("N44"), ShowHolidayList);
    // 考勤排班 > 默认班次, 默认休息
    MenuCommands::add(QStringLiteral("E2"), ShowTeamDefaultList);
    MenuCommands::add(QStringLiteral("F2"), ShowRestDefaultList);
    // 考勤排班 > 模糊班次
    MenuCommands::add(QStringLiteral("M4"), ShowPerTeamList);
}
