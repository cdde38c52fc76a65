#pragma once

// The pay account chooser of the windows that show one pay account at a time
// (工资核算管理, 部门工资汇总, 员工工资帐套设置): "工资帐套：" and its box in
// the window's top row, filled without a signal, and the grid's 格式 saved
// under the pay account shown. payroll/windows/frmpaytotal.cpp is the
// smallest window built with it: start a new one from there.

#include "core/ui/windowparts.h"

#include <QString>
#include <QStringList>
#include <functional>

class QBoxLayout;

// The label and the box (object name cbxPayAcc), added to the row.
QComboBox *AddPayAccountBox(QBoxLayout *row, QWidget *parent, int minimumWidth);
// The pay account chosen; empty when there is none.
QString ChosenPayAccount(const QComboBox *box);
// The pay accounts in the box without a signal, on the one chosen before
// where it remains, else on the first.
void FillPayAccounts(QComboBox *box, const QStringList &accounts);
// The toolbar's 格式 saves the grid's layout under layoutKey() (the pay
// account's own) instead of the toolbar's section.
void SaveFormatPerPayAccount(QWidget *window, GridToolbar *bar, DataGrid *grid, std::function<QString()> layoutKey);
