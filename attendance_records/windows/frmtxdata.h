#pragma once

// 调休数据: the rest-day swaps of one person, with their addition, change and
// delete; the daily results window opens it for the person it points at.

#include "attendance_records/windows/frmregisterdata.h"

namespace RegisterDataViews {
const RegisterDataView &TxSwaps();  // 调休数据
}  // namespace RegisterDataViews

class TFrmTxData : public TFrmRegisterData {
    Q_OBJECT
public:
    TFrmTxData(const QString &accountCode, const QString &empNo, const QString &empName, QWidget *parent = nullptr);
};

// Shows the swaps of the person of the current account modally.
void ShowTxData(const QString &empNo);
