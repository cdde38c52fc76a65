/*
 * Shows a read-only grid of attendance figures summed per department, with refresh and export. The
 * account and book are fixed when the window is built, and requery uses them each time it rebuilds
 * the query, the columns and the sort. The constructor, 刷新 and ShowDeptAttend all go through
 * requery, so the rows are set up in one place. A file-wide pointer remembers the open window for
 * the menu.
 */
#include "attendance_results/windows/frmdeptattend.h"

#include "attendance_results/deptattendstats.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kDeptAttendCaption = QStringLiteral("部门考勤统计");

// A QPointer turns null when its window is destroyed, so the next window can register itself here.
QPointer<TFrmDeptAttend> g_deptAttendForm;

}  // namespace

QList<GridColumn> TFrmDeptAttend::columns()
{
    // The two department columns must stay first, because requery freezes the first two columns by
    // count.
    return ReadOnlyColumns({
        {"dept_no", 10, "部门编号"},          {"deptment", 12, "部门名称"},
        {"rwork_days", 8, "上班天数"},        {"rteamhours", 8, "上班小时"},
        {"rover_times", 8, "加班小时"},       {"late_times", 8, "迟到分钟"},
        {"late_cs", 8, "迟到次数"},           {"early_times", 8, "早退分钟"},
        {"early_cs", 8, "早退次数"},          {"absent_days", 8, "旷工天数"},
        {"absent_cs", 8, "旷工次数"},         {"nightfee", 8, "夜补次数"},
        {"qk_cs", 8, "签卡次数"},             {"leave_times", 8, "请假时长"},
        {"leave_cs", 8, "请假次数"},          {"sjts", 8, "事假天数"},
        {"bjts", 8, "病假天数"},              {"hover_times", 8, "节日加班"},
        {"restover_times", 10, "休息日加班"}, {"water", 8, "水费"},
        {"elect", 8, "电费"},
    });
}

TFrmDeptAttend::TFrmDeptAttend(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kDeptAttendCaption, QStringLiteral("FrmDeptAttend"));
    if (!g_deptAttendForm)
        g_deptAttendForm = this;
    // the account and book stay those the window was opened with
    m_accountCode = AcctCode(AccountCode);

    dset1 = m_list->newModel({QStringLiteral("dept_no"), QStringLiteral("deptment")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("PERSON");
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->onRefresh = [this] { requery(); };

    m_list->keyRow()->addStretch();
    F9BTN = m_list->addKey(Qt::Key_F9, QStringLiteral("F9导出"), m_list->command(ListRight::Export, [this] { ExportClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1);

    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

TFrmDeptAttend::~TFrmDeptAttend() = default;

void TFrmDeptAttend::requery()
{
    m_list->cancelRefresh();
    Database &db = DMSYS->ADOConnection1;
    // The book is the one from opening, but ShowHiddenPersons is read on each call, so a change of
    // that setting takes effect at the next requery.
    const bool hiddenLeftOut =
        PersonScope::hiddenRule(m_accountCode.book(), ShowHiddenPersons) == PersonScope::Hidden::LeftOut;
    const SqlPart q = Attendance::DeptAttendQuery(db.kind(), m_accountCode, hiddenLeftOut);
    GridModel::Batch batch(*dset1);
    dset1->open(q.sql, q.params);
    for (const QString &f : Attendance::DeptAttendFigures())
        dset1->setFieldKind(f, FieldKind::Number);
    // hours, days and charges show two decimals on either database
    for (const QString &f : Attendance::DeptAttendDecimalFigures())
        dset1->setFieldDecimals(f, 2);
    // The column list is matched against the model's fields, so this has to follow open.
    dset1->setColumns(ColumnsForFields(*dset1, columns()));
    DBGrid1->applyColumnWidths();
    // the department stays in sight beside the figures
    DBGrid1->setFrozenColumnCount(2);
    // Sorting belongs inside the batch, and finish comes before the row count is used to choose
    // the current row.
    dset1->setSortKeys({SortKey{QStringLiteral("dept_no"), false}});
    batch.finish();
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmDeptAttend::ExportClick()
{
    // the right is read again where the rows leave the program
    if (!LoadWindowRights(kDeptAttendCaption).exportRows)
        return;
    ExportGrid(*DBGrid1);
}

TFrmDeptAttend *DeptAttendForm()
{
    return g_deptAttendForm;
}

void ShowDeptAttend()
{
    // Noted before ShowListWindow, which may fill the pointer. A window created just now has read
    // its sums in the constructor, so only one that was already open is read again.
    const bool open = bool(g_deptAttendForm);
    TFrmDeptAttend *form = ShowListWindow(g_deptAttendForm, [] { return new TFrmDeptAttend; }, true);
    // brought back to the front: the sums as they are now
    if (open && form)
        runGuarded([form] { form->requery(); });
}
