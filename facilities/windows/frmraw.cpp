/*
 * Shows a warehouse's current movements in a grid, filtered by a tree of categories, items,
 * drawers and departments. Each tree node carries a kind and a value; nodeSelected turns them into
 * a query part, which RawBrowse shows. Add and change go through the movement editor, delete
 * through RawMovementStore and the purge through RawMovePurge, and the rows are read again
 * afterwards. One window is kept for each of the two variants.
 */
#include "facilities/windows/frmraw.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "database/dberror.h"
#include "facilities/rawmovepurge.h"
#include "facilities/rawmovementstore.h"
#include "facilities/windows/frmraw_ad.h"
#include "facilities/windows/frmrawview.h"
#include "facilities/windows/rawbrowse.h"
#include "facilities/windows/rawreportmenu.h"
#include "facilities/windows/rawwindowparts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The first line of the error box; the reason from the DbError follows on the next.
const QString kRawSaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

QList<GridColumn> movementColumns()
{
    return ReadOnlyColumns({
        {"style", 10, "类别"},         {"ST_NO", 10, "物料编号"},
        {"STCODE", 16, "物料名称"},    {"STSTYLE", 10, "规格"},
        {"UNIT", 6, "单位"},           {"BF", 10, "承上结余"},
        {"fin", 10, "入仓数"},         {"PRICE", 10, "单价"},
        {"AMOUNT", 12, "金额"},        {"fout", 10, "出仓数"},
        {"BAL", 10, "结余"},           {"fDATE", 10, "结存日期"},
        {"deptment", 12, "部门"},      {"EMP_NAME", 8, "员工姓名"},
        {"issue", 8, "电脑号"},        {"prefix", 4, "进出"},
        {"VEND_NO", 10, "供应商编号"}, {"REM", 20, "备注"},
        {"barcode", 12, "识别码"},
    });
}

// The kind goes into Qt::UserRole and the query value into the role after it. nodeSelected reads
// only these two, so the visible text can change freely.
QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, int kind, const QString &value = QString())
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, Qt::UserRole, kind);
    item->setData(0, Qt::UserRole + 1, value);
    return item;
}

}  // namespace

QString RawListCaption(WarehouseVariant variant)
{
    // The text is more than a title: F4 and F7 look up the rights under the window title, and the
    // movement editor under this function's result, so a changed word changes which rights are
    // found.
    return variant == WarehouseVariant::Goods ? QStringLiteral("物品进出仓管理") : QStringLiteral("材料进出仓管理");
}

TFrmRaw::TFrmRaw(WarehouseVariant variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    const QString caption = RawListCaption(variant);
    m_list = new ListWindow(this, caption, QStringLiteral("FrmRaw"));
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    // issue is the number that the editor, the delete and the purge use to name a movement.
    dset1->setUniqueKey({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = Warehouse::table(WarehouseTable::Movements, variant);
    tools.caption = caption;
    tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->addFilterMenu();
    // The menu entry may be null, so it is tested before it is hidden.
    if (ToolBar1->mnuSaveFilter)
        ToolBar1->mnuSaveFilter->setVisible(false);
    ToolBar1->onRefresh = [this] { refresh(); };

    m_browse = new RawBrowse(m_list, RawMoveLists(variant, RawList::Current), movementColumns());
    m_browse->buildSearchMenu(true);
    m_browse->buildFindMenu();
    // Set before the first node is chosen at the end of the constructor, so it is in place for the
    // first listing.
    m_browse->rowsShown = [this] {
        m_list->updateCount();
        m_list->updateCommands();
    };

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(DBGrid1, 1);
    rightLayout->addWidget(m_browse->tabs());
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TreeView1);
    body->addWidget(right);
    // Only the right side has a stretch factor, so width gained by the window goes to the grid and
    // not to the tree.
    body->setStretchFactor(1, 1);
    body->setSizes({200, 800});

    // One command serves both the F3 button and the double click on a row.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->addCountLine();
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2新增"), m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F5BTN = m_list->addKey(Qt::Key_F5, QStringLiteral("F5跟踪"), m_list->command(ListRight::None, [this] { F5BTNClick(); }));
    // The lambda captures this and reads F6BTN only when pressed, by which time addKey has
    // returned the button. F9 and F10 work the same way, and PrintMenu too is set further down.
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] {
        CheckGridHasRecords(*DBGrid1);
        m_browse->findMenu()->popup(F6BTN->mapToGlobal(QPoint(0, 0)));
    }));
    F7BTN = m_list->addKey(Qt::Key_F7, QStringLiteral("F7清理"), m_list->command(ListRight::Edit, [this] { F7BTNClick(); }));
    F9BTN = m_list->addKey(Qt::Key_F9, QStringLiteral("F9打印"), m_list->command(ListRight::Print, [this] {
        PrintMenu->popup(F9BTN->mapToGlobal(QPoint(0, 0)));
    }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] {
        m_browse->searchMenu()->popup(F10BTN->mapToGlobal(QPoint(0, 0)));
    }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(body);
    m_list->runOnDoubleClick(DBGrid1, edit);

    // the three reports check the print right again when they print
    PrintMenu = NewRawReportsMenu(m_variant, this);

    // Connected before the first node is made current below, because that signal is what fills the
    // grid the first time. The slot reads the database, so it runs guarded: an exception must not
    // pass through Qt's signal code.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        runGuarded([this, current] { nodeSelected(current); });
    });

    m_list->watchTables({Warehouse::table(WarehouseTable::Movements, variant)}, [this] { refresh(); });

    // choosing the first node lists every movement
    runGuarded([this] {
        {
            // The inner block ends the wait cursor once the tree is built.
            WaitCursor wait;
            buildTree();
        }
        // The tabs are filled before a node is chosen, because nodeSelected clears the tab choice.
        m_browse->fillTabs();
        // the first node chosen and open
        if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
            TreeView1->setCurrentItem(first);
            first->setExpanded(true);
        }
    });
}

