/*
 * Shows the daily attendance results of one account in a filtered grid, with a department tree,
 * raw punches and a detail pane around it, and starts the commands that recompute, approve, edit
 * or delete them. LoadDailyRecords takes the scope from the tree, reopen builds the query from
 * scope, header filter and quick condition, and rowChanged fills the panels for the current row.
 * Header edits reach reopen through applyFilters, while refresh reads the same query again and
 * returns to the same person and day. m_reopening silences the grid's signals during both;
 * CurrentPersonContext carries the person pointed at to other windows.
 */
#include "attendance_results/windows/frmdailyproc.h"

#include "attendance_results/windows/frmabnormity.h"
#include "attendance_results/windows/frmdayreport.h"
#include "attendance_results/windows/frmleavereport.h"
#include "attendance_results/windows/frmmonreport.h"

#include "attendance_results/windows/dailyhooks.h"
#include "attendance_results/windows/frmattapprove.h"
#include "attendance_results/windows/frmcalattend.h"
#include "attendance_results/windows/frmdailyproc_ad.h"
#include "attendance_results/windows/frmdelattprd.h"
#include "attendance_results/windows/frmdgather.h"
#include "attendance_results/windows/frmexlongot.h"
#include "attendance_results/windows/frmmaxmin.h"
#include "attendance_results/windows/resultcolumns.h"
#include "attendance_results/windows/frmsingleatt.h"
#include "attendance_results/windows/frmubproc.h"
#include "attendance_results/dailyextremes.h"
#include "core/ui/grid/gridrows.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/colorcombo.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/termday.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/decimal.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// More than a title: mayStillEdit looks up the rights under this caption, and the reports and
// punch dialogs receive it, so renaming it changes more than the heading.
const QString kDailyCaption = QStringLiteral("日出勤记录");
// Toolbar, LoadGridLayout and SaveGridLayout use the same section; a different name in one of them
// would part saving from loading.
const QString kLayoutSection = QStringLiteral("DailyProc");
const QString kDailyShowDetailKey = QStringLiteral("ShowDetail_Daily");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// 核准, 员工工号 and 员工姓名 stay in sight while the figures scroll
constexpr int kFrozenColumns = 3;
// the pause in typing after which the list follows 工号 / 姓名
constexpr int kTypingPauseMs = 300;

// Several of these fields are looked up by name elsewhere in this code, such as emp_no, fdate,
// approved and lzstate. The shared result columns sit between the person's columns and the
// remarks.
QList<GridColumn> listColumns()
{
    return ReadOnlyColumns({
               {"approved", 4, "核准"},     {"emp_no", 8, "员工~工号"},    {"emp_name", 8, "员工~姓名"},
               {"dept_no", 8, "部门~编号"}, {"deptment", 10, "部门~名称"}, {"fdate", 10, "日期"},
               {"fweek", 4, "星期"},        {"team_no", 4, "班别~代号"},   {"team_name", 8, "班别~名称"},
           })
           + DailyResultColumns(5)
           + ReadOnlyColumns({{"IsUnr", 4, "异常~记录"}, {"reason", 16, "异常~原因"}, {"remark", 16, "备注"},
                              {"lzstate", 6, "状态"}});
}

// Two fields are shown, but the punch commands and the colour rule also read issue, flag and lhide
// from the same rows by name.
QList<GridColumn> punchColumns()
{
    return ReadOnlyColumns({{"attdatetime", 19, "刷卡日期时间"}, {"lzstate", 6, "状态"}});
}

QList<GridColumn> leaveColumns()
{
    return ReadOnlyColumns({
        {"fromdate", 16, "开始日期"},     {"todate", 16, "结束日期"}, {"leave_type", 8, "请假类型"},
        {"leave_flag", 4, "全天请假"},    {"go1", 5, "开始1"},        {"dn1", 5, "结束1"},
        {"go2", 5, "开始2"},              {"dn2", 5, "结束2"},        {"leave_yx", 4, "是否有薪"},
        {"leave_reason", 16, "请假原因"},
    });
}

// The footer sums: hours and amounts with two decimals, minutes and counts whole.
const QStringList kHourSums = {"over_times",  "absent_days", "hover_times", "restover_times", "yxj_times",
                               "wxj_times",   "leave_times", "teamhours",   "zbhours",        "att_days",
                               "bjts",        "sjts",        "nightamt"};
// A field listed here or in kHourSums gets a footer sum, one in neither list gets none.
// DBGrid1UpdateFooter compares the names without regard to case.
const QStringList kCountSums = {"late_times", "late_cs", "early_times", "early_cs", "absent_cs",
                                "leave_cs",   "qk_cs",   "nightfee",    "h8_cs"};

// The cells that show a clock time of the day, and the reason.
const QStringList kTimeCells = {"go1r", "dn1r", "go2r", "dn2r", "go3r", "dn3r", "reason"};

// NoFocus keeps these display fields out of the Tab order; a field that is merely read-only would
// still take the cursor.
QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Null becomes an empty string and outer blanks go, so that codes read from rows can be compared
// with codes from elsewhere. currentKey and locateRow depend on both sides having passed through
// here.
QString trimmedText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A grid of rows to look at beside the list: whole rows, nothing edited.
DataGrid *viewingGrid(QWidget *parent, GridModel *model)
{
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setGridModel(model);
    return grid;
}

// A QPointer becomes null by itself when the window is destroyed, so DailyProcForm does not hand
// out a dead window.
QPointer<TfrmDailyProc> g_dailyProc;

}  // namespace

// Until m_loaded is set near the end, LoadDailyRecords and applyFilters return at once, so setting
// the dates or building the tree does not query rows too early. buildStatusBar has to come before
// buildPopupMenu and before the code that uses cbShowDetail.
TfrmDailyProc::TfrmDailyProc(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kDailyCaption, QStringLiteral("frmDailyProc"));

    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    m_store = std::make_unique<DailyStore>(DMSYS->ADOConnection1, m_accountCode);
    m_menuRights = LoadMenuRightsOfLogin(DMSYS->LoginName, DMSYS->UserRole);
    m_treeMode = m_store->treeMode();
    LoadRecordColors();

    TreeView1 = m_list->addTree();
    DailyRecords = m_list->newModel({QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("issue")});
    DailyRecords->setBooleanFields({QStringLiteral("approved"), QStringLiteral("IsUnr")});
    DBGrid1 = m_list->addGrid(DailyRecords);
    DBGrid1->setFootersVisible(true);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("attendrec");
    tools.layoutSection = kLayoutSection;
    // the filter menu has a button of its own after 打印; the columns are fixed
    tools.leftOut = {GridButton::Filter, GridButton::Columns};
    // 过滤人员 offers the persons that have results in the account
    ToolBar1 = m_list->addToolbar(tools, m_store->table());
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        // Kept even while the list is closed: reopen applies it when the rows are first read.
        m_filteredPersons = persons;
        if (!DailyRecords->isOpen())
            return;
        {
            // Filtering and moving to the first row can each trigger the row handlers. With
            // m_reopening set those do nothing, and the two calls after the block do the work
            // once.
            const QScopedValueRollback quiet(m_reopening, true);
            if (persons.isEmpty())
                DailyRecords->clearKeyFilter();
            else
                DailyRecords->setKeyFilter(QStringLiteral("emp_no"), persons);
            if (DailyRecords->rowCount() > 0)
                DBGrid1->setCurrentRow(0);
        }
        DBGrid1UpdateFooter();
        rowChanged();
    };
    btnFilterMenu = ToolBar1->addButton(QStringLiteral("筛选"));
    btnFilterMenu->setMenu(ToolBar1->filterMenu());
    btnFilterMenu->setPopupMode(QToolButton::InstantPopup);
    // the filter dialog narrows the list of all rows only
    for (QAction *a : {ToolBar1->mnuFilterRecords, ToolBar1->mnuClearFilter, ToolBar1->mnuSaveFilter,
                       ToolBar1->mnuLoadFilter})
        a->setEnabled(!m_treeMode);

    PunchPanel = new QWidget(this);
    auto *punchLayout = new QVBoxLayout(PunchPanel);
    punchLayout->setContentsMargins(0, 0, 0, 0);
    punchLayout->addWidget(new QLabel(QStringLiteral("打卡原始数据"), PunchPanel));
    PunchRecords = new GridModel(DMSYS->ADOConnection1, this);
    PunchRecords->setUniqueKey({QStringLiteral("attdatetime"), QStringLiteral("issue")});
    PunchGrid = viewingGrid(PunchPanel, PunchRecords);
    punchLayout->addWidget(PunchGrid, 1);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(TreeView1);
    left->addWidget(PunchPanel);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);

    auto *band = new QWidget(this);
    buildHeader(band);
    buildDetailPane();

    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(DBGrid1);
    right->addWidget(DetailPane);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(ToolBar1);
    layout->addWidget(splitter, 1);
    layout->addWidget(buildStatusBar());

    buildPopupMenu();
    applyColors();

    // outside tree mode the list holds every row: no tree, no punches
    left->setVisible(m_treeMode);

    // keepChecked comes before the toggled connection, so the pane's first visibility is set by
    // hand on the next line.
    m_list->keepChecked(cbShowDetail, kDailyShowDetailKey);
    DetailPane->setVisible(cbShowDetail->isChecked());
    connect(cbShowDetail, &QCheckBox::toggled, this, [this](bool on) {
        DetailPane->setVisible(on);
        if (on)
            runGuarded([this] { showDetail(); });
    });

    // yesterday and today, or the term's last two days when today lies outside it
    const QDate today = ProposedDay();
    dtpFrom->setDate(today.addDays(-1));
    dtpTo->setDate(today);

    connect(DailyRecords, &GridModel::rowsReopened, this, [this] {
        // the toolbar's sort, filter dialog and persons change the rows too
        if (!m_reopening)
            runGuarded([this] { DBGrid1UpdateFooter(); });
    });
    // Moves by the user land here; moves made inside reopen and refresh are skipped, since those
    // call rowChanged themselves at the end.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] {
        if (!m_reopening)
            runGuarded([this] { rowChanged(); });
    });
    connect(TreeView1, &DeptPersonTree::nodeChosen, this, guardedSlot(this, &TfrmDailyProc::LoadDailyRecords));

    // Changes to the results or the punches table lead to refresh, which keeps the current person
    // and day.
    m_list->watchTables({m_store->table(), m_store->punchTable()}, [this] { refresh(); });
    m_list->quickFind = [this] { QuickFindClick(); };

    // 考勤计算's 表格选择范围 takes this window's rows while it is open
    TfrmCalAttend::setSelectionSource([self = QPointer<TfrmDailyProc>(this)] {
        return self ? self->takeSelectedPersons() : QStringList();
    });

    // The tree receives a function rather than a list of persons: given a department number, it
    // returns the query for that department's persons, with PersonScope::hiddenRule passed along.
    if (m_treeMode) {
        runGuarded([this] {
            TreeView1->build(DMSYS->ADOConnection1, m_store->departmentTable(), [this](const QString &deptNo) {
                return m_store->departmentPersonsQuery(deptNo, PersonScope::hiddenRule());
            });
        });
    }
    // From here on tree choices and header edits may read rows. In tree mode the first rows wait
    // for showEvent; without the tree they are read right away.
    m_loaded = true;
    if (!m_treeMode)
        runGuarded([this] { LoadDailyRecords(); });
    // Set last, so the handle names a window whose construction is complete.
    g_dailyProc = this;
}

