/*
 * Builds the column list of a daily result row, each entry giving field name, width, title and,
 * where there is one, the group heading.
 */
#include "attendance_results/windows/resultcolumns.h"

QList<GridColumn> DailyResultColumns(int figureWidth)
{
    const int w = figureWidth;
    // The six clock columns stay at width 5 and the other thirteen follow figureWidth.
    return ReadOnlyColumns({
        {"go1r", 5, "上班1", "时段一"},       {"dn1r", 5, "下班1", "时段一"},
        {"go2r", 5, "上班2", "时段二"},       {"dn2r", 5, "下班2", "时段二"},
        {"go3r", 5, "上班3", "时段三(加班)"}, {"dn3r", 5, "下班3", "时段三(加班)"},
        {"zbhours", w, "正班~工时"},          {"att_days", w, "出勤~工时"},
        {"over_times", w, "平时", "加班H"},   {"restover_times", w, "休息日", "加班H"},
        {"hover_times", w, "节日", "加班H"},  {"late_times", w, "迟到M", "异常"},
        {"early_times", w, "早退M", "异常"},  {"qk_cs", w, "签卡T", "异常"},
        {"bjts", w, "病假", "缺勤H"},         {"sjts", w, "事假", "缺勤H"},
        {"yxj_times", w, "有薪假", "缺勤H"},  {"absent_days", w, "旷工", "缺勤H"},
        {"nightfee", w, "夜补~次数"},
    });
}
