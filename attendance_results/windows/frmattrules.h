#pragma once

// 考勤规则: the rule row with the highest issue and the night allowance
// steps of the account, kept in memory and stored together on 确定;
// 夜勤补贴规则: one step.

#include "attendance_results/attrulesstore.h"
#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmNightFeeRule_ad : public QDialog {
    Q_OBJECT
public:
    TFrmNightFeeRule_ad(const QString &caption, const NightStep &step, QWidget *parent = nullptr);

    QLineEdit *edtNightTime;  // 超过： "HH:MM"
    QLineEdit *edtNightAmt;   // 补贴金额：
    QCheckBox *cbxNextDay;    // 是否跨天
    QPushButton *btnOk;
    QPushButton *btnCancel;

    NightStep step() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void okClick();
};

class TFrmAttRules : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAttRules(QWidget *parent = nullptr);

    QSpinBox *edtMinSpace;   // 时段内最小刷卡间隔
    QSpinBox *edtDLate;      // 迟到定义
    QSpinBox *edtDLear;      // 早退定义
    QCheckBox *cbxNightFee;  // 启用夜勤补贴规则
    QTableWidget *DBGrid1;   // 超过, 补贴金额, 是否跨天
    QPushButton *btnAdd;     // 增加
    QPushButton *btnEdit;    // 修改
    QPushButton *btnDelete;  // 删除
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    const QList<NightStep> &steps() const { return m_steps; }
    // The rule row as the controls hold it.
    AttRulesRow rules() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSteps(int select);
    void addStep();
    void editStep();
    void deleteStep();
    void okClick();
    int currentStep() const;

    AttRulesRow m_rules;
    QList<NightStep> m_steps;
};

// 考勤处理 > 考勤规则.
void ShowAttRules();
