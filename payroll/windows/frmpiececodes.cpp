#include "payroll/windows/frmpiececodes.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "payroll/windows/piecewindowparts.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<TFrmPieceCodes> g_products, g_customers, g_processes;

QPointer<TFrmPieceCodes> &slotOf(const PieceCodeKind &kind)
{
    if (&kind == &PieceCodeKind::products())
        return g_products;
    if (&kind == &PieceCodeKind::customers())
        return g_customers;
    return g_processes;
}

const QString kSaveFailed = u"执行该操作发生错误,数据保存失败!"_s;

}  // namespace

TFrmPieceCode_ad::TFrmPieceCode_ad(const PieceCodeKind &kind, const QString &storedCode, const PieceCodeRow &values,
                                   std::function<bool()> canEdit, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_storedCode(storedCode), m_canEdit(std::move(canEdit))
{
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (int i = 0; i < kind.columns.size(); ++i) {
        const QString &column = kind.columns.at(i);
        auto *e = new QLineEdit(values.value(column), this);
        e->setObjectName(column);
        if (kind.upperCase.contains(column))
            connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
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
}

void TFrmPieceCode_ad::btnOKClick()
{
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    PieceCodeRow row;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        row.insert(it.key(), it.value()->text());
    QString field;
    if (!PieceWindows::RunChange([&] { PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).save(row, m_storedCode); },
                                 kSaveFailed, &field)) {
        if (QLineEdit *e = m_edits.value(field))
            e->setFocus();
        return;
    }
    m_saved = row.value(m_kind.codeColumn).trimmed().toUpper();
    accept();
}

void TFrmPieceCode_ad::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

TFrmPieceCodes::TFrmPieceCodes(const PieceCodeKind &kind, const QString &caption, const QString &objectName,
                               QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    m_list = new ListWindow(this, caption, objectName);
    resize(800, 500);
    dset1 = m_list->newModel({kind.codeColumn});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    ToolBar1 = PieceWindows::AddToolbar(*m_list, kind.table, [this] { requery(currentCode()); });
    const PieceWindows::EditKeys keys = PieceWindows::AddEditKeys(
        *m_list, DBGrid1, [this] { F2BTNClick(); }, [this] { F3BTNClick(); }, [this] { F4BTNClick(); });
    F2BTN = keys.add;
    F3BTN = keys.change;
    F4BTN = keys.remove;
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1);
    m_list->watchTables({kind.table}, [this] { requery(currentCode()); });
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

QString TFrmPieceCodes::currentCode() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? QString() : dset1->value(row, m_kind.codeColumn).toString().trimmed();
}

void TFrmPieceCodes::requery(const QString &code)
{
    m_list->cancelRefresh();
    {
        GridModel::Batch batch(*dset1);
        dset1->open(PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).listSql());
        QList<GridColumn> columns;
        for (int i = 0; i < m_kind.columns.size(); ++i)
            columns << GridColumn{m_kind.columns.at(i), i < 2 ? 12 : 10, m_kind.titles.at(i), true, QString()};
        dset1->setColumns(columns);
        batch.finish();
    }
    PieceWindows::StandOn(*dset1, DBGrid1, m_kind.codeColumn, code);
    m_list->updateCount();
}

void TFrmPieceCodes::editRow(bool adding)
{
    PieceCodeRow values;
    QString stored;
    if (!adding) {
        const int row = DBGrid1->currentRow();
        if (row < 0) {
            Msg::error(u"没有记录可操作!"_s);
            return;
        }
        for (const QString &c : m_kind.columns)
            values.insert(c, dset1->value(row, c).toString().trimmed());
        stored = values.value(m_kind.codeColumn);
    }
    TFrmPieceCode_ad dialog(m_kind, stored, values, [this] { return m_list->holds(ListRight::Edit); }, this);
    dialog.setWindowTitle(windowTitle() + (adding ? u"增加"_s : u"修改"_s));
    if (dialog.exec() == QDialog::Accepted)
        requery(dialog.savedCode());
}

void TFrmPieceCodes::F2BTNClick()
{
    editRow(true);
}

void TFrmPieceCodes::F3BTNClick()
{
    editRow(false);
}

void TFrmPieceCodes::F4BTNClick()
{
    const QString code = currentCode();
    if (DBGrid1->currentRow() < 0) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    if (!m_list->holds(ListRight::Edit))
        return;
    if (PieceWindows::RunChange([&] { PieceCodeStore(DMSYS->ADOConnection1, m_kind, AccountCode).remove(code); },
                                u"执行该操作发生错误!"_s))
        requery();
}

TFrmPieceCodes *PieceCodeListForm(const PieceCodeKind &kind)
{
    return slotOf(kind).data();
}

namespace {

void openList(const PieceCodeKind &kind, const QString &caption, const QString &objectName)
{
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