// The selection source belongs to the window the handle names; a window that is no longer the
// registered one leaves the source in place.
TfrmDailyProc::~TfrmDailyProc()
{
    // the handle still names this window here: it clears once QObject goes
    if (g_dailyProc == this)
        TfrmCalAttend::setSelectionSource(nullptr);
}

// The header fields reach applyFilters by three routes: the check boxes at once, the two text
// fields after a pause in typing, and the dates while 日期 is ticked.
void TfrmDailyProc::buildHeader(QWidget *band)
{
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(kDailyCaption, band);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    row->addWidget(title);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), band);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnQuickFind);
    const DateRangeBox range = m_list->addDateRange(row, QStringLiteral("日期:"), band);
    cbDate = range.check;
    dtpFrom = range.from;
    dtpTo = range.to;
    cbAbnormal = new QCheckBox(QStringLiteral("异常"), band);
    cbMissing = new QCheckBox(QStringLiteral("缺卡"), band);
    cbLate = new QCheckBox(QStringLiteral("迟到"), band);
    cbEarly = new QCheckBox(QStringLiteral("早退"), band);
    cbAbsent = new QCheckBox(QStringLiteral("旷工"), band);
    for (QCheckBox *b : {cbAbnormal, cbMissing, cbLate, cbEarly, cbAbsent})
        row->addWidget(b);
    row->addWidget(new QLabel(QStringLiteral("工号:"), band));
    edEmpNo = new QLineEdit(band);
    row->addWidget(edEmpNo);
    row->addWidget(new QLabel(QStringLiteral("姓名:"), band));
    edEmpName = new QLineEdit(band);
    row->addWidget(edEmpName);
    row->addStretch();

    connect(btnQuickFind, &QPushButton::clicked, this, guardedSlot(this, &TfrmDailyProc::QuickFindClick));
    // clicked instead of toggled: a box changed by code does not start a query.
    for (QCheckBox *b : {cbDate, cbAbnormal, cbMissing, cbLate, cbEarly, cbAbsent})
        connect(b, &QCheckBox::clicked, this, guardedSlot(this, &TfrmDailyProc::applyFilters));
    // Single shot and restarted on each change: three digits typed 100 ms apart give one query,
    // 300 ms after the last digit.
    tmrTyping = new QTimer(this);
    tmrTyping->setSingleShot(true);
    tmrTyping->setInterval(kTypingPauseMs);
    connect(tmrTyping, &QTimer::timeout, this, guardedSlot(this, &TfrmDailyProc::applyFilters));
    for (QLineEdit *e : {edEmpNo, edEmpName}) {
        connect(e, &QLineEdit::textChanged, tmrTyping, qOverload<>(&QTimer::start));
        // Return applies the text at once, but only while a change is still waiting; otherwise the
        // rows already follow it. reopen stops the timer, so the timeout does not repeat the
        // query.
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (tmrTyping->isActive())
                runGuarded([this] { applyFilters(); });
        });
    }
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // unticked, the dates narrow nothing
            if (cbDate->isChecked())
                runGuarded([this] { applyFilters(); });
        });
    }
}

void TfrmDailyProc::buildDetailPane()
{
    DetailPane = new QWidget(this);
    auto *outer = new QVBoxLayout(DetailPane);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new QLabel(QStringLiteral("详细资料:"), DetailPane));
    auto *grid = new QGridLayout;
    // titled fields from a line on, two to a line
    auto addFields = [this, grid](int firstLine, const QList<QPair<const char *, QLineEdit *>> &fields) {
        for (int i = 0; i < fields.size(); ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(fields[i].first), DetailPane), firstLine + i / 2, (i % 2) * 2);
            grid->addWidget(fields[i].second, firstLine + i / 2, (i % 2) * 2 + 1);
        }
    };
    edDefaultTeam = readOnlyEdit(DetailPane);
    edScheduledTeam = readOnlyEdit(DetailPane);
    addFields(0, {{"默认班次", edDefaultTeam}, {"人工排班", edScheduledTeam}});
    auto *week = new QHBoxLayout;
    week->addWidget(new QLabel(QStringLiteral("默认休息"), DetailPane));
    static const char *const days[] = {"日", "一", "二", "三", "四", "五", "六"};
    // Position 0 is Sunday, so the weekRest array that showDetail copies by index has to start
    // with Sunday too.
    for (int i = 0; i < 7; ++i) {
        cbWeekRest[i] = new QCheckBox(QString::fromUtf8(days[i]), DetailPane);
        cbWeekRest[i]->setTristate(true);
        // shows the person's rest days; never changed here
        cbWeekRest[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        cbWeekRest[i]->setFocusPolicy(Qt::NoFocus);
        // The partial state stands for no data; showDetail and clearDetail return the boxes to it
        // when the rest days are not known.
        cbWeekRest[i]->setCheckState(Qt::PartiallyChecked);
        week->addWidget(cbWeekRest[i]);
    }
    week->addStretch();
    grid->addLayout(week, 1, 0, 1, 4);
    edRestFlag = readOnlyEdit(DetailPane);
    edOutFlag = readOnlyEdit(DetailPane);
    edFallFlag = readOnlyEdit(DetailPane);
    edApplyJb = readOnlyEdit(DetailPane);
    edTxRec = readOnlyEdit(DetailPane);
    addFields(2, {{"登记休息", edRestFlag}, {"外勤", edOutFlag}, {"直落", edFallFlag}, {"申请加班", edApplyJb},
                  {"调休", edTxRec}});
    outer->addLayout(grid);
    outer->addWidget(new QLabel(QStringLiteral("请假记录:"), DetailPane));
    LeaveRecords = new GridModel(DMSYS->ADOConnection1, this);
    LeaveRecords->setUniqueKey({QStringLiteral("fromdate"), QStringLiteral("issue")});
    LeaveRecords->setBooleanFields({QStringLiteral("leave_flag"), QStringLiteral("leave_yx")});
    LeaveGrid = viewingGrid(DetailPane, LeaveRecords);
    outer->addWidget(LeaveGrid, 1);
}

