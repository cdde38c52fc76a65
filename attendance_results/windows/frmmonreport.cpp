/*
 * Prints the month figures of the persons chosen in the dialog. The base dialog supplies the
 * choices and the right to print; btnOkClick turns them into a selection, reads the matching rows
 * of the account and hands present the row count with a function that lays out the pages.
 */
#include "attendance_results/windows/frmmonreport.h"

#include "attendance_results/attendancereportpages.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/personscope.h"

#include <QCheckBox>

TFrmMonReport::TFrmMonReport(QWidget *parent, const QString &rightsOf)
    : TResultsReportDialog({QStringLiteral("考勤月报"), QString(), true, true, QStringLiteral("考勤项目值全为零不打印"),
                            AttendanceReportPages::MonthTitle},
                           rightsOf.isEmpty() ? QStringLiteral("考勤月报") : rightsOf, parent)
{
    setObjectName(QStringLiteral("FrmMonReport"));
    // the daily window's person wins over the month window's
    takeMonthWindowPerson();
    takeDailyWindowPerson();
}

void TFrmMonReport::btnOkClick()
{
    if (!mayPrint())
        return;
    AttendanceReports::Selection sel;
    if (!selection(sel))
        return;
    const AttendanceReports::ReportStore store(DMSYS->ADOConnection1, AccountCode);
    const AttendanceReports::Table rows = store.monthRows(sel, cbOption->isChecked(), PersonScope::hiddenRule());
    // rows is captured by reference, so the layout function must not be called after btnOkClick
    // returns.
    present(rows.size(), [&rows] {
        return AttendanceReportPages::Layout(AttendanceReportPages::MonthFigures(rows, {AccountYear, AccountMonth}));
    });
}

void ShowMonReport(QWidget *parent, const QString &rightsOf)
{
    TFrmMonReport dialog(parent, rightsOf);
    dialog.exec();
}
