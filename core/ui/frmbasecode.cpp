/*
 * Shows the code lists as a tree beside a grid and lets users with the edit right add, change and
 * delete rows. A picked tree item leads by its position to a BaseCodeTable, and loadTable points
 * the toolbar and the one shared GridModel at it. Buttons, function keys, pop-up menu and double
 * click all end in the same three click methods. After a write the model is refreshed and a
 * current row is chosen again.
 */
#include "core/ui/frmbasecode.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmbasecode_ad.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order matters: the title is set before the rights are read by it, and the toolbar and
// connections exist before the first tree item is selected.
TFrmBaseCode::TFrmBaseCode(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"FrmBaseCode"_s);
    setWindowTitle(u"基本资料"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    // TreeView1Change uses an item's position as the index into tables(), so the items must keep
    // that order.
    for (const BaseCodeTable &t : BaseCodes::tables())
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{t.item}));

    m_model = new GridModel(DMSYS->ADOConnection1, this);
    m_model->setUniqueKey({u"fcode"_s});  // the key of every code table
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    m_rights = LoadWindowRights(windowTitle());

    GridToolbarOptions tools;
    tools.tableName = BaseCodes::tables().first().table;
    tools.caption = windowTitle();
    tools.canExport = m_rights.exportRows;
    // the code lists have no column choice, frozen columns, saved layout or grid print
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = new GridToolbar(DBGrid1, tools, this);

    auto button = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    f2btn = button(u"F2新增"_s);
    F3BTN = button(u"F3更改"_s);
    F4BTN = button(u"F4删除"_s);
    ESCBTN = button(u"ESC退出"_s);

    PopupMenu1 = new QMenu(this);
    miAdd = PopupMenu1->addAction(u"新增(&A)"_s);
    miEdit = PopupMenu1->addAction(u"更改(&E)"_s);
    miDelete = PopupMenu1->addAction(u"删除(&D)"_s);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {f2btn, F3BTN, F4BTN, ESCBTN})
        commands->addWidget(b);
    commands->addStretch();
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addWidget(splitter, 1);
    main->addLayout(commands);

    // Disabling is not enough, as the keys and the double click bypass these controls; the click
    // methods test the right again.
    for (QPushButton *b : {f2btn, F3BTN, F4BTN})
        b->setEnabled(m_rights.edit);
    for (QAction *a : {miAdd, miEdit, miDelete})
        a->setEnabled(m_rights.edit);

    // fn is captured by copy, so the slot stays valid after the lambda passed in is gone.
    auto guarded = [](auto fn) { return [fn] { runGuarded(fn); }; };
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, guarded([this] { TreeView1Change(); }));
    connect(f2btn, &QPushButton::clicked, this, guarded([this] { f2btnClick(); }));
    connect(F3BTN, &QPushButton::clicked, this, guarded([this] { F3BTNClick(); }));
    connect(F4BTN, &QPushButton::clicked, this, guarded([this] { F4BTNClick(); }));
    connect(ESCBTN, &QPushButton::clicked, this, [this] { ESCBTNClick(); });
    connect(miAdd, &QAction::triggered, this, guarded([this] { f2btnClick(); }));
    connect(miEdit, &QAction::triggered, this, guarded([this] { F3BTNClick(); }));
    connect(miDelete, &QAction::triggered, this, guarded([this] { F4BTNClick(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this] { F3BTNClick(); }));
    // A scroll area reports this position in viewport coordinates; mapping it from the grid itself
    // would shift the menu by the header sizes.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    // This fires currentItemChanged and so loads the first list; placed before the connect, it
    // would leave the grid empty.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void TFrmBaseCode::TreeView1Change()
{
    const int index = TreeView1->indexOfTopLevelItem(TreeView1->currentItem());
    if (index >= 0 && index < BaseCodes::tables().size())
        loadTable(BaseCodes::tables().at(index));
}

void TFrmBaseCode::loadTable(const BaseCodeTable &t)
{
    m_table = t;
    ToolBar1->setTableName(t.table);
    // The old filter belongs to the previous list's columns, so it is dropped before the new rows
    // are read.
    ToolBar1->filter().clear();
    m_model->close();
    m_model->open(BaseCodes::selectSql(t));
    // PostgreSQL gives the names folded to lower case.
    const QStringList fields = m_model->fieldNames();
    // The name column is field 1 of the result, with nameColumn as fallback when there are fewer
    // than two fields. Column 0 stays the code, which currentCode, reopenAt and editRow rely on.
    m_nameField = fields.value(1, t.nameColumn);
    m_model->setColumns({GridColumn{fields.value(0, u"fcode"_s), 10, u"代码"_s, false, {}},
                         GridColumn{m_nameField, 30, t.caption, false, {}}});
    m_model->setSortKeys({SortKey{m_nameField, false}});
    DBGrid1->applyColumnWidths();
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

int TFrmBaseCode::currentRow() const
{
    return DBGrid1->currentRow();
}

QString TFrmBaseCode::currentCode() const
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_model->value(row, 0).toString();
}

// Searches for the code after the refresh, because a new or changed name can move the row in the
// order by name. If no row matches, the first one becomes current.
void TFrmBaseCode::reopenAt(const QString &code)
{
    m_model->refresh();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->value(r, 0).toString() == code) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// The dialog writes the row itself before it accepts, so the grid only has to follow. Editing
// without a current row does nothing.
void TFrmBaseCode::editRow(bool adding)
{
    BaseCodeRow original;
    if (!adding) {
        const int row = currentRow();
        if (row < 0)
            return;
        original = {m_model->value(row, 0).toString().trimmed(), m_model->value(row, 1).toString().trimmed()};
    }
    TFrmBaseCode_ad dialog(m_table, adding ? u"Append"_s : u"Edit"_s, original, this);
    dialog.setWindowTitle(windowTitle() + (adding ? u"增加"_s : u"修改"_s));
    if (dialog.exec() == QDialog::Accepted)
        reopenAt(dialog.row().code);
}

void TFrmBaseCode::f2btnClick()
{
    if (m_rights.edit)
        editRow(true);
}

void TFrmBaseCode::F3BTNClick()
{
    if (m_rights.edit)
        editRow(false);
}

void TFrmBaseCode::F4BTNClick()
{
    if (!m_rights.edit)
        return;
    // Read before the question, so the code deleted is the one that was current when the command
    // was given.
    const QString code = currentCode();
    if (currentRow() < 0)
        return;
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    const int row = currentRow();
    BaseCodes::deleteRow(m_table, code);
    m_model->refresh();
    // Keeps the position: of five rows, deleting row 1 selects the next one, now at 1, and
    // deleting the last, row 4, gives qMin(4, 3) = 3.
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(row, m_model->rowCount() - 1));
}

void TFrmBaseCode::ESCBTNClick()
{
    CloseMdiChild(this);
}

void TFrmBaseCode::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        runGuarded([this] { f2btnClick(); });
        return;
    case Qt::Key_F3:
        runGuarded([this] { F3BTNClick(); });
        return;
    case Qt::Key_F4:
        runGuarded([this] { F4BTNClick(); });
        return;
    case Qt::Key_Escape:
        ESCBTNClick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

namespace {
// Turns null when the window is destroyed, which WA_DeleteOnClose does on closing, so the next
// open finds no dangling pointer.
QPointer<TFrmBaseCode> g_baseCodeList;
}  // namespace

void OpenBaseCodeList()
{
    ShowSingleMdiChild(g_baseCodeList, [] { return new TFrmBaseCode; });
}
