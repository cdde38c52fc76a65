#pragma once

#include "core/dmsys.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"
#include "personnel/personlist.h"
#include "personnel/windows/frmperson_ad.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class TPersonDetailTabs;

// "人事档案": the persons of the account, narrowed by the category tree and
// the quick filter, with the commands that add, change, delete, resign,
// regularise, hide and find persons. Writing commands need RightEdit on
// every path (keys, buttons, double click).
class TFrmPerson : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmPerson(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    QPushButton *btnQuickFind;  // 快速查找...
    QPushButton *btnExportOA;   // 导出为OA数据
    QLineEdit *EdtEmp_no;    // 工号:
    QLineEdit *EdtEmp_name;  // 姓名:
    QCheckBox *CheckBox1;    // 显示照片
    QWidget *PhotoPanel;     // the photo pane ("无照片" behind the picture)
    QLabel *Image1;          // the picture
    QLabel *LabelCount;      // 共有员工: n 人
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F5BTN, *F6BTN, *F8BTN, *F10BTN, *EscBTN;
    QPushButton *btnRegForm;     // 档案表格
    QPushButton *btnFinger;      // 指纹仪
    QToolButton *btnBatchEdit;   // 批量 (on the toolbar)
    TPersonDetailTabs *DetailTabs;  // the current person's sub-records and histories

    // The grid's section in KGridFormat.ini.
    static QString layoutSection();
    // 显示's catalogue group: "dom" while 住宿管理 is open to the login.
    static QString columnGroup();

    // Hooks of windows built elsewhere; while unset their commands are off.
    // The person editor: mode "Append", "Edit" or "View", caption.
    std::function<void(const QString &mode, const QString &caption)> showEditor;
    // The resign dialog: fills the resignation, false when cancelled.
    std::function<bool(PersonList::Resignation &)> askResignation;
    // Moves the list for the editor's 头笔..末笔; the issue of the row it is on.
    qint64 navigate(PersonNavStep step);

    void RequeryPersonList();
    void EdtEmp_noChange();
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F5BTNClick();
    void F6BTNClick();
    void F8BTNClick();      // 其他
    void HideClick();
    void FindByNumber();
    void FindByName();
    void FindByCard();      // the find-by-card window
    void F10BTNClick();  // the filter dialog; its conditions become PersonListFilter
    // 条件查询: the condition builder re-queries the persons by conditions on
    // the grid's columns; its 還原全部 brings back the node's list.
    void CondQueryClick();
    void RestoreHiddenClick();
    void ReinstateClick();  // 复职
    void UdFieldsClick();   // 自定义字段
    void StatisticsClick(); // 统计
    void BatchEditClick();  // 批量
    void RegFormClick();    // 档案表格
    void FingerClick();     // 指纹仪
    void ExportOAClick();   // 导出为OA数据
    void QuickFindClick();  // 快速查找
    void refresh();         // 刷新: rereads the rows, staying on the current person
    void ExportClick();     // 导出: only with RightExport
    void PrintGridClick();  // 打印: the print-a-grid window, only with RightPrint
    void RefreshPhotoPanel();
    // the detail tabs show the current person (the active tab is read again)
    void showDetails();
    void updateCommands();
    // Another window changed the persons: the rows are read again (as 刷新)
    // once the event loop is back, unless the list requeried meanwhile.
    void personsChanged();

    // For the find-by-card window: moves to the first person whose card
    // number begins with the text; false (no move) when none does.
    bool locateCardNo(const QString &text);
    // Opens the editor on the current person: "Edit" with RightEdit,
    // read-only without it.
    void editCurrentPerson(const QString &caption);

    QMenu *PopupMenu1 = nullptr;  // the grid's pop-up menu
    QAction *mnuAdd = nullptr, *mnuEdit = nullptr, *mnuDelete = nullptr, *mnuResign = nullptr,
            *mnuReinstate = nullptr, *mnuFilter = nullptr, *mnuCondQuery = nullptr, *mnuHide = nullptr, *mnuRestore = nullptr,
            *mnuFindNo = nullptr, *mnuFindName = nullptr, *mnuFindCard = nullptr, *mnuPrint = nullptr,
            *mnuExport = nullptr, *mnuStatistics = nullptr, *mnuUdFields = nullptr;
    QMenu *PopupMenu2 = nullptr;  // the tree's pop-up menu
    QAction *mnuTreeFindNo = nullptr, *mnuTreeFindName = nullptr, *mnuTreeFindCard = nullptr;

    // The node the tree's item stands for.
    static PersonNode nodeOf(const QTreeWidgetItem *item);
    qint64 currentIssue() const;
    QString currentValue(const QString &field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void findBy(const QString &prompt, const QString &field, int (*find)(const QStringList &, const QString &));
    void buildTree();
    void buildMenus(ListCommand *add, ListCommand *edit, ListCommand *remove, ListCommand *resign, ListCommand *filter);
    void updateFooter();
    // Rows just read: the columns at their widths, the first person current
    // and none selected, the footer counted again.
    void showFreshRows();
    bool locateIssue(qint64 issue);
    // "没有记录可操作!" and the action ends when the list is empty.
    void checkHasRecords() const;
    bool onResignedNode() const;
    QDate today() const;
    // the rights of this window, read when it was created
    ListWindow *m_list;  // rights (read once), keys, pop-up entries, refresh
    // a change notice waits for the event loop
    // the tree's node that was selected when the mouse went down on it
    const QTreeWidgetItem *m_itemAtPress = nullptr;
    // 过滤人员's choice: this list's own filter
    QStringList m_filteredPersons;
};

// "恢复隐藏": the hidden persons, one restored at a time.
class TFrmRinv : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmRinv(QWidget *parent = nullptr);
    QLabel *StatusBar1;
    QPushButton *btnRestore;  // 恢复
    QPushButton *btnClose;    // 退出
    void btnRestoreClick();

private:
    void requery();
};

// Opens the person list, or brings the open one to the front; with only the
// root of the department tree it refuses.
void OpenPersonList();
