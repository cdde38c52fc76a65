#pragma once

// 宿舍水电用量表: the rooms' readings, consumption, residents and charges of
// an account, one dormitory a page with its 小计 and a 合计 at the end.

#include "facilities/waterelecstore.h"
#include "platform/report/reportmodel.h"

#include <memory>

namespace WaterElecReport {

inline const QString Title = QStringLiteral("宿舍水电用量表");

// The rows as the report reads them, by dormitory and room; charges shown
// to the cent.
std::shared_ptr<Report::TableSource> rows(const QList<WaterElecRow> &rooms);
// The month is the account's ("所属年月: 2026 年 12 月").
Report::Definition definition(int year, int month);

}  // namespace WaterElecReport
