#pragma once

// 考勤月报: the month figures (员工出勤汇总月报表) of a person, a department
// with its sub-departments, the company or the persons picked here, live or
// resigned, by department; 考勤项目值全为零不打印 leaves out persons whose
// figures are all 0.

#include "attendance_results/windows/resultsreportdialog.h"

class TFrmMonReport : public TResultsReportDialog {
    Q_OBJECT
public:
    // Prints with the rights of rightsOf (考勤月报's by default).
    explicit TFrmMonReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
    void btnOkClick() override;
};

// The dialog, modal; main menu 考勤月报, the daily and the month results windows.
void ShowMonReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
