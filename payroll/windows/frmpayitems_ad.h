#pragma once

// 工资项目定义维护: the editor of one pay item of a pay account, opened from
// the pay item window (F2新增, F3更改). Its 确定 hands the row to the item
// store, which checks the name, adds or changes the item's column and
// rewrites the formulas in one transaction.

#include "core/ui/windowparts.h"
#include "payroll/payitemstore.h"

#include <QDialog>
#include <QHash>

class TFrmPayItems_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" (a new item at the end of the pay account) or "EDIT"
    // (row), any case. canEdit: the pay item window's RightEdit, passed on to
    // the tax window.
    TFrmPayItems_ad(const QString &mode, const QString &caption, const QString &accountCode,
                    const QString &payAccount, const PayItemRecord &row, bool canEdit, QWidget *parent = nullptr);

    PayItemRecord row() const { return m_row; }
    PayItemRecord savedRow() const { return m_saved; }

    QLineEdit *edtItemNo;       // 序号, read-only
    QLineEdit *edtName;         // 工资项目
    QSpinBox *edtDigit;         // 小数位数 0..6
    QComboBox *cbPrmode;        // 项目类型
    QCheckBox *cbxKl;           // 是否扣零
    QComboBox *cbKldigit;       // 系数
    QCheckBox *cbxGetFromLm;    // 继承上月数据
    QComboBox *cbGetFromFld;    // 字段
    QPushButton *btnTax;        // 所得税设置
    QPushButton *btnOk;         // 确定
    QPushButton *btnCancel;     // 取消

    void OkClick();
    void TaxClick();
    void GetFromLmClick();
    void PrmodeChange();

    // The control of a payitems column (focus after a refused save).
    QWidget *controlOf(const QString &field) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRow();
    void gather();

    QString m_accountCode;
    QString m_payAccount;
    bool m_canEdit;
    PayItemRecord m_row;
    PayItemRecord m_saved;
    QString m_storedName;  // empty for a new item
    QHash<QString, QWidget *> m_controls;
};

// Opens the item editor modally; true when it saved, with the saved row in
// *saved.
bool ShowPayItemEdit(const QString &mode, const QString &caption, const QString &accountCode,
                     const QString &payAccount, const PayItemRecord &row, bool canEdit, QWidget *parent,
                     PayItemRecord *saved = nullptr);
