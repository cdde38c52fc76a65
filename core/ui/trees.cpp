/*
 * Builds department-style trees from a table whose rows point to their parent, for a QTreeWidget
 * or for the drop-down TTreeCombo. A fill runs two queries: the caller's SQL supplies the root and
 * the rows next to it, and a select over the whole table is grouped by parent, from which deeper
 * levels are added recursively. Each node carries its row's nkey and image indexes as item data,
 * and the nkey is what finds its children. Both queries go through the global DMSYS, which must be
 * set before a fill.
 */
#include "core/ui/trees.h"

#include "core/dmsys.h"
#include "core/querydataset.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/texthelpers.h"
#include "core/ui/formhelpers.h"
#include "core/ui/treeimages.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// One row copied out of the data set, so the trees are built without keeping a query open.
struct NodeRow {
    int nkey = 0;
    int parent = 0;
    QString name;
    QString code;
};

// Reads the query into plain rows in result order. The columns nkey, parent and the name are
// required; a code column that is not asked for or not found only leaves the codes empty.
QList<NodeRow> readRows(const QString &sql, const QString &nameField, const QString &codeField)
{
    QueryDataSet ds(DMSYS->ADOConnection1);
    ds.setCommandText(sql);
    ds.open();
    const int key = ds.fieldIndex(QStringLiteral("nkey"));
    const int parent = ds.fieldIndex(QStringLiteral("parent"));
    const int name = ds.fieldIndex(nameField);
    const int code = codeField.isEmpty() ? -1 : ds.fieldIndex(codeField);
    // Looks up by name the first required column that is missing, in the order nkey, parent, name.
    if (key < 0 || parent < 0 || name < 0)
        ds.fieldByName(key < 0 ? QStringLiteral("nkey") : parent < 0 ? QStringLiteral("parent") : nameField);
    QList<NodeRow> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        rows.append({ds.value(r, key).toInt(), ds.value(r, parent).toInt(), ds.value(r, name).toString(),
                     code < 0 ? QString() : ds.value(r, code).toString()});
    }
    return rows;
}

// Children of every nkey, from the whole table in the given order.
QHash<int, QList<NodeRow>> childrenByParent(const QString &tableName, const QString &nameField,
                                            const QString &codeField, const QString &orderBy)
{
    // The table name is checked because it becomes part of the SQL text; orderBy goes in as given,
    // so callers build it from a checked name or a constant.
    const QString sql = QStringLiteral("select * from %1 order by %2")
                            .arg(Dialect::checkedIdentifier(tableName.trimmed()), orderBy);
    // Appending keeps the query's order within each parent, which becomes the order of the
    // siblings.
    QHash<int, QList<NodeRow>> out;
    for (const NodeRow &row : readRows(sql, nameField, codeField))
        out[row.parent].append(row);
    return out;
}

QString checkedField(const QString &name)
{
    return Dialect::checkedIdentifier(name.trimmed());
}

// Name "Sales" with code " 012 " gives "Sales[012]": the padding is trimmed inside the brackets.
QString viewText(const NodeRow &row, bool showCodes)
{
    return showCodes ? row.name + u'[' + row.code.trimmed() + u']' : row.name;
}

// Here the code stands first and keeps its padding: "012 Sales".
QString comboText(const NodeRow &row, bool showCodes)
{
    return showCodes ? row.code + u' ' + row.name : row.name;
}

// The new item belongs to no tree yet; the caller has to add it to one.
QTreeWidgetItem *viewNode(const NodeRow &row, const QString &text, int image, int selectedImage)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, NodeKeyRole, row.nkey);
    item->setData(0, NodeImageRole, image);
    item->setData(0, NodeSelectedImageRole, selectedImage);
    return item;
}

QStandardItem *comboNode(const NodeRow &row, const QString &text, int image, int selectedImage)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(row.nkey, NodeKeyRole);
    item->setData(image, NodeImageRole);
    item->setData(selectedImage, NodeSelectedImageRole);
    return item;
}

// The level is the node's own depth, with the root at 0. Given five levels, a node at level 4 gets
// no children; the same limit ends the recursion if rows name each other as parents.
void addViewChildren(QTreeWidgetItem *node, int level, const QHash<int, QList<NodeRow>> &children, bool showCodes)
{
    if (level >= kTreeViewLevels - 1)
        return;
    for (const NodeRow &row : children.value(NodeKey(node))) {
        QTreeWidgetItem *child = viewNode(row, viewText(row, showCodes), 1, 3);
        node->addChild(child);
        addViewChildren(child, level + 1, children, showCodes);
    }
}

// Called on the root with level 0, which itself never gets a placeholder. A childless node at
// level 1, 2 or 3 gets one, which makes it expandable; level 4 is left bare.
void addPlaceholderChildren(QTreeWidgetItem *node, int level)
{
    if (level > 3)
        return;
    if (level >= 1 && node->childCount() == 0) {
        auto *item = new QTreeWidgetItem(QStringList{kPlaceholderText});
        // Key 0 marks it as standing for no row, and without image roles it gets no icon.
        item->setData(0, NodeKeyRole, 0);
        node->addChild(item);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        addPlaceholderChildren(node->child(i), level + 1);
}

// Started at level 0 for each top item, so the deepest nodes are at level 8, nine levels in all.
void addComboChildren(QStandardItem *node, int level, const QHash<int, QList<NodeRow>> &children, bool showCodes)
{
    if (level >= kTreeComboLevels - 1)
        return;
    for (const NodeRow &row : children.value(NodeKey(node))) {
        QStandardItem *child = comboNode(row, comboText(row, showCodes), 1, 3);
        node->appendRow(child);
        addComboChildren(child, level + 1, children, showCodes);
    }
}

}  // namespace

