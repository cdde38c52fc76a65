#pragma once

// The printed layouts of 考勤项目统计 (A4 landscape, the title and 所属年月
// on every page): 员工<item>统计表 (工号, 姓名, the days, 合计), the overtime
// detail (姓名, the days, 合计, the three overtimes, 签名) and the
// attendance detail, a page per department (工号, 姓名, the days, 加班总数,
// 出勤天数, 事假天数, 病假天数, 签名, 页号 in the footer). Each day's head
// shows its weekday over its number, Saturdays and Sundays in the colours
// of their record styles; days the month lacks have no head.

#include "attendance_results/itemcrosstab.h"
#include "platform/report/gridreport.h"

#include <QColor>
#include <QString>
#include <memory>

class Database;

namespace Attendance {

struct ItemStatsPrint {
    AcctCode code;           // its month names the days
    CrossTabKind kind = CrossTabKind::Figure;
    QString itemCaption;     // the entry, for 员工<item>统计表
    QColor saturday, sunday; // invalid: black
    // The cross-tab's rows in the layout's order (ItemStatsPrintOrder), the
    // values as they print.
    std::shared_ptr<const Report::DataSource> rows;
};

// The layout's title.
QString ItemStatsTitle(CrossTabKind kind, const QString &itemCaption);
// The order the layout prints its rows in: fields, outermost first.
QStringList ItemStatsPrintOrder(CrossTabKind kind);

Report::GridReport BuildItemStatsReport(const ItemStatsPrint &print);

// The font colour of a record style (reccolor, "Sat" / "Sun"); invalid
// without a row.
QColor RecordStyleFontColor(Database &db, const QString &style);

}  // namespace Attendance
