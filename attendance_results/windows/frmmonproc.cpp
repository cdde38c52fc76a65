/*
 * Shows the month results as a main grid of persons, a second grid with all their figures and a
 * pane with the current person's daily rows. A tree node chooses the query, LoadMonRecords opens
 * it, and applyFilters narrows it. After each read personsReopened brings the other two into line
 * through syncAllGrid and rowChanged. m_reading holds those followers back while the person rows
 * are being read, and m_syncingRows keeps the two person grids from answering each other's row
 * changes. Commands that write finish with refresh, which returns to the same row by its issue.
 */
#include "attendance_results/windows/frmmonproc.h"

#include "attendance_results/monthstore.h"
#include "attendance_results/windows/frmmonproc_ad.h"
#include "attendance_results/windows/resultcolumns.h"
#include "attendance_results/windows/frmmonapprove.h"
#include "attendance_results/windows/frmmonreport.h"
#include "attendance_results/windows/frmtotalattend.h"
#include "core/ui/grid/gridrows.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>

namespace {

// Also the name under which the rights are kept: the report gets it as its rights window, and the
// approval dialog reads its edit right under the same text.
const QString kMonthCaption = QStringLiteral("月出勤记录");
// the detail pane's state between runs (Kother.ini)
const QString kMonthShowDetailKey = QStringLiteral("ShowDetail_Mon");

// the one month results window the dialogs read
QPointer<TFrmMonProc> g_monProcForm;

// The main grid: the person, then the figures a clerk checks, grouped, and
// whether the month is approved; "~" breaks a long title into its two lines.
QList<GridColumn> mainColumns()
{
    // Number and name must stay the first two columns, because LoadMonRecords freezes two by
    // count. Columns with the same fourth text, such as 异常 for late_times, early_times and qk_cs,
    // share a group.
    return ReadOnlyColumns({
        {"emp_no", 9, "员工~工号"},          {"emp_name", 8, "员工~姓名"},
        {"dept_no", 8, "部门~编号"},         {"deptment", 10, "部门~名称"},
        {"rz_date", 10, "入职~日期"},        {"zw_name", 8, "职务"},
        {"zbhours", 6, "正班~天数"},         {"att_days", 6, "出勤~天数"},
        {"rover_times", 6, "平时", "加班H"}, {"restover_times", 6, "休息日", "加班H"},
        {"hover_times", 6, "节日", "加班H"}, {"late_times", 6, "迟到M", "异常"},
        {"early_times", 6, "早退M", "异常"}, {"qk_cs", 6, "签卡T", "异常"},
        {"bjts", 6, "病假", "缺勤D"},        {"sjts", 6, "事假", "缺勤D"},
        {"yxj_times", 6, "有薪假", "缺勤D"}, {"absent_days", 6, "旷工", "缺勤D"},
        {"nightfee", 6, "夜补~次数"},        {"approved", 4, "核准"},
        {"lzstate", 6, "状态"},
    });
}

// Every month figure of the person table.
QList<GridColumn> allColumns()
{
    // The first two columns match those of the main grid and are frozen in the same way by
    // syncAllGrid.
    return ReadOnlyColumns({
        {"emp_no", 9, "员工~工号"},      {"emp_name", 8, "员工~姓名"},
        {"rwork_days", 6, "上班~天数"},  {"rteamhours", 6, "上班~小时"},
        {"rover_times", 6, "加班~小时"}, {"restover_times", 8, "休息日~加班"},
        {"hover_times", 6, "节日~加班"}, {"late_times", 6, "迟到~分钟"},
        {"late_cs", 6, "迟到~次数"},     {"early_times", 6, "早退~分钟"},
        {"early_cs", 6, "早退~次数"},    {"absent_days", 6, "旷工~天数"},
        {"absent_cs", 6, "旷工~次数"},   {"nightfee", 6, "夜补~次数"},
        {"nightamt", 8, "夜补~金额"},    {"qk_cs", 6, "签卡~次数"},
        {"yxj_times", 8, "有薪假~天数"}, {"wxj_times", 8, "无薪假~天数"},
        {"leave_times", 6, "请假~时长"}, {"leave_cs", 6, "请假~次数"},
        {"sjts", 6, "事假~天数"},        {"bjts", 6, "病假~天数"},
        {"gsjts", 8, "工伤假~天数"},     {"cjts", 6, "产假~天数"},
        {"hjts", 6, "婚假~天数"},        {"njts", 6, "年假~天数"},
        {"qtjts", 8, "其它假~天数"},     {"h8_cs", 8, "满8H~次数"},
        {"zbhours", 6, "正班~天数"},     {"att_days", 6, "出勤~天数"},
        {"approved", 4, "核准"},
    });
}

// The person's daily rows.
QList<GridColumn> detailColumns()
{
    return ReadOnlyColumns({{"fdate", 10, "日期"},
                            {"fweek", 4, "星期"},
                            {"team_no", 6, "班别~代号"},
                            {"team_name", 10, "班别~名称"}})
           + DailyResultColumns(6);
}

}  // namespace

