#include "attendance_results/dailyextremes.h"

#include "database/procedures.h"

#include <QHash>

namespace DailyExtremes {

RowSet read(Database &db, const QString &accountCode, bool largest)
{
    ProcCommand cmd(db);
    cmd.setCommandText(QStringLiteral("exec at_maxmin :filename,:ismax"));
    cmd.setParameters({accountCode, largest ? 1 : 0});
    return cmd.openDataSet();
}

QString columnOf(const QString &item)
{
    static const QHash<QString, QString> columns = {
        {QStringLiteral("上班小时"), QStringLiteral("teamhours")},
        {QStringLiteral("加班小时"), QStringLiteral("over_times")},
        {QStringLiteral("迟到分钟"), QStringLiteral("late_times")},
        {QStringLiteral("迟到次数"), QStringLiteral("late_cs")},
        {QStringLiteral("早退分钟"), QStringLiteral("early_times")},
        {QStringLiteral("早退次数"), QStringLiteral("early_cs")},
        {QStringLiteral("旷工天数"), QStringLiteral("absent_days")},
        {QStringLiteral("旷工次数"), QStringLiteral("absent_cs")},
        {QStringLiteral("夜补次数"), QStringLiteral("nightfee")},
        {QStringLiteral("夜补金额"), QStringLiteral("nightamt")},
        {QStringLiteral("签卡次数"), QStringLiteral("qk_cs")},
        {QStringLiteral("请假时长"), QStringLiteral("leave_times")},
        {QStringLiteral("请假次数"), QStringLiteral("leave_cs")},
        {QStringLiteral("节日加班"), QStringLiteral("hover_times")},
        {QStringLiteral("休息日加班"), QStringLiteral("restover_times")},
    };
    return columns.value(item.trimmed());
}

}  // namespace DailyExtremes
