#pragma once

// The columns of a daily result row that the results windows share: the
// clock times under their 时段 headings, then the hours and counts under
// 加班H, 异常 and 缺勤H, and 夜补次数. 日出勤记录's list
// (attendance_results/windows/frmdailyproc.cpp) and 月出勤记录's days of a
// person show them between their own columns; they differ in the width of
// the figures only.

#include "core/grid/gridcolumn.h"

QList<GridColumn> DailyResultColumns(int figureWidth);
