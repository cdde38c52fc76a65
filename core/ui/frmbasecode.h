#pragma once

#include "core/basecodes.h"
#include "core/dmsys.h"

#include <QWidget>

class DataGrid;
class GridModel;
class GridToolbar;
class QMenu;
class QPushButton;
class QTreeWidget;

// "基本资料": the fourteen code lists in a flat tree, the selected list in a
// grid. Writing commands need RightEdit on every path: keys, buttons, the
// grid's double click and the pop-up menu.
class TFrmBaseCode : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBaseCode(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    DataGrid *DBGrid1;
    QPushButton *f2btn;   // F2新增
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *ESCBTN;  // ESC退出
    // 头笔 上笔 下笔 末笔 刷新 查找 筛选 排序 导出
    GridToolbar *ToolBar1;
    QMenu *PopupMenu1;
    QAction *miAdd, *miEdit, *miDelete;

    GridModel *model() const { return m_model; }
    const BaseCodeTable &currentTable() const { return m_table; }
    // The code of the grid's current row, or empty.
    QString currentCode() const;
    int currentRow() const;

    void TreeView1Change();
    void f2btnClick();
    void F3BTNClick();
    void F4BTNClick();
    void ESCBTNClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadTable(const BaseCodeTable &t);
    void reopenAt(const QString &code);
    void editRow(bool adding);

    GridModel *m_model;
    BaseCodeTable m_table;
    QString m_nameField;  // the name column as the query gives it
    // The rights of this window, kept: the globals follow the last window opened.
    WindowRights m_rights;  // read once when the window was created
};

// 基本资料(&B): brings the open window to the front or opens it.
void OpenBaseCodeList();
