#pragma once

// 调动人员考勤明细: the month figures entered by hand for staff transferred
// during the month, one row per entry, and its editor 调动人员考勤明细维护.
// The month totals fold the rows in (汇总调动考勤 of the month results
// window, and every totals run); saving here does not total anything.

#include "attendance_results/transferstore.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QWidget>

class TFrmAttendRecChg : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmAttendRecChg(QWidget *parent = nullptr);
    ~TFrmAttendRecChg() override;

    QPushButton *F2BTN;   // F2新增
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *F7BTN;   // F7导出
    QPushButton *EscBTN;  // ESC退出

    ListWindow *list() const { return m_list; }
    qint64 currentIssue() const;
    void RequeryList();
    void refresh();  // the rows again, on the same row

    // The editor over a new row ("APPEND") or the current one ("EDIT"),
    // with the caption given; true when a row was stored.
    bool EditAttendRecChg(const QString &mode, const QString &caption);
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

private:
    ListWindow *m_list;
    QString m_accountCode;  // the account and book the window was opened with
};

// 调动人员考勤明细维护: a new row for the person chosen with 选择人员..., or
// the department and figures of a stored row (its person stays). 确定 stores
// the row and closes; a refused or failed save keeps the editor open with
// what was typed. Leaving 上班天数 after typing there sets 上班小时 to the
// days times eight.
class TFrmAttendRecChg_ad : public QDialog {
    Q_OBJECT
public:
    // issue 0: a new row.
    TFrmAttendRecChg_ad(const QString &accountCode, const QString &caption, qint64 issue, QWidget *parent = nullptr);

    QPushButton *btnSelect;  // 选择人员... (a new row only)
    QLabel *lblPerson;       // "工号: …    姓名: …" (a stored row only)
    QLineEdit *edtEmpNo;     // 员工工号 (read-only)
    QLineEdit *edtEmpName;   // 员工姓名 (read-only)
    QComboBox *cbDept;       // 部门编号 部门名称
    QLineEdit *edtDeptment;  // 部门名称 (read-only)
    QHash<QString, QLineEdit *> edits;  // the figures by column
    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    bool saved() const { return m_saved; }

    void btnSelectClick();
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isEdit() const { return m_issue > 0; }
    void showRow(const Attendance::TransferRow &row);
    void deptChanged();
    void daysLeft();
    Attendance::TransferStore store() const;

    QString m_accountCode;
    qint64 m_issue;
    bool m_daysTyped = false;
    bool m_saved = false;
};

// Brings the open list to the front, or opens it.
void ShowAttendRecChgList();
