#pragma once

// The attendance results module's part of the main menu.

// Registers the module's menu commands with the main window (系统设置,
// 日出勤记录, 月出勤记录, 考勤规则, 考勤计算, 考勤汇总).
void RegisterAttendanceResultsOpeners();
