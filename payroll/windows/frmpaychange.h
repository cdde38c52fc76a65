#pragma once

// 调薪记录: the salary changes of every account, read-only; F2 records a
// change for the persons picked, F3 corrects the current record (both with
// the edit right, read again where they write). No delete.

#include "payroll/windows/payrecordlist.h"

#include <QPointer>

class TFrmPayChange : public TFrmPayRecordList {
    Q_OBJECT
public:
    explicit TFrmPayChange(QWidget *parent = nullptr);
};

inline const QString kPayChangeCaption = QStringLiteral("调薪记录");

// The open window, or null.
TFrmPayChange *PayChangeForm();
// 薪资管理 > 调薪记录: the open window to the front, or a new one.
void OpenPayChangeList();