TFrmMonProc::TFrmMonProc(QWidget *parent) : QWidget(parent)
{
    // Comes first, since the models, grids, keys and menus below are all made through it.
    m_list = new ListWindow(this, kMonthCaption, QStringLiteral("FrmMonProc"));
    // Only the first window registers; a further one leaves the pointer alone while that window
    // lives.
    if (!g_monProcForm)
        g_monProcForm = this;

    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    m_store = std::make_unique<MonthStore>(DMSYS->ADOConnection1, m_accountCode);

    TreeView1 = m_list->addTree();
    const QStringList personKey = {QStringLiteral("emp_no"), QStringLiteral("issue")};
    PersonRecords = m_list->newModel(personKey);
    DBGrid1 = m_list->addGrid(PersonRecords);
    AllRecords = m_list->newModel(personKey);
    DBGridAll = m_list->addGrid(AllRecords, QAbstractItemView::SingleSelection);
    // its rows follow the main grid's order and filters
    DBGridAll->setTitleSortEnabled(false);
    DBGridAll->hide();
    DailyRows = m_list->newModel({QStringLiteral("fdate"), QStringLiteral("issue")});
    DetailGrid = m_list->addGrid(DailyRows, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("person");
    tools.columnGroup = QStringLiteral("att");
    // The toolbar needs the person table's name from the store, so the store is created before it.
    ToolBar1 = m_list->addToolbar(tools, m_store->personTable());
    // 显示 and 格式 are kept for the layout but not offered
    if (ToolBar1->btnColumns)
        ToolBar1->btnColumns->hide();
    if (ToolBar1->btnFormat)
        ToolBar1->btnFormat->hide();
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onFilter = [this] { F10BTNClick(); };
    // The list is kept in a member because applyFilters passes it on at each later change,
    // including a new node or quick filter.
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };
    // after 清除筛选条件 and 载入筛选条件 the quick filter and the persons stay
    ToolBar1->onFilterChanged = [this] { applyFilters(); };

    auto *top = new QHBoxLayout;
    const auto quick = [this] { applyQuickFilter(); };
    edEmpNo = m_list->addQuickBox(top, QStringLiteral("工号:"), QStringLiteral("emp_no"), QStringLiteral("员工工号"), quick);
    edEmpName =
        m_list->addQuickBox(top, QStringLiteral("姓名:"), QStringLiteral("emp_name"), QStringLiteral("员工姓名"), quick);
    cbShowDetail = new QCheckBox(QStringLiteral("详细资料"), this);
    top->addWidget(cbShowDetail);
    cbShowAll = new QCheckBox(QStringLiteral("全部数据"), this);
    top->addWidget(cbShowAll);
    top->addStretch();

    // These two commands are made once and shared by key, menu entry and, for the edit, the double
    // click, so every way in runs the same right check.
    auto *total = m_list->command(ListRight::Edit, [this] { F2BTNClick(); });
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    btnTotalLeave = m_list->addKey(0, QStringLiteral("汇总请假"), m_list->command(ListRight::Edit, [this] { TotalLeaveClick(); }));
    btnTotalTransfers =
        m_list->addKey(0, QStringLiteral("汇总调动考勤"), m_list->command(ListRight::Edit, [this] { TotalTransfersClick(); }));
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2汇总"), total);
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    // F8打印 and 打印(&P): the month report, with this window's rights
    auto *printReport = m_list->command(ListRight::Print, [this] { ShowMonReport(this, kMonthCaption); });
    F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8打印"), printReport);
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();

    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(DBGrid1);
    grids->addWidget(DBGridAll);
    grids->addWidget(DetailGrid);
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);
    grids->setStretchFactor(2, 2);
    m_list->layOut(grids, top);

    FindOptions find;
    find.numberPrompt = QStringLiteral("工号: ");
    find.namePrompt = QStringLiteral("姓名: ");
    find.cs = Qt::CaseSensitive;
    find.checkRecords = true;
    FindMenu = m_list->addFindMenu(find);
    mnuFindNo = m_list->findByNumberEntry();
    mnuFindName = m_list->findByNameEntry();
    m_list->popupOn(TreeView1, FindMenu);

    PopupMenu1 = new QMenu(this);
    mnuTotal = m_list->addEntry(PopupMenu1, QStringLiteral("考勤汇总(&T)"), total);
    mnuEdit = m_list->addEntry(PopupMenu1, QStringLiteral("结果修改(&O)"), edit);
    m_list->runOnDoubleClick(DBGrid1, edit);
    mnuApprove = m_list->addEntry(PopupMenu1, QStringLiteral("考勤核准(&A)"),
                                  m_list->command(ListRight::Edit, [this] { ApproveClick(); }));
    PopupMenu1->addSeparator();
    mnuPrint = m_list->addEntry(PopupMenu1, QStringLiteral("打印(&P)"), printReport);
    mnuExport =
        m_list->addEntry(PopupMenu1, QStringLiteral("导出(&X)"), m_list->command(ListRight::Export, [this] { ExportClick(); }));
    m_list->popupOn(DBGrid1, PopupMenu1);

    connect(cbShowDetail, &QCheckBox::toggled, this, [this](bool on) { runGuarded([this, on] { showDetailPane(on); }); });
    connect(cbShowAll, &QCheckBox::toggled, this, [this](bool on) { runGuarded([this, on] { showAllGrid(on); }); });

    connect(TreeView1, &DeptPersonTree::nodeChosen, this, guardedSlot(this, &TFrmMonProc::LoadMonRecords));
    // Row n means the same person in both grids, as syncAllGrid gives them the same query, sort
    // and filters. A click on row 5 of DBGridAll sets the flag, moves DBGrid1 to row 5, whose own
    // handler returns at once, and then runs rowChanged a single time.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this](int row) {
        if (m_syncingRows)
            return;
        m_syncingRows = true;
        if (DBGridAll->isVisibleTo(this) && row >= 0 && row < AllRecords->rowCount())
            DBGridAll->setCurrentRow(row);
        m_syncingRows = false;
        runGuarded([this] { rowChanged(); });
    });
    connect(DBGridAll, &DataGrid::currentRowChanged, this, [this](int row) {
        if (m_syncingRows || row < 0 || row >= PersonRecords->rowCount())
            return;
        m_syncingRows = true;
        DBGrid1->setCurrentRow(row);
        m_syncingRows = false;
        runGuarded([this] { rowChanged(); });
    });
    // Catches reads the model does by itself, such as after a new sort. Reads started by this
    // window set m_reading and call personsReopened themselves when done.
    connect(PersonRecords, &GridModel::rowsReopened, this, [this] {
        if (!m_reading)
            runGuarded([this] { personsReopened(); });
    });

    // the persons' rows and their daily rows as others change them
    m_list->watchTables({m_store->personTable(), m_store->dailyTable()}, [this] { refresh(); });
    // 表格选择范围 of the totals run: the selected rows, else the current one;
    // the selection is used up
    TFrmTotalAttend::setSelectionSource([self = QPointer<TFrmMonProc>(this)] {
        // The source is held outside this window, so it checks that the window still exists.
        if (!self)
            return QStringList();
        QStringList persons = self->selectedEmpNos();
        const int row = self->DBGrid1->currentRow();
        if (persons.isEmpty() && row >= 0 && row < self->PersonRecords->rowCount())
            persons << self->PersonRecords->value(row, QStringLiteral("emp_no")).toString().trimmed();
        self->DBGrid1->clearSelection();
        return persons;
    });

    // the detail pane as it was left last time
    m_list->keepChecked(cbShowDetail, kMonthShowDetailKey);
    // Needed beside the toggled handler: a box that is restored as unchecked never changes state,
    // so no signal would hide the pane.
    DetailGrid->setVisible(cbShowDetail->isChecked());

    runGuarded([this] { buildTree(); });
    // Until this is set LoadMonRecords returns at once, so a node chosen while the tree is being
    // built reads nothing.
    m_loaded = true;
    // the root first, opened
    runGuarded([this] {
        TreeView1->selectRoot();
        // Covers the case where choosing the root did not already lead to a read.
        if (!PersonRecords->isOpen())
            LoadMonRecords();
    });
    DBGrid1->setFocus();
}

