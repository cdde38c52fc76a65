#pragma once

#include "gridfilter.h"
#include "personlist.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class DataGrid;

class GridModel;
class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "人事档案": the persons of the account, narrowed by the category tree and
// the quick filter, with the commands that add, change, delete, resign,
// regularise, hide and find persons. Writing commands need RightEdit on
// every path (keys, buttons, double click).
class TFrmPerson : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPerson(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    DataGrid *DBGrid1;
    GridModel *dset1;
    QLineEdit *EdtEmp_no;    // 工号:
    QLineEdit *EdtEmp_name;  // 姓名:
    QCheckBox *CheckBox1;    // 显示照片
    QLabel *Image1;          // the photo pane
    QLabel *LabelCount;      // 共有员工: n 人
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F5BTN, *F6BTN, *F10BTN, *EscBTN;
    // the toolbar above the list
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnRefresh;
    QPushButton *btnFind;        // 查找
    QPushButton *btnFilterTool;  // 筛选
    QPushButton *btnSort;        // 排序
    QPushButton *btnExportTool;  // 导出
    QPushButton *btnColumns;     // 显示
    QPushButton *btnFreeze;      // 冻结
    QPushButton *btnFormat;      // 格式
    QPushButton *btnPrintGrid;   // 打印

    // The grid's section in KGridFormat.ini.
    static QString layoutSection();

    // Hooks of windows built elsewhere; while unset their commands are off.
    // The person editor: mode "Append" or "Edit", caption.
    std::function<void(const QString &mode, const QString &caption)> showEditor;
    // The resign dialog: fills the resignation, false when cancelled.
    std::function<bool(PersonList::Resignation &)> askResignation;

    void RequeryPersonList();
    void EdtEmp_noChange();
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F5BTNClick();
    void F6BTNClick();
    void HideClick();
    void FindByNumber();
    void FindByName();
    void F10BTNClick();  // the filter dialog; its conditions become PersonListFilter
    void RestoreHiddenClick();
    void refresh();         // 刷新: rereads the rows, staying on the current person
    void ExportClick();     // 导出: only with RightExport
    void PrintGridClick();  // 打印: the print-a-grid window, only with RightPrint
    void RefreshPhotoPanel();
    void updateCommands();

    QMenu *PopupMenu1 = nullptr;  // the grid's pop-up menu
    QAction *mnuAdd = nullptr, *mnuEdit = nullptr, *mnuDelete = nullptr, *mnuResign = nullptr, *mnuHide = nullptr,
            *mnuRestore = nullptr, *mnuFindNo = nullptr, *mnuFindName = nullptr;

    // The node the tree's item stands for.
    static PersonNode nodeOf(const QTreeWidgetItem *item);
    qint64 currentIssue() const;
    QString currentValue(const QString &field) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void findBy(const QString &prompt, const QString &field, int (*find)(const QStringList &, const QString &));
    void buildTree();
    void updateFooter();
    QDate today() const;
    // the rights of this window, read when it was created
    bool m_canEdit = false;
    bool m_canExport = false;
    bool m_canPrint = false;
    GridFilter m_filter;
};

// "恢复隐藏": the hidden persons, one restored at a time.
class TFrmRinv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRinv(QWidget *parent = nullptr);
    DataGrid *DBGrid1;
    GridModel *dset1;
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
inline QPointer<TFrmPerson> FrmPerson;
