/*
 * Shows the pay accounts beside the items of the current one and turns buttons, keys and menus
 * into changes made by PayItemStore. A change of the account row leads to loadItems, which reads
 * again only when the account differs from m_shownAccount; a refresh puts a marker there to force
 * the read. A typical command checks the right and the row, asks if need be, lets the store make
 * the change, then rereads and goes back to the touched row by name. A refused change leaves the
 * lists alone. Closing first looks for computed items whose formula is missing or does not
 * compile.
 */
#include "payroll/windows/frmpayitems.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/runchange.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmformula_ad.h"
#include "payroll/windows/frmpayitems_ad.h"
#include "payroll/windows/frmpayitemscopy.h"
#include "payroll/windows/payrollwindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kPayItemsCaption = kPayItemsWindowCaption;
const QString kNoPayAccount = QStringLiteral("请先建立工资帐套!");
const QString kPayItemsNoRecord = QStringLiteral("没有记录可操作!");

// The field name is plain ASCII, but the title is Chinese and must be read as UTF-8.
GridColumn itemCol(const char *field, int width, const char *title)
{
    return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), true, QString()};
}

QList<GridColumn> accountColumns()
{
    return {itemCol("accno", 5, "序号"), itemCol("accname", 16, "工资帐套名称")};
}

QList<GridColumn> itemColumns()
{
    return {itemCol("item_no", 5, "序号"),   itemCol("gzname", 14, "工资项目"), itemCol("digit", 6, "小数位数"),
            itemCol("prmode", 8, "项目类型"), itemCol("kl", 6, "是否扣零"),     itemCol("kldigit", 8, "扣零系数"),
            itemCol("formula", 40, "计算公式")};
}

// A row outside the list, such as -1 for no current row, gives an empty text. Values are trimmed,
// so the name comparisons in this window work on trimmed names.
QString fieldText(const GridModel *model, int row, const QString &field)
{
    if (row < 0 || row >= model->rowCount())
        return QString();
    return model->value(row, model->fieldIndex(field, Qt::CaseInsensitive)).toString().trimmed();
}

// Both lists: whole rows, one at a time, read-only; each keyed by its field.
DataGrid *rowGrid(QWidget *parent, GridModel *model, const QString &key)
{
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model->setUniqueKey({key});
    grid->setGridModel(model);
    return grid;
}

// Runs a change of the store: its refusal is shown and nothing changed. A
// database error goes on to the command's guard.
bool applied(const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (const PayItemRefused &refused) {
        Msg::error(refused.message);
        return false;
    }
}

// The pay account's name asked for, trimmed; false when cancelled or empty.
bool askAccountName(const QString &title, const QString &prompt, QString &name)
{
    if (!InputQuery(title, prompt, name))
        return false;
    name = name.trimmed();
    return !name.isEmpty();
}

}  // namespace

