#pragma once

// 车辆管理: the vehicles (all, or of one type, using department or first
// responsible person picked in the tree) and, on four pages under them, the
// current vehicle's insurance, inspection, violation and repair records.
// Every change needs the window's edit right, checked again where it is
// written; export and print need theirs.

#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"
#include "facilities/carstore.h"

#include <QWidget>

class TFrmCar : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCar(QWidget *parent = nullptr);
    ~TFrmCar() override;

    QTreeWidget *TreeView1;  // 所有车辆, 车型, 使用部门, 第一责任人
    DataGrid *DBGrid1;       // the vehicles
    GridModel *dataCar;
    GridToolbar *ToolBar1;
    QPushButton *F2BTN, *F3BTN, *F4BTN, *EscBTN;  // F2新增 F3更改 F4删除 ESC退出
    QTabWidget *PageControl1;                     // 保险记录 年检记录 违章记录 维修记录
    DataGrid *recordGrids[4];
    GridModel *recordSets[4];
    QPushButton *btnRecAdd, *btnRecEdit, *btnRecDelete;  // the record buttons under the pages

    // The kind of the page shown.
    CarRecordKind currentKind() const;
    // The current vehicle's plate number and issue ("" and 0 without one).
    QString currentCarNo() const;
    qint64 currentIssue() const;

    // The tree rebuilt from the vehicles' values, on the same node.
    void ReloadTree();
    // The vehicles of the selected node.
    void ShowNodeVehicles();
    // The page's records of the current vehicle.
    void ShowRecords();
    // 刷新: the vehicles again on the same one, and its records.
    void refresh();
    // The tree, the vehicles and the records again, on the vehicle of the
    // issue (0: the current one): after a change, here or elsewhere.
    void reloadAll(qint64 issue = 0);

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void RecAddClick();
    void RecEditClick();
    void RecDeleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 currentRecordIssue() const;
    // The page's grid on the row again, or its last one.
    void standOnRecordRow(int row);

    ListWindow *m_list;
    bool m_loaded = false;
};

// 车辆管理(&R): brings the open window to the front or opens it maximised.
void OpenCarList();
