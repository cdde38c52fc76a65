#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmwaterelec.h"
#include "facilities/windows/frmcalst.h"
#include "facilities/windows/frmwaterelecroom.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 宿舍管理 > 宿舍水电录入(&W)
    MenuCommands::add(QStringLiteral("N18"), OpenWaterElec);
    // 宿舍管理 > 食堂收费统计(&C): the canteen run, offered beside the dormitories
    MenuCommands::add(QStringLiteral("C4"), OpenCalSt);
    // 宿舍管理 > 水电房租明细(&R)
    MenuCommands::add(QStringLiteral("R2"), ShowWaterElecRoom);
}
