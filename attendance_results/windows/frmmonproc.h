#pragma once

// 月出勤记录: the month figures of the account's persons by department tree,
// with the person's daily rows beside them; from here the totals run (汇总)
// and the account-wide leave and transfer totals. The B books read the "K"
// twins of the month figures. Commands that change figures need RightEdit,
// export and print their rights, on every path.

#include "core/dmsys.h"
#include "core/tablechanges.h"

#include <QWidget>
#include <memory>

class DataGrid;
class DeptPersonTree;
class GridModel;
class GridToolbar;
class MonthStore;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

class TFrmMonProc : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMonProc(QWidget *parent = nullptr);
    ~TFrmMonProc() override;

    DeptPersonTree *TreeView1;
    DataGrid *DBGrid1;          // the main grid
    DataGrid *DBGridAll;        // every month figure (hidden until asked for)
    GridModel *PersonRecords;   // the persons of the node
    DataGrid *DetailGrid;       // the person's daily rows
    GridModel *DailyRows;
    GridToolbar *ToolBar1;
    QLineEdit *edEmpNo, *edEmpName;  // quick filter 工号: 姓名:
    QCheckBox *cbShowDetail;         // 详细资料
    QPushButton *F2BTN, *F3BTN, *F6BTN, *F8BTN, *F10BTN, *EscBTN;
    QPushButton *btnTotalLeave;      // 汇总请假
    QPushButton *btnTotalTransfers;  // 汇总调动考勤
    QMenu *FindMenu;                 // F6's pop-up, also the tree's
    QAction *mnuFindNo, *mnuFindName;
    QMenu *PopupMenu1;               // the grid's
    QAction *mnuTotal, *mnuEdit, *mnuApprove, *mnuPrint, *mnuExport;

    const WindowRights &rights() const { return m_rights; }
    QString accountCode() const { return m_accountCode; }

    void LoadMonRecords();      // the persons of the tree's node
    void applyQuickFilter();    // 工号 / 姓名 and the persons of 过滤人员
    void F2BTNClick();          // 汇总
    void F6BTNClick();          // 寻找
    void FindByNumber();
    void FindByName();
    void TotalLeaveClick();     // 汇总请假
    void TotalTransfersClick(); // 汇总调动考勤

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<MonthStore> m_store;
    WindowRights m_rights;
    QString m_accountCode;
    bool m_loaded = false;
};

// The open month results window, or null.
TFrmMonProc *MonProcForm();

// Brings the open window to the front, or opens it as an MDI child.
void ShowMonProc();
