#pragma once

// 改签卡: a sign-card punch for a daily result's time slot, the shift's
// time proposed; a blank time keeps the dialog open.

#include "attendance_results/manualpunch.h"
#include "attendance_results/windows/persondaydialog.h"
#include "core/ui/windowparts.h"

class TFrmDGather : public PersonDayDialog {
    Q_OBJECT
public:
    // The daily row's person and day, its shift and the clicked column.
    struct Slot {
        QString empNo, empName, teamNo, column;
        QDate resultDay;
    };
    TFrmDGather(const QString &accountCode, const Slot &slot, MayWrite mayWrite, QWidget *parent = nullptr);

    QDateEdit *dtDay;       // 刷卡日期:
    QLineEdit *edtTime;     // 刷卡时间:
    QComboBox *cbReason;    // 签卡原因:
    QSpinBox *spItemNo;     // 流水号:
    QCheckBox *cbCounts;    // 计签卡次数

protected:
    std::optional<int> write() override;

private:
    Slot m_slot;
};
