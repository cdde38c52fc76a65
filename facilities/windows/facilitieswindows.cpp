#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmraw.h"
#include "facilities/windows/frmrawolddata.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 宿舍管理 > 物品仓库 > 物品进出仓管理, 物品旧数据查询; 材料仓库 > 材料旧数据查询
    MenuCommands::add(QStringLiteral("N30"), [] { OpenRawList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("N41"), [] { OpenRawOldData(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("O1"), [] { OpenRawOldData(WarehouseVariant::Materials); });
}