TFrmPayItems::TFrmPayItems(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kPayItemsCaption);
    setObjectName(QStringLiteral("FrmPayItems"));
    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    m_store = std::make_unique<PayItemStore>(DMSYS->ADOConnection1, m_accountCode);
    // Read once on opening; the buttons and the checks inside the commands all use this copy.
    m_rights = LoadWindowRights(kPayItemsCaption);
    auto *layout = new QVBoxLayout(this);

    AccRows = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = rowGrid(this, AccRows, QStringLiteral("accname"));
    ItemRows = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid2 = rowGrid(this, ItemRows, QStringLiteral("item_no"));

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("PAYITEMS");
    tools.caption = kPayItemsCaption;
    tools.canExport = m_rights.exportRows;
    tools.canPrint = m_rights.print;
    tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = new GridToolbar(DBGrid2, tools, this);
    // Refreshing starts from the accounts, and refreshAccounts goes on to read the items as well.
    ToolBar1->onRefresh = [this] { refreshAccounts(); };
    ToolBar1->onFilter = [this] {
        // the filter offers the item's number, name, decimals and type
        GridFilter &filter = ToolBar1->filter();
        filter.setModel(ItemRows);
        filter.fields = {QStringLiteral("item_no"), QStringLiteral("gzname"), QStringLiteral("digit"),
                         QStringLiteral("prmode")};
        TFrmFilter dialog(filter, this);
        // Conditions are taken over only on OK, so cancelling keeps the filter that was in force.
        if (dialog.exec() != QDialog::Accepted)
            return;
        filter.conditions = dialog.conditions();
        filter.apply();
    };
    tbAddAcc = ToolBar1->addButton(QStringLiteral("添加"));
    tbEditAcc = ToolBar1->addButton(QStringLiteral("修改"));
    tbDelAcc = ToolBar1->addButton(QStringLiteral("删除"));
    layout->addWidget(ToolBar1);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(DBGrid1);
    auto *accButtons = new QHBoxLayout;
    btnAddAcc = KeyButton(QStringLiteral("添加"), left, accButtons);
    btnEditAcc = KeyButton(QStringLiteral("修改"), left, accButtons);
    btnDelAcc = KeyButton(QStringLiteral("删除"), left, accButtons);
    leftLayout->addLayout(accButtons);
    split->addWidget(left);
    split->addWidget(DBGrid2);
    // Index 1 is the item list: it takes the extra width when the window grows.
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    PopupMenu1 = new QMenu(this);
    mnuAddAcc = PopupMenu1->addAction(QStringLiteral("添加工资帐套(&A)"));
    mnuEditAcc = PopupMenu1->addAction(QStringLiteral("修改工资帐套(&E)"));
    mnuDelAcc = PopupMenu1->addAction(QStringLiteral("删除工资帐套(&D)"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    auto *bottom = new QHBoxLayout;
    btnUp = KeyButton(QStringLiteral("上移"), this, bottom);
    btnDown = KeyButton(QStringLiteral("下移"), this, bottom);
    btnAppend = KeyButton(QStringLiteral("F2新增"), this, bottom);
    btnEdit = KeyButton(QStringLiteral("F3更改"), this, bottom);
    btnDelete = KeyButton(QStringLiteral("F4删除"), this, bottom);
    btnFormula = KeyButton(QStringLiteral("F5公式"), this, bottom);
    btnCopy = KeyButton(QStringLiteral("F6复制"), this, bottom);
    btnNextMonth = KeyButton(QStringLiteral("F7更新下月帐套"), this, bottom);
    btnClose = KeyButton(QStringLiteral("ESC退出"), this, bottom);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Without the edit right only browsing, filtering and closing remain, plus export and print by
    // their own rights. The commands check the right again themselves.
    for (QPushButton *b : {btnUp, btnDown, btnAppend, btnEdit, btnDelete, btnFormula, btnCopy, btnNextMonth,
                           btnAddAcc, btnEditAcc, btnDelAcc})
        b->setEnabled(m_rights.edit);
    for (QToolButton *b : {tbAddAcc, tbEditAcc, tbDelAcc})
        b->setEnabled(m_rights.edit);
    for (QAction *a : {mnuAddAcc, mnuEditAcc, mnuDelAcc})
        a->setEnabled(m_rights.edit);

    // Wraps a command in guardedSlot, which is where a database error that applied lets through
    // ends up.
    auto guarded = [this](void (TFrmPayItems::*fn)()) { return guardedSlot(this, fn); };
    for (auto [button, fn] : std::initializer_list<std::pair<QPushButton *, void (TFrmPayItems::*)()>>{
             {btnAddAcc, &TFrmPayItems::AddAccountClick},
             {btnEditAcc, &TFrmPayItems::EditAccountClick},
             {btnDelAcc, &TFrmPayItems::DeleteAccountClick},
             {btnUp, &TFrmPayItems::MoveUpClick},
             {btnDown, &TFrmPayItems::MoveDownClick},
             {btnAppend, &TFrmPayItems::AppendClick},
             {btnEdit, &TFrmPayItems::EditClick},
             {btnDelete, &TFrmPayItems::DeleteClick},
             {btnFormula, &TFrmPayItems::FormulaClick},
             {btnCopy, &TFrmPayItems::CopyClick},
             {btnNextMonth, &TFrmPayItems::NextMonthClick}})
        connect(button, &QPushButton::clicked, this, guarded(fn));
    connect(tbAddAcc, &QToolButton::clicked, this, guarded(&TFrmPayItems::AddAccountClick));
    connect(tbEditAcc, &QToolButton::clicked, this, guarded(&TFrmPayItems::EditAccountClick));
    connect(tbDelAcc, &QToolButton::clicked, this, guarded(&TFrmPayItems::DeleteAccountClick));
    connect(mnuAddAcc, &QAction::triggered, this, guarded(&TFrmPayItems::AddAccountClick));
    connect(mnuEditAcc, &QAction::triggered, this, guarded(&TFrmPayItems::EditAccountClick));
    connect(mnuDelAcc, &QAction::triggered, this, guarded(&TFrmPayItems::DeleteAccountClick));
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    // Goes through the button, so a double-click obeys the same edit right as F3更改.
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] {
        if (btnEdit->isEnabled())
            btnEdit->click();
    });
    // loadItems returns early for an unchanged account, so this signal and the direct calls after
    // setCurrentRow do not read the same items twice.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { loadItems(); }); });

    runGuarded([this] { refreshAccounts(); });
}

