#pragma once

// 工资批量修改 (TFrmPayBatchEdt): sets, adds, subtracts, multiplies or
// divides the chosen input items of the pay sheet's pay account for a scope
// of its members, optionally only where an item meets a comparison, and
// computes them again; one transaction, so a refusal or error changes
// nothing. What the request alone refuses (no item, no operation, a value
// that is no number, 统除 by 0) is refused before the persons are asked for.

#include "core/ui/windowparts.h"
#include "payroll/windows/paysheetcontext.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class PayScopeBox;

class TFrmPayBatchEdt : public QDialog {
    Q_OBJECT
public:
    TFrmPayBatchEdt(const PaySheetContext &sheet, QWidget *parent = nullptr);

    QLabel *lblInfo;            // 当前工资帐套：
    QListWidget *lstItems;      // the input items, ticked to be changed
    QComboBox *cbxOperation;    // 置数 统加 统减 统乘 统除
    QLineEdit *edtValue;
    QCheckBox *cbCondition;     // 启用条件
    QComboBox *cbxCondItem;     // any item of the pay account
    QComboBox *cbxCompare;      // 等于 不等于 大于 小于 大于或等于 小于或等于
    QLineEdit *edtCondValue;
    PayScopeBox *Scope;
    QLabel *lblPerson;          // "人员: " and the person being computed
    QProgressBar *ProgressBar1;
    QPushButton *btnRun;        // 执行修改
    QPushButton *btnClose;      // 关闭

    // Ticks the input item of that name; false when there is none.
    bool checkItem(const QString &name, bool on = true);
    QStringList checkedItems() const;

    void RunClick();            // 执行修改
    // The number check on leaving 员工工号: "没有这个员工工号!" or
    // "该员工是另外一个工资帐套!", the number cleared.
    bool checkEmployee();
    void SelectClick();         // 选择人员...: the active persons
    QStringList pickedPersons() const { return m_picked; }

    // The person picker behind 选择人员... (PickPersons); tests put their own.
    using PersonPicker = std::function<QStringList()>;
    static void setPersonPicker(PersonPicker picker) { s_picker = std::move(picker); }

    // Closing waits for a run under way.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateEnabled();

    PaySheetContext m_sheet;
    QString m_accountCode;
    QStringList m_picked;  // 多选: the persons picked in this dialog
    bool m_running = false;
    static inline PersonPicker s_picker;
};

// F3 of the pay sheet.
void ShowPayBatchEdit(const PaySheetContext &sheet, QWidget *parent);