TFrmMonProc::~TFrmMonProc()
{
    // Takes back the source set in the constructor, so that the totals run stops asking this
    // window for rows.
    TFrmTotalAttend::setSelectionSource(nullptr);
}

bool TFrmMonProc::isBBook() const
{
    return m_store->isBBook();
}

void TFrmMonProc::buildTree()
{
    MonthStore *store = m_store.get();
    // The hidden-person rule is worked out inside the callback, so each query uses the rule in
    // force at that time. The callback holds a bare pointer to the store and must not be called
    // after the store is gone.
    TreeView1->build(DMSYS->ADOConnection1, m_store->departmentTable(), [store](const QString &deptNo) {
        return store->departmentPersonsQuery(deptNo, PersonScope::hiddenRule());
    });
}

void TFrmMonProc::LoadMonRecords()
{
    if (!m_loaded)
        return;
    // The rows are about to be read, which makes a waiting refresh needless.
    m_list->cancelRefresh();
    const QTreeWidgetItem *item = TreeView1->currentItem();
    const PersonScope::Hidden hidden = PersonScope::hiddenRule();
    SqlPart q;
    switch (DeptPersonTree::nodeKind(item)) {
    case DeptPersonTree::NodeKind::Department:
        q = m_store->listQuery(MonthStore::Scope::Department, DeptPersonTree::nodeCode(item), hidden);
        break;
    case DeptPersonTree::NodeKind::Person: {
        const QTreeWidgetItem *dept = item->parent();
        // Set from the tree because the query may return no row. If it returns one, rowChanged
        // overwrites these values from that row.
        CurrentPersonContext = {DeptPersonTree::nodeCode(item), DeptPersonTree::nodeName(item),
                                DeptPersonTree::nodeCode(dept), DeptPersonTree::nodeName(dept)};
        q = m_store->listQuery(MonthStore::Scope::Person, DeptPersonTree::nodeCode(item), hidden);
        break;
    }
    // With no rows open yet the placeholder is treated like the root, so the grid does not start
    // without a query.
    case DeptPersonTree::NodeKind::Placeholder:
        // the placeholder stands for nothing yet: the rows stay
        if (PersonRecords->isOpen())
            return;
        [[fallthrough]];
    case DeptPersonTree::NodeKind::All:
        q = m_store->listQuery(MonthStore::Scope::All, QString(), hidden);
        break;
    }

    // Opening, sorting and filtering can each report reopened rows. With the flag set these
    // reports are ignored, and the followers run once at the end instead of after each step.
    m_reading = true;
    try {
        // one count of the rows for the query, its sort and its filters
        GridModel::Batch batch(*PersonRecords);
        PersonRecords->open(q.sql, q.params);
        // Stored only after open succeeded, so syncAllGrid repeats the query the main grid really
        // shows.
        m_listQuery = q;
        PersonRecords->setColumns(mainColumns());
        DBGrid1->applyColumnWidths();
        DBGrid1->setFrozenColumnCount(2);
        PersonRecords->setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
        // Follows the columns and the default sort, so that a saved layout is laid over them.
        LoadGridLayout(*DBGrid1, objectName());
        applyFilters();
        batch.finish();
    } catch (...) {
        // If the flag stayed set after a failed read, the other grids would no longer follow later
        // sorts and filters.
        m_reading = false;
        throw;
    }
    m_reading = false;
    personsReopened();
    // No rows count as selected after a change of node, so the totals and the approval fall back
    // to the current row.
    DBGrid1->clearSelection();
}

