/*
 * Shows the register as a tree of persons and their articles beside a grid, where the selected
 * node decides which query fills the grid. ReloadTree rebuilds the tree and ends in ShowNodeRows;
 * the toolbar's refresh, the table watch and successful edits or deletions all take that path,
 * while a click in the tree goes straight to ShowNodeRows. Adding and changing are handed to
 * EditRawRetn, which gives back the number of the saved row. Deleting goes to RawRetnStore after a
 * question and a second look at the right.
 */
#include "facilities/windows/frmrawretn.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"
#include "database/dberror.h"
#include "facilities/rawkind.h"
#include "facilities/rawretn.h"
#include "facilities/windows/frmrawretn_ad.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

namespace {

const QString kRoot = QStringLiteral("所有物品");
// issues are painted cream, receipts white
const QColor kIssueColor(247, 248, 224);

// The pointer becomes null by itself when the window is destroyed, so OpenRawRetnList never meets
// a dangling one.
QPointer<TFrmRawRetn> FrmRawRetn;

QList<GridColumn> listColumns()
{
    const QList<std::pair<const char *, const char *>> list = {
        {"EMP_NAME", "员工姓名"}, {"deptment", "部门名称"}, {"ST_NO", "物料编号"}, {"STCODE", "物料名称"},
        {"STSTYLE", "规格"},      {"barcode", "识别码"},    {"fout", "领用"},      {"fin", "归还"},
        {"UNIT", "单位"},         {"style", "类别名称"},    {"fDATE", "日期"},     {"issue", "电脑号"},
        {"prefix", "进出"},       {"memo", "备注"}};
    QList<GridColumn> out;
    for (const auto &c : list)
        out << GridColumn{QString::fromLatin1(c.first), 10, QString::fromUtf8(c.second), true, QString()};
    return out;
}

// An item node's text: name(code).
QString itemText(const QString &stcode, const QString &barcode)
{
    // ReloadTree compares this text to find a node again and ShowNodeRows cuts it apart, so a
    // change of the format has to be made there too.
    return stcode + u'(' + barcode + u')';
}

}  // namespace

TFrmRawRetn::TFrmRawRetn(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kRawRetnCaption, QStringLiteral("FrmRawRetn"));
    dset1 = m_list->newModel({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    dset1->setFieldValueTexts(QStringLiteral("prefix"), RawKind::words());
    // The comparison is made on the stored code, not on the words shown for it, and blanks around
    // the code are trimmed first.
    dset1->setCellColorFunction([this](int row, int, GridModel::CellColors &colors) {
        const bool receipt = dset1->value(row, QStringLiteral("prefix")).toString().trimmed() == RawRetn::kReturned;
        colors.foreground = Qt::black;
        colors.background = receipt ? QColor(Qt::white) : kIssueColor;
        return true;
    });

    GridToolbarOptions tools;
    tools.caption = kRawRetnCaption;
    tools.tableName = QStringLiteral("PERSON");
    tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools, AccountTables::sharedTable(QStringLiteral("person")));
    ToolBar1->onRefresh = [this] { refresh(); };

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TreeView1);
    body->addWidget(DBGrid1);
    body->setStretchFactor(1, 3);

    // One command serves both F3 and the double click, so it is made before either is wired up.
    m_edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->addCountLine();
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2新增"), m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), m_edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(body);
    m_list->runOnDoubleClick(DBGrid1, m_edit);

    FindMenu = new QMenu(this);
    mnuFindBarcode = FindMenu->addAction(QStringLiteral("&1.  按识别码"));
    mnuFindIssue = FindMenu->addAction(QStringLiteral("&2.  按电脑号"));
    connect(mnuFindBarcode, &QAction::triggered, this, [this] {
        runGuarded([this] { FindGridRowByPrefix(*DBGrid1, QStringLiteral("识别码: "), QStringLiteral("barcode")); });
    });
    connect(mnuFindIssue, &QAction::triggered, this, [this] {
        runGuarded([this] { FindGridRowByPrefix(*DBGrid1, QStringLiteral("电脑号:   "), QStringLiteral("issue")); });
    });

    // Connected before the first ReloadTree, which blocks the tree's signals while it builds and
    // fills the grid itself.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { runGuarded([this] { ShowNodeRows(); }); });
    m_list->watchTables({QStringLiteral("rawretn")}, [this] { refresh(); });
    runGuarded([this] { ReloadTree(); });
}

TFrmRawRetn::~TFrmRawRetn() = default;

