#pragma once

// 工资计算 (TfrmCalpay) and 计算全部 (TFrmCalGzAll): the modal dialogs of the
// pay sheet that run the pay computation over a scope of a pay account's
// members, or over every pay account, with a progress bar.

#include "payroll/windows/paysheetcontext.h"

#include <QDialog>

// Opens 工资计算 modally over the pay sheet's pay account.
void ShowCalcPayDialog(const PaySheetContext &sheet, QWidget *parent);
// Opens 计算全部 modally.
void ShowCalcAllDialog(const PaySheetContext &sheet, QWidget *parent);
