#pragma once

// 报表列印 of the overtime applications: the dates and the persons of
// 员工申请加班报表 (a number, a department exactly, the company or the
// persons picked here), shown in the preview.

#include "platform/report/reportlayout.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QPushButton;
class TPersonScopePanel;

class TFrmPrnRep : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrnRep(QWidget *parent = nullptr);

    QDateEdit *dtFrom;  // 日期:
    QDateEdit *dtTo;    // 至
    TPersonScopePanel *Scope;
    QCheckBox *cbxPerPage;   // 每个人列印一页
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    // Where the laid-out report goes: the preview, unless a test takes it.
    std::function<void(const Report::Document &)> showReport;

    void FormShow();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The dialog, modal; F8 of 加班申请登记.
void ShowApplyJbReport(QWidget *parent = nullptr);
