#pragma once

// The printed reports of the stock movements: the movement list of a date
// range ("物料仓进出记录"), the month report with the issues in ten-day parts
// ("物料仓务月报表") and the week report of receipts by vendor with their
// weight ("物料入库周报表"). Quantities print with their decimals.

#include "facilities/rawperiods.h"
#include "facilities/warehousevariant.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportmodel.h"

#include <QColor>
#include <QDateTime>
#include <memory>

class Database;

namespace RawReports {

inline const QString MovementListTitle = QStringLiteral("物料仓进出记录");
inline const QString MonthTitle = QStringLiteral("物料仓务月报表");
inline const QString WeekTitle = QStringLiteral("物料入库周报表");
// the shade of every second line of the month report
inline const QColor MonthShade = QColor(238, 247, 255);

// A quantity with thousands separators and two decimals ("1,234.50").
QString quantityText(const QVariant &value);

// The movements of the range in the order they were entered.
std::shared_ptr<Report::TableSource> movementRows(Database &db, WarehouseVariant v, const RawPeriods::Range &range);
Report::Definition movementListReport(const RawPeriods::Range &range, const QDateTime &printedAt);

// The month report's rows: Sp_totalraw of the variant run for the month, its
// rows read back ordered by category and item, and the connection's report
// table removed again, also when the work fails.
std::shared_ptr<Report::TableSource> monthRows(Database &db, WarehouseVariant v, const RawPeriods::Range &month);
Report::Definition monthReport(const QDate &lastDay);
// Shades every second detail line of a laid-out report.
void shadeAlternateLines(Report::Document &doc, const QColor &shade);

// The receipts of the week summed per vendor of the item master, item name,
// unit and item weight, with the received weight.
std::shared_ptr<Report::TableSource> weekRows(Database &db, WarehouseVariant v, const RawPeriods::Range &week);
Report::Definition weekReport(const QString &year, const QString &month, const QString &week);

}  // namespace RawReports
