#pragma once

// 班次替换: which cell text to replace by which, within a range of days of
// the schedule editor's sheet. The dialog only gathers the input; the editor
// replaces in its cells, and its save checks the new texts.

#include "core/ui/windowparts.h"

#include <QDialog>

class TfrmTeamReplace : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTeamReplace(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // 寻找班次
    QPushButton *SpeedButton1;  // its "..."
    QLineEdit *Edit2;           // 替换为
    QPushButton *SpeedButton2;  // its "..."
    QGroupBox *GroupBox1;       // 替换范围
    QSpinBox *SpinEdit1;        // 从 … 号
    QSpinBox *SpinEdit2;        // 至 … 号
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 取消
};

struct SheetReplace {
    QString find;         // trimmed, as the cells are compared
    QString replacement;  // trimmed
    int from = 1;
    int to = 31;
};

// Shows the dialog modally; false when it was cancelled.
bool AskSheetReplace(QWidget *parent, SheetReplace &r);
