#include "payroll/windows/frmpaychange.h"

#include "core/ui/formhelpers.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/frmpaychange_ad.h"

namespace {

QPointer<TFrmPayChange> g_form;

RecordListConfig payChangeConfig()
{
    RecordListConfig c;
    c.caption = kPayChangeCaption;
    c.objectName = QStringLiteral("FrmPayChange");
    c.table = Payroll::PayChangeStore::tableName();
    c.tools.tableName = QStringLiteral("PAYCHANGE");
    c.sortTable = QStringLiteral("PayChange");
    c.columns = {ReadOnlyColumn("emp_no", 8, "员工工号"),        ReadOnlyColumn("emp_name", 8, "员工姓名"),
                 ReadOnlyColumn("dept_no", 8, "部门编号"),       ReadOnlyColumn("deptment", 10, "部门名称"),
                 ReadOnlyColumn("OldPayType", 12, "调前计薪方式"), ReadOnlyColumn("NewPayType", 12, "调后计薪方式"),
                 ReadOnlyColumn("OldSalary", 12, "调前基本工资"),  ReadOnlyColumn("NewSalary", 12, "调后基本工资"),
                 ReadOnlyColumn("reason", 16, "调薪原因"),       ReadOnlyColumn("ChangeDate", 10, "调薪日期"),
                 ReadOnlyColumn("approved", 8, "批准人")};
    c.orderBy = QStringLiteral("emp_no, issue");
    c.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    c.addText = QStringLiteral("F2调薪");
    c.editText = QStringLiteral("F3更改");
    c.exportKey = true;
    c.find.numberPrompt = QStringLiteral(" 工号:  ");
    c.find.namePrompt = QStringLiteral(" 姓名:  ");
    c.find.checkRecords = true;
    return c;
}

}  // namespace

TFrmPayChange::TFrmPayChange(QWidget *parent) : TFrmPayRecordList(payChangeConfig(), parent)
{
    if (!g_form)
        g_form = this;
    load();
}

bool TFrmPayChange::addRows()
{
    return ShowPayChangeEdit(this, QStringLiteral("APPEND"), kPayChangeCaption + QStringLiteral("增加"), 0);
}

bool TFrmPayChange::editRow(qint64 issue)
{
    return ShowPayChangeEdit(this, QStringLiteral("EDIT"), kPayChangeCaption + QStringLiteral("修改"), issue);
}

TFrmPayChange *PayChangeForm()
{
    return g_form.data();
}

void OpenPayChangeList()
{
    ShowListWindow(g_form, [] { return new TFrmPayChange; }, false);
}
