#pragma once

// The persons a pay dialog acts on, as 工资计算 and 工资批量修改 offer them:
// 自定义范围 with 员工工号, 部门名称, 全公司 or 多选 (选择人员...), or
// 表格选择范围, the rows selected in the pay sheet. The dialogs differ in
// how the number is checked and whom 选择人员... offers: they hand those in.

#include "core/ui/personscopepanel.h"
#include "payroll/paypersons.h"
#include "payroll/windows/paysheetcontext.h"

#include <QStringList>
#include <functional>
#include <optional>

// The persons the sheet's view computes: live ones, or the leavers of the
// month in the 离职人员 view.
Payroll::PayPersons sheetPersons(const PaySheetContext &sheet);

class PayScopeBox : public TPersonScopeBox {
    Q_OBJECT
public:
    PayScopeBox(const PaySheetContext &sheet, const QString &accountCode, QWidget *parent = nullptr);

    // The dialog's check of the typed number, run on leaving the number;
    // true when the number may be taken (its message shown otherwise).
    std::function<bool()> checkNumber;
    // 员工工号 chosen at 确定: true when the typed number is taken.
    std::function<bool()> numberChosen;
    // 选择人员...
    std::function<void()> selectPersons;
    // The persons 多选 takes: the ones picked in the dialog that owns the
    // box; none (or unset) is refused with "请选择人员!".
    std::function<QStringList()> picked;

    // The members of the pay account the chosen scope takes, in emp_no
    // order (员工工号: the typed number); nullopt when a check stopped the
    // action after its message.
    std::optional<QStringList> chosenPersons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyCurrentPerson();

    PaySheetContext m_sheet;
    QString m_accountCode;
};
