#pragma once

// 缺勤报表: the registered absences (员工缺勤报表) that touch a range of
// days, including one that runs over both ends; live persons' unless
// 包括离职人员.

#include "attendance_results/windows/resultsreportdialog.h"

class TFrmLeaveReport : public TResultsReportDialog {
    Q_OBJECT
public:
    // Prints with the rights of rightsOf (缺勤报表's by default).
    explicit TFrmLeaveReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
    void btnOkClick() override;
};

// The dialog, modal; main menu 缺勤报表 and the daily results window.
void ShowLeaveReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
