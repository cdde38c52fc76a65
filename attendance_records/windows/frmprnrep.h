#pragma once

// 报表列印 of the overtime applications: the dates and the persons of
// 员工申请加班报表 (a number, a department exactly, the company or the
// persons picked here), shown in the preview.

#include "attendance_records/windows/personreportdialog.h"

class TFrmPrnRep : public TPersonReportDialog {
    Q_OBJECT
public:
    explicit TFrmPrnRep(QWidget *parent = nullptr);

    // dtFrom: 日期, dtTo: 至
    void btnOkClick() override;
};

// The dialog, modal; F8 of 加班申请登记.
void ShowApplyJbReport(QWidget *parent = nullptr);
