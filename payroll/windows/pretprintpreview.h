#pragma once

// 套打 of the page setup in payslip mode: the pre-printed payslips of the pay
// sheet's rows, shown in the report preview.

#include "core/ui/windowparts.h"
#include "payroll/pretprintslip.h"
#include "platform/ui/reportprint.h"

#include <QString>
#include <QStringList>

class Database;

// The unit name the fixed field 单位名称 prints: the company of the
// workstation's settings (KServer.ini), trimmed.
QString PretPrintCompanyName();

// The pre-printed payslips of the given persons of the pay account (the pay
// sheet's current rows), laid out with the unit name of the settings.
Report::Document PretPrintPayslips(Database &db, const QString &accountCode, const QString &payAccount,
                                   const QStringList &empNos, const PretPrint::SlipStyle &style, bool resigned = false);

// The same on the program's database, in the preview: printing and export
// only with the rights the caller holds (the pay sheet's print and export).
void ShowPretPrintPreview(const QString &accountCode, const QString &payAccount, const QStringList &empNos,
                          const PretPrint::SlipStyle &style, const Report::PrintOptions &print, bool canPrint,
                          bool canExport, bool resigned = false, QWidget *parent = nullptr);
