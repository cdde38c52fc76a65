#pragma once

// 月出勤记录: the month figures of the account's persons by department tree,
// with the person's daily rows beside them; from here the totals run (汇总)
// and the account-wide leave and transfer totals. The B books read the "K"
// twins of the month figures. Commands that change figures need RightEdit,
// export and print their rights, on every path.

#include "core/dmsys.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"
#include "database/sqlpart.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class MonthStore;

class TFrmMonProc : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMonProc(QWidget *parent = nullptr);
    ~TFrmMonProc() override;

    DeptPersonTree *TreeView1;
    DataGrid *DBGrid1;          // the main grid
    DataGrid *DBGridAll;        // every month figure (hidden until asked for)
    GridModel *AllRecords;      // the same persons for DBGridAll
    GridModel *PersonRecords;   // the persons of the node
    DataGrid *DetailGrid;       // the person's daily rows
    GridModel *DailyRows;
    GridToolbar *ToolBar1;
    QLineEdit *edEmpNo, *edEmpName;  // quick filter 工号: 姓名:
    QCheckBox *cbShowDetail;         // 详细资料
    QCheckBox *cbShowAll;            // 全部数据: shows DBGridAll
    QPushButton *F2BTN, *F3BTN, *F6BTN, *F8BTN, *F10BTN, *EscBTN;
    QPushButton *btnTotalLeave;      // 汇总请假
    QPushButton *btnTotalTransfers;  // 汇总调动考勤
    QMenu *FindMenu;                 // F6's pop-up, also the tree's
    QAction *mnuFindNo, *mnuFindName;
    QMenu *PopupMenu1;               // the grid's
    QAction *mnuTotal, *mnuEdit, *mnuApprove, *mnuPrint, *mnuExport;

    const WindowRights &rights() const { return m_list->rights(); }
    QString accountCode() const { return m_accountCode; }
    bool isBBook() const;
    // The persons of 过滤人员 (kept over requeries until 清除过滤).
    QStringList filteredPersons() const { return m_filteredPersons; }
    // The issue of the current person row; 0 without one.
    qint64 currentIssue() const;
    // The emp_no of the selected rows, in row order (表格选择范围).
    QStringList selectedEmpNos() const;

    void LoadMonRecords();      // the persons of the tree's node
    void applyQuickFilter();    // 工号 / 姓名 and the persons of 过滤人员
    void F2BTNClick();          // 汇总
    void F3BTNClick();          // 更改: the month edit
    void ApproveClick();        // 考勤核准
    void F6BTNClick();          // 寻找
    void FindByNumber();
    void FindByName();
    void TotalLeaveClick();     // 汇总请假
    void TotalTransfersClick(); // 汇总调动考勤
    void F10BTNClick();         // 筛选
    void QuickFindClick();      // Ctrl+F
    void ExportClick();         // 导出(&X)
    void refresh();             // the rows again, on the same person

private:
    void buildTree();
    void applyFilters();
    void personsReopened();
    void rowChanged();
    void loadDetail();
    void syncAllGrid();
    void showDetailPane(bool on);
    void showAllGrid(bool on);
    void runAccountWide(void (MonthStore::*run)(), const QString &failure);

    ListWindow *m_list;  // rights (read once), keys, quick boxes, find menu, refresh
    std::unique_ptr<MonthStore> m_store;
    QString m_accountCode;
    bool m_loaded = false;
    // the query of the tree's node, for the all-figures grid
    SqlPart m_listQuery;
    // the persons of 过滤人员
    QStringList m_filteredPersons;
    // set while the rows are being read anew, so the pieces follow once
    bool m_reading = false;
    bool m_syncingRows = false;
    QString m_detailEmpNo;
    bool m_detailResigned = false;  // the current row is a leaver's
};

// The open month results window, or null.
TFrmMonProc *MonProcForm();

// Brings the open window to the front, or opens it as an MDI child.
void ShowMonProc();
