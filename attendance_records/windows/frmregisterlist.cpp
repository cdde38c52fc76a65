/*
 * Maps a register's configuration onto the common record list and runs its delete. F4 checks the
 * edit right, asks for confirmation, turns the chosen rows into their issue values and hands these
 * to removeRows, which each register implements. removeWith is the wrapper for that step: it reads
 * the right again, runs the store call it is given, and turns a DbError into a message, so the
 * caller carries on and the list is read again even after a failed delete.
 */
#include "attendance_records/windows/frmregisterlist.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "database/dberror.h"

#include <QScopeGuard>

namespace {

RecordListConfig RecordList(const RegisterListConfig &c)
{
    RecordListConfig r;
    r.caption = c.caption;
    r.objectName = c.objectName;
    r.table = c.table;
    r.tools.tableName = c.reportName;
    r.tools.layoutSection = c.filterName;
    r.tools.leftOut = {GridButton::Columns, GridButton::Format};
    r.columns = c.columns;
    r.orderBy = c.orderBy;
    r.addText = c.addText;
    r.editText = c.editText;
    r.deleteKey = true;
    r.exportKey = c.exportKey;
    r.printText = c.printText;
    r.quickBoxes = c.quickBoxes;
    r.quickFindButton = true;
    r.editOnDoubleClick = c.editOnDoubleClick;
    return r;
}

}  // namespace

QList<GridColumn> RegisterListColumns(const std::array<int, 4> &personWidths, const QList<GridColumn> &own)
{
    QList<GridColumn> columns = {
        ReadOnlyColumn("emp_no", personWidths[0], "员工工号"),
        ReadOnlyColumn("emp_name", personWidths[1], "员工姓名"),
        ReadOnlyColumn("dept_no", personWidths[2], "部门编号"),
        ReadOnlyColumn("deptment", personWidths[3], "部门名称"),
    };
    return columns + own;
}

TFrmRegisterList::TFrmRegisterList(const RegisterListConfig &config, QWidget *parent)
    : TRecordListWindow(RecordList(config), parent), m_deletesSelection(config.deletesSelection)
{
}

TFrmRegisterList::~TFrmRegisterList() = default;

void TFrmRegisterList::F4BTNClick()
{
    if (!list()->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // A current row below 0 means there is none; the list then stays empty and the delete ends
    // without a write.
    QList<int> rows;
    if (m_deletesSelection)
        rows = RowsToDelete(*DBGrid1);
    else if (DBGrid1->currentRow() >= 0)
        rows << DBGrid1->currentRow();
    if (rows.isEmpty())
        return;
    // The rows are turned into issue values before anything goes, because row numbers no longer
    // fit once the list is read again.
    QList<qint64> issues;
    for (const QVariant &issue : CheckedRowValues(*dset1, rows, QStringLiteral("issue")))
        issues << issue.toLongLong();
    // the controls wait while the rows go
    setEnabled(false);
    // The guard enables the window on every way out, an exception from removeRows included.
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    removeRows(issues);
    DBGrid1->clearSelection();
    refresh();
}

bool TFrmRegisterList::mayEdit() const
{
    return LoadWindowRights(config().caption).edit;
}

void TFrmRegisterList::removeWith(const std::function<int()> &remove)
{
    if (!mayEdit())
        return;
    try {
        // remove runs before anything is told or announced, so a DbError from it skips both and
        // goes straight to the message.
        ChangedDays::TellApprovedKept(remove());
        // the recompute announced the daily results itself
        TableChanges::announce({config().table});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
}
