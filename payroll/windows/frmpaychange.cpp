/*
 * Describes the salary change list to the shared TFrmPayRecordList, with ShowPayChangeEdit as its
 * edit dialog, and keeps hold of the open window. OpenPayChangeList and PayChangeForm both work on
 * g_payChangeForm.
 */
#include "payroll/windows/frmpaychange.h"

#include "core/ui/formhelpers.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/frmpaychange_ad.h"

namespace {

// A QPointer turns null when the window is destroyed, so PayChangeForm never returns a dead
// window.
QPointer<TFrmPayChange> g_payChangeForm;

RecordListConfig payChangeConfig()
{
    RecordListConfig c = PayRecordListConfig(
        kPayChangeCaption, QStringLiteral("FrmPayChange"), Payroll::PayChangeStore::tableName(),
        QStringLiteral("PAYCHANGE"),
        {ReadOnlyColumn("OldPayType", 12, "调前计薪方式"), ReadOnlyColumn("NewPayType", 12, "调后计薪方式"),
         ReadOnlyColumn("OldSalary", 12, "调前基本工资"), ReadOnlyColumn("NewSalary", 12, "调后基本工资"),
         ReadOnlyColumn("reason", 16, "调薪原因"), ReadOnlyColumn("ChangeDate", 10, "调薪日期"),
         ReadOnlyColumn("approved", 8, "批准人")});
    c.sortTable = QStringLiteral("PayChange");
    c.orderBy = QStringLiteral("emp_no, issue");
    // The person's number alone is not the key; the issue is needed to tell one person's changes
    // apart.
    c.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    c.addText = QStringLiteral("F2调薪");
    c.editText = QStringLiteral("F3更改");
    c.exportKey = true;
    c.find.numberPrompt = QStringLiteral(" 工号:  ");
    c.find.namePrompt = QStringLiteral(" 姓名:  ");
    return c;
}

}  // namespace

TFrmPayChange::TFrmPayChange(QWidget *parent) : TFrmPayRecordList(payChangeConfig(), &ShowPayChangeEdit, parent)
{
    // A window built directly registers itself too; a second one leaves the first in place.
    if (!g_payChangeForm)
        g_payChangeForm = this;
    load();
}

TFrmPayChange *PayChangeForm()
{
    return g_payChangeForm.data();
}

void OpenPayChangeList()
{
    ShowListWindow(g_payChangeForm, [] { return new TFrmPayChange; }, false);
}
