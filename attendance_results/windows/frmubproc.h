#pragma once

// 异常处理 (快速筛选): collects the days, departments, persons, shift,
// thresholds and abnormal-or-normal with which the daily results window
// reloads its list.

#include "attendance_results/quickfilter.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <optional>

class TFrmUbProc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUbProc(const QString &personSuffix, QWidget *parent = nullptr);

    QDateEdit *dtFrom;          // 起始日期：
    QDateEdit *dtTo;            // 终止日期：
    TTreeCombo *cbDeptFrom;     // 部门(从)：
    TTreeCombo *cbDeptTo;       // 部门(到)：
    QLineEdit *edEmpFrom;       // 员工编号(从)：
    QLineEdit *edEmpTo;         // 员工编号(到)：
    QLineEdit *edEmpName;       // 员工姓名：
    QLineEdit *edTeamNo;        // 班次：
    QSpinBox *spLate;           // 迟到 分钟
    QSpinBox *spEarly;          // 早退 分钟
    QDoubleSpinBox *spAbsent;   // 旷工 小时
    QDoubleSpinBox *spLeave;    // 请假 小时
    QDoubleSpinBox *spOvertime; // 加班 小时
    QDoubleSpinBox *spWork;     // 上班 小时
    QRadioButton *rbAbnormal;   // 异常
    QRadioButton *rbNormal;     // 正常
    QPushButton *btnOk;
    QPushButton *btnClose;

    // What 确定 collected; none after 关闭.
    std::optional<QuickFilterInput> result() const { return m_result; }
    QuickFilterInput input() const;

    void btnOkClick();

private:
    std::optional<QuickFilterInput> m_result;
};
