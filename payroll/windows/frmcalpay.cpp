#include "payroll/windows/frmcalpay.h"

void ShowCalcPayDialog(const PaySheetContext &, QWidget *) {}
void ShowCalcAllDialog(const PaySheetContext &, QWidget *) {}
