/*
 * Shows departments with their persons beneath them, and reads the persons from the database only
 * when a department first opens. build lets FillTreeView make the nodes, then walks them to store
 * kind, code and name in item roles, which the other methods go by. Opening a node runs
 * expandNode, which swaps a placeholder child for the person nodes; locatePerson relies on this by
 * opening a department and then searching its children. build has to come first, as it sets the
 * database and the persons query that expandNode uses.
 */
#include "core/ui/deptpersontree.h"

#include "core/messages.h"
#include "core/ui/treeimages.h"
#include "core/ui/trees.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QHash>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QTreeWidgetItem *personNode(const QString &empNo, const QString &name, const QString &mark)
{
    // Gives "Li(0012)" without a mark and "Li(0012) x" with the mark x.
    auto *item = new QTreeWidgetItem(QStringList{name + u'(' + empNo + u')' + (mark.isEmpty() ? QString() : u' ' + mark)});
    item->setData(0, DeptPersonTree::NodeKindRole, int(DeptPersonTree::NodeKind::Person));
    item->setData(0, DeptPersonTree::NodeCodeRole, empNo);
    item->setData(0, DeptPersonTree::NodeNameRole, name);
    item->setData(0, NodeImageRole, 4);
    item->setData(0, NodeSelectedImageRole, 5);
    return item;
}

}  // namespace

DeptPersonTree::DeptPersonTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        runGuarded([this, item] { expandNode(item); });
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        // Undoes the image expandNode gave the root when it opened; other kinds keep their image
        // number.
        if (nodeKind(item) == NodeKind::All)
            item->setData(0, NodeImageRole, 0);
        ShowTreeImage(item);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { Q_EMIT nodeChosen(); });
    // a click on the node already selected reads its rows again; a click
    // that selects another node was told by the change above
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item == m_itemAtPress)
            Q_EMIT nodeChosen();
        m_itemAtPress = nullptr;
    });
}

void DeptPersonTree::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base class handles the press, since that may move the current item. On
    // release, an equal pointer means the click changed nothing. The pointer is only compared, not
    // followed.
    m_itemAtPress = currentItem();
    QTreeWidget::mousePressEvent(event);
}

void DeptPersonTree::build(Database &db, const QString &departmentTable, PersonsQuery personsOf)
{
    // Only the address is kept, and expandNode queries through it later, so the database must
    // outlive the use of this tree.
    m_db = &db;
    m_personsOf = std::move(personsOf);
    // Keeps nodeChosen from going out while the tree is filled; the block ends when build returns
    // or throws.
    const QSignalBlocker quiet(this);
    FillTreeView(this, QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by dept_no").arg(departmentTable),
                 QStringLiteral("deptment"), departmentTable, true, QStringLiteral("dept_no"), true);
    QHash<int, QPair<QString, QString>> departments;
    QSqlQuery q = db.query(QStringLiteral("select nkey,dept_no,deptment from %1").arg(departmentTable));
    while (nextRow(q))
        departments.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    std::function<void(QTreeWidgetItem *, bool)> mark = [&](QTreeWidgetItem *item, bool root) {
        // Key 0 marks a placeholder. Other keys look up code and name in the hash, and a key not
        // found there gives empty texts.
        const int key = NodeKey(item);
        if (root) {
            item->setData(0, NodeKindRole, int(NodeKind::All));
        } else if (key == 0) {
            item->setData(0, NodeKindRole, int(NodeKind::Placeholder));
        } else {
            item->setData(0, NodeKindRole, int(NodeKind::Department));
            item->setData(0, NodeCodeRole, departments.value(key).first);
            item->setData(0, NodeNameRole, departments.value(key).second);
        }
        for (int i = 0; i < item->childCount(); ++i)
            mark(item->child(i), false);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        mark(topLevelItem(i), i == 0);
}

DeptPersonTree::NodeKind DeptPersonTree::nodeKind(const QTreeWidgetItem *item)
{
    // An item without a stored kind also counts as All, because a missing value reads as 0.
    return item ? NodeKind(item->data(0, NodeKindRole).toInt()) : NodeKind::All;
}

QString DeptPersonTree::nodeCode(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeCodeRole).toString() : QString();
}

QString DeptPersonTree::nodeName(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeNameRole).toString() : QString();
}

void DeptPersonTree::selectRoot()
{
    if (topLevelItemCount() == 0)
        return;
    setCurrentItem(topLevelItem(0));
    topLevelItem(0)->setExpanded(true);
}

void DeptPersonTree::expandNode(QTreeWidgetItem *item)
{
    if (nodeKind(item) == NodeKind::All)
        item->setData(0, NodeImageRole, 1);
    ShowTreeImage(item);
    // Only a placeholder as first child triggers a read. Once replaced, by persons or by nothing
    // at all, the department is not read again until build runs anew.
    if (nodeKind(item) != NodeKind::Department || item->childCount() == 0
        || nodeKind(item->child(0)) != NodeKind::Placeholder || !m_db || !m_personsOf)
        return;
    // the placeholder gives way to the department's own persons (that exact
    // code, not its sub-departments)
    const SqlPart q = m_personsOf(nodeCode(item));
    QSqlQuery rows = m_db->query(q.sql, q.params);
    QList<QTreeWidgetItem *> persons;
    // The mark is the fourth field, index 3; the third is not used here.
    const bool marked = rows.record().count() > 3;
    while (nextRow(rows))
        persons << personNode(rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                              marked ? rows.value(3).toString().trimmed() : QString());
    // The rows are all read before this point, so a query that throws leaves the placeholder in
    // place and the next opening tries again. takeChildren hands over ownership, hence the delete.
    qDeleteAll(item->takeChildren());
    item->addChildren(persons);
    for (QTreeWidgetItem *person : persons)
        ShowTreeImage(person);
}

QTreeWidgetItem *DeptPersonTree::departmentNode(const QString &deptNo) const
{
    const QString code = deptNo.trimmed();
    if (code.isEmpty())
        return nullptr;
    // Visits closed branches too. The iterator takes a non-const tree, which is the reason for the
    // cast.
    for (QTreeWidgetItemIterator it(const_cast<DeptPersonTree *>(this)); *it; ++it) {
        if (nodeKind(*it) == NodeKind::Department && nodeCode(*it) == code)
            return *it;
    }
    return nullptr;
}

bool DeptPersonTree::locatePerson(const QString &empNo, const QString &deptNo)
{
    QTreeWidgetItem *dept = departmentNode(deptNo);
    if (!dept)
        return false;
    // open the way down, then the department itself, which reads its persons
    for (QTreeWidgetItem *up = dept->parent(); up; up = up->parent())
        up->setExpanded(true);
    // itemExpanded is handled during this call, so the persons are already children when the loop
    // below starts. A department that was open keeps the ones it has.
    dept->setExpanded(true);
    const QString key = empNo.trimmed();
    for (int i = 0; i < dept->childCount(); ++i) {
        QTreeWidgetItem *child = dept->child(i);
        if (nodeKind(child) == NodeKind::Person && nodeCode(child) == key) {
            setCurrentItem(child);
            scrollToItem(child);
            return true;
        }
    }
    return false;
}
