#pragma once

// 月出勤核准: sets or clears the month approval of a person, a department
// with those under it, the company, persons picked here, or the rows chosen
// in the month results window. Writing needs the edit right of 月出勤记录,
// read again at 确定.

#include "core/ui/approvaldialog.h"

class TFrmMonApprove : public TApprovalDialog {
    Q_OBJECT
public:
    // rows: what 表格选择范围 takes (the selection used up); by default the
    // selected rows of the open month results window, else its current row.
    explicit TFrmMonApprove(QWidget *parent = nullptr, TPersonScopePanel::SelectionSource rows = {});

protected:
    bool mayWrite() override;
    std::optional<int> write(bool approve) override;
    QString doneMessage(bool approve) const override;
};

// The rows 表格选择范围 takes from the open month results window: the
// selected ones, else the current one; the selection is cleared. None
// without the window.
QStringList MonthWindowRows();

// Shows 月出勤核准 modally (nothing without the edit right); true when it
// wrote, and the caller reads its rows again.
bool ShowMonApprove();
