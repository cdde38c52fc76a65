#pragma once

// 员工借支管理: the advances and repayments of every month, read-only,
// repayments on their own colour; F2 records for the persons picked, F3 (and
// a double click) corrects the current row, F4 deletes it, each with the
// person's balances and only with the edit right, read again where it writes.

#include "payroll/windows/payrecordlist.h"

#include <QPointer>

class TFrmPersonPrePay : public TFrmPayRecordList {
    Q_OBJECT
public:
    explicit TFrmPersonPrePay(QWidget *parent = nullptr);

protected:
    bool removeRecord(qint64 issue) override;
};

inline const QString kPrePayCaption = QStringLiteral("员工借支管理");

// The open window, or null.
TFrmPersonPrePay *PersonPrePayForm();
// 薪资管理 > 员工借支管理: the open window to the front, or a new one.
void OpenPersonPrePayList();
