#pragma once

// "住宿管理": the dormitory tree on the left, the residents of the selected
// node above and the live persons without a bed below; its menus reach the
// structure editors, check-in, check-out, the bed swap, room heads and the
// dormitory reports. Every change needs the window's edit right, checked
// again where the change is written.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "facilities/dormtree.h"

#include <QDate>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QDateEdit;

// "入住日期": a resident's check-in day corrected. 确定 stores it through
// store (true when it did) and closes; a refused day stays typed. A typed
// day asks before 取消, Esc or the close box drops it.
class TFrmDormInDate : public QDialog {
    Q_OBJECT
public:
    TFrmDormInDate(const QDate &now, std::function<bool(const QDate &)> store, QWidget *parent = nullptr);
    QDateEdit *dtpIn;
    QPushButton *BitBtn1, *BitBtn2;  // 确定, 取消

private:
    std::function<bool(const QDate &)> m_store;
};

class TFrmDormMag : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDormMag(QWidget *parent = nullptr);
    ~TFrmDormMag() override;

    QTreeWidget *TreeView1;
    QLabel *lblResidents, *lblUnassigned, *StatusBar1;
    DataGrid *DBGrid1;  // residents of the selected node
    DataGrid *DBGrid2;  // 未安排住宿人员
    GridModel *dataPer, *qrynoroom;
    GridToolbar *ToolBar1, *ToolBar2;
    QPushButton *btnQuickFind;  // 快速查找...
    QRadioButton *rbAssigned, *rbUnassigned;  // 已安排, 未安排
    QLineEdit *edtEmpNo, *edtEmpName;         // 工号:, 姓名:
    QPushButton *btnCheckIn, *btnCheckOut, *btnMove, *btnPrint, *btnClose;
    QMenu *mnuTree, *mnuResidents, *mnuUnassigned, *mnuReports;
    QMenu *mnuPrint;  // F9 打印: the three reports
    QAction *actRepResidents, *actRepUnassigned, *actRepFree;
    QAction *actCheckIn, *actCheckOut, *actMove, *actHeadSet, *actHeadUnset;
    QAction *actDormAdd, *actDormEdit, *actDormDelete, *actRoomAdd, *actRoomEdit, *actRoomDelete;
    QAction *actBedAdd, *actBedEdit, *actBedDelete, *actPersonCard;

    // The level of the selected node, its place, and the tree rebuilt.
    int currentLevel() const;
    BedPlace currentPlace() const;
    void ReloadDormTree();
    void ShowNodeResidents();
    // Every resident column read-only but the four deduction flags and the
    // check-in date, and those only with the edit right.
    void LockResidentColumns();
    void requeryUnassigned();
    void applySearch();

    // The commands.
    void checkInClick();
    void checkOutClick();
    void bedMoveClick();
    void headSetClick();
    void headUnsetClick();
    void dormAdd();
    void dormEdit();
    void dormDelete();
    void roomAdd();
    void roomEdit();
    void roomDelete();
    void bedAdd();
    void bedEdit();
    void bedDelete();
    void personCardClick();
    // 未安排住宿报表: the unassigned list as it is filtered and sorted now.
    void printUnassigned();
    void printClick();
    // A double click on a resident's deduction flag turns it over; on the
    // check-in date it asks for the new date.
    void residentCellActivated(int row, const QString &field);
    // The check-in date editor of the resident on the row.
    std::unique_ptr<TFrmDormInDate> checkInDateEditor(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    bool editRight() const { return m_rights.edit; }
    // Whether the selected node is a dormitory (1) or room (2) to edit; the
    // refusal is shown otherwise.
    bool editableNodeAt(int level) const;
    qint64 currentIssue() const;
    // Reloads the tree and selects the node at the index (or the same node).
    void reloadAt(int index);
    void removeNode(int level);

    WindowRights m_rights;
    bool m_treeLoading = false;
};

// 住宿管理(&D): brings the open window to the front or opens it.
void OpenDormMag();
