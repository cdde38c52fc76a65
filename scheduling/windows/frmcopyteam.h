#pragma once

// 复制班次: one ShiftCodeList for a range of days of the schedule editor's
// sheet. The dialog only gathers the input; the editor fills its cells.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QStringList>

class Tfrmcopyteam : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcopyteam(QWidget *parent = nullptr);

    void fill();  // every show: the account's shifts by code
    QStringList checkedLines() const;

    QLabel *Header1;
    QListWidget *CheckListBox1;
    QLineEdit *Edit1;      // 选中班次
    QSpinBox *SpinEdit1;   // 从 … 号
    QSpinBox *SpinEdit2;   // 至 … 号
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

struct ScheduleFill {
    QString text;  // the trimmed ShiftCodeList
    int from = 1;
    int to = 31;
};

// Shows the dialog modally; false when it was cancelled.
bool AskScheduleFill(QWidget *parent, ScheduleFill &fill);
