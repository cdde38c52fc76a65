#pragma once

// 批量 of 基本工资管理: the pay type or the basic pay set to one value for the
// selected or all rows of the list, in one transaction, with the edit right
// read again where it writes. Only these two columns are offered.

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmBasePay;

class TFrmBasePayBatch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBasePayBatch(TFrmBasePay *list);

    QComboBox *cbxField;      // 修改项目: 计薪方式, 基本工资
    QComboBox *cbxPayType;    // the value of 计薪方式
    QLineEdit *edtSalary;     // the value of 基本工资
    QRadioButton *rbSelected; // 使用已选择范围
    QRadioButton *rbAll;      // 所有记录
    QPushButton *btnRun;      // 执行修改
    QPushButton *btnClose;    // 退出

    void FieldChange();
    void btnRunClick();

private:
    TFrmBasePay *m_list;
};
