#pragma once

// 水电费报表: prints 员工水电费明细表 for a person, the departments whose
// code contains the chosen one, the company or persons picked here. Needs
// the print right of 水电房租明细, read again at 确定.

#include "core/ui/windowparts.h"
#include "facilities/windows/chargescopedialog.h"

#include <functional>

namespace Report {
struct Document;
}

class TFrmSdfReport : public ChargeScopeDialog {
    Q_OBJECT
public:
    explicit TFrmSdfReport(QWidget *parent = nullptr);

    // Where the laid-out report goes; unset, the preview. Tests put their own.
    static inline std::function<void(const Report::Document &)> showReport;

protected:
    void run(const WindowRights &rights) override;
};

// Shows 水电费报表 modally (nothing without the print right).
void ShowSdfReport();