void TFrmMonProc::applyQuickFilter()
{
    applyFilters();
}

// The rows shown: the 筛选 dialog's conditions, the quick filter's and the
// persons of 过滤人员, all bound conditions on the node's query.
void TFrmMonProc::applyFilters()
{
    if (!PersonRecords->isOpen())
        return;
    // the pieces follow once, after the outermost read
    const bool outer = !m_reading;
    {
        // The rollback puts the old value back when the block ends, also by an exception. Called
        // from LoadMonRecords the flag was already set, so outer is false and the follow-up is
        // left to that caller.
        const QScopedValueRollback reading(m_reading, true);
        m_list->applyRowFilters(m_filteredPersons);
    }
    if (outer) {
        personsReopened();
    }
}

// After the person rows were read anew: the all-figures grid and the
// current person's daily rows follow.
void TFrmMonProc::personsReopened()
{
    syncAllGrid();
    if (PersonRecords->rowCount() > 0 && DBGrid1->currentRow() < 0) {
        // Suppresses the row handler, as rowChanged is called just below in any case and would
        // otherwise read the daily rows twice.
        m_syncingRows = true;
        DBGrid1->setCurrentRow(0);
        m_syncingRows = false;
    }
    rowChanged();
}

void TFrmMonProc::syncAllGrid()
{
    // An unchecked box closes the model, so the hidden grid neither keeps old rows nor costs a
    // query at each reload.
    if (!cbShowAll->isChecked() || !PersonRecords->isOpen()) {
        if (AllRecords->isOpen())
            AllRecords->close();
        return;
    }
    GridModel::Batch batch(*AllRecords);
    AllRecords->open(m_listQuery.sql, m_listQuery.params);
    AllRecords->setColumns(allColumns());
    DBGridAll->applyColumnWidths();
    DBGridAll->setFrozenColumnCount(2);
    // Sort, conditions and person filter are all copied from the main grid. If one were left out,
    // row 3 here could be another person than row 3 there, and the row handlers match by number
    // alone.
    AllRecords->setSortKeys(PersonRecords->sortKeys());
    AllRecords->setFilterConditions(PersonRecords->filterConditions());
    if (PersonRecords->hasKeyFilter())
        AllRecords->setKeyFilter(QStringLiteral("emp_no"), PersonRecords->keyFilterValues());
    batch.finish();
    const int row = DBGrid1->currentRow();
    if (row >= 0 && row < AllRecords->rowCount()) {
        m_syncingRows = true;
        DBGridAll->setCurrentRow(row);
        m_syncingRows = false;
    }
}

