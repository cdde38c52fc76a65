#pragma once

#include "core/personpick.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPersonList;

// 过滤人员: one person by number, persons of one department or found by the
// pinyin initials of their names, or the whole company; chosen() hands the
// chosen emp_no values to the caller.
class TFrmPerFilter : public QDialog {
    Q_OBJECT
public:
    // The caller's rows give the starting person; the condition is kept for
    // the caller (the lists are not narrowed by it).
    TFrmPerFilter(const QString &condition, bool resigned, PersonRows *rows, QWidget *parent = nullptr);

    QRadioButton *rb4;  // 拼音查询
    QLineEdit *Edit1;
    QRadioButton *rb1;  // 员工工号
    QLineEdit *edtemp_no;
    QLineEdit *edtemp_name;
    QRadioButton *rb2;  // 部门名称
    QComboBox *cbxdept;
    QRadioButton *rb3;  // 全公司
    QGroupBox *GroupBox2;  // 待选人员:
    QGroupBox *GroupBox3;  // 已选人员:
    TPersonList *SrcList;
    TPersonList *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    QString condition() const { return m_condition; }
    // The numbers chosen with 确定 (or the keypad's +); empty until then.
    QStringList chosen() const { return m_chosen; }
    bool listGroupEnabled() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setListGroupEnabled(bool on);
    void runPinyin();
    void runDepartment();
    // The number box's person: its name into the name box; false (name box
    // emptied) when there is none.
    bool lookUpNumber();
    void okClick();
    void pickFirst();

    QString m_condition;
    PersonPickQueries m_queries;
    PersonRows *m_rows;
    InitialsIndex m_index;
    bool m_loaded = false;
    QStringList m_chosen;
};