TFrmRaw::~TFrmRaw() = default;

// Builds three top nodes: categories with their items, drawers, and departments. The top nodes are
// OtherNode, so choosing one of them lists all movements. Only the constructor calls this;
// refresh() reads the grid's rows and leaves the tree as it is.
void TFrmRaw::buildTree()
{
    Database &db = DMSYS->ADOConnection1;
    TreeView1->clear();
    auto *goods = new QTreeWidgetItem(TreeView1, {QStringLiteral("所有物品")});
    goods->setData(0, Qt::UserRole, OtherNode);
    for (const RawCategory &c : RawMoveIndex::categories(db, m_variant)) {
        QTreeWidgetItem *category = node(goods, RawMoveIndex::categoryNodeText(c), CategoryNode, c.code);
        // The items are fetched separately for each category, so the number of calls grows with
        // the categories.
        for (const RawItemRef &item : RawMoveIndex::itemsOf(db, m_variant, c.code))
            node(category, RawMoveIndex::itemNodeText(item), ItemNode, item.no);
    }
    auto *drawers = new QTreeWidgetItem(TreeView1, {QStringLiteral("领用人姓名")});
    drawers->setData(0, Qt::UserRole, OtherNode);
    for (const QString &name : RawMoveIndex::drawers(db, m_variant))
        node(drawers, name, DrawerNode, name);
    auto *departments = new QTreeWidgetItem(TreeView1, {QStringLiteral("部门")});
    departments->setData(0, Qt::UserRole, OtherNode);
    for (const QString &name : RawMoveIndex::departments(db, m_variant))
        node(departments, name, DepartmentNode, name);
}

void TFrmRaw::nodeSelected(QTreeWidgetItem *current)
{
    // Qt passes null when there is no current node any more, as when the tree is cleared.
    if (!current)
        return;
    const RawMoveLists &lists = m_browse->lists();
    const QString value = current->data(0, Qt::UserRole + 1).toString();
    SqlPart rows;
    switch (current->data(0, Qt::UserRole).toInt()) {
    case ItemNode:
        // An item is looked up by category code and item number together. Item nodes are made only
        // under a category node, so parent() is never null here and its value is the category
        // code.
        rows = lists.ofItem(current->parent()->data(0, Qt::UserRole + 1).toString(), value);
        break;
    case CategoryNode:
        rows = lists.ofCategory(value);
        break;
    case DrawerNode:
        rows = lists.ofDrawer(value);
        break;
    case DepartmentNode:
        rows = lists.ofDepartment(value);
        break;
    default:
        rows = lists.all();
        break;
    }
    // The tree and the tabs are two ways to choose rows; a tab left marked would not describe the
    // rows about to be shown.
    m_browse->clearTabChoice();
    // Ascending by issue is also the order that the F7 purge asks the user to confirm.
    m_browse->show(rows, QStringLiteral("issue ASC"));
}

void TFrmRaw::refresh()
{
    m_list->refreshOnSameRow();
    m_list->updateCount();
    m_list->updateCommands();
}

