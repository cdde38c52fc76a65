#pragma once

#include <QString>

class QWidget;

// The formula editor "工资公式设定维护" over one computed item of a pay
// account, modal. True when the formula was saved.
bool ShowFormulaEditor(QWidget *parent, const QString &accountCode, const QString &payAccount,
                       const QString &gzname, const QString &caption);
