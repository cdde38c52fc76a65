#pragma once

// The payroll module's part of the main menu.

// Registers the module's menu commands with the main window (工资项目定义,
// 员工工资帐套设置).
void RegisterPayrollOpeners();
