/*
 * Shows the departments as a tree and runs add, edit, delete and print on it. The three changing
 * commands check the right, take the current node, ask Departments for a refusal text, then change
 * the data, refill the tree and select a node by position. Add and edit describe the parent
 * department in m_state, which EditDepartment passes to the editor dialog and which brings back
 * whether the user cancelled.
 */
#include "personnel/windows/frmperdettree.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/mdichild.h"
#include "core/ui/trees.h"
#include "personnel/windows/frmperdettree_ad.h"
#include "personnel/windows/frmperdettree_report.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportpreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPerDetTree::TFrmPerDetTree(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"FrmPerDetTree"_s);
    setWindowTitle(u"部门设定"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    StatusBar1 = new QLabel(this);
    auto button = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button(u"添加部门"_s);
    btnEdit = button(u"修改部门"_s);
    btnDelete = button(u"删除部门"_s);
    btnPrint = button(u"打印报表"_s);
    btnClose = button(u"关闭"_s);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnPrint, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addWidget(StatusBar1);

    // The rights are looked up by window title, so the title must be set first. The handlers test
    // them again because they are public and can be called without a button.
    m_rights = LoadWindowRights(windowTitle());
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete})
        b->setEnabled(m_rights.edit);
    btnPrint->setEnabled(m_rights.print);

    connect(btnAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAddClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnEditClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runGuarded([this] { btnDeleteClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { runGuarded([this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            item->setData(0, NodeImageRole, 2);
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            item->setData(0, NodeImageRole, 0);
    });

    showReport = [this](const Report::Document &doc) {
        Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
        preview.setWindowTitle(DeptListReport::Title);
        preview.exec();
    };

    runGuarded([this] {
        FillTree();
        selectPosition(0);
    });
}

int TFrmPerDetTree::nodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TFrmPerDetTree::FillTree()
{
    FillTreeView(TreeView1, Departments::treeQuery(Departments::TreeOrder::ByKey),
                 u"deptment"_s, Departments::tableName(), true, u"dept_no"_s, false);
    TreeView1->expandAll();
    int nodes = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        ++nodes;
    // The count includes the root, which is no department: 6 nodes show 5. An empty tree would
    // give -1, so the result is held at 0.
    StatusBar1->setText(u"共有部门: %1 个"_s.arg(qMax(0, nodes - 1)));
}

// Counts nodes from the top in tree order, children straight after their parent and collapsed ones
// included, the same order selectPosition uses. Returns -1 when no node is current.
int TFrmPerDetTree::selectedPosition() const
{
    int position = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it, ++position)
        if (*it == TreeView1->currentItem())
            return position;
    return -1;
}

// Selects the node at an absolute position of the expanded tree; past the
// end, the last node.
void TFrmPerDetTree::selectPosition(int position)
{
    QTreeWidgetItem *chosen = nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it, ++i) {
        // A position of 0 or less, such as the -1 of selectedPosition, stops at the first node. An
        // empty tree leaves chosen null and selects nothing.
        chosen = *it;
        if (i >= position)
            break;
    }
    if (chosen)
        TreeView1->setCurrentItem(chosen);
}

void TFrmPerDetTree::btnAddClick()
{
    if (!m_rights.edit)
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const int level = nodeLevel(node);
    const QString refusal = Departments::addRefusal(level);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    // Reset so that nothing of an earlier edit, such as OldDeptCode, reaches the editor.
    m_state = {};
    m_state.ParentDeptLevel = level;
    if (level > 0) {
        m_state.ParentDeptCode = NodeBracketCode(node);
        m_state.ParentDeptKey = Departments::keyOfCode(m_state.ParentDeptCode);
    } else {
        // Under the root the parent code stays empty, so the key cannot be derived from a code.
        m_state.ParentDeptKey = Departments::rootKey();
    }
    // Kept as a number, not a node pointer, so that it can be applied to the refilled tree. A
    // department added above it moves another node into that place.
    const int position = selectedPosition();
    if (EditDepartment(m_state, u"APPEND"_s, windowTitle() + u"增加"_s, {}, this)) {
        FillTree();
        selectPosition(position);
    }
}

void TFrmPerDetTree::btnEditClick()
{
    if (!m_rights.edit)
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const QString refusal = Departments::editRefusal(nodeLevel(node));
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    const QString code = NodeBracketCode(node);
    DepartmentRow row;
    for (const DepartmentRow &r : Departments::load())
        if (r.code == code)
            row = r;
    // A key of 0 means no loaded row had the node's code, for instance after a deletion elsewhere;
    // the edit then ends without a message.
    if (row.nkey == 0)
        return;
    m_state = {};
    m_state.ParentDeptLevel = nodeLevel(node->parent());
    // The refusal above must cover the root, as the parent is dereferenced here. A parent that is
    // the root itself gives an empty code: for 001 the state holds level 0 and no code, for 00101
    // level 1 and 001.
    m_state.ParentDeptCode = node->parent()->parent() ? NodeBracketCode(node->parent()) : QString();
    m_state.ParentDeptKey = row.parent;
    const int position = selectedPosition();
    if (EditDepartment(m_state, u"EDIT"_s, windowTitle() + u"修改"_s, row, this)) {
        FillTree();
        selectPosition(position);
    }
}

void TFrmPerDetTree::btnDeleteClick()
{
    if (!m_rights.edit)
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    const QString code = nodeLevel(node) == 0 ? QString() : NodeBracketCode(node);
    const QString refusal = Departments::deleteRefusal(nodeLevel(node), code);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    const int position = selectedPosition();
    Departments::remove(code);
    FillTree();
    // Moves to the node that stood just above the deleted one: deleting at position 4 selects 3.
    selectPosition(qMax(0, position - 1));
}

void TFrmPerDetTree::btnPrintClick()
{
    if (!m_rights.print)
        return;
    const QList<DepartmentRow> rows = DeptListReport::rows(DMSYS->ADOConnection1);
    if (rows.isEmpty()) {
        Msg::warning(DeptListReport::NoRowsText, u"确认"_s);
        return;
    }
    const Report::GridReport report = DeptListReport::build(rows, QDateTime::currentDateTime());
    showReport(Report::layout(report.definition, *report.rows));
}

void TFrmPerDetTree::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseMdiChild(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EditDepartment(DeptEditState &state, const QString &mode, const QString &caption, const DepartmentRow &row,
                    QWidget *parent)
{
    // The mode is compared without regard to case, and any text other than APPEND edits. Only an
    // edit records the old code.
    const bool inserting = mode.toUpper() == u"APPEND"_s;
    if (!inserting)
        state.OldDeptCode = row.code;
    TFrmPerDetTree_ad editor(state, inserting, row, parent);
    editor.setWindowTitle(caption);
    editor.exec();
    // The result is read from the flag, not from exec(): the editor's constructor clears it and
    // its reject() sets it.
    return !state.DeptEditCancelled;
}

namespace {
// A QPointer turns null when the window deletes itself on close (WA_DeleteOnClose), so the next
// call meets no stale pointer.
QPointer<TFrmPerDetTree> g_perDetTree;
}  // namespace

void OpenPerDetTree()
{
    ShowSingleMdiChild(g_perDetTree, [] { return new TFrmPerDetTree; });
}
