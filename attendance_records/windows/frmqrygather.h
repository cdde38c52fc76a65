#pragma once

// 员工刷卡报表列印: the punch report dialog, shown modally from the punch
// list. It takes the dates and the person scope, runs the report
// (attendance_records/punchreport.h) and shows it in the preview.

#include "attendance_records/windows/personreportdialog.h"

class TfrmQryGather : public TPersonReportDialog {
    Q_OBJECT
public:
    explicit TfrmQryGather(QWidget *parent = nullptr);

    // dtFrom: 考勤日期, dtTo: 至
    void btnOkClick() override;
};

void ShowQryGather(QWidget *parent = nullptr);
