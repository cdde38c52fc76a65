#include "scheduling/windows/scheduling.h"

#include "core/mainmenu.h"
#include "scheduling/windows/frmholiday.h"
#include "scheduling/windows/frmteam.h"

void RegisterSchedulingOpeners()
{
    // 考勤排班 > 班次设定
    MenuCommands::add(QStringLiteral("N47"), ShowTeamList);
    // 考勤登记 > 节日定义
    MenuCommands::add(QStringLiteral("N44"), ShowHolidayList);
}
