#pragma once

// 所得税设置维护: the editor of one income tax bracket, over the tax
// window's working copy of the brackets.

#include "core/ui/windowparts.h"
#include "payroll/incometax.h"

#include <QDialog>

class TFrmIncomeTax_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" or "EDIT", any case; the bracket to start from.
    TFrmIncomeTax_ad(const QString &mode, const QString &caption, const TaxBracket &bracket,
                     QWidget *parent = nullptr);

    TaxBracket bracket() const { return m_bracket; }

    QLineEdit *edtItemNo;  // 序号, read-only
    QLineEdit *edtFrom;    // 起始额
    QLineEdit *edtTo;      // 结束额, empty: the open last bracket
    QLineEdit *edtRatio;   // 税率%
    QLineEdit *edtSukou;   // 速算扣除数
    QPushButton *btnOk;    // 确定
    QPushButton *btnCancel;

    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TaxBracket m_bracket;
};

// The bracket editor, modal; true and the edited bracket in *bracket on 确定.
bool ShowIncomeTaxEdit(const QString &mode, const QString &caption, TaxBracket *bracket, QWidget *parent);
