#pragma once

// 产品资料, 客户档案 and 工序资料: one list window over a code list of the
// piece wage, edited through its dialog. Adding, changing and deleting need
// RightEdit on every path, the dialog's 确定 included.

#include "core/ui/codelistwindow.h"
#include "core/ui/windowparts.h"
#include "payroll/piececodes.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

// The dialog of a list: one edit per column, "<title>:" before it. Typing
// asks before 取消, Esc or the close box lets it go.
class TFrmPieceCode_ad : public QDialog {
    Q_OBJECT
public:
    // storedCode: the row being changed, empty when adding; values: its
    // columns. canEdit is asked again when 确定 writes.
    TFrmPieceCode_ad(const PieceCodeKind &kind, const QString &storedCode, const PieceCodeRow &values,
                     std::function<bool()> canEdit, QWidget *parent = nullptr);

    QLineEdit *edit(const QString &column) const { return m_edits.value(column); }
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QString savedCode() const { return m_saved; }

    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const PieceCodeKind &m_kind;
    QString m_storedCode;
    QString m_saved;
    std::function<bool()> m_canEdit;
    QHash<QString, QLineEdit *> m_edits;
};

class TFrmPieceCodes : public TCodeListWindow {
    Q_OBJECT
public:
    TFrmPieceCodes(const PieceCodeKind &kind, const QString &caption, const QString &objectName,
                   QWidget *parent = nullptr);

    const PieceCodeKind &kind() const { return m_kind; }

protected:
    QString listSql() const override;
    QList<GridColumn> listColumns() const override;
    std::optional<QString> editCode(int row, const QString &title) override;
    bool removeCode(const QString &code) override;

private:
    const PieceCodeKind &m_kind;
};

// 计件工资 > 客户档案, 产品资料, 工序资料: the open window to the front, or a
// new one maximised.
void OpenCustomerList();
void OpenProductList();
void OpenExtraList();
TFrmPieceCodes *PieceCodeListForm(const PieceCodeKind &kind);
