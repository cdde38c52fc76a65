#pragma once

// 复制班次: one ShiftCodeList for a range of days of the schedule editor's
// sheet. The dialog only gathers the input; the editor fills its cells.

#include "core/ui/windowparts.h"
#include "scheduling/windows/dialogparts.h"

#include <QStringList>

class Tfrmcopyteam : public LineListDialog {
    Q_OBJECT
public:
    explicit Tfrmcopyteam(QWidget *parent = nullptr);

    QStringList checkedLines() const;

    QListWidget *CheckListBox1;  // the account's shifts by code
    QLineEdit *Edit1;            // 选中班次
    QSpinBox *SpinEdit1;         // 从 … 号
    QSpinBox *SpinEdit2;         // 至 … 号

    void BitBtn1Click();

protected:
    void fill() override;
};

struct ScheduleFill {
    QString text;  // the trimmed ShiftCodeList
    int from = 1;
    int to = 31;
};

// Shows the dialog modally; false when it was cancelled.
bool AskScheduleFill(QWidget *parent, ScheduleFill &fill);
