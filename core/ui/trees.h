#pragma once

// Department and dormitory trees built from a self-referencing table (nkey,
// parent, a name and a code column), and the helpers that take node texts
// apart: "name[code]" for departments, "name(emp_no)" for persons hung
// under them.
//
// Every node keeps its row's nkey (NodeKeyRole), so nodes of the same name
// under different parents keep their own children.

#include <QComboBox>
#include <QString>

class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

// Item data of the tree nodes.
constexpr int NodeKeyRole = Qt::UserRole;           // the row's nkey
constexpr int NodeImageRole = Qt::UserRole + 1;     // image index: 0 root, 1 node
constexpr int NodeSelectedImageRole = Qt::UserRole + 2;  // 0 root, 3 node

// Levels a tree view shows: the root and four levels of departments.
constexpr int kTreeViewLevels = 5;
// Levels a tree combo shows.
constexpr int kTreeComboLevels = 9;
// The child of a childless node when placeholders are asked for; windows
// replace it with the department's persons when the node opens.
inline const QString kPlaceholderText = QStringLiteral("Item#");

// A drop-down that shows a tree: the combo of department and dormitory
// choosers. Its items are QStandardItems of its own model.
class TTreeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TTreeCombo(QWidget *parent = nullptr);

    QStandardItemModel *treeModel() const { return m_model; }
    QTreeView *treeView() const { return m_view; }
    void clearTree();
    // The chosen node, or nullptr.
    QStandardItem *selectedItem() const { return m_selected; }
    void setSelectedItem(QStandardItem *item);

    void showPopup() override;

private:
    QStandardItemModel *m_model;
    QTreeView *m_view;
    QStandardItem *m_selected = nullptr;
};

// Fills the tree from the SQL (the whole table, root row first): the root,
// then the rows under it in query order, then deeper levels from the table
// ordered by name, up to kTreeViewLevels levels. Node text: "name[code]"
// with showCodes, else the name. With addPlaceholders every childless node
// of levels 1 to 3 gets one "Item#" child.
void FillTreeView(QTreeWidget *tree, const QString &sql, const QString &nameField, const QString &tableName,
                  bool showCodes, const QString &codeField, bool addPlaceholders);
// Fills the combo's tree: the first row and every row with parent 0 at the
// top, children from the table ordered by nkey, up to kTreeComboLevels
// levels. Node text: "code name" with showCodes, else the name.
void FillTreeCombo(TTreeCombo *combo, const QString &sql, const QString &nameField, const QString &tableName,
                   bool showCodes, const QString &codeField);

// "name[code]" -> "code" of the node's text (see BracketCode).
QString NodeBracketCode(const QTreeWidgetItem *node);
// The same of the node's parent; "" for a top-level node.
QString ParentNodeBracketCode(const QTreeWidgetItem *node);
// "name[code]" -> "name" of the node's parent; "" for a top-level node.
QString ParentNodeBracketName(const QTreeWidgetItem *node);
// The nkey a node was built from; 0 for placeholders.
int NodeKey(const QTreeWidgetItem *node);
int NodeKey(const QStandardItem *node);
