#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmrawcodes.h"
#include "facilities/windows/frmrawst.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);

    // 宿舍管理 > 物品仓库: 物品设定, 供应商设定, 物品类别设定; 材料仓库: 供应商设定,
    // 物品类别设定 (the materials' lists)
    MenuCommands::add(QStringLiteral("N42"), [] { OpenRawStList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("N45"), [] { OpenRawVenderList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("T4"), [] { OpenRawDeptList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("V2"), [] { OpenRawVenderList(WarehouseVariant::Materials); });
    MenuCommands::add(QStringLiteral("T5"), [] { OpenRawDeptList(WarehouseVariant::Materials); });
}
