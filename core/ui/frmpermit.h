#pragma once

#include "core/menurights.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The menu as a tree: a root "所有菜单" and one node per item, separators
// left out; a node's key (Qt::UserRole) is the item's component name. Every
// node carries a check box.
void FillMenuTree(QTreeWidget *tree, const QList<MenuEntry> &menu = MainMenuEntries());

// "权限设置": the four rights of one login on every menu item. admission
// changes only on 确定, for the whole login at once; changed ticks ask
// before 取消, Esc or the close box drops them.
class TFrmPermit_Set : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPermit_Set(const QString &loginName, QWidget *parent = nullptr);

    QLabel *lblUser;
    QTableWidget *DBGrid1;  // 菜单名 访问权 修改权 导出权 打印权
    QPushButton *BitBtn1;   // 确定
    QPushButton *BitBtn2;   // 取消
    QPushButton *BitBtn3;   // 以菜单树方式设置权限

    const QList<RightsRow> &rows() const { return m_rows; }
    void BitBtn1Click();
    void BitBtn3Click();

private:
    void showRows();
    void cellChanged(int row, int column);

    QString m_login;
    QList<RightsRow> m_rows;
    bool m_filling = false;
};

// "菜单树方式权限设置": one kind of right for whole branches of the menu,
// on the grid editor's working rows.
class TFrmPermit_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPermit_Setup(QList<RightsRow> &rows, QWidget *parent = nullptr);

    QComboBox *ComboBox1;   // 权限类别：
    QTreeWidget *fcTreeView1;
    QPushButton *btnExit;   // 退出

    RightKind kind() const;
    void ComboBox1Change();
    // Node's item; a tick applies to the node and everything below it.
    QTreeWidgetItem *nodeOf(const QString &menuName) const;

private:
    void toggled(QTreeWidgetItem *item);

    QList<RightsRow> &m_rows;
    bool m_filling = false;
};
