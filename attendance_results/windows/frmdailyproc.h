#pragma once

// 日出勤记录: the daily results of the account. In tree mode the list follows
// the department tree (all, a department with its sub-departments, one
// person, exempt or not) and the raw punches of the current person-day show
// under the tree; otherwise the list holds every live computed row. The
// header filters (日期, 异常, 缺卡, 迟到, 早退, 旷工, 工号, 姓名) and the persons of
// 过滤人员 narrow the rows in the database, as bound conditions; the footer
// sums cover exactly the rows shown. Commands that change results need
// RightEdit, export and print their rights, on every path.

#include "core/dmsys.h"
#include "core/tablechanges.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class DailyStore;
class DataGrid;
class DeptPersonTree;
class GridModel;
class GridToolbar;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
struct DailyFilter;

class TfrmDailyProc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDailyProc(QWidget *parent = nullptr);
    ~TfrmDailyProc() override;

    // ---- widgets (tests drive them)
    DeptPersonTree *TreeView1;  // hidden outside tree mode
    DataGrid *DBGrid1;
    GridModel *DailyRecords;    // the rows the list shows
    GridToolbar *ToolBar1;
    QCheckBox *cbDate;          // 日期:
    QDateEdit *dtpFrom, *dtpTo;
    QCheckBox *cbAbnormal, *cbMissing, *cbLate, *cbEarly, *cbAbsent;  // 异常 缺卡 迟到 早退 旷工
    QLineEdit *edEmpNo, *edEmpName;  // 工号: 姓名:
    QPushButton *btnQuickFind;       // 快速查找...
    QWidget *PunchPanel;             // 打卡原始数据 (with the tree)
    DataGrid *PunchGrid;
    GridModel *PunchRecords;
    QWidget *DetailPane;             // 详细资料
    QCheckBox *cbShowDetail;         // 详细资料
    QLabel *LabelCount;              // 共有记录: n 条

    // ---- state

    bool treeMode() const { return m_treeMode; }
    QString accountCode() const { return m_accountCode; }
    const WindowRights &rights() const { return m_rights; }
    // The header filters as the controls stand.
    DailyFilter headerFilter() const;
    // The persons of 过滤人员; empty when none.
    QStringList filteredPersons() const { return m_filteredPersons; }

    // ---- commands

    void LoadDailyRecords();      // the rows of the tree's node (or all), with the filters
    void applyFilters();          // the header filters and the persons, on the same scope
    void DBGrid1UpdateFooter();   // the count line and the footer sums
    void refresh();               // 刷新
    void LocatePersonInTree();    // the node of FoundEmpNo
    void RecalcCurrentRow(bool fuzzy);  // 计算本记录(精确) / (模糊), 本行
    void QuickFindClick();        // 快速查找... / Ctrl+F
    void FilterPersonsClick();    // 过滤人员... / Ctrl+T
    void ClearPersonsClick();     // 清除过滤
    void CalcAttendanceClick();   // 考勤计算 / 计算
    void SaveLayoutClick();       // 格式

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<DailyStore> m_store;
    WindowRights m_rights;
    QString m_accountCode;
    bool m_treeMode = false;
    bool m_loaded = false;
    QStringList m_filteredPersons;
    DeferredRefresh m_deferredRefresh{this, [this] { refresh(); }};
};

// The open daily results window, or null. Dialogs of the module requery it
// through this handle; other modules reach it by announcing the tables they
// changed (TableChanges).
TfrmDailyProc *DailyProcForm();

// Brings the open window to the front, or opens it maximised as an MDI child
// of the main window (a window of its own when there is none).
void ShowDailyProc();
