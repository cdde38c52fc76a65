/*
 * Shows the persons with their leave totals above the leave history of the current one. On
 * opening, the totals are recomputed if the login may edit, then the persons are read, filtered
 * and sorted, and the first row becomes current when none is. Moves of the current row and
 * reopened rows lead to followCurrentRow, which reads the history again only for another person,
 * while a refresh always reads it. The account code is copied once at the start, and the store is
 * built with that copy.
 */
#include "attendance_records/windows/frmsumleave.h"

#include "attendance_records/leavesummary.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "database/dberror.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>

namespace {

const QString kSumLeaveCaption = QStringLiteral("请假汇总");

// A history value as the grid shows it: times of a span to the minute.
QString cellText(const QVariant &value)
{
    // Only date-time values get the fixed format; everything else, a null included, goes through
    // toString, and a null gives an empty cell.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return value.toString();
}

}  // namespace

QList<GridColumn> TFrmSumLeave::personColumns()
{
    return ReadOnlyColumns({
        {"EMP_NO", 13, "员工工号"},         {"EMP_NAME", 13, "员工姓名"},
        {"DEPT_NO", 11, "部门编号"},        {"DEPTMENT", 13, "部门名称"},
        {"sjts_00", 12, "累计事假天数"},    {"bjts_00", 12, "累计病假天数"},
        {"gsjts_00", 14, "累计工伤假天数"}, {"cjts_00", 12, "累计产假天数"},
        {"hjts_00", 12, "累计婚假天数"},    {"njts_00", 12, "累计年假天数"},
        {"qtjts_00", 14, "累计其它假天数"}, {"SumQjts_00", 12, "累计请假天数"},
    });
}

QList<GridColumn> TFrmSumLeave::historyColumns()
{
    // A fourth entry is the group printed above the title, and a "~" marks where the title breaks:
    // 开始1 stands under 请假时间一, and 请假~类型 takes two lines.
    return ReadOnlyColumns({
        {"accname", 6, "所属帐套"},
        {"emp_no", 12, "员工工号"},
        {"emp_name", 10, "员工姓名"},
        {"dept_no", 9, "部门编号"},
        {"deptment", 10, "部门名称"},
        {"fromdate", 12, "开始日期"},
        {"todate", 11, "结束日期"},
        {"leave_type", 7, "请假~类型"},
        {"leave_flag", 7, "全天~请假"},
        {"go1", 5, "开始1", "请假时间一"},
        {"dn1", 6, "结束1", "请假时间一"},
        {"go2", 5, "开始2", "请假时间二"},
        {"dn2", 6, "结束2", "请假时间二"},
        {"leave_long", 7, "请假~时长"},
        {"ThisMonTot", 8, "本月~总时长"},
        {"leave_reason", 21, "请假原因"},
    });
}

TFrmSumLeave::TFrmSumLeave(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kSumLeaveCaption, QStringLiteral("FrmSumLeave"));
    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    // The store comes before the toolbar and the table watch below, as both ask it for table
    // names.
    m_store = std::make_unique<LeaveSummaryStore>(DMSYS->ADOConnection1, m_accountCode);

    dset1 = m_list->newModel({QStringLiteral("emp_no"), QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("PERSON");
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools, m_store->personTable());
    ToolBar1->onRefresh = [this] { refresh(); };
    // The chosen persons are kept in the member, so that openPersons can apply the same filter
    // after reading the rows anew.
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(kSumLeaveCaption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    // Without a focus policy a click on the button leaves the keyboard focus where it was.
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btnQuickFind);
    top->addStretch();

    HistGrid = new QTableWidget(this);
    HistGrid->setObjectName(QStringLiteral("HistGrid"));
    HistGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistGrid->verticalHeader()->hide();
    const QList<GridColumn> hist = historyColumns();
    HistGrid->setColumnCount(int(hist.size()));
    const int charWidth = HistGrid->fontMetrics().horizontalAdvance(u'0');
    for (int c = 0; c < hist.size(); ++c) {
        // the group over its titles, a "~" title in two lines
        QStringList lines = GridTitleLines(hist[c].title);
        if (!hist[c].group.isEmpty())
            lines.prepend(hist[c].group);
        HistGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(lines.join(u'\n')));
        // never narrower than its title (a group's name over a short one)
        int title = 0;
        // The widest line decides. Say a digit is 8 pixels wide, the header margin is 4 and the
        // group 请假时间一 measures 70: the column 开始1 of width 5 asks for (5 + 2) * 8 = 56, its
        // heading needs 70 + 2 * 4 + 2 = 80, so it gets 80.
        for (const QString &line : lines)
            title = qMax(title, HistGrid->horizontalHeader()->fontMetrics().horizontalAdvance(line));
        const int margin = 2 * HistGrid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, HistGrid) + 2;
        HistGrid->setColumnWidth(c, qMax((hist[c].width + 2) * charWidth, title + margin));
    }

    m_list->keyRow()->addStretch();
    EscBTN = m_list->addEscKey();

    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(DBGrid1);
    grids->addWidget(HistGrid);
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);
    m_list->layOut(grids, top);

    connect(btnQuickFind, &QPushButton::clicked, this, [this] { m_list->runQuickFind(); });
    // Both signals end in followCurrentRow, since reopened rows can put another person under the
    // current row. The calls run inside runGuarded because the history query may throw.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { followCurrentRow(); }); });
    connect(dset1, &GridModel::rowsReopened, this, [this] { runGuarded([this] { followCurrentRow(); }); });
    // The leave table is watched as well as the person table, because the lower grid is read from
    // the leave rows.
    m_list->watchTables({m_store->personTable(), m_store->leaveTable()}, [this] { refresh(); });

    {
        BusyWindow busy;
        // the totals are brought up to date once per opening, by a login
        // who may change the window's figures; a failed run leaves the
        // figures the person table holds
        if (m_list->rights().edit) {
            try {
                m_store->totalLeave();
            } catch (const DbError &e) {
                Msg::error(QStringLiteral("汇总请假失败!") + u'\n' + e.reason());
            }
        }
        // This runs even when the totals failed or the login may not edit; the window then shows
        // the figures already stored.
        runGuarded([this] { openPersons(); });
    }
    DBGrid1->setFocus();
}

