/*
 * Turns list settings into a payroll record window and passes its add and edit actions to one
 * editor function supplied by the caller. PayRecordListConfig prepares the settings, and the
 * constructor completes them before the base window receives them. Deletion is left to subclasses
 * through removeRecord, and the list is requeried only when that returns true.
 */
#include "payroll/windows/payrecordlist.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/gridtools.h"

#include <QSize>

namespace {

// Runs while the base class is being initialised, so a size or a list of left-out buttons set by
// the caller is replaced here.
RecordListConfig PayRecordList(RecordListConfig c)
{
    c.tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    if (c.sortTable.isEmpty())
        c.tools.leftOut << GridButton::Sort;
    c.size = QSize(900, 560);
    return c;
}

}  // namespace

RecordListConfig PayRecordListConfig(const QString &caption, const QString &objectName, const QString &table,
                                     const QString &reportName, const QList<GridColumn> &recordColumns)
{
    RecordListConfig c;
    c.caption = caption;
    c.objectName = objectName;
    c.table = table;
    c.tools.tableName = reportName;
    c.columns = {ReadOnlyColumn("emp_no", 8, "员工工号"), ReadOnlyColumn("emp_name", 8, "员工姓名"),
                 ReadOnlyColumn("dept_no", 8, "部门编号"), ReadOnlyColumn("deptment", 10, "部门名称")};
    c.columns << recordColumns;
    c.find.checkRecords = true;
    return c;
}

TFrmPayRecordList::TFrmPayRecordList(RecordListConfig config, PayRecordEditor editor, QWidget *parent)
    : TRecordListWindow(PayRecordList(std::move(config)), parent), m_editor(editor)
{
}

TFrmPayRecordList::~TFrmPayRecordList() = default;

bool TFrmPayRecordList::addRows()
{
    return m_editor(this, QStringLiteral("APPEND"), config().caption + QStringLiteral("增加"), 0);
}

bool TFrmPayRecordList::editRow(qint64 issue)
{
    return m_editor(this, QStringLiteral("EDIT"), config().caption + QStringLiteral("修改"), issue);
}

void TFrmPayRecordList::F4BTNClick()
{
    if (!list()->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // Read before the question opens, so the answer applies to the record that was current when it
    // was asked.
    const qint64 issue = currentIssue();
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    if (removeRecord(issue))
        refresh();
}

// The base deletes nothing; a table that allows deletion overrides this.
bool TFrmPayRecordList::removeRecord(qint64)
{
    return false;
}
