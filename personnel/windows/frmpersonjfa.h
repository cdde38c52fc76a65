#pragma once

// 员工奖惩记录: the rewards and penalties of the account, one row per person
// and record, with a quick filter by number and name; the dialog
// 员工奖惩记录维护 adds a record for picked persons or one person, or changes
// the current one.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmPersonJfa : public PersonListFrame {
    Q_OBJECT
public:
    explicit TFrmPersonJfa(QWidget *parent = nullptr);

    QLineEdit *EdtEmp_no;    // 工号:
    QLineEdit *EdtEmp_name;  // 姓名:

    // The quick filter of the two boxes and NarrowedEmpNos.
    void applyQuickFilter();
    // The persons this window's last addition was for; they narrow the
    // list until the next addition. Picks of other windows never do.
    QStringList NarrowedEmpNos;

protected:
    void f2Command() override;  // F2增加
    void f3Command() override;  // F3修改
    void f4Command() override;  // F4删除
};

class TFrmPersonJfa_ad : public QDialog {
    Q_OBJECT
public:
    // The caption tells the modes apart: one with "修改" changes the row
    // (by issue) with the values given, any other adds.
    TFrmPersonJfa_ad(const QString &caption, qint64 issue = 0, QWidget *parent = nullptr);

    bool editing() const { return m_editing; }

    QComboBox *ComboBox1;     // 处罚 / 奖励
    QLabel *LabelKind;        // 奖励类别: / 处罚类别:
    QComboBox *dblBonus;      // the reward kinds
    QComboBox *dblPunish;     // the penalty kinds
    QSpinBox *Edit2;          // amount in yuan
    QLineEdit *Edit1;         // reason
    QLineEdit *EdtNo;         // 编号
    QDateEdit *fromdate;      // 记录日期
    QRadioButton *RadioSelect;    // 选择
    QPushButton *btnSelPerson;    // 选择人员...
    QRadioButton *RadioEmpNo;     // 工号
    QLineEdit *edtemp_no;
    QLineEdit *edtemp_name;
    QLabel *LabelPerson;      // 工号: ...    姓名: ... (editing)
    QPushButton *BitBtn1;     // 确定
    QPushButton *BitBtn2;     // 取消

    // Loads the row's values into the boxes (editing).
    void loadRow(const QString &empNo, const QString &empName, const QString &style, const QString &kind,
                 const QString &reason, int amount, const QString &number, const QDate &date);

    // The persons an addition is for: picked with 选择人员... in this
    // dialog, or the one live number typed in the 工号 box.
    QStringList PickedEmpNos;

    void SelPersonClick();
    void EmpNoExit();  // leaving the 工号 box
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void styleChanged();
    QString chosenKind() const;

    bool m_editing = false;
    qint64 m_issue = 0;
};

// Opens the dialog modally over the list: "Append" (any case) adds, "Edit"
// changes the list's current row. The list is read again after a save. True
// when it saved.
bool EditPersonJfa(TFrmPersonJfa *list, const QString &mode, const QString &caption);

// Brings the open list to the front, or opens it as an MDI child.
void OpenPersonJfaList();
