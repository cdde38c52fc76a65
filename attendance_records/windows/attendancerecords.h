#pragma once

// The attendance records module's part of the main menu.

// Registers the module's menu commands with the main window (显示控制台).
void RegisterAttendanceRecordsOpeners();
