#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;

// How the field width dialog's value changes the widths.
enum class FieldWidthMode { Set, Add, Subtract };

// The field width dialog "字段宽度设置": the caller presets edtwidth, shows
// the dialog and, after 确定, applies the value with applyTo to every width.
// A changed value or way asks before 取消, Esc or the close box drops it.
class TFrmFldSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFldSetup(QWidget *parent = nullptr);

    FieldWidthMode mode() const;
    // The width a field gets from its current width.
    int applyTo(int width) const;

    QSpinBox *edtwidth;
    QRadioButton *rb1;  // 置数
    QRadioButton *rb2;  // 统加
    QRadioButton *rb3;  // 统减
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

int ApplyFieldWidth(int width, int value, FieldWidthMode mode);
