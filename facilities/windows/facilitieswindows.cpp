#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmcar.h"
#include "facilities/windows/frmwaterelec.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 人事管理 > 车辆管理(&R)
    MenuCommands::add(QStringLiteral("R3"), OpenCarList);
    // 宿舍管理 > 宿舍水电录入(&W)
    MenuCommands::add(QStringLiteral("N18"), OpenWaterElec);
}
