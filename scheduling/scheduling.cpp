/*
 * Binds menu command N47 to ShowTeamList, the function it runs.
 */
#include "scheduling.h"

#include "frmteam.h"
#include "mainmenu.h"

void RegisterSchedulingOpeners()
{
    // 考勤排班 > 班次设定
    MenuCommands::add(QStringLiteral("N47"), ShowTeamList);
}