void TFrmMonProc::rowChanged()
{
    const int row = DBGrid1->currentRow();
    QString empNo;
    bool resigned = false;
    // Without a valid row the number stays empty and the daily query runs for nobody, while
    // CurrentPersonContext keeps the last person.
    if (row >= 0 && row < PersonRecords->rowCount()) {
        static const char *const fields[] = {"emp_no", "emp_name", "dept_no", "deptment"};
        for (int i = 0; i < 4; ++i)
            CurrentPersonContext[i] = PersonRecords->value(row, QLatin1String(fields[i])).toString().trimmed();
        empNo = CurrentPersonContext[0].toString();
        // A null cz reads as 0 and so counts as not resigned. The field is in no column list, so
        // the list query has to supply it.
        resigned = PersonRecords->value(row, QStringLiteral("cz")).toInt() != 0;
    }
    // Remembered even while the pane is hidden, so showDetailPane can read the right person when
    // it is opened later.
    m_detailEmpNo = empNo;
    m_detailResigned = resigned;
    loadDetail();
}

void TFrmMonProc::loadDetail()
{
    // a hidden pane reads nothing
    if (!cbShowDetail->isChecked())
        return;
    const SqlPart q = m_store->dailyRowsQuery(m_detailEmpNo, m_detailResigned);
    DailyRows->open(q.sql, q.params);
    DailyRows->setColumns(detailColumns());
    DetailGrid->applyColumnWidths();
}

void TFrmMonProc::showDetailPane(bool on)
{
    DetailGrid->setVisible(on);
    if (on)
        loadDetail();
}

void TFrmMonProc::showAllGrid(bool on)
{
    DBGridAll->setVisible(on);
    // Opens the model when the box was checked and closes it when it was cleared, as it goes by
    // the box and not by the argument.
    syncAllGrid();
}

