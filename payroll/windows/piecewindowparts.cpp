/*
 * Holds helpers without state of their own for the piece-wage windows; they work on the list, grid
 * or value handed in. StandOn needs a model that is already filled, so it belongs after the
 * requery that follows a change.
 */
#include "payroll/windows/piecewindowparts.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "core/ui/runchange.h"
#include "database/dberror.h"
#include "kernel/decimal.h"
#include "payroll/piececodes.h"


namespace PieceWindows {

GridToolbar *AddToolbar(ListWindow &list, const QString &table, std::function<void()> refresh)
{
    GridToolbarOptions tools;
    tools.tableName = table;
    // The rights are read once, when the bar is built.
    tools.canExport = list.holds(ListRight::Export);
    tools.canPrint = list.holds(ListRight::Print);
    // these lists keep no layout of their own: no 显示, 冻结 or 格式
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    GridToolbar *bar = list.addToolbar(tools);
    bar->onRefresh = std::move(refresh);
    return bar;
}

void StandOn(const GridModel &model, DataGrid *grid, const QString &field, const QVariant &value)
{
    if (model.rowCount() == 0)
        return;
    int at = 0;
    // Values are compared as trimmed text, so a number 12 finds "12 ". The first match wins, and
    // an empty value skips the search and leaves row 0.
    const QString wanted = value.toString().trimmed();
    for (int r = 0; r < model.rowCount() && !wanted.isEmpty(); ++r)
        if (model.value(r, field).toString().trimmed() == wanted) {
            at = r;
            break;
        }
    grid->setCurrentRow(at);
}

// The date always leads and the person's four columns follow it, so later columns move by four
// with withPerson; find them by field name, not by position.
QList<GridColumn> PieceWorkColumns(bool withPerson)
{
    QList<GridColumn> c{ReadOnlyColumn("fdate", 10, "日期")};
    if (withPerson)
        c << ReadOnlyColumn("emp_no", 8, "员工工号") << ReadOnlyColumn("emp_name", 8, "员工姓名")
          << ReadOnlyColumn("dept_no", 8, "部门编号") << ReadOnlyColumn("deptment", 10, "部门名称");
    c << ReadOnlyColumn("job_no", 10, "生产单号") << ReadOnlyColumn("po_no", 10, "订单编号")
      << ReadOnlyColumn("prd_no", 8, "产品编号") << ReadOnlyColumn("prd_name", 10, "产品名称")
      << ReadOnlyColumn("unit", 6, "单位") << ReadOnlyColumn("style", 8, "规格")
      << ReadOnlyColumn("extra_no", 8, "工序编号") << ReadOnlyColumn("extra_name", 10, "工序名称")
      << ReadOnlyColumn("qty", 8, "数量") << ReadOnlyColumn("price", 8, "单价") << ReadOnlyColumn("amount", 10, "金额")
      << ReadOnlyColumn("cust_no", 8, "客户编号") << ReadOnlyColumn("cust_name", 10, "客户名称")
      << ReadOnlyColumn("issue", 8, "流水号");
    return c;
}

QString ShortNumber(const QVariant &value)
{
    // A value that yields no Decimal gives an empty text, so it can be told from a real 0.
    const std::optional<Decimal> d = Decimal::fromVariant(value);
    return d ? d->normalized().toString() : QString();
}

bool RunChange(const std::function<void()> &change, const QString &failure, QString *refusedField)
{
    // PieceRefused is the type handled as a refusal; a change must throw it for refusedField to be
    // filled.
    return RunRefusableChange<PieceRefused>(change, failure, refusedField);
}

}  // namespace PieceWindows
