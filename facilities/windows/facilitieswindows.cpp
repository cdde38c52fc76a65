/*
 * Connects menu command names to the functions that open the facilities windows. Each add call
 * pairs one name with one callable, so a window is reached from the menu by the name given here.
 * The goods and materials warehouses share their openers: small lambdas pass the WarehouseVariant,
 * while openers without a parameter are handed over directly.
 */
#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmcalst.h"
#include "facilities/windows/frmcar.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmraw.h"
#include "facilities/windows/frmrawcodes.h"
#include "facilities/windows/frmrawolddata.h"
#include "facilities/windows/frmrawretn.h"
#include "facilities/windows/frmrawst.h"
#include "facilities/windows/frmstwarn.h"
#include "facilities/windows/frmwaterelec.h"
#include "facilities/windows/frmwaterelecroom.h"
#include "facilities/windows/rawsummarydialogs.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
    // 人事管理 > 车辆管理(&R)
    MenuCommands::add(QStringLiteral("R3"), OpenCarList);
    // 宿舍管理 > 宿舍水电录入(&W)
    MenuCommands::add(QStringLiteral("N18"), OpenWaterElec);

    // 宿舍管理 > 物品仓库 / 材料仓库: the stock warnings and summaries
    MenuCommands::add(QStringLiteral("N51"), [] { OpenStockWarning(WarehouseVariant::Goods); });
    // The names follow no pattern between the two warehouses: the issue summary is N49 for goods
    // and R4 for materials. A changed variant therefore shows the wrong warehouse without any
    // error.
    MenuCommands::add(QStringLiteral("N49"), [] { ShowIssueSummary(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("N46"), [] { ShowReceiptSummary(WarehouseVariant::Goods); });
    // This query is registered for goods alone; the other three commands of this group have a
    // materials twin below.
    MenuCommands::add(QStringLiteral("N50"), [] { ShowRawDeptHzQuery(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("W1"), [] { OpenStockWarning(WarehouseVariant::Materials); });
    MenuCommands::add(QStringLiteral("R4"), [] { ShowIssueSummary(WarehouseVariant::Materials); });
    MenuCommands::add(QStringLiteral("M5"), [] { ShowReceiptSummary(WarehouseVariant::Materials); });

    // 宿舍管理 > 物品仓库: 物品设定, 供应商设定, 物品类别设定; 材料仓库: 供应商设定,
    // 物品类别设定 (the materials' lists)
    MenuCommands::add(QStringLiteral("N42"), [] { OpenRawStList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("N45"), [] { OpenRawVenderList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("T4"), [] { OpenRawDeptList(WarehouseVariant::Goods); });
    // Same openers as N45 and T4, with the materials variant.
    MenuCommands::add(QStringLiteral("V2"), [] { OpenRawVenderList(WarehouseVariant::Materials); });
    MenuCommands::add(QStringLiteral("T5"), [] { OpenRawDeptList(WarehouseVariant::Materials); });
    // 宿舍管理 > 物品仓库 > 物品进出仓管理, 物品旧数据查询; 材料仓库 > 材料旧数据查询
    MenuCommands::add(QStringLiteral("N30"), [] { OpenRawList(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("N41"), [] { OpenRawOldData(WarehouseVariant::Goods); });
    MenuCommands::add(QStringLiteral("O1"), [] { OpenRawOldData(WarehouseVariant::Materials); });
    // 宿舍管理 > 材料仓库 > 材料进出仓管理, 材料设定, 材料库存
    MenuCommands::add(QStringLiteral("miMaterialMoves"), [] { OpenRawList(WarehouseVariant::Materials); });
    // The materials twin of N42.
    MenuCommands::add(QStringLiteral("E3"), [] { OpenRawStList(WarehouseVariant::Materials); });
    // Takes no variant, so the function itself is registered.
    MenuCommands::add(QStringLiteral("N56"), OpenRawStClBalance);
    // 宿舍管理 > 物品仓库 > 归还物品领用记录(&B)
    MenuCommands::add(QStringLiteral("G1"), OpenRawRetnList);
    // 宿舍管理 > 食堂收费统计(&C): the canteen run, offered beside the dormitories
    MenuCommands::add(QStringLiteral("C4"), OpenCalSt);
    // 宿舍管理 > 水电房租明细(&R)
    MenuCommands::add(QStringLiteral("R2"), ShowWaterElecRoom);
}