qint64 TFrmRaw::currentIssue() const
{
    return m_list->currentIssue();
}

QString TFrmRaw::currentItemNo() const
{
    const int row = DBGrid1->currentRow();
    // A row of -1 or one past the end gives an empty string, so callers need no check of their
    // own.
    return row < 0 || row >= dset1->rowCount() ? QString()
                                               : dset1->value(row, QStringLiteral("st_no")).toString().trimmed();
}

void TFrmRaw::openEditor(const QString &mode, const QString &caption)
{
    // The editor returns 0 when nothing was saved. The rows are read again in either case, and
    // before locateIssue, since a new movement is not in the grid until then.
    const qint64 saved = ShowRawMovementEditor(m_variant, mode, caption, currentIssue(), dset1->rowCount() == 0, this);
    refresh();
    if (saved != 0)
        m_list->locateIssue(saved);
}

void TFrmRaw::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    openEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmRaw::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    openEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

void TFrmRaw::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // The number is taken before the question is asked. The table is watched, so a refresh while
    // the box is open could move the current row, and the movement deleted must be the one that
    // was chosen.
    const qint64 issue = currentIssue();
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // the right is read again where the row is deleted
    if (!LoadWindowRights(windowTitle()).edit)
        return;
    try {
        // The busy window lives only in the try block, so it is gone before an error box opens.
        BusyWindow busy;
        RawMovementStore(DMSYS->ADOConnection1, m_variant).remove(issue);
    } catch (const DbError &e) {
        Msg::error(kRawSaveFailed + u'\n' + e.reason(), QStringLiteral("错误"));
        return;
    }
    refresh();
}

void TFrmRaw::F5BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    // The view is given the item number of the current row, not the movement's issue.
    ShowRawView(m_variant, currentItemNo(), this);
}

void TFrmRaw::F7BTNClick()
{
    if (!m_list->rights().edit)
        return;
    if (!Msg::confirm(QStringLiteral("在做清理之前,你应该确认是以电脑号排序,以便找到准确的电脑号,\n\r"
                                     "你现在是以电脑号排序吗?")))
        return;
    QString answer = QStringLiteral("0");
    if (!InputQuery(QStringLiteral("清理"), QStringLiteral("请输入电脑号: "), answer))
        return;
    bool ok = false;
    // Blanks around the number are ignored, so " 12 " gives 12. Text that is no number becomes 0
    // and is then looked up in the list like any other number.
    qint64 issue = answer.trimmed().toLongLong(&ok);
    if (!ok)
        issue = 0;
    // the number must be one of the list's movements
    bool listed = false;
    const int field = dset1->fieldIndex(QStringLiteral("issue"));
    // Returning false stops the walk at the match. This matters because listed is overwritten for
    // each row: with rows 3, 5, 9 and the number 5, going on to 9 would set it back to false.
    dset1->forEachRow([&](int, const QVariantList &values) {
        listed = values.value(field).toLongLong() == issue;
        return !listed;
    });
    // Only the rows now in the grid count, so a movement hidden by the chosen node or a filter is
    // refused here.
    if (!listed) {
        Msg::error(QStringLiteral("没有这个电脑号"));
        return;
    }
    if (Msg::confirm(QStringLiteral("电脑号") + answer.trimmed() +
                     QStringLiteral("之前的所有数据(包括该电脑号)将被清理掉,你确定吗?"))) {
        // the right is read again where the rows move
        if (LoadWindowRights(windowTitle()).edit) {
            try {
                BusyWindow busy;
                RawMovePurge::purgeUpTo(DMSYS->ADOConnection1, m_variant, issue);
            } catch (const DbError &e) {
                Msg::error(kRawSaveFailed + u'\n' + e.reason(), QStringLiteral("错误"));
            }
        }
    }
    // Reached after a purge, after a database error and after a declined question alike; F4
    // instead returns early on these.
    refresh();
}

namespace {

// A QPointer becomes null when its window is destroyed, so a closed list leaves no dangling
// pointer behind. Each variant has its own, so both lists can be open together.
QPointer<TFrmRaw> g_goodsList;
QPointer<TFrmRaw> g_materialsList;

}  // namespace

void OpenRawList(WarehouseVariant variant)
{
    // Taken by reference, so that the window ShowListWindow creates is remembered in the global
    // and not in a local copy.
    QPointer<TFrmRaw> &slot = variant == WarehouseVariant::Goods ? g_goodsList : g_materialsList;
    ShowListWindow(slot, [variant] { return new TFrmRaw(variant); }, true);
}
