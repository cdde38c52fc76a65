#pragma once

// 员工借支管理维护: records an advance or a repayment for the persons picked
// (a caption without "修改"), or corrects one row (a caption with "修改").
// The direction enables its own amount (and the reason of an advance); the
// amounts are whole yuan. Nothing is written without the list's edit right.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QStringList>

class TFrmPersonPrePay_ad : public QDialog {
    Q_OBJECT
public:
    // issue: the row to correct (0 when adding).
    TFrmPersonPrePay_ad(const QString &caption, qint64 issue, QWidget *parent = nullptr);

    QLabel *lblPerson;        // 工号: ...    姓名: ...
    QPushButton *btnSelect;   // 选择人员...
    QComboBox *cbxStyle;      // 方向: 借支 / 还款
    QSpinBox *spnIn;          // 借支:
    QComboBox *cbxReason;     // 借款原因:
    QSpinBox *spnOut;         // 还款:
    QDateEdit *dtpDate;       // 发生日期:
    QPushButton *btnOk;
    QPushButton *btnCancel;

    QStringList PickedEmpNos;

    bool isEditing() const { return m_issue > 0; }
    void StyleChange();
    void btnSelectClick();
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadRow();

    qint64 m_issue;
    QString m_accountCode;
};

// Shows the dialog for the mode ("APPEND" or "EDIT", any case); true when
// it stored something.
bool ShowPrePayEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue);
