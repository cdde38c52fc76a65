/*
 * Turns the loaded dormitory tree into tree view items and translates between items, keys, places
 * and positions. FillDormTree stores each row's key on its item, and the DormNodes functions later
 * derive everything else from an item's depth and text. Positions count items in the iterator's
 * order, which lets a window remember its selection across a refill. The remaining helpers give
 * the dormitory dialogs their rights check, error handling and resident fields.
 */
#include "facilities/windows/dormtreeview.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/runchange.h"
#include "core/ui/treeimages.h"
#include "core/ui/trees.h"
#include "database/dberror.h"
#include "core/dormrefused.h"
#include "facilities/dormresidents.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Builds the item and its subtree recursively. Without beds, children of level 3 are skipped, so
// rooms become the leaves.
QTreeWidgetItem *nodeItem(const DormNode &node, bool withBeds)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text()});
    item->setData(0, NodeKeyRole, node.nkey);
    item->setData(0, NodeImageRole, node.level == 0 ? 0 : 1);
    item->setData(0, NodeSelectedImageRole, 3);
    for (const DormNode &c : node.children)
        if (withBeds || c.level < 3)
            item->addChild(nodeItem(c, withBeds));
    return item;
}

}  // namespace

void FillDormTree(QTreeWidget *tree, Database &db, const AcctCode &code, bool withBeds)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on the early return and also when loading throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Loading comes before clear, so a failed load leaves the old tree on screen.
    const DormNode root = DormTree::load(db, code);
    tree->clear();
    if (root.nkey == 0)
        return;
    tree->addTopLevelItem(nodeItem(root, withBeds));
    tree->sortItems(0, Qt::AscendingOrder);
    tree->expandAll();
    ShowTreeImages(tree);
}

namespace DormNodes {

// Counts the parents above the node; a null node gives 0, the same as the root.
int level(const QTreeWidgetItem *node)
{
    int n = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++n;
    return n;
}

qint64 key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NodeKeyRole).toLongLong() : 0;
}

// Dormitory and room are read from the ancestors' texts. A bed's own text holds both number and
// style, which DormText takes apart. The root and a null node give an empty place.
BedPlace place(const QTreeWidgetItem *node)
{
    BedPlace p;
    switch (level(node)) {
    case 1:
        p.dorm = node->text(0).trimmed();
        break;
    case 2:
        p.dorm = node->parent()->text(0).trimmed();
        p.room = node->text(0).trimmed();
        break;
    case 3:
        p.dorm = node->parent()->parent()->text(0).trimmed();
        p.room = node->parent()->text(0).trimmed();
        p.bed = DormText::bedNumber(node->text(0));
        p.style = DormText::bedStyle(node->text(0));
        break;
    default:
        break;
    }
    return p;
}

int absoluteIndex(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int i = 0;
    for (QTreeWidgetItemIterator it(node->treeWidget()); *it; ++it, ++i)
        if (*it == node)
            return i;
    return -1;
}

// chosen follows the iterator, so an index past the end selects the last node: 7 in a tree of five
// picks the fifth. A -1 from absoluteIndex stops at the first node.
void selectAbsolute(QTreeWidget *tree, int index)
{
    QTreeWidgetItem *chosen = nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
        chosen = *it;
        if (i >= index)
            break;
    }
    if (chosen)
        tree->setCurrentItem(chosen);
}

// An empty tree asks for index 1 as well, but selectAbsolute then finds nothing to select.
void selectStart(QTreeWidget *tree)
{
    selectAbsolute(tree, count(tree) == 1 ? 0 : 1);
}

int count(QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

}  // namespace DormNodes

bool DormEditAllowed()
{
    if (LoadWindowRights(kDormMagCaption).edit)
        return true;
    Msg::error(QStringLiteral("你没有权限访问此功能!"));
    return false;
}

bool RunDormChange(const std::function<void()> &change)
{
    return RunRefusableChange<DormRefused>(change, QStringLiteral("执行该操作发生错误,数据保存失败!"));
}

QGroupBox *ResidentFieldsBox(const QString &title, const QList<QLineEdit **> &edits, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    const QStringList labels{QStringLiteral("员工工号:"), QStringLiteral("员工姓名:"), QStringLiteral("宿舍号:"),
                             QStringLiteral("房间号:"),   QStringLiteral("床号:"),     QStringLiteral("床位类型:")};
    // The list holds addresses of the caller's pointers, which are filled here; its order decides
    // which label an edit gets.
    for (int i = 0; i < edits.size() && i < labels.size(); ++i) {
        *edits.at(i) = new QLineEdit(box);
        (*edits.at(i))->setReadOnly(true);
        grid->addWidget(new QLabel(labels.at(i), box), i, 0);
        grid->addWidget(*edits.at(i), i, 1);
    }
    return box;
}

void ShowResidentFields(const QList<QLineEdit *> &edits, const Resident *r)
{
    const QStringList values = r ? QStringList{r->empNo, r->empName, r->bed.dorm, r->bed.room, r->bed.bed, r->bed.style}
                                 : QStringList(6, QString());
    // The values must keep the label order of ResidentFieldsBox.
    for (int i = 0; i < edits.size() && i < values.size(); ++i)
        edits.at(i)->setText(values.at(i));
}
