/*
 * Fills in the shared heading options before the grid report is built, then names the result and
 * adds the page number to its subtitle.
 */
#include "attendance_records/datedreport.h"

Report::GridReport BuildDatedReport(Report::GridReportInput input, const QString &title, const QDate &from,
                                    const QDate &to)
{
    // The input is a by-value copy, so these settings replace the caller's options without
    // changing the caller's object.
    input.options.page.landscape = false;
    input.options.title = title;
    input.options.titleFont = {QStringLiteral("宋体"), 14, true};
    input.options.subtitle = QStringLiteral("日期: 从 %1 到 %2")
                                 .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
    Report::GridReport report = Report::buildGridReport(input);
    report.definition.name = title;
    Report::addPageNumberToSubtitle(report, input);
    return report;
}
