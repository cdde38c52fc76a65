#pragma once

// The payroll module's part of the main menu.

#include <QString>

// The caption of the pay item window, whose rights its dialogs (formula
// editor, item copy) check before they write.
inline const QString kPayItemsWindowCaption = QStringLiteral("工资项目定义");

// Registers the module's menu commands with the main window (工资项目定义,
// 员工工资帐套设置).
void RegisterPayrollOpeners();
