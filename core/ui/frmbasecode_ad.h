#pragma once

#include "core/basecodes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "基本资料维护": one code and its name. 确定 refuses a code or a name that
// the list already has (only when adding, or when that value changed) and
// otherwise saves the row; 取消 and closing discard it.
class TFrmBaseCode_ad : public QDialog {
    Q_OBJECT
public:
    // Mode "Append" or "Edit", without regard to case; original is the row
    // being edited.
    TFrmBaseCode_ad(const BaseCodeTable &table, const QString &mode, const BaseCodeRow &original,
                    QWidget *parent = nullptr);

    QLabel *lblfld;
    QLineEdit *edtcode;
    QLineEdit *edtfld;
    QPushButton *fcShapeBtn1;  // 确定
    QPushButton *fcShapeBtn2;  // 取消

    bool isAdding() const { return m_adding; }
    BaseCodeRow row() const;
    void fcShapeBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BaseCodeTable m_table;
    BaseCodeRow m_original;
    bool m_adding;
};