// Creates m_calc, which buildPopupMenu uses for its first entry, so the 计算 button and the menu
// entry share one command.
QWidget *TfrmDailyProc::buildStatusBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    LabelCount = new QLabel(bar);
    row->addWidget(LabelCount);
    // The loop variable is a reference to the pointer, so the new labels land in StatusPanes.
    // rowChanged fills them by position, starting with the department.
    for (QLabel *&pane : StatusPanes) {
        pane = new QLabel(bar);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setMinimumWidth(60);
        row->addWidget(pane);
    }
    cbShowDetail = new QCheckBox(QStringLiteral("详细资料"), bar);
    row->addWidget(cbShowDetail);
    row->addStretch();

    auto button = [bar, row](const char *text, const char *hint) {
        auto *b = new QPushButton(QString::fromUtf8(text), bar);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFocusPolicy(Qt::NoFocus);
        // as wide as the two characters need: the twelve fit beside the status line
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
        row->addWidget(b);
        return b;
    };
    btnPerson = button("人事", "人事档案");
    btnTeam = button("班次", "班次设定");
    btnSchedule = button("排班", "员工排班");
    btnRegister = button("登记", "考勤登记");
    btnPunches = button("刷卡", "刷卡记录");
    btnRules = button("规则", "考勤规则");
    btnDefTeam = button("默班", "默认班次");
    btnDefRest = button("默休", "默认休息");
    btnReports = button("报表", "考勤报表");
    btnCalc = button("计算", "计算考勤");
    btnRecalcRow = button("本行", "计算本行");
    btnExit = button("退出", "");

    // the main window's commands, where they exist and the login may run them
    const QList<QPair<QPushButton *, const char *>> menuButtons = {
        {btnPerson, "H1"}, {btnTeam, "N47"},   {btnSchedule, "A1"}, {btnPunches, "G2"},
        {btnRules, "N43"}, {btnDefTeam, "E2"}, {btnDefRest, "F2"},
    };
    for (const auto &[b, name] : menuButtons) {
        const QString item = QString::fromLatin1(name);
        // The button works when the command exists and the login's rights, read when the window
        // opened, include it; a name missing from the rights counts as no right.
        b->setEnabled(MenuCommands::has(item) && m_menuRights.value(item, false));
        connect(b, &QPushButton::clicked, this, [this, item] { runMenuCommand(item); });
    }
    buildRegisterMenu();
    // 报表: the results reports, printed with this window's rights
    ReportMenu = new QMenu(this);
    const QList<QPair<const char *, void (*)(QWidget *, const QString &)>> reports = {
        {"考勤日报(&D)", ShowDayReport}, {"考勤月报(&M)", ShowMonReport},
        {"请假报表(&L)", ShowLeaveReport}, {"异常报表(&U)", ShowAbnormityReport}};
    // show = open copies the function pointer into the lambda, because C++17 does not let a
    // structured binding be captured by name.
    for (const auto &[text, open] : reports)
        m_list->addEntry(ReportMenu, QString::fromUtf8(text),
                         m_list->command(ListRight::Print, [this, show = open] { show(this, kDailyCaption); }));
    btnReports->setEnabled(rights().print);
    // The menu's corner is placed 100 pixels above the button, as the button stands at the bottom
    // of the window.
    connect(btnReports, &QPushButton::clicked, this,
            [this] { ReportMenu->popup(btnReports->mapToGlobal(QPoint(0, -100))); });
    m_calc = m_list->command(ListRight::Edit, [this] { CalcAttendanceClick(); });
    m_list->bindButton(btnCalc, m_calc);
    m_list->bindButton(btnRecalcRow, m_list->command(ListRight::Edit, [this] { RecalcRowClick(); }));
    m_list->bindButton(btnExit, m_list->command(ListRight::None, [this] { CloseMdiChild(this); }), Qt::Key_Escape);
    return bar;
}

