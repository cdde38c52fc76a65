#pragma once

// 员工调动: the account's live transfers, with F2调动 (the dialog
// 员工调动登记维护) and F4撤销.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"
#include "personnel/transfers.h"

#include <QDialog>
#include <QStringList>

class TFrmPersonChange : public PersonListFrame {
    Q_OBJECT
public:
    explicit TFrmPersonChange(QWidget *parent = nullptr);

protected:
    void f2Command() override;  // F2调动
    void f4Command() override;  // F4撤销
};

class TFrmPersonChange_ad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPersonChange_ad(const QString &caption, QWidget *parent = nullptr);

    TTreeCombo *TreeCombo1;  // 新部门
    QComboBox *dblzw;        // 新职务
    QComboBox *dblgz;        // 新工种
    QDateEdit *fromdate;     // 调动日期
    QPushButton *btnSelect;  // 选择人员...
    QLineEdit *EdtEmp_no;    // 新工号
    QCheckBox *CheckBox1;    // 维持原职务
    QCheckBox *CheckBox2;    // 维持原工种
    QCheckBox *CheckBox3;    // 维持原工号
    QPushButton *BitBtn1;    // 确定
    QPushButton *BitBtn2;    // 取消

    // The run as the dialog stands.
    Transfers::Request request() const;
    // The persons 选择人员... picked in this dialog.
    QStringList PickedEmpNos;
    void SelectClick();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The dialog over the list; the list is read again after a run. True when
// it ran.
bool EditPersonChange(TFrmPersonChange *list, const QString &mode, const QString &caption);

// Brings the open list to the front, or opens it as an MDI child.
void OpenPersonChangeList();
