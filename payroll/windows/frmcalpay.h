#pragma once

// 工资计算 (TfrmCalpay) and 计算全部 (TFrmCalGzAll): the modal dialogs of the
// pay sheet that run the pay computation over a scope of a pay account's
// members, or over every pay account, with a progress bar.

#include "core/ui/windowparts.h"
#include "payroll/windows/paysheetcontext.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class PayScopeBox;

// 工资计算: the pay sheet's pay account over one scope of its members. The
// run is one transaction: a failure saves nothing and keeps the dialog open.
class TfrmCalpay : public QDialog {
    Q_OBJECT
public:
    TfrmCalpay(const PaySheetContext &sheet, QWidget *parent = nullptr);

    PayScopeBox *Scope;       // 自定义范围 / 表格选择范围 and 人员选择
    QLabel *lblPerson;        // "人员: " and the person being computed
    QProgressBar *ProgressBar1;
    QPushButton *btnOk;       // 确定
    QPushButton *btnCancel;   // 取消

    void OkClick();
    void SelectClick();       // 选择人员...
    // The number check: the member's name shown, or the name cleared,
    // "该工号不存在或不是该工资帐套的员工！" and the focus on the number.
    bool checkEmployee();
    // The department code of the chosen entry (its text before the first blank).
    QString departmentCode() const;
    bool isRunning() const { return m_running; }

    // The person picker behind 选择人员... (PickPersonsWhere); tests put their own.
    using PersonPicker = std::function<QStringList(const QString &condition, const QString &department)>;
    static void setPersonPicker(PersonPicker picker) { s_picker = std::move(picker); }

    // The persons 选择人员... picked in this dialog (what 多选 runs for).
    QStringList pickedPersons() const { return m_picked; }

    // Closing is refused while a run is under way.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRunning(bool running);

    PaySheetContext m_sheet;
    QString m_accountCode;
    QStringList m_picked;
    bool m_running = false;
    static inline PersonPicker s_picker;
};

// 计算全部: every pay account of the attendance account over all its members,
// one transaction.
class TFrmCalGzAll : public QDialog {
    Q_OBJECT
public:
    TFrmCalGzAll(const PaySheetContext &sheet, QWidget *parent = nullptr);

    QLineEdit *edtPayAccount;  // 工资帐套：, read-only
    QLabel *lblPerson;         // "人员: " and the person being computed
    QProgressBar *ProgressBar1;
    QPushButton *btnOk;        // 确定
    QPushButton *btnCancel;    // 取消

    void OkClick();
    bool isRunning() const { return m_running; }

    // Closing is refused while a run is under way.
    void reject() override;

private:
    void setRunning(bool running);

    PaySheetContext m_sheet;
    QString m_accountCode;
    bool m_running = false;
};

// Opens 工资计算 modally over the pay sheet's pay account.
void ShowCalcPayDialog(const PaySheetContext &sheet, QWidget *parent);
// Opens 计算全部 modally.
void ShowCalcAllDialog(const PaySheetContext &sheet, QWidget *parent);
