/*
 * Prints the daily results of the chosen persons over a range of days. The constructor hands the
 * captions, options and title maker to the shared report dialog, which supplies the input checks
 * and the date boxes. OK then runs one way: check the input into a selection, read the rows, and
 * pass present a callback that lays out the pages.
 */
#include "attendance_results/windows/frmdayreport.h"

#include "attendance_results/attendancereportpages.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/personscope.h"

#include <QDateEdit>

Tfrmdayreport::Tfrmdayreport(QWidget *parent, const QString &rightsOf)
    : TResultsReportDialog({QStringLiteral("考勤日报"), QStringLiteral("考勤日期:"), true, true, QString(),
                            AttendanceReportPages::DayTitle},
                           rightsOf.isEmpty() ? QStringLiteral("考勤日报") : rightsOf, parent)
{
    setObjectName(QStringLiteral("frmdayreport"));
    takeDailyWindowPerson();
}

void Tfrmdayreport::btnOkClick()
{
    // The callback borrows sel, store and rows by reference, so it may run only while this method
    // does. The positions are read inside it, which means no query for them until present asks for
    // pages.
    AttendanceReports::Selection sel;
    if (!dailyReportInput(sel))
        return;
    const AttendanceReports::ReportStore store(DMSYS->ADOConnection1, AccountCode);
    const AttendanceReports::Table rows = store.dayRows(sel, dtFrom->date(), dtTo->date());
    present(rows.size(), [&] {
        const auto positions = store.positions(sel.status, PersonScope::hiddenRule());
        return AttendanceReportPages::Layout(AttendanceReportPages::Day(rows, positions, {AccountYear, AccountMonth}));
    });
}

void ShowDayReport(QWidget *parent, const QString &rightsOf)
{
    Tfrmdayreport dialog(parent, rightsOf);
    dialog.exec();
}
