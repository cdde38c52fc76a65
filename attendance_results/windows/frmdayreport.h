#pragma once

// 考勤日报: the daily results (员工出勤明细报表) of a person, a department
// with its sub-departments, the company or the persons picked here, live or
// resigned, over a range of days; a page per person.

#include "attendance_results/windows/resultsreportdialog.h"

class Tfrmdayreport : public TResultsReportDialog {
    Q_OBJECT
public:
    // Prints with the rights of rightsOf (考勤日报's by default).
    explicit Tfrmdayreport(QWidget *parent = nullptr, const QString &rightsOf = QString());
    void btnOkClick() override;
};

// The dialog, modal; main menu 考勤日报 and the daily results window.
void ShowDayReport(QWidget *parent = nullptr, const QString &rightsOf = QString());
