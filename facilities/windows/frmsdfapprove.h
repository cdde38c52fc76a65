#pragma once

// 水电费核准: sets or clears the approval of the residents' charges of a
// person, a department with those under it, the company, persons picked
// here, or the rows chosen in 水电房租明细. Writing needs the edit right of
// 水电房租明细, read again at 确定.

#include "core/ui/approvaldialog.h"

class TFrmSdfApprove : public TApprovalDialog {
    Q_OBJECT
public:
    // rows: what 表格选择范围 takes; by default the residents' window's.
    explicit TFrmSdfApprove(QWidget *parent = nullptr, TPersonScopePanel::SelectionSource rows = {});

protected:
    bool mayWrite() override;
    std::optional<int> write(bool approve) override;
    QString doneMessage(bool approve) const override;
};

// Shows 水电费核准 modally (nothing without the edit right); true when it
// wrote.
bool ShowSdfApprove();

