#pragma once

#include "core/grid/gridexport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// 资料导出: file kind, title and options of a grid export.
class TFrmDataExport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDataExport(QWidget *parent = nullptr);

    QComboBox *ComboBox1;  // 类型
    QLineEdit *Edit1;      // 抬头
    QCheckBox *ShowTitleCB;
    QCheckBox *ShowHeaderCB;
    QCheckBox *ShowRecCB;
    QCheckBox *ExportSelectedCB;
    QCheckBox *BestColumnFitCB;
    QCheckBox *ShowCheckboxCB;
    QCheckBox *ShowURLCB;
    QCheckBox *ShowColorsCB;
    QCheckBox *AlternatingCB;
    QSpinBox *edttop;  // 输出宽度(HTML), inches
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    ExportOptions options() const;
};
