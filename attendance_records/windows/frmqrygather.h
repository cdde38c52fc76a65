#pragma once

// 员工刷卡报表列印: the punch report dialog, shown modally from the punch
// list. It takes the dates and the person scope, runs the report
// (attendance_records/punchreport.h) and shows it in the preview.

#include "platform/report/reportlayout.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class TPersonScopePanel;

class TfrmQryGather : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQryGather(QWidget *parent = nullptr);

    QDateEdit *dtFrom;  // 考勤日期
    QDateEdit *dtTo;    // 至
    TPersonScopePanel *Scope;
    QCheckBox *cbxPerPage;  // 每个人列印一页
    QPushButton *btnOk;     // 确定
    QPushButton *btnCancel; // 取消

    // Where the laid-out report goes: the preview, unless a test takes it.
    std::function<void(const Report::Document &)> showReport;

    void FormShow();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

void ShowQryGather(QWidget *parent = nullptr);
