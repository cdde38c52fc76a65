#pragma once

// "物品进出仓管理" (materials: "材料进出仓管理"): the receipts and issues of a
// warehouse, with the tree of categories and items, drawers and
// departments beside them and the category tabs below. Movements are added,
// changed and deleted through the movement store, which keeps the balances;
// F7清理 purges the movements up to a number into the history.

#include "core/ui/windowparts.h"
#include "facilities/warehousevariant.h"

#include <QWidget>

class RawBrowse;

class TFrmRaw : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmRaw(WarehouseVariant variant, QWidget *parent = nullptr);
    ~TFrmRaw() override;

    WarehouseVariant variant() const { return m_variant; }
    RawBrowse *browse() const { return m_browse; }
    ListWindow *list() const { return m_list; }

    QTreeWidget *TreeView1;
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F5BTN, *F6BTN, *F7BTN, *F9BTN, *F10BTN, *EscBTN;
    QMenu *PrintMenu;  // F9打印's three reports

    // The tree's node kinds (data of the node's first column).
    enum NodeKind { OtherNode, CategoryNode, ItemNode, DrawerNode, DepartmentNode };

    void F2BTNClick();  // 新增
    void F3BTNClick();  // 更改
    void F4BTNClick();  // 删除
    void F5BTNClick();  // 跟踪
    void F7BTNClick();  // 清理
    void nodeSelected(QTreeWidgetItem *node);
    // The rows read again on the same movement.
    void refresh();
    qint64 currentIssue() const;
    QString currentItemNo() const;

private:
    void buildTree();
    void openEditor(const QString &mode, const QString &caption);

    WarehouseVariant m_variant;
    ListWindow *m_list;
    RawBrowse *m_browse;
};

// The window's caption, which names its rights.
QString RawListCaption(WarehouseVariant variant);

// 物品进出仓管理: brings the open window of the variant to the front or opens it.
void OpenRawList(WarehouseVariant variant);
