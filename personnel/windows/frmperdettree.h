#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "personnel/departments.h"

#include <QWidget>
#include <functional>

namespace Report {
struct Document;
}

// "部门设定": the department tree of the account with its add, edit and
// delete commands (RightEdit) and the department list report (RightPrint).
class TFrmPerDetTree : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPerDetTree(QWidget *parent = nullptr);

    QTreeWidget *TreeView1;
    QLabel *StatusBar1;
    QPushButton *btnAdd;     // 添加部门
    QPushButton *btnEdit;    // 修改部门
    QPushButton *btnDelete;  // 删除部门
    QPushButton *btnPrint;   // 打印报表
    QPushButton *btnClose;   // 关闭

    DeptEditState &state() { return m_state; }
    // Tree level of a node: 0 for the root.
    static int nodeLevel(const QTreeWidgetItem *node);

    void FillTree();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPrintClick();  // the department list report

    // How the laid-out report is shown; the preview dialog by default.
    std::function<void(const Report::Document &)> showReport;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectPosition(int position);
    int selectedPosition() const;

    DeptEditState m_state;
    WindowRights m_rights;  // read once when the window was created
};

// Opens the editor "部门设定维护" for one department: mode "APPEND" adds under
// the parent in the state, "EDIT" edits the row. False when it was cancelled.
bool EditDepartment(DeptEditState &state, const QString &mode, const QString &caption, const DepartmentRow &row,
                    QWidget *parent = nullptr);

// 部门设定(&D): brings the open window to the front or opens it.
void OpenPerDetTree();