// Defined here because deleting m_store needs the complete PayItemStore type.
TFrmPayItems::~TFrmPayItems() = default;

bool TFrmPayItems::hasAccount() const
{
    return AccRows->isOpen() && AccRows->rowCount() > 0;
}

// Unlike an account, an item needs a real current row; no first row is assumed, so commands cannot
// hit an item nobody selected.
bool TFrmPayItems::hasItem() const
{
    return ItemRows->isOpen() && ItemRows->rowCount() > 0 && DBGrid2->currentRow() >= 0;
}

QString TFrmPayItems::currentAccount() const
{
    if (!hasAccount())
        return QString();
    // With accounts listed but none current, row -1 is raised to 0 and the first account counts as
    // current.
    return fieldText(AccRows, qMax(0, DBGrid1->currentRow()), QStringLiteral("accname"));
}

QString TFrmPayItems::currentItem() const
{
    if (!hasItem())
        return QString();
    return fieldText(ItemRows, DBGrid2->currentRow(), QStringLiteral("gzname"));
}

// Selects the first account of that name, ignoring blanks around it. When the name is not found
// the current row stays.
bool TFrmPayItems::locateAccount(const QString &name)
{
    for (int r = 0; r < AccRows->rowCount(); ++r) {
        if (fieldText(AccRows, r, QStringLiteral("accname")) == name.trimmed()) {
            DBGrid1->setCurrentRow(r);
            // Called directly because setCurrentRow need not report a change when the row is
            // already current.
            loadItems();
            return true;
        }
    }
    return false;
}