// ---- TTreeCombo

TTreeCombo::TTreeCombo(QWidget *parent) : QComboBox(parent)
{
    m_model = new QStandardItemModel(this);
    m_view = new QTreeView(this);
    m_view->header()->hide();
    m_view->setItemsExpandable(true);
    setModel(m_model);
    setView(m_view);
    // A click on any node, at any depth, chooses it.
    connect(m_view, &QTreeView::pressed, this, [this](const QModelIndex &index) {
        // The index comes straight from the view and may lie below any parent, so the item is
        // stored instead of a row number.
        setSelectedItem(m_model->itemFromIndex(index));
        hidePopup();
    });
}

void TTreeCombo::clearTree()
{
    // Clearing the model deletes its items, so the pointer to the chosen one has to go first.
    m_selected = nullptr;
    m_model->clear();
    setRootModelIndex(QModelIndex());
}

// Makes the item the choice, or clears the choice on null. The item must belong to this combo's
// own model.
void TTreeCombo::setSelectedItem(QStandardItem *item)
{
    m_selected = item;
    if (!item) {
        setRootModelIndex(QModelIndex());
        setCurrentIndex(-1);
        return;
    }
    // The combo shows rows of one parent: point it at the node's parent.
    const QModelIndex index = item->index();
    // The root is set before the row because the row counts within that parent: for the third
    // child of a department the root becomes the department and the row 2.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    m_view->setCurrentIndex(index);
}

void TTreeCombo::showPopup()
{
    // setSelectedItem narrowed the root to one parent; the popup needs the whole tree again.
    setRootModelIndex(QModelIndex());
    m_view->expandAll();
    QComboBox::showPopup();
    if (m_selected)
        m_view->setCurrentIndex(m_selected->index());
}

// ---- filling

void FillTreeView(QTreeWidget *tree, const QString &sql, const QString &nameField, const QString &tableName,
                  bool showCodes, const QString &codeField, bool addPlaceholders)
{
    WaitCursor wait;
    const QString name = checkedField(nameField);
    const QList<NodeRow> rows = readRows(sql, name, codeField);
    // Deeper levels come from the whole table ordered by name (ties by nkey).
    const auto children = childrenByParent(tableName, name, codeField, name + QStringLiteral(",nkey"));
    // Cleared only after both queries have run, so an exception from either leaves the old tree in
    // place. No rows leaves it empty.
    tree->clear();
    if (rows.isEmpty())
        return;
    // The first row is the root whatever its parent is, and it shows its bare name even with
    // showCodes.
    const NodeRow &rootRow = rows.first();
    QTreeWidgetItem *root = viewNode(rootRow, rootRow.name, 0, 0);
    tree->addTopLevelItem(root);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const NodeRow &row = rows.at(i);
        // With root nkey 1, a row with parent 1 is added here; a row with parent 5 is skipped and
        // comes in through the grouped table, below node 5.
        if (row.parent != rootRow.nkey)
            continue;
        QTreeWidgetItem *child = viewNode(row, viewText(row, showCodes), 1, 3);
        root->addChild(child);
        addViewChildren(child, 1, children, showCodes);
    }
    // Placeholders wait until all real nodes are in, since a node counts as childless by its child
    // count.
    if (addPlaceholders)
        addPlaceholderChildren(root, 0);
    ShowTreeImages(tree);
}

void FillTreeCombo(TTreeCombo *combo, const QString &sql, const QString &nameField, const QString &tableName,
                   bool showCodes, const QString &codeField)
{
    WaitCursor wait;
    const QString name = checkedField(nameField);
    const QList<NodeRow> rows = readRows(sql, name, codeField);
    const auto children = childrenByParent(tableName, name, codeField, QStringLiteral("nkey"));
    combo->clearTree();
    if (rows.isEmpty())
        return;
    QStandardItemModel *model = combo->treeModel();
    QList<QStandardItem *> top;
    // The first row is taken even if its parent is not 0; the loop starts at the second row so
    // that it is not added twice.
    top << comboNode(rows.first(), rows.first().name, 0, 0);
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows.at(i).parent == 0)
            top << comboNode(rows.at(i), comboText(rows.at(i), showCodes), 1, 3);
    for (QStandardItem *item : top) {
        model->appendRow(item);
        addComboChildren(item, 0, children, showCodes);
    }
}

// ---- node texts

QString NodeBracketCode(const QTreeWidgetItem *node)
{
    return node ? BracketCode(node->text(0)) : QString();
}

QString ParentNodeBracketCode(const QTreeWidgetItem *node)
{
    return node && node->parent() ? BracketCode(node->parent()->text(0)) : QString();
}

QString ParentNodeBracketName(const QTreeWidgetItem *node)
{
    return node && node->parent() ? BracketName(node->parent()->text(0)) : QString();
}

// A null node also gives 0, so 0 does not tell a missing node from a placeholder.
int NodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NodeKeyRole).toInt() : 0;
}

int NodeKey(const QStandardItem *node)
{
    return node ? node->data(NodeKeyRole).toInt() : 0;
}
