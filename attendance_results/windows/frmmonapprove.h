#pragma once

// 月出勤核准: sets or clears the month approval of a person, a department
// with those under it, the company, persons picked here, or the rows chosen
// in the month results window. Writing needs the edit right of 月出勤记录,
// read again at 确定.

#include "attendance_results/monthapproval.h"
#include "core/ui/personscopepanel.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

class TFrmMonApprove : public QDialog {
    Q_OBJECT
public:
    // rows: what 表格选择范围 takes (the selection used up); by default the
    // selected rows of the open month results window, else its current row.
    explicit TFrmMonApprove(QWidget *parent = nullptr, TPersonScopePanel::SelectionSource rows = {});

    TPersonScopePanel *Scope;
    QRadioButton *rbApprove;   // 核准
    QRadioButton *rbWithdraw;  // 取消核准
    QPushButton *btnOk;        // 确定
    QPushButton *btnCancel;    // 取消

    // Rows changed by the last 确定.
    int written() const { return m_written; }

    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    MonthApprovalScope scope();

    TPersonScopePanel::SelectionSource m_rows;
    int m_written = 0;
};

// The rows 表格选择范围 takes from the open month results window: the
// selected ones, else the current one; the selection is cleared. None
// without the window.
QStringList MonthWindowRows();

// Shows 月出勤核准 modally (nothing without the edit right); true when it
// wrote, and the caller reads its rows again.
bool ShowMonApprove();
