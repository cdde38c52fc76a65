#pragma once

// 水电费核准: sets or clears the approval of the residents' charges of a
// person, a department with those under it, the company, persons picked
// here, or the rows chosen in 水电房租明细. Writing needs the edit right of
// 水电房租明细, read again at 确定.

#include "core/personflagupdate.h"
#include "core/ui/personscopepanel.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

class TFrmSdfApprove : public QDialog {
    Q_OBJECT
public:
    // rows: what 表格选择范围 takes; by default the residents' window's.
    explicit TFrmSdfApprove(QWidget *parent = nullptr, TPersonScopePanel::SelectionSource rows = {});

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
    PersonFlagScope scope();

    int m_written = 0;
};

// Shows 水电费核准 modally (nothing without the edit right); true when it
// wrote.
bool ShowSdfApprove();

