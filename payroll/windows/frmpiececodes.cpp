/*
 * One window class and one dialog class serve three code lists; a PieceCodeKind supplies the
 * table, columns, titles and code column, so nothing here is written for a single list. The window
 * reads a row into a PieceCodeRow, the dialog turns it into edits and back, and PieceCodeStore
 * does the saving and removing. The kind is held by reference throughout and must outlive both
 * window and dialog. Stores are built for each call with the AccountCode of that moment.
 */
#include "payroll/windows/frmpiececodes.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "core/ui/unsavedchanges.h"
#include "payroll/windows/piecewindowparts.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<TFrmPieceCodes> g_products, g_customers, g_processes;

// Kinds are compared by address, not by content: the caller must pass the very object
// PieceCodeKind hands out, since a copy would fall through to the processes. The slot is returned
// by reference so that opening a window can fill it.
QPointer<TFrmPieceCodes> &slotOf(const PieceCodeKind &kind)
{
    if (&kind == &PieceCodeKind::products())
        return g_products;
    if (&kind == &PieceCodeKind::customers())
        return g_customers;
    return g_processes;
}

const QString kPieceCodesSaveFailed = u"执行该操作发生错误,数据保存失败!"_s;

}  // namespace

TFrmPieceCode_ad::TFrmPieceCode_ad(const PieceCodeKind &kind, const QString &storedCode, const PieceCodeRow &values,
                                   std::function<bool()> canEdit, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_storedCode(storedCode), m_canEdit(std::move(canEdit))
{
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Columns and titles run in parallel, so both lists need the same length and order.
    for (int i = 0; i < kind.columns.size(); ++i) {
        const QString &column = kind.columns.at(i);
        auto *e = new QLineEdit(values.value(column), this);
        e->setObjectName(column);
        if (kind.upperCase.contains(column))
            connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
                // textEdited comes from typing only, so the setText below does not call this
                // again. setText moves the cursor to the end, hence the restore: typing b between
                // A and C gives AbC with the cursor at 2, and ABC keeps it at 2 instead of 3.
                if (text != text.toUpper()) {
                    const int at = e->cursorPosition();
                    e->setText(text.toUpper());
                    e->setCursorPosition(at);
                }
            });
        form->addRow(kind.titles.at(i) + u':', e);
        m_edits.insert(column, e);
    }
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmPieceCode_ad::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOK, btnCancel);
}

void TFrmPieceCode_ad::btnOKClick()
{
    // An empty function counts as no right; calling it would throw.
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    PieceCodeRow row;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        row.insert(it.key(), it.value()->text());
    QString field;
    // On failure the dialog stays open with its input, and the focus goes to the column named in
    // field. If that names no edit, the lookup gives null and the focus stays.
    if (!PieceWindows::RunChange([&] { PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).save(row, m_storedCode); },
                                 kPieceCodesSaveFailed, &field)) {
        if (QLineEdit *e = m_edits.value(field))
            e->setFocus();
        return;
    }
    // The code is handed back trimmed and in upper case, so a typed " a01 " is reported as "A01".
    m_saved = row.value(m_kind.codeColumn).trimmed().toUpper();
    accept();
}

void TFrmPieceCode_ad::keyPressEvent(QKeyEvent *event)
{
    // Enter is offered to the move between controls first, because QDialog would press the default
    // button with it. Keys not taken there, such as Esc, keep their usual effect.
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

namespace {

CodeListConfig codeListOf(const PieceCodeKind &kind, const QString &caption, const QString &objectName)
{
    CodeListConfig c;
    c.caption = caption;
    c.objectName = objectName;
    c.table = kind.table;
    c.codeColumn = kind.codeColumn;
    c.size = QSize(800, 500);
    c.changeOnDoubleClick = true;
    return c;
}

}  // namespace

TFrmPieceCodes::TFrmPieceCodes(const PieceCodeKind &kind, const QString &caption, const QString &objectName,
                               QWidget *parent)
    : TCodeListWindow(codeListOf(kind, caption, objectName), parent), m_kind(kind)
{
    ToolBar1 = PieceWindows::AddToolbar(*m_list, kind.table, [this] { requery(currentCode()); });
    finishLayout();
}

QString TFrmPieceCodes::listSql() const
{
    return PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).listSql();
}

QList<GridColumn> TFrmPieceCodes::listColumns() const
{
    QList<GridColumn> columns;
    // The first two columns get width 12, the others 10.
    for (int i = 0; i < m_kind.columns.size(); ++i)
        columns << GridColumn{m_kind.columns.at(i), i < 2 ? 12 : 10, m_kind.titles.at(i), true, QString()};
    return columns;
}

std::optional<QString> TFrmPieceCodes::editCode(int row, const QString &title)
{
    // A negative row means adding: the values stay empty, and with them the stored code. When
    // changing, the code is read from these values, so the code column must be among the kind's
    // columns.
    PieceCodeRow values;
    if (row >= 0) {
        for (const QString &c : m_kind.columns)
            values.insert(c, dset1->value(row, c).toString().trimmed());
    }
    TFrmPieceCode_ad dialog(m_kind, values.value(m_kind.codeColumn), values, [this] { return canEdit(); }, this);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedCode();
}

bool TFrmPieceCodes::removeCode(const QString &code)
{
    return PieceWindows::RunChange([&] { PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).remove(code); },
                                   u"执行该操作发生错误!"_s);
}

TFrmPieceCodes *PieceCodeListForm(const PieceCodeKind &kind)
{
    return slotOf(kind).data();
}

namespace {

void openList(const PieceCodeKind &kind, const QString &caption, const QString &objectName)
{
    // The lambda holds its arguments by reference, so it has to run before this call returns.
    ShowListWindow(slotOf(kind), [&] { return new TFrmPieceCodes(kind, caption, objectName); }, true);
}

}  // namespace

void OpenCustomerList()
{
    openList(PieceCodeKind::customers(), u"客户档案"_s, u"FrmCust"_s);
}

void OpenProductList()
{
    openList(PieceCodeKind::products(), u"产品资料"_s, u"FrmProducts"_s);
}

void OpenExtraList()
{
    openList(PieceCodeKind::processes(), u"工序资料"_s, u"FrmExtra"_s);
}
