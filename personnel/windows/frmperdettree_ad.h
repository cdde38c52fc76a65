#pragma once

#include "core/ui/windowparts.h"
#include "personnel/departments.h"

#include <QDialog>

// "部门设定维护": the code and name of one department. 确定 checks the code
// rules and saves; an edited department's new code and name reach its
// persons and sub-departments in the same transaction.
class TFrmPerDetTree_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPerDetTree_ad(DeptEditState &state, bool inserting, const DepartmentRow &row, QWidget *parent = nullptr);

    QLineEdit *DBEdit1;  // 部门编号
    QLineEdit *DBEdit2;  // 部门名称
    QLabel *Label3;      // the note on the code rules
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    void BitBtn1Click();
    void BitBtn2Click();

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DeptEditState &m_state;
    bool m_inserting;
    DepartmentRow m_row;
};