qint64 TFrmMonProc::currentIssue() const
{
    return m_list->currentIssue();
}

QStringList TFrmMonProc::selectedEmpNos() const
{
    QStringList out;
    const int field = PersonRecords->fieldIndex(QStringLiteral("emp_no"));
    // The field is missing as long as no query has been opened, and the answer is then an empty
    // list.
    if (field < 0)
        return out;
    for (const QVariant &empNo : CheckedRowValues(*PersonRecords, DBGrid1->selectedRowNumbers(), QStringLiteral("emp_no")))
        out << empNo.toString().trimmed();
    return out;
}

void TFrmMonProc::refresh()
{
    m_list->cancelRefresh();
    if (!PersonRecords->isOpen()) {
        LoadMonRecords();
        return;
    }
    // Noted before the read, because the row number may point to another person afterwards.
    const qint64 issue = currentIssue();
    m_reading = true;
    try {
        PersonRecords->refresh();
    } catch (...) {
        m_reading = false;
        throw;
    }
    m_reading = false;
    m_syncingRows = true;
    // If the person has dropped out of the list the first row becomes current. The flag keeps the
    // move from loading the daily rows, which personsReopened does next.
    if (!m_list->locateIssue(issue) && PersonRecords->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    m_syncingRows = false;
    personsReopened();
}

// 汇总: the totals run over the persons the clerk chooses there, then the
// rows again on the same person.
void TFrmMonProc::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // Taken before the dialog opens, since the watched tables can set off a refresh while the
    // totals run. A 0 is not searched for.
    const qint64 issue = currentIssue();
    ShowTotalAttend();
    refresh();
    if (PersonRecords->rowCount() > 0 && issue != 0)
        m_list->locateIssue(issue);
}

// 更改: the month edit on the current person, then the rows again on the
// person the edit ended on.
void TFrmMonProc::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = EditMonRecord(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), this);
    refresh();
    if (PersonRecords->rowCount() > 0 && issue != 0)
        m_list->locateIssue(issue);
}

// 考勤核准: the approval dialog, then the rows again on the same person.
void TFrmMonProc::ApproveClick()
{
    if (!m_list->rights().edit)
        return;
    // The answer is not used: the rows are read again even when the dialog was cancelled.
    ShowMonApprove();
    if (PersonRecords->isOpen())
        refresh();
}

void TFrmMonProc::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

void TFrmMonProc::FindByNumber()
{
    m_list->findByNumber();
}

void TFrmMonProc::FindByName()
{
    m_list->findByName();
}

void TFrmMonProc::F10BTNClick()
{
    // Filters are applied only when editFilter reports true; otherwise the rows and the current
    // person stay as they are.
    if (m_list->editFilter())
        applyFilters();
}

void TFrmMonProc::QuickFindClick()
{
    m_list->runQuickFind();
}

void TFrmMonProc::ExportClick()
{
    ToolBar1->exportRows();
}

// Runs one of the store's totals for the whole account, whatever rows are selected. The step comes
// in as a member pointer, so both totals share the right check, the error text and the refresh.
void TFrmMonProc::runAccountWide(void (MonthStore::*run)(), const QString &failure)
{
    if (!m_list->rights().edit)
        return;
    try {
        // Lives only inside the try block, so it is gone before the error message is shown. The
        // refresh below runs after a database error too.
        BusyWindow busy;
        ((*m_store).*run)();
    } catch (const DbError &e) {
        Msg::error(failure + u'\n' + e.reason());
    }
    refresh();
}

void TFrmMonProc::TotalLeaveClick()
{
    runAccountWide(&MonthStore::totalLeave, QStringLiteral("汇总请假失败!"));
}

void TFrmMonProc::TotalTransfersClick()
{
    runAccountWide(&MonthStore::totalTransfers, QStringLiteral("汇总调动考勤失败!"));
}

TFrmMonProc *MonProcForm()
{
    // Null when no window is open or it has been destroyed, so callers must check, as
    // MonthWindowRows does.
    return g_monProcForm.data();
}

void ShowMonProc()
{
    ShowListWindow(g_monProcForm, [] { return new TFrmMonProc; }, true);
}
