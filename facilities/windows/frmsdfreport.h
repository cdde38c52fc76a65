#pragma once

// 水电费报表: prints 员工水电费明细表 for a person, the departments whose
// code contains the chosen one, the company or persons picked here. Needs
// the print right of 水电房租明细, read again at 确定.

#include "core/ui/personscopepanel.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

namespace Report {
struct Document;
}

class TFrmSdfReport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSdfReport(QWidget *parent = nullptr);

    TPersonScopePanel *Scope;
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    void btnOkClick();

    // Where the laid-out report goes; unset, the preview. Tests put their own.
    static inline std::function<void(const Report::Document &)> showReport;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Shows 水电费报表 modally (nothing without the print right).
void ShowSdfReport();