// Defined here and not in the header, because the header only forward-declares LeaveSummaryStore
// and unique_ptr needs the complete type to delete it.
TFrmSumLeave::~TFrmSumLeave() = default;

void TFrmSumLeave::openPersons()
{
    m_list->cancelRefresh();
    const SqlPart q = m_store->personsQuery(PersonScope::hiddenRule());
    // Opening, columns, sorting and filtering form one batch; the current row is looked at only
    // after finish, when the filtered rows stand.
    GridModel::Batch batch(*dset1);
    dset1->open(q.sql, q.params);
    dset1->setColumns(ColumnsForFields(*dset1, personColumns()));
    DBGrid1->applyColumnWidths();
    dset1->setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
    m_list->applyRowFilters(m_filteredPersons);
    batch.finish();
    // With no rows there is nothing to select, and currentEmpNo gives an empty string, which
    // clears the history.
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    // Called outright so that the history does not depend on a signal; if one has already loaded
    // this person, the call does nothing more.
    followCurrentRow();
}

void TFrmSumLeave::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
}

void TFrmSumLeave::refresh()
{
    // The model is still closed when the first read in the constructor failed, so a refresh then
    // does the whole opening again.
    if (!dset1->isOpen()) {
        openPersons();
        return;
    }
    m_list->refreshOnSameRow();
    // Not followCurrentRow: the person is usually the same here, and it would keep the old history
    // although the leave rows may have changed.
    loadHistory();
}

QString TFrmSumLeave::currentEmpNo() const
{
    const int row = DBGrid1->currentRow();
    // The row is checked against the model's count too, so a grid row the model no longer has
    // counts as no person.
    return row >= 0 && row < dset1->rowCount() ? dset1->value(row, QStringLiteral("emp_no")).toString().trimmed()
                                               : QString();
}

// An empty m_historyEmpNo always leads to a load: it means nobody is shown yet, and for an empty
// current person the load just clears the grid.
void TFrmSumLeave::followCurrentRow()
{
    // the rows move under the history only when the person changes
    if (currentEmpNo() != m_historyEmpNo || m_historyEmpNo.isEmpty())
        loadHistory();
}

void TFrmSumLeave::loadHistory()
{
    const QString empNo = currentEmpNo();
    m_historyEmpNo = empNo;
    // The old rows go before the query, so that a read that throws leaves an empty grid and not
    // another person's leave under the new current row.
    HistGrid->setRowCount(0);
    if (empNo.isEmpty())
        return;
    const RowSet rows = m_store->history(empNo);
    const QList<GridColumn> hist = historyColumns();
    QList<int> fields;
    // The positions are looked up once for all rows; a field the result lacks gives a negative
    // index, and its cells stay blank.
    for (const GridColumn &c : hist)
        fields << rows.columnIndex(c.field);
    HistGrid->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < hist.size(); ++c) {
            const QVariant value = fields[c] < 0 ? QVariant() : rows.value(r, fields[c]);
            auto *item = new QTableWidgetItem;
            // Without ItemIsUserCheckable the box of leave_flag shows a state but cannot be
            // clicked. A null flag reads as 0 and appears unchecked.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (hist[c].field == QStringLiteral("leave_flag"))
                item->setCheckState(value.toInt() != 0 ? Qt::Checked : Qt::Unchecked);
            else
                item->setText(cellText(value));
            HistGrid->setItem(r, c, item);
        }
    }
}

TFrmSumLeave *ShowSumLeave()
{
    TFrmSumLeave *form = nullptr;
    // If the constructor throws, form is never assigned and the caller gets nullptr.
    runGuarded([&form] {
        form = new TFrmSumLeave;
        form->setAttribute(Qt::WA_DeleteOnClose);
        QMdiArea *area = MainMdiArea();
        if (!area) {
            form->show();
            return;
        }
        QMdiSubWindow *sub = area->addSubWindow(form);
        // Closing the subwindow deletes it together with the form inside it, so the returned
        // pointer must not be used after the window has closed.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    });
    return form;
}
