#pragma once

// 离职资料: the resigned persons, with their reinstatement (复职), deletion,
// read-only view and other records; and the dialog 离职复职 that brings one
// of them back as a live person.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QDialog>

class TFrmResign : public PersonListFrame {
    Q_OBJECT
public:
    explicit TFrmResign(QWidget *parent = nullptr);

    QPushButton *F7BTN;  // F7查看
    QPushButton *F8BTN;  // F8其他
    QMenu *PopupMenu1;
    QAction *mnuDelete = nullptr, *mnuReinstate = nullptr, *mnuFilter = nullptr, *mnuExport = nullptr;

    qint64 currentIssue() const;
    void F7BTNClick();  // 查看
    void F8BTNClick();  // 其他

protected:
    void f3Command() override;  // 复职
    void f4Command() override;  // 删除
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 navigate(int step);
};

// "离职复职" for the resigned person of the row issue.
class TFrmResignFZ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmResignFZ(qint64 issue, QWidget *parent = nullptr);

    QLineEdit *edtemp_no;    // 员工工号: the new number, the old one at first
    QLineEdit *edtemp_name;  // 员工姓名 (not editable)
    TTreeCombo *TreeCombo1;  // 部门: "code name" nodes under 所有部门
    QComboBox *ComboBox1;    // 职务
    QComboBox *ComboBox2;    // 工种
    QDateEdit *rzdate;       // 入职日期, today at first
    QLineEdit *edtcard_no;   // 卡号, empty at first
    QPushButton *btnok;      // 确定
    QPushButton *btncancel;  // 取消

    void btnokClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 m_issue;
};

// The dialog for the resigned person of the row, modal; true when the person
// was reinstated.
bool ShowReinstate(QWidget *parent, qint64 issue);

// Brings the open list to the front, or opens it as an MDI child.
void OpenResignList();