// The hooks are tested here while the menu is built, so a DailyHooks function has to be installed
// before the window is created for its entry to get a command.
void TfrmDailyProc::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    // the windows behind most entries come later: shown, not faked
    auto add = [this](const char *text, ListCommand *command = nullptr) {
        QAction *a = m_list->addEntry(PopupMenu1, QString::fromUtf8(text), command);
        // popupActions holds the entries in menu order; SingleAttClick passes the list to its
        // panel.
        popupActions << a;
        return a;
    };
    // The two helpers differ in the right their command asks for: edit needs ListRight::Edit, open
    // needs none.
    auto edit = [this](std::function<void()> run) { return m_list->command(ListRight::Edit, std::move(run)); };
    auto open = [this](std::function<void()> run) { return m_list->command(ListRight::None, std::move(run)); };
    // Every item has a letter of its own: a letter two items share only
    // moves between them. 过滤人员 keeps T as in every list window.
    mnuCalc = add("考勤计算(&P)", m_calc);
    mnuRecalcExact = add("计算本记录(精确)(&J)", edit([this] { RecalcCurrentRow(false); }));
    mnuRecalcFuzzy = add("计算本记录(模糊)(&H)", edit([this] { RecalcCurrentRow(true); }));
    mnuEditResult = add("结果修改(&O)", edit([this] { EditResultClick(); }));
    mnuApprove = add("考勤核准(&A)", edit([this] { ApproveClick(); }));
    mnuDeleteRow = add("删除当前记录(&D)", edit([this] { DeleteRowClick(); }));
    mnuDeleteRange = add("删除指定记录(&B)...", edit([this] { DeleteRangeClick(); }));
    mnuDeleteSelected = add("删除选择记录(&Q)", edit([this] { DeleteSelectedClick(); }));
    mnuFilterPersons = add("过滤人员...(&T)", open([this] { FilterPersonsClick(); }));
    mnuLocate = add("定位人员...(&I)", open([this] { QuickFindClick(); }));
    mnuSingleAtt = add("单人考勤修改(&U)", open([this] { SingleAttClick(); }));
    mnuFuzzyShifts = add("模糊班次(&Z)", DailyHooks::showFuzzyShifts ? open([this] { FuzzyShiftsClick(); }) : nullptr);
    mnuMonthSchedule = add("月排班(&S)", DailyHooks::editMonthSchedule ? edit([this] { MonthScheduleClick(); }) : nullptr);
    mnuDayPunches = add("日刷卡数据(&G)", DailyHooks::showDayPunches ? open([this] { DayPunchesClick(); }) : nullptr);
    mnuMonthPunches =
        add("月刷卡数据(&M)", DailyHooks::showMonthPunches ? open([this] { MonthPunchesClick(); }) : nullptr);
    // the registers' per-person viewers: viewing needs no right, the viewer
    // checks its register's edit right on every write
    auto viewer = [&open, this](const std::function<void(const QString &)> &hook) {
        // The lambda refers to the hook itself, not to a copy, so the hook object has to live as
        // long as the menu.
        return hook ? open([this, &hook] { PersonViewerClick(hook); }) : nullptr;
    };
    mnuFallData = add("直落数据(&F)", viewer(DailyHooks::showFallData));
    mnuRestData = add("休息数据(&R)", viewer(DailyHooks::showRestData));
    mnuTxData = add("调休数据(&N)", viewer(DailyHooks::showTxData));
    mnuDiaoBanData = add("调班数据(&C)", viewer(DailyHooks::showDiaoBanData));
    mnuOutData = add("外勤数据(&W)", viewer(DailyHooks::showOutData));
    mnuLeaveData = add("缺勤数据(&L)", viewer(DailyHooks::showLeaveData));
    mnuMaxMin = add("最大最小值(&X)", open([this] { MaxMinClick(); }));
    mnuQuickFilter = add("快速筛选(&K)", open([this] { QuickFilterClick(); }));
    mnuPersonCard = add("人事信息(&E)", DailyHooks::showPersonCard ? open([this] { PersonCardClick(); }) : nullptr);
    mnuRecordColors =
        add("记录颜色设定(&Y)", DailyHooks::editRecordColors ? edit([this] { RecordColorsClick(); }) : nullptr);
    // the raw punches' own menu and double click
    PunchMenu = new QMenu(this);
    mnuPunchAdd = m_list->addEntry(PunchMenu, QStringLiteral("签卡"),
                                   DailyHooks::editPunch ? edit([this] { PunchAddClick(); }) : nullptr);
    mnuPunchEdit = m_list->addEntry(PunchMenu, QStringLiteral("修改"),
                                    DailyHooks::editPunch ? edit([this] { PunchEditClick(); }) : nullptr);
    mnuPunchDelete = m_list->addEntry(PunchMenu, QStringLiteral("删除"),
                                      DailyHooks::deletePunch ? edit([this] { PunchDeleteClick(); }) : nullptr);
    m_list->popupOn(PunchGrid, PunchMenu);
    // A double click toggles the hidden state of a punch, which has no entry in the punch menu.
    connect(PunchGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { runGuarded([this] { PunchHideClick(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { runGuarded([this, index] { GridDoubleClick(index); }); });
    m_list->popupOn(DBGrid1, PopupMenu1);
    // The tree shares the list's menu, so entries that work on a row take the grid's current row
    // and not the node under the mouse.
    m_list->popupOn(TreeView1, PopupMenu1);
}

// The row rules copy the colours, while the cell function reads RecordColors as it is called.
// RecordColorsClick therefore has to call this again after an edit, or the row colours would stay
// the old ones.
void TfrmDailyProc::applyColors()
{
    // the whole row by its first abnormality
    auto rule = [](const char *field, const StyleColors &c) {
        return RowColorRule{QString::fromLatin1(field), QStringLiteral("1"), ColorOfValue(c.font), ColorOfValue(c.back)};
    };
    DailyRecords->setRowColorRules({
        rule("UnrLate", RecordColors.UnNor_Late),
        rule("UnrEarly", RecordColors.UnNor_Early),
        rule("UnrAbsent", RecordColors.UnNor_Absent),
        rule("UnrQueka", RecordColors.UnNor_Queka),
    });
    // a clock time that came from a sign-card, was late or early; the later
    // list decides the font
    DailyRecords->setCellColorFunction([this](int row, int column, GridModel::CellColors &colors) {
        const QString field = DailyRecords->column(column).field;
        if (!kTimeCells.contains(field, Qt::CaseInsensitive))
            return false;
        // The displayed text is what is searched for in the three lists, so their entries have to
        // be written the way the cell shows them. An empty cell leaves early, because an empty
        // string counts as contained in every text.
        const QString text = DailyRecords->displayText(row, column).trimmed();
        if (text.isEmpty())
            return false;
        bool set = false;
        const QVariant qianka = DailyRecords->value(row, QStringLiteral("QiankaList"));
        // Sign-card, then late, then early: the later matches overwrite the font alone, so a late
        // time from a sign-card keeps the sign-card background with the late font.
        if (!qianka.isNull() && qianka.toString().contains(text)) {
            colors.foreground = ColorOfValue(RecordColors.Qianka.font);
            colors.background = ColorOfValue(RecordColors.Qianka.back);
            set = true;
        }
        if (DailyRecords->value(row, QStringLiteral("LateList")).toString().contains(text)) {
            colors.foreground = ColorOfValue(RecordColors.LateCell.font);
            set = true;
        }
        if (DailyRecords->value(row, QStringLiteral("EarlyList")).toString().contains(text)) {
            colors.foreground = ColorOfValue(RecordColors.EarlyCell.font);
            set = true;
        }
        return set;
    });
    PunchRecords->setRowColorRules({rule("lhide", RecordColors.Hide)});
    // The colours changed but the rows did not, so both grids are asked to repaint.
    DBGrid1->viewport()->update();
    PunchGrid->viewport()->update();
}

// Dates enter the filter with 日期 ticked; otherwise from and to keep the defaults of DailyFilter.
// The text fields go in trimmed, so a lone blank becomes an empty string.
DailyFilter TfrmDailyProc::headerFilter() const
{
    DailyFilter f;
    f.abnormal = cbAbnormal->isChecked();
    f.missing = cbMissing->isChecked();
    f.late = cbLate->isChecked();
    f.early = cbEarly->isChecked();
    f.absent = cbAbsent->isChecked();
    if (cbDate->isChecked()) {
        f.from = dtpFrom->date();
        f.to = dtpTo->date();
    }
    f.empNo = edEmpNo->text().trimmed();
    f.empName = edEmpName->text().trimmed();
    return f;
}

// The window can be hidden and shown again; m_shown keeps the initial load to the first time.
void TfrmDailyProc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // the root first, opened: its rows load with the choice
    if (m_treeMode) {
        runGuarded([this] {
            // Choosing the root loads the rows through nodeChosen. The isOpen test covers the case
            // where that did not happen, so the list does not stay closed.
            TreeView1->selectRoot();
            if (!DailyRecords->isOpen())
                LoadDailyRecords();
        });
    }
}

// Translates the tree's current node into m_scope and m_scopeKey for reopen. Scope All with an
// empty key is the starting point and serves the root node as well as the window without a tree.
// In tree mode CurrentPersonContext is set alongside, and rowChanged then narrows it to the person
// of the current row.
void TfrmDailyProc::LoadDailyRecords()
{
    if (!m_loaded)
        return;
    // a tree choice shows the node's rows again, without 快速筛选's condition
    m_quickCondition = SqlPart();
    DBGrid1->clearSelection();
    m_scope = DailyStore::Scope::All;
    m_scopeKey.clear();
    if (m_treeMode) {
        const QTreeWidgetItem *item = TreeView1->currentItem();
        switch (DeptPersonTree::nodeKind(item)) {
        case DeptPersonTree::NodeKind::Person: {
            m_scope = DailyStore::Scope::Person;
            m_scopeKey = DeptPersonTree::nodeCode(item);
            // A person's node sits directly below its department, whose code and name complete the
            // context.
            const QTreeWidgetItem *dept = item->parent();
            CurrentPersonContext = {m_scopeKey, DeptPersonTree::nodeName(item), DeptPersonTree::nodeCode(dept),
                                    DeptPersonTree::nodeName(dept)};
            break;
        }
        case DeptPersonTree::NodeKind::Department:
            m_scope = DailyStore::Scope::Department;
            m_scopeKey = DeptPersonTree::nodeCode(item);
            CurrentPersonContext = {QString(), QString(), m_scopeKey, DeptPersonTree::nodeName(item)};
            break;
        case DeptPersonTree::NodeKind::Placeholder:
            // stands for nothing yet: the rows stay
            if (DailyRecords->isOpen())
                return;
            [[fallthrough]];
        case DeptPersonTree::NodeKind::All:
            CurrentPersonContext = {};
            break;
        }
    }
    reopen();
}

// Unlike LoadDailyRecords it keeps the scope and the quick condition, so the header fields narrow
// what is already chosen. Before the first load it does nothing, as that load reads the fields
// anyway.
void TfrmDailyProc::applyFilters()
{
    if (!m_loaded || !DailyRecords->isOpen())
        return;
    DBGrid1->clearSelection();
    reopen();
}

// The one place that opens DailyRecords with a query. Columns and sort are read before the query
// is opened and put back afterwards; the row handlers are held back meanwhile, and the footer and
// the row panels are brought up to date once at the end.
void TfrmDailyProc::reopen()
{
    m_list->cancelRefresh();
    // the rows read the edits as they stand: nothing left to do for them
    tmrTyping->stop();
    // Has to be read before open: afterwards the list counts as open, and the saved layout would
    // not be loaded.
    const bool first = !DailyRecords->isOpen();
    // the clerk's widths, order and sort outlive the scope and the filters
    const QList<GridColumn> columns = first ? listColumns() : DailyRecords->columns();
    // Without a sort of the clerk's own the rows run by emp_no and then by fdate.
    const QList<SortKey> sort = first || DailyRecords->sortKeys().isEmpty()
                                    ? QList<SortKey>{{QStringLiteral("emp_no"), false}, {QStringLiteral("fdate"), false}}
                                    : DailyRecords->sortKeys();
    // Scope, header fields and quick condition go into the query itself; the dialog's conditions
    // and the person filter are put on the model further down.
    const SqlPart q = m_store->listQuery(m_scope, m_scopeKey, headerFilter(), m_quickCondition);
    {
        const QScopedValueRollback quiet(m_reopening, true);
        // one count of the rows for the query, its sort and its filters
        GridModel::Batch batch(*DailyRecords);
        DailyRecords->open(q.sql, q.params);
        DailyRecords->setColumns(columns);
        if (first) {
            // Loaded on the first open alone, after setColumns has given the grid its columns;
            // later calls carry the current columns over, so unsaved changes of width or order are
            // not undone.
            LoadGridLayout(*DBGrid1, kLayoutSection);
            DBGrid1->setFrozenColumnCount(kFrozenColumns);
        }
        DBGrid1->applyColumnWidths();
        DailyRecords->setSortKeys(sort);
        // the filter dialog's conditions (outside tree mode) and the persons
        // stay in force over every reopen
        const QList<FilterCondition> &dialog = ToolBar1->filter().conditions;
        if (!m_treeMode && !dialog.isEmpty())
            DailyRecords->setFilterConditions(dialog);
        if (!m_filteredPersons.isEmpty())
            DailyRecords->setKeyFilter(QStringLiteral("emp_no"), m_filteredPersons);
        // Finished inside the quiet block and before rowCount, so the count and the move to the
        // first row see the final set of rows.
        batch.finish();
        if (DailyRecords->rowCount() > 0)
            DBGrid1->setCurrentRow(0);
    }
    DBGrid1UpdateFooter();
    rowChanged();
}

// Has to run after each change of the rows or their filters, since count and sums describe the
// rows in the list. While the list is closed it shows a count of 0 and leaves the sums alone.
void TfrmDailyProc::DBGrid1UpdateFooter()
{
    const int rows = DailyRecords->isOpen() ? DailyRecords->rowCount() : 0;
    LabelCount->setText(DataGrid::recordCountText(rows));
    if (!DailyRecords->isOpen())
        return;
    QStringList shown;
    // Collects the fields that are both columns of the list and named in a sum list, which limits
    // the aggregate to figures that have a footer cell.
    for (const GridColumn &c : DailyRecords->columns()) {
        if (kHourSums.contains(c.field, Qt::CaseInsensitive) || kCountSums.contains(c.field, Qt::CaseInsensitive))
            shown << c.field;
    }
    if (shown.isEmpty())
        return;
    // one aggregate over exactly the rows the list shows
    const QHash<QString, QVariant> sums = DailyRecords->sums(shown);
    for (const QString &field : shown) {
        // A missing or null sum becomes zero. Fields of kHourSums get two decimals, so 7.5 shows
        // as 7.50; the others get none.
        const Decimal d = Decimal::fromVariantOrZero(sums.value(field));
        DBGrid1->setFooterText(field, d.toString(kHourSums.contains(field, Qt::CaseInsensitive) ? 2 : 0));
    }
}

// -1 stands for no usable row: a closed list, nothing current, or a grid row beyond the model's
// count. Another result can be used as an index without a further check.
int TfrmDailyProc::currentRowIndex() const
{
    const int row = DBGrid1->currentRow();
    return DailyRecords->isOpen() && row >= 0 && row < DailyRecords->rowCount() ? row : -1;
}

// The outputs are written only when it returns true. Number and day are the key used for
// recomputing, for the detail queries and for finding the row again after a refresh.
bool TfrmDailyProc::currentKey(QString *empNo, QDate *day) const
{
    const int row = currentRowIndex();
    if (row < 0)
        return false;
    *empNo = trimmedText(DailyRecords->value(row, QStringLiteral("emp_no")));
    *day = Dialect::dateFromDb(DailyRecords->value(row, QStringLiteral("fdate")));
    return true;
}

// True for a nonzero cz; null reads as 0 through toInt. The punch and leave queries take the
// answer as an argument.
bool TfrmDailyProc::currentIsLeaver() const
{
    const int row = currentRowIndex();
    return row >= 0 && DailyRecords->value(row, QStringLiteral("cz")).toInt() != 0;
}

// Brings what depends on the current row into line: the status panes, the shared person context,
// the punches in tree mode and the detail pane while it is open. With no current row the panes go
// blank and the punches close, but the context keeps the person or department last set.
void TfrmDailyProc::rowChanged()
{
    const int row = currentRowIndex();
    static const char *const paneFields[] = {"deptment", "emp_no", "emp_name", "fdate", "fweek", "team_no"};
    for (int i = 0; i < 6; ++i) {
        QString text;
        if (row >= 0) {
            const QVariant v = DailyRecords->value(row, QLatin1String(paneFields[i]));
            // Position 3 is fdate, which is converted and shown as yyyy-MM-dd; the other fields
            // are trimmed text.
            text = i == 3 ? Dialect::dateFromDb(v).toString(kDateFormat) : trimmedText(v);
        }
        StatusPanes[i]->setText(text);
    }
    if (row >= 0) {
        // The order has to match the four places of CurrentPersonContext: number, name, department
        // number, department name.
        static const char *const person[] = {"emp_no", "emp_name", "dept_no", "deptment"};
        for (int i = 0; i < 4; ++i)
            CurrentPersonContext[i] = trimmedText(DailyRecords->value(row, QLatin1String(person[i])));
    }
    // the raw punches of the day before, the day and the day after
    if (m_treeMode) {
        QString empNo;
        QDate day;
        if (currentKey(&empNo, &day)) {
            const SqlPart q = m_store->punchPanelQuery(empNo, day, currentIsLeaver());
            GridModel::Batch batch(*PunchRecords);
            PunchRecords->open(q.sql, q.params);
            PunchRecords->setColumns(punchColumns());
            PunchRecords->setSortKeys({{QStringLiteral("attdatetime"), false}});
            batch.finish();
            PunchGrid->applyColumnWidths();
        } else {
            // Without a current row the punches of the previous person must not stay on screen.
            PunchRecords->close();
        }
    }
    if (cbShowDetail->isChecked())
        showDetail();
}

// Empties the fields, returns the week boxes to the no-data state and closes the leave rows, so
// nothing of the previous row remains.
void TfrmDailyProc::clearDetail()
{
    for (QLineEdit *e : {edDefaultTeam, edScheduledTeam, edRestFlag, edOutFlag, edFallFlag, edApplyJb, edTxRec})
        e->clear();
    for (QCheckBox *b : cbWeekRest)
        b->setCheckState(Qt::PartiallyChecked);
    LeaveRecords->close();
}

// Runs on a change of row and when the pane is opened. rowChanged skips it while the box is
// unticked, which spares the detail queries for each move through the list.
void TfrmDailyProc::showDetail()
{
    QString empNo;
    QDate day;
    if (!currentKey(&empNo, &day)) {
        clearDetail();
        return;
    }
    const DailyStore::DayDetail d = m_store->readDetail(empNo, day);
    // A shift without a name shows as its code alone, with no trailing blank.
    auto pair = [](const QString &code, const QString &name) {
        return name.isEmpty() ? code : code + u' ' + name;
    };
    edDefaultTeam->setText(pair(d.defaultTeamNo, d.defaultTeamName));
    edScheduledTeam->setText(pair(d.scheduledTeamNo, d.scheduledTeamName));
    // weekRest is optional: without a value the seven boxes show the partial state, otherwise each
    // follows its own day.
    for (int i = 0; i < 7; ++i)
        cbWeekRest[i]->setCheckState(!d.weekRest ? Qt::PartiallyChecked
                                                 : ((*d.weekRest)[i] ? Qt::Checked : Qt::Unchecked));
    edRestFlag->setText(d.restFlag);
    edOutFlag->setText(d.outFlag);
    edFallFlag->setText(d.fallFlag);
    edApplyJb->setText(d.applyJb);
    edTxRec->setText(d.txRec);
    const SqlPart q = m_store->leaveQuery(empNo, day, currentIsLeaver());
    LeaveRecords->open(q.sql, q.params);
    LeaveRecords->setColumns(leaveColumns());
    LeaveGrid->applyColumnWidths();
}

// Searches by number and day rather than by position, since a refresh can move, add or drop rows.
// empNo has to be trimmed, as currentKey returns it. False leaves the current row where it was.
bool TfrmDailyProc::locateRow(const QString &empNo, const QDate &day)
{
    if (!DailyRecords->isOpen() || empNo.isEmpty())
        return false;
    // The field positions are looked up once, because the loop receives plain value lists without
    // names.
    const int noField = DailyRecords->fieldIndex(QStringLiteral("emp_no"));
    const int dayField = DailyRecords->fieldIndex(QStringLiteral("fdate"));
    int found = -1;
    DailyRecords->forEachRow([&](int row, const QVariantList &values) {
        if (trimmedText(values.value(noField)) == empNo && Dialect::dateFromDb(values.value(dayField)) == day) {
            // Returning false ends the walk at the first match; the rows after it are not read.
            found = row;
            return false;
        }
        return true;
    });
    if (found < 0)
        return false;
    DBGrid1->setCurrentRow(found);
    return true;
}

// Reads the open query again with its scope, filters and sort, whereas reopen builds a new one; a
// closed list is loaded instead. Person and day are noted before and looked up afterwards, and if
// that row is gone the first row becomes current.
void TfrmDailyProc::refresh()
{
    m_list->cancelRefresh();
    if (!DailyRecords->isOpen()) {
        LoadDailyRecords();
        return;
    }
    QString empNo;
    QDate day;
    const bool had = currentKey(&empNo, &day);
    {
        const QScopedValueRollback quiet(m_reopening, true);
        // Selected row numbers could point at other rows once the list is read again.
        DBGrid1->clearSelection();
        DailyRecords->refresh();
        if (!(had && locateRow(empNo, day)) && DailyRecords->rowCount() > 0)
            DBGrid1->setCurrentRow(0);
    }
    DBGrid1UpdateFooter();
    rowChanged();
}

// Hands over the selected rows, or the current one when none is selected, and clears the
// selection. A second call would find nothing selected and give the current row alone, so callers
// fetch the rows once and keep them.
QList<int> TfrmDailyProc::takeSelectedRows()
{
    if (!DailyRecords->isOpen())
        return {};
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty() && currentRowIndex() >= 0)
        rows << currentRowIndex();
    DBGrid1->clearSelection();
    return rows;
}

// One entry per person however many of their days are selected, in the order of first appearance.
// 考勤计算 gets its persons from here through the selection source set in the constructor.
QStringList TfrmDailyProc::takeSelectedPersons()
{
    QStringList out;
    for (const QVariant &empNo : CheckedRowValues(*DailyRecords, takeSelectedRows(), QStringLiteral("emp_no"))) {
        const QString no = trimmedText(empNo);
        if (!no.isEmpty() && !out.contains(no))
            out << no;
    }
    return out;
}

// Recomputes one row with fuzzy or exact shift matching. DailyRefused is shown as plain
// information and the list is not read again; other exceptions pass on to the caller.
void TfrmDailyProc::RecalcCurrentRow(bool fuzzy)
{
    QString empNo;
    QDate day;
    if (rowToChange() < 0 || !currentKey(&empNo, &day))
        return;
    try {
        m_store->recalcRow(empNo, day, fuzzy);
    } catch (const DailyRefused &e) {
        Msg::information(e.message);
        return;
    }
    // back on the same row
    refresh();
}

// Number and day are noted before the recompute, because the refresh inside RecalcCurrentRow can
// change row positions and they are needed to find the row once more.
void TfrmDailyProc::RecalcRowClick()
{
    QString empNo;
    QDate day;
    if (rowToChange() < 0 || !currentKey(&empNo, &day))
        return;
    RecalcCurrentRow(false);
    // the row recomputed is the one selected
    DBGrid1->clearSelection();
    locateRow(empNo, day);
}

// Reads number and day in two passes over one row list. The rows are fetched a single time, since
// takeSelectedRows clears the selection.
QList<ApprovalScope::PersonDay> TfrmDailyProc::takeSelectedDays()
{
    QList<ApprovalScope::PersonDay> out;
    const QList<int> rows = takeSelectedRows();
    // the second reading finds the pages the first one checked
    const QVariantList numbers = CheckedRowValues(*DailyRecords, rows, QStringLiteral("emp_no"));
    const QVariantList days = CheckedRowValues(*DailyRecords, rows, QStringLiteral("fdate"));
    // The two lists are paired by position, so the shorter one sets the limit. Rows without a
    // number or with an invalid day are left out.
    for (qsizetype i = 0; i < numbers.size() && i < days.size(); ++i) {
        const QString no = trimmedText(numbers.at(i));
        const QDate day = Dialect::dateFromDb(days.at(i));
        if (!no.isEmpty() && day.isValid())
            out.append(ApprovalScope::PersonDay{no, day});
    }
    return out;
}

// The column decides the command, and a column without a branch does nothing. The methods called
// check the edit right or the hook themselves, as a double click does not pass through a menu
// command.
void TfrmDailyProc::GridDoubleClick(const QModelIndex &index)
{
    if (!index.isValid() || !DailyRecords->isOpen() || DailyRecords->rowCount() == 0)
        return;
    // Lower case makes the comparisons independent of the spelling of the field. The last branch
    // accepts go1r to go3r and dn1r to dn3r: go2r has four characters, starts with go, ends in r
    // and has 2 in third place.
    const QString field = DailyRecords->column(index.column()).field.toLower();
    if (field == QStringLiteral("approved"))
        ToggleApprovedClick();
    else if (field == QStringLiteral("fdate"))
        EditExtraLongOvertime();
    else if (field == QStringLiteral("emp_name"))
        PersonViewerClick(DailyHooks::showLeaveData);
    else if (field == QStringLiteral("team_no") || field == QStringLiteral("team_name"))
        ChangeDayShiftClick();
    else if (field.size() == 4 && (field.startsWith(QStringLiteral("go")) || field.startsWith(QStringLiteral("dn"))) &&
             field.endsWith(u'r') && QStringLiteral("123").contains(field.at(2)))
        ShowManualPunch(field);
}

// Untrimmed values of the current row under their field names. Without a row the map is empty,
// which currentPerson turns into four empty strings.
QVariantMap TfrmDailyProc::currentRowValues() const
{
    QVariantMap row;
    const int r = currentRowIndex();
    if (r < 0)
        return row;
    for (const char *c : {"emp_no", "emp_name", "dept_no", "deptment", "fdate", "fweek", "team_no", "team_name"}) {
        const QString column = QString::fromLatin1(c);
        row.insert(column, DailyRecords->value(r, column));
    }
    return row;
}

// The right and the hook are tested here because GridDoubleClick calls this directly. The hook's
// result decides whether the list is read again.
void TfrmDailyProc::ChangeDayShiftClick()
{
    if (!m_list->rights().edit || !DailyHooks::changeDayShift)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (DailyHooks::changeDayShift(this, currentRowValues()))
        refresh();
}

void TfrmDailyProc::RecordColorsClick()
{
    // the colours are every workstation's: a change needs the edit right
    if (!m_list->rights().edit || !DailyHooks::editRecordColors)
        return;
    DailyHooks::editRecordColors(this);
    applyColors();
}

// Number, name, department number and department name, the same order as in CurrentPersonContext.
DailyHooks::Person TfrmDailyProc::currentPerson() const
{
    const QVariantMap row = currentRowValues();
    return {trimmedText(row.value(QStringLiteral("emp_no"))), trimmedText(row.value(QStringLiteral("emp_name"))),
            trimmedText(row.value(QStringLiteral("dept_no"))), trimmedText(row.value(QStringLiteral("deptment")))};
}

// An invalid QDate means there is no current row.
QDate TfrmDailyProc::currentDay() const
{
    const int r = currentRowIndex();
    return r < 0 ? QDate() : Dialect::dateFromDb(DailyRecords->value(r, QStringLiteral("fdate")));
}

// 0 stands for no punch and the callers test for it, so a real punch has to have another issue
// number. The range check covers a punch list that is closed or shorter than the grid's row.
qint64 TfrmDailyProc::currentPunchIssue() const
{
    const int r = PunchGrid->currentRow();
    if (!PunchRecords->isOpen() || r < 0 || r >= PunchRecords->rowCount())
        return 0;
    return PunchRecords->value(r, QStringLiteral("issue")).toLongLong();
}

// The list is read again whatever the viewer did, since no result is taken from it.
void TfrmDailyProc::DayPunchesClick()
{
    if (!DailyHooks::showDayPunches)
        return;
    CheckGridHasRecords(*DBGrid1);
    const QDate day = currentDay();
    DailyHooks::showDayPunches(this, currentPerson(), day);
    refresh();
}

// The context is set before a viewer opens, because the viewers take the person from it. A row
// with an empty number gives false and leaves the context alone; person is filled in either case.
bool TfrmDailyProc::pointContextAtRow(DailyHooks::Person *person)
{
    CheckGridHasRecords(*DBGrid1);
    *person = currentPerson();
    if ((*person)[0].isEmpty())
        return false;
    // the viewers name the person the window points at
    CurrentPersonContext = {(*person)[0], (*person)[1], (*person)[2], (*person)[3]};
    return true;
}

// The common frame of the per-person viewers: set the context, show, then read the list again,
// since a viewer may have written to its register.
void TfrmDailyProc::showForRowPerson(const std::function<void(const DailyHooks::Person &)> &show)
{
    DailyHooks::Person person;
    if (!pointContextAtRow(&person))
        return;
    show(person);
    refresh();
}

void TfrmDailyProc::MonthPunchesClick()
{
    if (!DailyHooks::showMonthPunches)
        return;
    showForRowPerson(
        [this](const DailyHooks::Person &person) { DailyHooks::showMonthPunches(this, person, currentDay()); });
}

void TfrmDailyProc::FuzzyShiftsClick()
{
    if (!DailyHooks::showFuzzyShifts)
        return;
    showForRowPerson(
        [this](const DailyHooks::Person &person) { DailyHooks::showFuzzyShifts(this, person[0], person[1]); });
}

// The panel gets a function instead of values, so each call reads the grid's current row afresh
// and follows it as it moves. Number and context are set if there is a person, but a missing one
// does not stop the panel from opening.
void TfrmDailyProc::SingleAttClick()
{
    DailyHooks::Person person;
    pointContextAtRow(&person);
    // the panel's buttons follow the entries as they stand for this row
    m_list->updateCommands();
    ShowSingleAtt(
        [this] {
            // every column of the row the panel shows; empty without a row
            QVariantMap row;
            const int r = currentRowIndex();
            const QStringList names = DailyRecords->fieldNames();
            for (int f = 0; r >= 0 && f < names.size(); ++f)
                row.insert(names.at(f), DailyRecords->value(r, f));
            return row;
        },
        popupActions, this);
}

// Adding needs a result row, which supplies person and day, but no punch row. The issue passed is
// 0, the value for no punch, where PunchEditClick passes the number of an existing one.
void TfrmDailyProc::PunchAddClick()
{
    if (!m_list->rights().edit || !DailyHooks::editPunch || !DailyRecords->isOpen() ||
        DailyRecords->rowCount() == 0)
        return;
    const QDate day = currentDay();
    if (DailyHooks::editPunch(this, currentPerson(), 0, day, kDailyCaption + QStringLiteral("补卡")))
        refresh();
}

// The shared check before a punch is changed: the right, the hook, then a punch under the cursor.
// 0 tells the caller to stop.
qint64 TfrmDailyProc::punchToChange(bool hooked)
{
    if (!m_list->rights().edit || !hooked)
        return 0;
    CheckGridHasRecords(*PunchGrid);
    return currentPunchIssue();
}

void TfrmDailyProc::PunchEditClick()
{
    const qint64 issue = punchToChange(bool(DailyHooks::editPunch));
    if (issue == 0)
        return;
    // the single punch editor changes typed punches only: a terminal punch
    // would open a dialog that can never save
    if (PunchRecords->value(PunchGrid->currentRow(), QStringLiteral("flag")).toInt() != 1) {
        Msg::error(QStringLiteral("原始记录不可以修改!"));
        return;
    }
    const QDate day = currentDay();
    if (DailyHooks::editPunch(this, currentPerson(), issue, day, kDailyCaption + QStringLiteral("修改")))
        refresh();
}

// The test stops at issue 0, so no question is asked without a punch. The number read before the
// question is the one deleted, even if the current punch changes meanwhile.
void TfrmDailyProc::PunchDeleteClick()
{
    const qint64 issue = punchToChange(bool(DailyHooks::deletePunch));
    if (issue == 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    if (DailyHooks::deletePunch(issue, UseFuzzyShift))
        refresh();
}

// Reached by a double click, so without the right, the hook or a punch it ends silently instead of
// with a message.
void TfrmDailyProc::PunchHideClick()
{
    if (!m_list->rights().edit || !DailyHooks::togglePunchHidden)
        return;
    const qint64 issue = currentPunchIssue();
    if (issue == 0)
        return;
    if (DailyHooks::togglePunchHidden(issue, UseFuzzyShift))
        refresh();
}

// The test is needed because GridDoubleClick passes showLeaveData without looking at it, and
// calling an empty std::function throws.
void TfrmDailyProc::PersonViewerClick(const std::function<void(const QString &)> &show)
{
    if (!show)
        return;
    showForRowPerson([&show](const DailyHooks::Person &person) { show(person[0]); });
}

void TfrmDailyProc::PersonCardClick()
{
    if (!DailyHooks::showPersonCard)
        return;
    CheckGridHasRecords(*DBGrid1);
    const QString empNo = trimmedText(currentRowValues().value(QStringLiteral("emp_no")));
    if (!empNo.isEmpty())
        DailyHooks::showPersonCard(this, empNo);
}

void TfrmDailyProc::MonthScheduleClick()
{
    if (!m_list->rights().edit || !DailyHooks::editMonthSchedule)
        return;
    CheckGridHasRecords(*DBGrid1);
    const QString empNo = trimmedText(currentRowValues().value(QStringLiteral("emp_no")));
    if (empNo.isEmpty())
        return;
    if (DailyHooks::editMonthSchedule(this, kDailyCaption + QStringLiteral("修改"), empNo))
        refresh();
}

// The common start of commands that change the current row: -1 means no edit right or no usable
// row, and the caller simply returns. The check right before a write is the separate one from
// mayStillEdit.
int TfrmDailyProc::rowToChange()
{
    if (!m_list->rights().edit)
        return -1;
    CheckGridHasRecords(*DBGrid1);
    return currentRowIndex();
}

// Returns the check and not its result, so a dialog can keep it and ask at the moment of writing.
// It captures nothing and so does not depend on this window; mayStillEdit()() runs it on the spot.
std::function<bool()> TfrmDailyProc::mayStillEdit() const
{
    // read again at each write: the right may be taken while the window
    // (and a dialog it opened) is open
    return [] {
        if (LoadWindowRights(kDailyCaption).edit)
            return true;
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return false;
    };
}

// GridDoubleClick passes the clock cell clicked as column, one of go1r to dn3r; together with
// person, shift and day it tells the dialog which punch of the day is meant.
void TfrmDailyProc::ShowManualPunch(const QString &column)
{
    const int r = rowToChange();
    if (r < 0)
        return;
    const DailyHooks::Person p = currentPerson();
    const TFrmDGather::Slot slot{p[0], p[1], trimmedText(DailyRecords->value(r, QStringLiteral("team_no"))), column,
                                 currentDay()};
    TFrmDGather dialog(m_accountCode, slot, mayStillEdit(), this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// Builds a scope of one person and day and sets the opposite of the flag the list shows. A null
// flag counts as not approved, so the record becomes approved.
void TfrmDailyProc::ToggleApprovedClick()
{
    const int r = rowToChange();
    if (r < 0)
        return;
    ApprovalScope one;
    one.kind = ApprovalScope::Kind::ListRows;
    one.rows = {{currentPerson()[0], currentDay()}};
    // the flag alone: no recompute
    const bool approved = DailyRecords->value(r, QStringLiteral("approved")).toInt() != 0;
    DailyApproval(DMSYS->ADOConnection1, m_accountCode).setApproved(one, !approved);
    refresh();
}

// The dialog gets the person and day of the current row as its key, and the list is read again
// only after the dialog was accepted.
void TfrmDailyProc::EditExtraLongOvertime()
{
    if (rowToChange() < 0)
        return;
    const DailyHooks::Person p = currentPerson();
    const ExtraLongOtStore::PersonDay person{p[0], p[1], p[2], p[3], currentDay()};
    TFrmExLongOt dialog(m_accountCode, person, mayStillEdit(), this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// Approval is checked twice: here on the value in the list, and through approvedKept on what
// deleteDays met, in case the record was approved after the list was read. The right is read again
// after the question, just before the delete.
void TfrmDailyProc::DeleteRowClick()
{
    const int r = rowToChange();
    if (r < 0)
        return;
    // Copied before the question, so what the user confirms is what is deleted even if the current
    // row changes meanwhile.
    const DailyHooks::Person person = currentPerson();
    const QString empNo = person[0];
    const QDate day = currentDay();
    if (DailyRecords->value(r, QStringLiteral("approved")).toInt() != 0) {
        Msg::error(DailyApprovals::kApprovedKept);
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除 %1 %2 %3 的记录吗?")
                          .arg(empNo, person[1],
                               day.toString(kDateFormat))))
        return;
    if (!mayStillEdit()())
        return;
    const DailyApproval::Deleted d =
        DailyApproval(DMSYS->ADOConnection1, m_accountCode).deleteDays({ApprovalScope::PersonDay{empNo, day}});
    if (d.approvedKept > 0)
        Msg::error(DailyApprovals::kApprovedKept);
    refresh();
}

// The rows are fetched after the question, because takeSelectedDays clears the selection and
// answering no would otherwise lose it. Approved records are kept and reported by their number.
void TfrmDailyProc::DeleteSelectedClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除表格选择范围的记录吗?")) || !mayStillEdit()())
        return;
    const QList<ApprovalScope::PersonDay> days = takeSelectedDays();
    if (days.isEmpty()) {
        Msg::error(DailyApprovals::kNoRows);
        return;
    }
    const DailyApproval::Deleted d = DailyApproval(DMSYS->ADOConnection1, m_accountCode).deleteDays(days);
    if (d.approvedKept > 0)
        Msg::information(QStringLiteral("已核准的 %1 条记录未删除。").arg(d.approvedKept));
    refresh();
}

// The rows go to the dialog as a function, so the selection is taken, and cleared, when the dialog
// asks for it and stays in place if it does not.
void TfrmDailyProc::ApproveClick()
{
    if (!m_list->rights().edit)
        return;
    const bool written = ShowAttApprove(
        m_accountCode, [this] { return takeSelectedDays(); }, mayStillEdit());
    if (written && DailyRecords->isOpen())
        refresh();
}

// The records are chosen in the dialog, so unlike the other deletes this needs no current row and
// can run while the list is closed; the refresh is then skipped.
void TfrmDailyProc::DeleteRangeClick()
{
    if (!m_list->rights().edit)
        return;
    if (ShowDelAttPrd(m_accountCode, mayStillEdit()) && DailyRecords->isOpen())
        refresh();
}

// Gives the editor the keys of the rows whose lzstate is empty and a start position among them. A
// current row with a state is refused with a message, while such rows elsewhere in the list are
// passed over silently.
void TfrmDailyProc::EditResultClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // the editor reads and writes a person's live row of the day: a
    // leaver's row (marked 已离职) is computed again, not edited here, so
    // that a new hire holding the number is never written in its place
    const auto resigned = [this](int r) {
        return !trimmedText(DailyRecords->value(r, QStringLiteral("lzstate"))).isEmpty();
    };
    const int current = currentRowIndex();
    if (current >= 0 && current < DailyRecords->rowCount() && resigned(current)) {
        Msg::error(QStringLiteral("已离职人员的记录不能修改!"));
        return;
    }
    QList<TFrmDailyProc_ad::Key> keys;
    // A position within keys, not within the list: with rows A, B resigned and C current, keys
    // holds A and C and at becomes 1. Without a current row it stays 0.
    int at = 0;
    for (int r = 0; r < DailyRecords->rowCount(); ++r) {
        if (resigned(r))
            continue;
        if (r == current)
            at = int(keys.size());
        keys.append({trimmedText(DailyRecords->value(r, QStringLiteral("emp_no"))),
                     Dialect::dateFromDb(DailyRecords->value(r, QStringLiteral("fdate")))});
    }
    TFrmDailyProc_ad dialog(m_accountCode, kDailyCaption + QStringLiteral("修改"), keys, at, mayStillEdit(), this);
    dialog.exec();
    // saved is asked instead of the result of exec, so records written before the dialog was
    // cancelled still lead to a new reading.
    if (dialog.saved())
        refresh();
}

// Moves from an extreme value to the row that holds it. The shared FoundEmpNo carries the number
// into LocatePersonInTree, which has to run before the search because in tree mode it changes
// which rows the list holds.
void TfrmDailyProc::MaxMinClick()
{
    TFrmMaxMin dialog(m_accountCode, this);
    dialog.exec();
    const std::optional<TFrmMaxMin::Target> target = dialog.target();
    if (!target)
        return;
    FoundEmpNo = target->empNo;
    LocatePersonInTree();
    const QString column = DailyExtremes::columnOf(target->item);
    const std::optional<Decimal> value = Decimal::parse(target->value);
    if (column.isEmpty() || !value || !DailyRecords->isOpen())
        return;
    // the person's first day with the value; in the tree the list is the person's
    for (int r = 0; r < DailyRecords->rowCount(); ++r) {
        // Without the tree the list holds other persons as well, so the number is compared in each
        // row.
        if (trimmedText(DailyRecords->value(r, QStringLiteral("emp_no"))) != target->empNo.trimmed())
            continue;
        // Both sides are compared as Decimal, so the search does not depend on how the figure is
        // written. If no row has the value, the current row stays where LocatePersonInTree left
        // it.
        const std::optional<Decimal> cell = Decimal::fromVariant(DailyRecords->value(r, column));
        if (cell && *cell == *value) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
}

// The condition is set after selectRoot, because choosing a node runs LoadDailyRecords, which
// clears m_quickCondition; the other order would lose it. Scope and context return to the whole
// list, and the header filter stays in force within it.
void TfrmDailyProc::QuickFilterClick()
{
    TFrmUbProc dialog(TableSuffix, this);
    dialog.exec();
    const std::optional<QuickFilterInput> input = dialog.result();
    if (!input)
        return;
    if (m_treeMode)
        TreeView1->selectRoot();
    CurrentPersonContext = {QString(), QString(), QString(), QString()};
    m_scope = DailyStore::Scope::All;
    m_scopeKey.clear();
    m_quickCondition = QuickFilter::condition(*input, DMSYS->ADOConnection1.kind());
    reopen();
}

// showCalcAttendance, when set, takes the place of the regular dialog.
void TfrmDailyProc::CalcAttendanceClick()
{
    if (!m_list->rights().edit)
        return;
    if (showCalcAttendance)
        showCalcAttendance();
    else
        ShowCalcAttendance();
    // refresh stays on the row it stood on
    if (DailyRecords->isOpen())
        refresh();
}

// The person chosen is expected in the shared FoundEmpNo, which LocatePersonInTree reads; if it is
// empty, nothing moves.
void TfrmDailyProc::QuickFindClick()
{
    FlashFindPerson(m_store->quickFindSql(PersonScope::hiddenRule()));
    LocatePersonInTree();
}

// Serves 快速查找 and 最大最小值. The tree needs the department as well as the number, so personPlace looks
// it up; if it finds no place, tree and list stay as they are.
void TfrmDailyProc::LocatePersonInTree()
{
    const QString empNo = FoundEmpNo.trimmed();
    if (empNo.isEmpty())
        return;
    if (!m_treeMode) {
        // no tree: the person's first row of the list
        LocateGridRow(*DBGrid1, QStringLiteral("emp_no"), empNo);
        return;
    }
    const std::optional<DailyStore::PersonPlace> place = m_store->personPlace(empNo);
    if (!place)
        return;
    // selecting the person's node loads the person's rows
    TreeView1->locatePerson(empNo, place->deptNo);
}

void TfrmDailyProc::FilterPersonsClick()
{
    CheckGridHasRecords(*DBGrid1);
    ToolBar1->filterPersons();
}

void TfrmDailyProc::ClearPersonsClick()
{
    ToolBar1->clearPersonFilter();
}

// Writes to the section reopen loads from when the list is first opened.
void TfrmDailyProc::SaveLayoutClick()
{
    SaveGridLayout(*DBGrid1, kLayoutSection, 1);
}

// Entries stay visible but disabled when the command is absent or the login lacks the right. The
// button is enabled as soon as one entry can run.
void TfrmDailyProc::buildRegisterMenu()
{
    RegisterMenu = new QMenu(this);
    // 旷工登记 has no window of its own: absences are kept in 缺勤登记
    const QList<QPair<const char *, const char *>> items = {
        {"直落记录", "N64"}, {"外勤登记", "N63"}, {"请假记录", "L1"},    {"休息登记", "R1"},
        {"调休登记", "T1"},  {"旷工登记", ""},    {"加班申请登记", "N19"},
    };
    bool any = false;
    for (const auto &[text, name] : items) {
        QAction *a = RegisterMenu->addAction(QString::fromUtf8(text));
        const QString item = QString::fromLatin1(name);
        // The empty name of 旷工登记 fails the first test, so no command is looked up for it and its
        // entry stays disabled.
        const bool runs = !item.isEmpty() && MenuCommands::has(item) && m_menuRights.value(item, false);
        a->setEnabled(runs);
        any = any || runs;
        if (runs)
            connect(a, &QAction::triggered, this, [this, item] { runMenuCommand(item); });
    }
    btnRegister->setEnabled(any);
    connect(btnRegister, &QPushButton::clicked, this, [this] {
        RegisterMenu->popup(btnRegister->mapToGlobal(QPoint(0, -140)));
    });
}

// Repeats the test that enabled the button or entry, so a command that has gone since the window
// was built does nothing.
void TfrmDailyProc::runMenuCommand(const QString &name)
{
    if (MenuCommands::has(name) && m_menuRights.value(name, false))
        runGuarded([name] { MenuCommands::run(name); });
}

// Null when no such window is open, so callers have to test the result.
TfrmDailyProc *DailyProcForm()
{
    return g_dailyProc.data();
}

// The function passed here just creates the window; the constructor itself enters it in
// g_dailyProc.
void ShowDailyProc()
{
    ShowListWindow(g_dailyProc, [] { return new TfrmDailyProc; }, true);
}
