#pragma once

// The printed reports of the movement window's F9打印 menu. Their module
// sets the hooks when the program starts; an entry whose hook is unset
// stays disabled.

#include "facilities/warehousevariant.h"

#include <QWidget>
#include <functional>

namespace RawMoveHooks {
// &1. 物料仓进出记录: the movements of a date range.
inline std::function<void(WarehouseVariant, QWidget *)> printMovementList;
// &2. 物料仓务月报: a month's receipts, issues by ten days and balances.
inline std::function<void(WarehouseVariant, QWidget *)> printMonthReport;
// &3. 物料入库周报: a week's receipts by vendor.
inline std::function<void(WarehouseVariant, QWidget *)> printWeekReport;
}  // namespace RawMoveHooks
