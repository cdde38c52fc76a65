#pragma once


// The per-person list windows (默认班次, 默认休息, 模糊班次, and the registers and
// result viewers that list one person per row): an MDI child with, from top
// to bottom, the list toolbar, a title panel with "快速查找...", a read-only
// grid of whole rows where several rows may be selected, and the buttons
// F2, F3 (the window's own commands), "F4删除", "F6寻找", "F10筛选" and
// "ESC退出". The window gives its rows, columns, captions, table names and
// the F2 to F4 commands; the frame keeps the rights on every path, the keys,
// the finders and the saved layout.

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"
#include "database/sqlpart.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class DataGrid;
class GridModel;
class GridToolbar;
class QAction;
class QLabel;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;

// What a window tells the frame.
// The person columns every per-person list begins with: 员工工号, 员工姓名,
// the department code (titled as the window names it) and 部门名称.
QList<GridColumn> PersonListColumns(const QString &deptNoTitle = QStringLiteral("部门编号"));

struct PersonListSetup {
    PersonListSetup() = default;
    // What every list names: the first seven members below, in their order;
    // the rest keep their defaults.
    PersonListSetup(const QString &caption, const QString &formName, const QString &tableName,
                    const QString &filterTable, const SqlPart &query, const QStringList &uniqueKey,
                    const QList<GridColumn> &columns);

    QString caption;      // window caption, title panel, rights and the print-a-grid definitions
    QString formName;     // the object name: the grid layout is saved under it
    QString tableName;    // the catalogue name of 排序, 显示 and 打印: "person", "PerTeam"
    QString filterTable;  // the actual table Ctrl+T (过滤人员) filters: "person202612" ...
    SqlPart query;        // the rows
    QStringList uniqueKey;  // the rows' unique key, for a stable order
    QList<GridColumn> columns;
    QString f2Caption;    // "F2设定默认" ...
    QString f3Caption;    // "F3单人更改" ...
    bool doubleClickRunsF3 = true;
    bool columnsButton = true;  // 显示 on the toolbar
    // F6寻找's prompts: the shift and schedule lists ask "工号:  " with two
    // blanks, the personnel registers "工号: " with one
    QString findNumberPrompt = QStringLiteral("工号:  ");
    QString findNamePrompt = QStringLiteral("姓名:  ");
    bool resignedPersons = false;  // the rows are resigned persons: 过滤人员 and 快速查找 look among them
    // F6 pressed as a key presses "F6寻找" (the personnel registers); the
    // shift and schedule lists leave it to the button
    bool f6Key = false;
};

class PersonListFrame : public QWidget {
    Q_OBJECT
public:
    explicit PersonListFrame(const PersonListSetup &setup, QWidget *parent = nullptr);
    ~PersonListFrame() override;

    GridToolbar *ToolBar1;
    QLabel *TitleLabel;
    QPushButton *btnQuickFind;  // 快速查找...
    DataGrid *DBGrid1;
    GridModel *dset1;
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F6BTN, *F10BTN, *EscBTN;
    QMenu *FindMenu;            // F6: 按工号, 按姓名
    QAction *mnuFindNo, *mnuFindName;

    const PersonListSetup &setup() const { return m_setup; }
    // The rights of the window's caption, read when it was created.
    const WindowRights &rights() const;

    // Reads the rows again and stays on the current person when it is
    // still listed.
    void requery();
    int rowCount() const;
    // A field of the current row; null without rows.
    QVariant currentValue(const QString &field) const;
    QVariant valueAt(int row, const QString &field) const;
    // Moves to the first row whose field equals the value (trimmed).
    bool locate(const QString &field, const QString &value);
    // "没有记录可操作!" and the action ends when the list is empty; else the
    // list stands on a row.
    void checkHasRecords() const;

    // For windows with more than the one list: a widget under the grid,
    // above the button row; and a button of the window's own at the end of
    // the button row.
    void addBelowGrid(QWidget *widget, int stretch = 0);
    QPushButton *addButton(const QString &text);

    // F4删除's question over the selected rows (the current row when none
    // is): "确定要删除“name”[等人]" + what + "吗？". The rows on Yes, none on No.
    QList<int> askToDeleteSelected(const QString &what);
    // F4删除 over persons: the question above, then remove gets the emp_no of
    // the rows; a database failure shows "执行该操作发生错误,数据保存失败!" with
    // its reason. The list is read again and the selection cleared.
    void deleteSelectedPersons(const QString &what, const std::function<void(const QStringList &empNos)> &remove);

    // The commands, as their buttons and keys run them.
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F6BTNClick();
    void F10BTNClick();
    void FindByNumber();  // 按工号: the first emp_no that begins with the text
    void FindByName();    // 按姓名: the same on emp_name
    void QuickFindClick();

protected:
    // The window's F2..F4; the frame runs them only with RightEdit.
    virtual void f2Command() {}
    virtual void f3Command() {}
    virtual void f4Command() {}

private:
    void openRows();

    PersonListSetup m_setup;
    ListWindow *m_list;  // rights (read once), keys, find menu, refresh
    QHBoxLayout *m_buttons;
};
