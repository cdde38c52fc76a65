/*
 * Prints the registered absences that fall in a range of days. OK checks the dates and the print
 * right, reads the rows and lets present lay them out through a callback.
 */
#include "attendance_results/windows/frmleavereport.h"

#include "attendance_results/attendancereportpages.h"
#include "core/dmsys.h"
#include "core/loginstate.h"

#include <QCheckBox>
#include <QDateEdit>

TFrmLeaveReport::TFrmLeaveReport(QWidget *parent, const QString &rightsOf)
    : TResultsReportDialog({QStringLiteral("缺勤报表"), QStringLiteral("缺勤日期:"), false, false,
                            QStringLiteral("包括离职人员"), AttendanceReportPages::AbsenceTitle},
                           rightsOf.isEmpty() ? QStringLiteral("缺勤报表") : rightsOf, parent)
{
    setObjectName(QStringLiteral("FrmLeaveReport"));
}

void TFrmLeaveReport::btnOkClick()
{
    // The dates are checked first, so the print right is not looked at while the range is wrong.
    if (!datesInOrder() || !mayPrint())
        return;
    const AttendanceReports::ReportStore store(DMSYS->ADOConnection1, AccountCode);
    const AttendanceReports::Table rows = store.absenceRows(dtFrom->date(), dtTo->date(), cbOption->isChecked());
    // The callback refers to the local rows and is valid only during this call.
    present(rows.size(), [&rows] {
        return AttendanceReportPages::Layout(AttendanceReportPages::Absence(rows, {AccountYear, AccountMonth}));
    });
}

void ShowLeaveReport(QWidget *parent, const QString &rightsOf)
{
    TFrmLeaveReport dialog(parent, rightsOf);
    dialog.exec();
}
