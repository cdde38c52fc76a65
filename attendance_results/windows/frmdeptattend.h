#pragma once

// 部门考勤统计: the month figures of the account summed per department. The
// rows are read again whenever the window is opened from the menu and on
// 刷新; export and print need their rights.

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QWidget>

class TFrmDeptAttend : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmDeptAttend(QWidget *parent = nullptr);
    ~TFrmDeptAttend() override;

    QPushButton *F9BTN, *EscBTN;

    const WindowRights &rights() const { return m_list->rights(); }
    static QList<GridColumn> columns();

    void requery();      // the sums as they are now
    void ExportClick();  // F9导出

private:
    ListWindow *m_list;
    AcctCode m_accountCode;
};

// The open window, or null.
TFrmDeptAttend *DeptAttendForm();
// Brings the open window to the front with its sums read again, or opens it.
void ShowDeptAttend();
