#pragma once

// 个人所得税设置: the tax settings of the income tax item being edited in the
// item editor (its taxable item and threshold, stored when that editor posts
// the item) and the shared bracket table, edited as a working copy and
// saved as a whole when the window is left with ESC退出.

#include "core/ui/windowparts.h"
#include "payroll/incometax.h"

#include <QDialog>

struct PayItemRecord;

class TFrmIncomeTax : public QDialog {
    Q_OBJECT
public:
    // item: the row of the item editor, whose tax settings the window edits;
    // itemNames: the pay account's items for 计算项目; canEdit: the pay item
    // window's RightEdit, for F2, F3 and F4.
    TFrmIncomeTax(PayItemRecord *item, const QStringList &itemNames, bool canEdit, QWidget *parent = nullptr);

    QComboBox *cbTaxItem;     // 计算项目:
    QLineEdit *edtTaxPoint;   // 个税起征额:
    QTableWidget *Grid1;      // the brackets of the working copy
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QPushButton *btnAppend;   // F2新增
    QPushButton *btnEdit;     // F3更改
    QPushButton *btnDelete;   // F4删除
    QPushButton *btnClose;    // ESC退出

    // The working copy, and whether it differs from the table.
    QList<TaxBracket> brackets() const { return m_brackets; }
    bool bracketsChanged() const;

    void AppendClick();
    void EditClick();
    void DeleteClick();
    // ESC退出: the item's checks, the brackets' checks and their save.
    void CloseClick();

    // The Esc key and the close button: no checks, but edited brackets are
    // dropped only when the user agrees.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showBrackets(int currentRow);
    void takeSettings();
    int currentRow() const;
    // The bracket F3 or F4 acts on: -1 without the edit right, or without
    // one ("没有记录可操作!").
    int rowToChange() const;

    PayItemRecord *m_item;
    bool m_canEdit;
    QList<TaxBracket> m_stored;
    QList<TaxBracket> m_brackets;
};

// Opens the tax window modally over the item editor's row; the row's
// tax_gzname and tax_point follow what the window holds when it closes.
// True when it was left with ESC退出 (the brackets saved).
bool ShowIncomeTax(QWidget *parent, const QString &accountCode, const QString &payAccount, PayItemRecord *item,
                   bool canEdit);
