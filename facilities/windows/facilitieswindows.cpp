#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmcar.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 人事管理 > 车辆管理(&R)
    MenuCommands::add(QStringLiteral("R3"), OpenCarList);
}
