#include "scheduling.h"

#include "frmteam.h"
#include "mainmenu.h"

void RegisterSchedulingCommands()
{
    // 考勤排班 > 班次设定
    MenuCommands::add(QStringLiteral("N47"), ShowTeamList);
}
