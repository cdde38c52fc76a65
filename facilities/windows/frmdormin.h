#pragma once

// "员工入住": a live person without a bed placed into a free bed chosen in
// the dialog's own dormitory tree.

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmDormIn : public QDialog {
    Q_OBJECT
public:
    // The person and the node the dormitory window had; the node at that
    // absolute index of the dialog's tree is selected.
    TFrmDormIn(const QString &empNo, const QString &empName, int nodeIndex, QWidget *parent = nullptr);

    QLineEdit *edtEmpNo, *edtEmpName;                     // 员工工号:, 员工姓名:
    QLineEdit *edtDorm, *edtRoom, *edtBed, *edtBedStyle;  // 宿舍:, 房号:, 床号:, 床位类型:
    QDateEdit *dtpIn;                                     // 入住日期:
    QCheckBox *chkHotWater, *chkCoolWater, *chkElect, *chkRoom;
    QTreeWidget *TreeView1;  // 选择要入住的床位：
    QPushButton *btnSelect;  // 选择人员...
    QPushButton *BitBtn1, *BitBtn2;

    void TreeView1Click();
    void btnSelectClick();
    void BitBtn1Click();
    // The dialog tree's selected absolute index, for the window to reselect.
    int selectedIndex() const;
};
