/*
 * Runs the abnormal-days dialog: the inherited input check fills the selection, the store returns
 * the rows for the chosen dates, and present gets their count with a callback that lays out the
 * pages.
 */
#include "attendance_results/windows/frmabnormity.h"

#include "attendance_results/attendancereportpages.h"
#include "core/dmsys.h"
#include "core/loginstate.h"

#include <QDateEdit>

TFrmAbnormity::TFrmAbnormity(QWidget *parent, const QString &rightsOf)
    : TResultsReportDialog({QStringLiteral("异常报表"), QStringLiteral("考勤日期:"), true, false, QString(),
                            AttendanceReportPages::AbnormalTitle},
                           rightsOf.isEmpty() ? QStringLiteral("日出勤记录") : rightsOf, parent)
{
    setObjectName(QStringLiteral("FrmAbnormity"));
    takeDailyWindowPerson();
}

void TFrmAbnormity::btnOkClick()
{
    AttendanceReports::Selection sel;
    // Input that is not accepted ends the click before the store is queried.
    if (!dailyReportInput(sel))
        return;
    const AttendanceReports::ReportStore store(DMSYS->ADOConnection1, AccountCode);
    const AttendanceReports::Table rows = store.abnormalRows(sel, dtFrom->date(), dtTo->date());
    // The callback holds rows by reference, so it must run before this method returns.
    present(rows.size(), [&rows] {
        return AttendanceReportPages::Layout(AttendanceReportPages::Abnormal(rows, {AccountYear, AccountMonth}));
    });
}

void ShowAbnormityReport(QWidget *parent, const QString &rightsOf)
{
    TFrmAbnormity dialog(parent, rightsOf);
    dialog.exec();
}
