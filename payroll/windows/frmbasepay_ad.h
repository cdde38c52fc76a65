#pragma once

// 基本工资管理维护: one person's master data and photo, read-only, with the
// pay type and basic pay to change. 确定 writes them (with the edit right of
// 基本工资管理, read again), 取消 and closing discard them.

#include "core/ui/windowparts.h"

#include <QDialog>

namespace Payroll {
class BasePayStore;
}

class TFrmBasePay_ad : public QDialog {
    Q_OBJECT
public:
    // The person row of the issue, in the store's person table.
    TFrmBasePay_ad(Payroll::BasePayStore &store, qint64 issue, const QString &photoFolder, QWidget *parent = nullptr);

    QLineEdit *edtEmpNo, *edtEmpName, *edtSex, *edtEdu, *edtBirth, *edtInDate, *edtRzDate, *edtZw, *edtDept, *edtGz;
    QComboBox *cbxPayType;  // 计薪方式
    QLineEdit *edtSalary;   // 基本工资
    QLabel *imgPhoto;       // 贴照片
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load(const QString &photoFolder);

    Payroll::BasePayStore &m_store;
    qint64 m_issue;
    QString m_payType, m_salary;  // as shown first
};