// Searches only the items loaded now, so the right account must be shown first. The name is
// compared as given and has to come without surrounding blanks, as currentItem returns it.
bool TFrmPayItems::locateItem(const QString &gzname)
{
    for (int r = 0; r < ItemRows->rowCount(); ++r) {
        if (fieldText(ItemRows, r, QStringLiteral("gzname")) == gzname) {
            DBGrid2->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TFrmPayItems::refreshAccounts()
{
    // Both names are noted before the lists are opened again, since row numbers may mean other
    // records afterwards.
    const QString account = currentAccount();
    const QString item = currentItem();
    const SqlPart accounts = m_store->accountListQuery();
    AccRows->open(accounts.sql, accounts.params);
    AccRows->setColumns(accountColumns());
    DBGrid1->applyColumnWidths();
    // On first opening, or when the account has been removed or renamed, the old name is not found
    // and the first row is taken.
    if (AccRows->rowCount() > 0 && !locateAccount(account))
        DBGrid1->setCurrentRow(0);
    m_shownAccount = QStringLiteral("\x01");  // read the items whatever was shown
    // The account usually keeps its name over a refresh, so locateAccount above has skipped the
    // read; with the marker set this call really reads.
    loadItems();
    locateItem(item);
}

void TFrmPayItems::loadItems()
{
    // The isOpen test makes the very first call read even if the two names already agree.
    const QString account = currentAccount();
    if (account == m_shownAccount && ItemRows->isOpen())
        return;
    m_shownAccount = account;
    const SqlPart items = m_store->itemListQuery(account);
    ItemRows->open(items.sql, items.params);
    ItemRows->setBooleanFields({QStringLiteral("kl")});
    ItemRows->setColumns(itemColumns());
    DBGrid2->applyColumnWidths();
    DBGrid2->setRecordCountFooter(QStringLiteral("item_no"));
    // A list with items always gets a current row, so that hasItem holds right after loading.
    if (ItemRows->rowCount() > 0)
        DBGrid2->setCurrentRow(0);
}

void TFrmPayItems::refreshItems()
{
    const QString item = currentItem();
    const int row = DBGrid2->currentRow();
    m_shownAccount = QStringLiteral("\x01");
    loadItems();
    // When the item is gone its neighbour is selected. Of 5 items, deleting row 2 keeps row 2, now
    // the next item; deleting row 4 leaves 4 rows, and the bound gives 3, the new last one.
    if (!locateItem(item) && ItemRows->rowCount() > 0)
        DBGrid2->setCurrentRow(qBound(0, row, ItemRows->rowCount() - 1));
}

// ---- pay accounts

bool TFrmPayItems::mayChange(bool hasRow, const QString &none) const
{
    if (!m_rights.edit)
        return false;
    if (!hasRow) {
        Msg::error(none);
        return false;
    }
    return true;
}

// The reread returns to the account that was current before. After a rename that name no longer
// exists and row 0 is selected, so the second step is what reaches the new name.
void TFrmPayItems::showAccount(const QString &name)
{
    refreshAccounts();
    locateAccount(name);
}

// refreshItems goes back to the item current before; the second step moves to the one just added
// or renamed.
void TFrmPayItems::showItem(const QString &gzname)
{
    refreshItems();
    locateItem(gzname);
}

void TFrmPayItems::AddAccountClick()
{
    if (!m_rights.edit)
        return;
    QString name;
    if (!askAccountName(QStringLiteral("工资帐套添加"), QStringLiteral(" 请输入帐套名称:"), name))
        return;
    if (applied([&] { m_store->addAccount(name); }))
        showAccount(name);
}

void TFrmPayItems::EditAccountClick()
{
    if (!mayChange(hasAccount(), kPayItemsNoRecord))
        return;
    const QString old = currentAccount();
    // The old name is what the edit starts from, and an unchanged name ends the command without a
    // write.
    QString name = old;
    if (!askAccountName(QStringLiteral("工资帐套修改"), QStringLiteral(" 工资帐套名称:"), name) || name == old)
        return;
    if (RunRefusableChange<PayItemRefused>([&] { m_store->renameAccount(old, name); }, kSaveFailedText))
        showAccount(name);
}

void TFrmPayItems::DeleteAccountClick()
{
    if (!mayChange(hasAccount(), kPayItemsNoRecord))
        return;
    if (ItemRows->rowCount() > 0) {
        Msg::error(QStringLiteral("必须先把工资项目都删除后才能删除工资帐套!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // Noted before the removal, because refreshAccounts no longer finds the name and jumps to the
    // first row.
    const int row = DBGrid1->currentRow();
    if (!applied([&] { m_store->removeAccount(currentAccount()); }))
        return;
    refreshAccounts();
    if (AccRows->rowCount() > 0) {
        // Stays near the removed account: with 3 accounts, removing row 2 leaves 2, and the bound
        // gives row 1.
        DBGrid1->setCurrentRow(qBound(0, row, AccRows->rowCount() - 1));
        loadItems();
    }
}

// ---- items

void TFrmPayItems::AppendClick()
{
    if (!mayChange(hasAccount(), kNoPayAccount))
        return;
    // The dialog hands back the stored record; its name, not the one shown before, is used to find
    // the row.
    PayItemRecord saved;
    if (ShowPayItemEdit(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), m_accountCode,
                        currentAccount(), PayItemRecord(), m_rights.edit, this, &saved))
        showItem(saved.gzname);
}

void TFrmPayItems::EditClick()
{
    if (!mayChange(hasItem(), kPayItemsNoRecord))
        return;
    // Taken from the store and not from the grid, so the dialog starts with the record as it is
    // now. If it has been removed meanwhile, nothing opens.
    const auto row = m_store->item(currentAccount(), currentItem());
    if (!row)
        return;
    PayItemRecord saved;
    if (ShowPayItemEdit(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), m_accountCode,
                        currentAccount(), *row, m_rights.edit, this, &saved))
        showItem(saved.gzname);
}

void TFrmPayItems::DeleteClick()
{
    if (!mayChange(hasItem(), kPayItemsNoRecord))
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // The removed name cannot be found again, so refreshItems selects by position.
    if (applied([&] { m_store->removeItem(currentAccount(), currentItem()); }))
        refreshItems();
}

// The direction is -1 for up and +1 for down. With no item selected it does nothing and shows no
// message, and the list is read again only when the store reports a move; the moved item then
// stays current, so it can be moved on with repeated clicks.
void TFrmPayItems::moveItem(int direction)
{
    if (!m_rights.edit || !hasItem())
        return;
    const QString item = currentItem();
    if (m_store->moveItem(currentAccount(), item, direction))
        showItem(item);
}

void TFrmPayItems::MoveUpClick()
{
    moveItem(-1);
}

void TFrmPayItems::MoveDownClick()
{
    moveItem(+1);
}

void TFrmPayItems::FormulaClick()
{
    if (!mayChange(hasItem(), kPayItemsNoRecord))
        return;
    // The type comes from the row on screen; any item that is not a computed one is turned away
    // before the editor opens.
    if (fieldText(ItemRows, DBGrid2->currentRow(), QStringLiteral("prmode")) != QStringView(Payroll::kComputedItem)) {
        Msg::error(QStringLiteral("只有计算项才能编辑公式！"));
        return;
    }
    const QString item = currentItem();
    if (ShowFormulaEditor(this, m_accountCode, currentAccount(), item, windowTitle() + QStringLiteral("修改")))
        showItem(item);
}

void TFrmPayItems::CopyClick()
{
    if (!mayChange(hasAccount(), kNoPayAccount))
        return;
    // The copy may change the items of the account on show, so they are read again while the
    // current item is kept if it still exists.
    if (ShowPayItemsCopy(m_accountCode, currentAccount(), this))
        refreshItems();
}

void TFrmPayItems::NextMonthClick()
{
    // Needs no row, as the change concerns the next month's account set as a whole.
    if (!m_rights.edit)
        return;
    if (!Msg::confirm(QStringLiteral("确定要更新下月帐套的工资结构吗?")))
        return;
    const QString next = m_store->nextAccountCode();
    // An empty code means there is no next month to update, and nothing has been written yet.
    if (next.isEmpty()) {
        Msg::error(QStringLiteral("没有找到下月帐套，不能更新!"));
        return;
    }
    // Filled by the store with the next month's items that this month lacks. They are kept, not
    // deleted, and two of them would appear on the second line of the message joined by 、.
    QStringList kept;
    if (!RunRefusableChange<PayItemRefused>([&] { kept = m_store->updateNextAccount(next); }, kSaveFailedText))
        return;
    QString text = QStringLiteral("更新完毕");
    if (!kept.isEmpty())
        text += QStringLiteral("\n下月帐套中保留了本月没有的项目：") + kept.join(QStringLiteral("、"));
    Msg::information(text);
}

// ---- keys and closing

void TFrmPayItems::keyPressEvent(QKeyEvent *event)
{
    // Keys are tied to the buttons and not to the commands, so a key and a click take the same
    // path. Other keys go on to QWidget.
    if (!PressKeyButton(event, {{Qt::Key_F2, btnAppend}, {Qt::Key_F3, btnEdit}, {Qt::Key_F4, btnDelete},
                                {Qt::Key_F5, btnFormula}, {Qt::Key_F6, btnCopy}, {Qt::Key_F7, btnNextMonth},
                                {Qt::Key_Escape, btnClose}}))
        QWidget::keyPressEvent(event);
}

void TFrmPayItems::closeEvent(QCloseEvent *event)
{
    // a computed item without a formula cannot be computed: offer to stay
    QList<std::pair<QString, QString>> missing;
    runGuarded([&] { missing = m_store->computedItemsWithoutFormula(); });
    // Asks about one item at a time. The first yes goes to that item and keeps the window open,
    // without asking about the others; a no moves on to the next.
    for (const auto &entry : missing) {
        const QString &account = entry.first;
        const QString &item = entry.second;
        if (Msg::confirm(QStringLiteral("你设定了“") + account + QStringLiteral("”的“") + item
                         + QStringLiteral("”是计算项目，但是没有设定计算公式，在计算工资前要先设定好，现在设定吗?"))) {
            runGuarded([&] {
                // The account must come first, because it loads the items that locateItem
                // searches.
                if (locateAccount(account))
                    locateItem(item);
            });
            event->ignore();
            return;
        }
    }
    // formulas an older program stored outside the language, listed before
    // a run trips over them
    QStringList broken;
    runGuarded([&] { broken = m_store->formulasThatDoNotCompile(); });
    // Only a notice: unlike a missing formula, it does not offer to stay, and the window closes
    // after it.
    if (!broken.isEmpty())
        Msg::information(QStringLiteral("以下计算公式不能使用，在计算工资前要先改好：\n") + broken.join(u'\n'));
    event->accept();
}

namespace {

// the one pay item window the menu opens
QPointer<TFrmPayItems> g_payItems;

}  // namespace

void ShowPayItems()
{
    // g_payItems turns null when the window is destroyed, so a later call does not reach for a
    // closed one.
    ShowSingleMdiChild(g_payItems, [] { return new TFrmPayItems; });
}
