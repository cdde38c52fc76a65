#pragma once

// "床位调动": one resident's bed exchanged with another bed of the tree (an
// empty bed receives the resident; an occupied one sends its resident to
// the resident's old bed).

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmBedMove : public QDialog {
    Q_OBJECT
public:
    // The resident by the row's issue (0: none yet, chosen with 选择人员...).
    TFrmBedMove(qint64 issue, QWidget *parent = nullptr);

    QLineEdit *edtEmpNo, *edtEmpName, *edtDorm, *edtRoom, *edtBed, *edtBedStyle;
    QTreeWidget *TreeView1;  // 选择要对调的床位：
    QPushButton *btnSelect;  // 选择人员...
    QPushButton *BitBtn1, *BitBtn2;

    void btnSelectClick();
    void BitBtn1Click();
    int selectedIndex() const;

private:
    void showResident(qint64 issue);
    qint64 m_issue = 0;
};
