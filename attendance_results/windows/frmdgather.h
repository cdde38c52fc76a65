#pragma once

// 改签卡: a sign-card punch for a daily result's time slot, the shift's
// time proposed; a blank time keeps the dialog open.

#include "attendance_results/manualpunch.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class TFrmDGather : public QDialog {
    Q_OBJECT
public:
    using MayWrite = std::function<bool()>;
    // The daily row's person and day, its shift and the clicked column.
    struct Slot {
        QString empNo, empName, teamNo, column;
        QDate resultDay;
    };
    TFrmDGather(const QString &accountCode, const Slot &slot, MayWrite mayWrite, QWidget *parent = nullptr);

    QLabel *lblPerson;
    QDateEdit *dtDay;       // 刷卡日期:
    QLineEdit *edtTime;     // 刷卡时间:
    QComboBox *cbReason;    // 签卡原因:
    QSpinBox *spItemNo;     // 流水号:
    QCheckBox *cbCounts;    // 计签卡次数
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();

private:
    QString m_accountCode;
    Slot m_slot;
    MayWrite m_mayWrite;
};
