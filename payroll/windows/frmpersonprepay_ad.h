#pragma once

// 员工借支管理维护: records an advance or a repayment for the persons picked
// (a caption without "修改"), or corrects one row (a caption with "修改").
// The direction enables its own amount (and the reason of an advance); the
// amounts are whole yuan. Nothing is written without the list's edit right.

#include "core/ui/windowparts.h"
#include "payroll/windows/payrecordedit.h"

class TFrmPersonPrePay_ad : public TPayRecordEdit {
    Q_OBJECT
public:
    // issue: the row to correct (0 when adding).
    TFrmPersonPrePay_ad(const QString &caption, qint64 issue, QWidget *parent = nullptr);

    QComboBox *cbxStyle;      // 方向: 借支 / 还款
    QSpinBox *spnIn;          // 借支:
    QComboBox *cbxReason;     // 借款原因:
    QSpinBox *spnOut;         // 还款:
    QDateEdit *dtpDate;       // 发生日期:

    void StyleChange();
    void btnOkClick() override;

private:
    void loadRow();
};

// Shows the dialog for the mode ("APPEND" or "EDIT", any case); true when
// it stored something.
bool ShowPrePayEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue);