void TFrmRawRetn::ReloadTree()
{
    // the node to select again: its texts from the root down
    QStringList path;
    // The walk stops below the root, whose text is not recorded. An article "Drill(001)" under the
    // person A gives the path A, Drill(001); the root gives an empty path.
    for (QTreeWidgetItem *n = TreeView1->currentItem(); n && n->parent(); n = n->parent())
        path.prepend(n->text(0));
    // Clearing the tree and setting its current item would emit currentItemChanged and run
    // ShowNodeRows on a half-built tree.
    QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, {kRoot});
    RawRetnStore store(DMSYS->ADOConnection1);
    for (const QString &name : store.personNames()) {
        auto *person = new QTreeWidgetItem(root, {name});
        for (const auto &item : store.itemsOf(name))
            new QTreeWidgetItem(person, {itemText(item.first, item.second)});
    }
    root->setExpanded(true);
    QTreeWidgetItem *selected = root;
    // Follows the old path down as far as it still exists. If the article is gone its person is
    // selected, and if the person is gone too the root is.
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < selected->childCount() && !next; ++i)
            if (selected->child(i)->text(0) == text)
                next = selected->child(i);
        if (!next)
            break;
        selected = next;
    }
    TreeView1->setCurrentItem(selected);
    selected->setExpanded(true);
    // The selection was made with signals blocked, so nothing has filled the grid yet; the call
    // below does it exactly once.
    quiet.unblock();
    ShowNodeRows();
}

void TFrmRawRetn::ShowNodeRows()
{
    m_list->cancelRefresh();
    const QTreeWidgetItem *node = TreeView1->currentItem();
    SqlPart q = RawRetn::listQuery();
    // The depth of the node picks the query: no parent is the root or no selection and lists
    // everything, a parent without a parent of its own is a person, anything deeper is an article.
    if (node && node->parent() && !node->parent()->parent()) {
        q = RawRetn::personQuery(node->text(0));
    } else if (node && node->parent()) {
        // name(code): the code between the first "(" and the last character
        const QString t = node->text(0);
        const int open = t.indexOf(u'(');
        // With "Drill(001)" the bracket is at 5 and the size is 10, so left(5) gives Drill and
        // mid(6, 3) gives 001.
        q = RawRetn::itemQuery(node->parent()->text(0), t.left(open), t.mid(open + 1, t.size() - open - 2));
    }
    // Read before the model is opened again, since the old rows and with them the current one are
    // gone afterwards.
    const qint64 issue = m_list->currentIssue();
    {
        // Rows, columns, order and filter are set as one batch, which is finished before the
        // grid's widths and current row are touched.
        GridModel::Batch batch(*dset1);
        dset1->open(q.sql, q.params);
        dset1->setColumns(ColumnsForFields(*dset1, listColumns()));
        dset1->setIndexFieldNames(QStringLiteral("issue ASC"));
        if (!ToolBar1->filter().conditions.isEmpty())
            dset1->setFilterConditions(ToolBar1->filter().conditions);
        batch.finish();
    }
    DBGrid1->applyColumnWidths();
    // The row that was current stays current when the new node has it too; otherwise the first row
    // is taken, and an empty list is left without one.
    if (!m_list->locateIssue(issue) && dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    m_list->updateCount();
    m_list->updateCommands();
}

void TFrmRawRetn::refresh()
{
    ReloadTree();
}

void TFrmRawRetn::openEditor(const QString &mode, const QString &caption)
{
    // The current issue is passed for adding as well, where EditRawRetn ignores it. A result of 0
    // means nothing was written, so the tree is left alone.
    const qint64 saved = EditRawRetn(mode, caption, m_list->currentIssue(), this);
    if (saved == 0)
        return;
    ReloadTree();
    // Comes after the reload, because ShowNodeRows has just gone back to the row that was current
    // before the editor opened.
    m_list->locateIssue(saved);
}

void TFrmRawRetn::F2BTNClick()
{
    openEditor(QStringLiteral("Append"), kRawRetnCaption + QStringLiteral("增加"));
}

void TFrmRawRetn::F3BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    openEditor(QStringLiteral("Edit"), kRawRetnCaption + QStringLiteral("修改"));
}

void TFrmRawRetn::F4BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // the right is read again where the row is removed
    if (!LoadWindowRights(kRawRetnCaption).edit) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    try {
        // A refusal and a database error both leave the tree and grid as they are; only a removal
        // that went through reloads them.
        RawRetnStore(DMSYS->ADOConnection1).remove(m_list->currentIssue());
    } catch (const RawRetnRefused &e) {
        Msg::error(e.message);
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + e.reason());
        return;
    }
    ReloadTree();
}

void TFrmRawRetn::F6BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    // Shifting the point up by the menu's own height makes it open upwards from the top edge of
    // the button.
    FindMenu->popup(F6BTN->mapToGlobal(QPoint(0, -FindMenu->sizeHint().height())));
}

void OpenRawRetnList()
{
    ShowListWindow(FrmRawRetn, [] { return new TFrmRawRetn; }, true);
}
