#pragma once

// The dormitory tree in a tree view: every dormitory window, the check-in
// and swap dialogs and the person editor's bed picker fill theirs here and
// take the selected node apart the same way.

#include "core/ui/windowparts.h"
#include "facilities/dormtree.h"

#include <QString>
#include <functional>

class Database;
struct Resident;

// The caption of the dormitory window, whose rights its dialogs check
// before they write.
inline const QString kDormMagCaption = QStringLiteral("住宿管理");

// Fills the tree with the book's dormitory tree (beds only when withBeds),
// each node keeping its row's nkey, sorted by text and expanded.
void FillDormTree(QTreeWidget *tree, Database &db, const AcctCode &code, bool withBeds = true);

namespace DormNodes {
// 0 root, 1 dormitory, 2 room, 3 bed.
int level(const QTreeWidgetItem *node);
qint64 key(const QTreeWidgetItem *node);
// The place a node names: the dormitory of level 1, dormitory and room of
// level 2, all four of a bed; the root names none.
BedPlace place(const QTreeWidgetItem *node);
// The node's position in the expanded tree, counted from the root; -1 for none.
int absoluteIndex(const QTreeWidgetItem *node);
// Selects the node at a position, else the last one.
void selectAbsolute(QTreeWidget *tree, int index);
// Item 0 when the tree has one node, else item 1 (the first dormitory).
void selectStart(QTreeWidget *tree);
int count(QTreeWidget *tree);
}  // namespace DormNodes

// The edit right of the dormitory window, read where a change is written;
// without it the clerk is told and false comes back.
bool DormEditAllowed();

// Runs a change of the dormitory dialogs: a refusal shows its message, a
// database failure "执行该操作发生错误,数据保存失败!" with the reason; false
// then, with nothing written.
bool RunDormChange(const std::function<void()> &change);

// The six read-only fields of a resident of the check-out and swap dialogs
// (员工工号:, 员工姓名:, 宿舍号:, 房间号:, 床号:, 床位类型:) in a group box;
// edits receives them in that order.
QGroupBox *ResidentFieldsBox(const QString &title, const QList<QLineEdit **> &edits, QWidget *parent);
// Shows the resident in the six fields (all empty for none).
void ShowResidentFields(const QList<QLineEdit *> &edits, const Resident *r);
