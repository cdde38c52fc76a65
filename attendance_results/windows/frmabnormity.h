#pragma once

// 异常报表: the abnormal days (员工出勤异常报表) of a person, a department
// with its sub-departments, the company or the persons picked here over a
// range of days; live, counted persons only.

#include "attendance_results/windows/resultsreportdialog.h"

class TFrmAbnormity : public TResultsReportDialog {
    Q_OBJECT
public:
    // Prints with the rights of rightsOf (the daily results window's by default).
    explicit TFrmAbnormity(QWidget *parent = nullptr, const QString &rightsOf = QString());
    void btnOkClick() override;
};

// The dialog, modal; 异常报表(&U) of the daily results window.
void ShowAbnormityReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
