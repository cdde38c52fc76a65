#pragma once

// The pay sheet's F8 工资条 and F9 工资表: the page setup of the mode over
// the rows the sheet shows.

#include "payroll/payprintsetup.h"
#include "payroll/windows/frmgzprintsetup.h"

class TFrmPay;

// What the page setup reads of the sheet: its pay account, its shown
// columns, a snapshot of its rows (every field read, raw values), the
// numeric fields and its print right.
PayPrintSheet PayPrintSheetOf(TFrmPay &sheet);
void ShowSheetPrintSetup(PayPrint::Mode mode, TFrmPay &sheet);
