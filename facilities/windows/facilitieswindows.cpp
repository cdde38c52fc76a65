#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmrawretn.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 宿舍管理 > 物品仓库 > 归还物品领用记录(&B)
    MenuCommands::add(QStringLiteral("G1"), OpenRawRetnList);
}
