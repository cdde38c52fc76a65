#pragma once

// The heading the attendance records' person reports share: the title in
// 14 point bold, "日期: 从 <from> 到 <to>" under it with "页号: n/m" at the
// right of the columns, portrait.

#include "platform/report/gridreport.h"

#include <QDate>
#include <QString>

// Builds the grid report of the input with that heading; the report's
// definition is named after the title.
Report::GridReport BuildDatedReport(Report::GridReportInput input, const QString &title, const QDate &from,
                                    const QDate &to);
