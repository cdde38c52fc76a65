#pragma once

// 员工水电费计算: the water, electricity and rent charges of a resident, a
// department with those under it, the company, persons picked here or the
// rows chosen in 水电房租明细, calculated from the rooms' meter rows in one
// transaction. Needs the edit right of 水电房租明细, read again at 确定.

#include "core/ui/windowparts.h"
#include "facilities/windows/chargescopedialog.h"

class TFrmTotalWaterElec : public ChargeScopeDialog {
    Q_OBJECT
public:
    // rows: what 表格选择范围 takes; by default the residents' window's.
    explicit TFrmTotalWaterElec(QWidget *parent = nullptr, TPersonScopePanel::SelectionSource rows = {});

protected:
    void run(const WindowRights &rights) override;
};

// Shows 员工水电费计算 modally (nothing without the edit right).
void ShowTotalWaterElec();
