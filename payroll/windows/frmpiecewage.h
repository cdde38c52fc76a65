#pragma once

// 计件金额汇总: the active persons with their piece wage of the month and,
// with 详细资料, the piece-work rows of the current person. F2汇总 opens the
// calculation (it writes: RightEdit, asked again when it writes), F8打印
// the report dialog (RightPrint).

#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class TFrmPieceWage;

namespace Report {
struct Document;
}

// The person choice both dialogs share: 员工工号 with the name beside it,
// 部门名称 from the department list, 全公司, 多选 with 选择人员....
class PieceWagePersonChoice : public QWidget {
    Q_OBJECT
public:
    explicit PieceWagePersonChoice(QWidget *parent = nullptr);
    QRadioButton *rbemp, *rbdept, *rball, *rbmulti;
    QLineEdit *edtemp_no;
    QLineEdit *edtemp_name;  // read-only
    QComboBox *cbxdept;
    QPushButton *btnSelect;  // 选择人员...
    QString departmentCode() const;  // the chosen entry's text before the first blank
    void updateEnabled();
    // The department list of the summary's account, the name shown for a
    // typed number (activeOnly: live persons only), and the summary's
    // current person preset.
    void start(TFrmPieceWage *summary, bool activeOnly);
    // The number and department of the person the window stands on.
    void preset(const QString &empNo, const QString &empName, const QString &deptNo);
    // 多选's persons, as 选择人员... left them.
    QStringList picked;
    // The picker behind 选择人员... (PickPersons); tests put their own.
    static inline std::function<QStringList()> picker;
};

class TFrmTotalPieceWage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTotalPieceWage(TFrmPieceWage *summary, QWidget *parent = nullptr);
    QRadioButton *rbCustom;  // 自定义范围
    QRadioButton *rbGrid;    // 表格选择范围
    PieceWagePersonChoice *persons;
    QLabel *lblPerson;       // 人员:
    QProgressBar *ProgressBar1;
    QPushButton *btnOk, *btnCancel;
    void OkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<QStringList> chosenPersons(bool *company);
    TFrmPieceWage *m_summary;
};

class TFrmPieceWageReport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPieceWageReport(TFrmPieceWage *summary, QWidget *parent = nullptr);
    PieceWagePersonChoice *persons;
    QCheckBox *cbResigned;  // 包括离职人员
    QPushButton *btnOk, *btnCancel;
    void OkClick();

    // Shows the laid-out report (the preview; tests put their own).
    static inline std::function<void(const Report::Document &)> showReport;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFrmPieceWage *m_summary;
};

class TFrmPieceWage : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmPieceWage(QWidget *parent = nullptr);

    ListWindow *list() const { return m_list; }
    QString accountCode() const { return m_accountCode; }
    DataGrid *DBGrid2;   // the current person's piece-work rows
    GridModel *dset2;
    QCheckBox *cbDetail;  // 详细资料
    QPushButton *F2BTN;   // F2汇总
    QPushButton *F6BTN;   // F6寻找
    QPushButton *F8BTN;   // F8打印
    QPushButton *F10BTN;  // F10筛选
    QPushButton *ESCBTN;  // ESC退出

    // emp_no of the grid's selected rows in selection order (the current row
    // when none is selected), the selection then cleared.
    QStringList takeGridSelection();
    // emp_no, emp_name, dept_no of the current row; empty without one.
    QStringList currentPerson() const;
    void requery();
    void showDetail();
    void F2BTNClick();
    void F8BTNClick();

private:
    ListWindow *m_list;
    QString m_accountCode;
    QStringList m_filteredPersons;  // 过滤人员's choice; empty: every person
    bool m_layoutApplied = false;  // the saved layout is applied to the first list only
};

// 计件工资 > 计件金额汇总: the open window to the front, or a new one maximised.
void OpenPieceWageSummary();
TFrmPieceWage *PieceWageForm();
