/*
 * Shows one account month as a grid with a row per person and a column per day, and starts the
 * schedule editor, the shift replacement and the copy from the work calendars. The constructor
 * fixes account, month and book, builds the controls, fills the department box, may run the copy
 * and then loads the rows. RequeryList builds a new query from the department and the check box
 * and puts sort and filters back, whereas refresh only re-reads the rows and stays on the same
 * person. The handlers that write schedules call refresh afterwards.
 */
#include "scheduling/windows/frmteamsche.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/persondialogs.h"
#include "core/ui/trees.h"
#include "core/ui/grid/gridrows.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulestore.h"
#include "scheduling/windows/frmteamsche_ad.h"
#include "scheduling/windows/frmteamschereplace.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

const QString kTeamScheCaption = QStringLiteral("员工排班");
// the catalogue table of the list's person columns
const QString kPersonCatalogueTable = QStringLiteral("PERSON");
const QString kSyncQuestion = QStringLiteral("确定要同步日历表(将日历表对应的班次复制过来)吗?");
// The first two parameters are filled by position in copyFromCalendars, and the output is read
// back by the name approvedkept, so order and name must match there.
const QString kSyncCall = QStringLiteral("exec At_CopyTeamScheFromCalendar :filename,:mon,:approvedkept output");

}  // namespace

TFrmTeamSche::TFrmTeamSche(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kTeamScheCaption, QStringLiteral("FrmTeamSche"));

    // the month and book stay those the window was opened with
    m_accountCode = AccountCode;
    // The store is needed only for these values and the person table's name. Later stores are made
    // from m_accountCode, so the list stays on its own account even if the global AccountCode
    // changes.
    const ScheduleStore store(DMSYS->ADOConnection1, m_accountCode);
    m_year = store.year();
    m_month = store.month();
    m_bBook = store.isBBook();

    dset1 = m_list->newModel({QStringLiteral("emp_no"), QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = kPersonCatalogueTable;
    tools.columnGroup = QStringLiteral("per");
    // the day columns follow the month: no column chooser, no saved layout
    tools.leftOut = {GridButton::Columns, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools, store.personTable());
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        // kept by the window so the department box and 未排班人员 keep them;
        // the editor's persons are the ones picked in it
        m_filteredPersons = persons;
        RequeryList();
    };

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("部门"), this));
    cbDept = new TTreeCombo(this);
    cbDept->setMinimumWidth(200);
    cbDept->setMaxVisibleItems(20);
    top->addWidget(cbDept);
    cbUnscheduled = new QCheckBox(QStringLiteral("未排班人员"), this);
    top->addWidget(cbUnscheduled);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));
    top->addWidget(btnQuickFind);
    top->addStretch();

    // One command serves both the F3 key and the double click, so the two cannot drift apart.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2设定班次"), m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3单人更改"), edit);
    F5BTN = m_list->addKey(Qt::Key_F5, QStringLiteral("F5班次替换"), m_list->command(ListRight::Edit, [this] { F5BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    // the copy from the calendars writes schedules: the edit right, B books only
    F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8同步日历表"), m_list->command(ListRight::Edit, [this] { F8BTNClick(); }));
    // Hidden for other books; F8BTNClick tests the book again because it can also be called
    // directly.
    F8BTN->setVisible(m_bBook);
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);
    m_list->runOnDoubleClick(DBGrid1, edit);

    FindMenu = m_list->addFindMenu();
    mnuFindNo = m_list->findByNumberEntry();
    mnuFindName = m_list->findByNameEntry();

    connect(btnQuickFind, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamSche::QuickFindClick));
    connect(cbUnscheduled, &QCheckBox::toggled, this, guardedSlot(this, &TFrmTeamSche::RequeryList));
    // Filling the box and selecting its first entry change the text too. m_loaded holds those
    // signals back until the constructor runs the first query itself.
    connect(cbDept, &QComboBox::currentTextChanged, this, [this] {
        if (m_loaded)
            runGuarded([this] { RequeryList(); });
    });

    runGuarded([this] {
        const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"), AcctCode(m_accountCode));
        FillTreeCombo(cbDept, QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by nkey").arg(perdet),
                      QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
        // 所有部门 first
        if (cbDept->treeModel()->rowCount() > 0)
            cbDept->setSelectedItem(cbDept->treeModel()->item(0));
    });

    // The B books copy the month from the work calendars when the list
    // opens, but only when the user agrees: the copy overwrites every
    // unlocked schedule of the month.
    if (m_bBook && m_list->rights().edit && Msg::confirm(kSyncQuestion))
        copyFromCalendars();

    // Watching and the first query come after the optional copy, so the first rows shown already
    // contain the copied schedules.
    m_list->watchTables({store.personTable()}, [this] { refresh(); });
    m_loaded = true;
    runGuarded([this] { RequeryList(); });
}

TFrmTeamSche::~TFrmTeamSche() = default;

QList<GridColumn> TFrmTeamSche::BuildScheduleColumns(int year, int month, bool bBook)
{
    QList<GridColumn> columns = {
        {QStringLiteral("emp_no"), 8, QStringLiteral("员工工号"), true, QString()},
        {QStringLiteral("emp_name"), 8, QStringLiteral("员工姓名"), true, QString()},
        {QStringLiteral("dept_no"), 6, QStringLiteral("部门编号"), true, QString()},
        {QStringLiteral("deptment"), 9, QStringLiteral("部门名称"), true, QString()},
    };
    const QDate first(year, month, 1);
    // An invalid year or month stops the loop before its first pass and leaves only the four
    // person columns. A February of 28 days gives 4 + 28 = 32 columns.
    for (int day = 1; first.isValid() && day <= first.daysInMonth(); ++day)
        // four characters: the weekday under the day, "(周一)", shows whole
        columns << GridColumn{Schedule::DayColumn(day, bBook), 4, Schedule::DayColumnTitle(QDate(year, month, day)),
                              true, QString()};
    return columns;
}

// An empty code means no restriction by department. It is returned both when nothing is selected
// and when the root entry is.
QString TFrmTeamSche::departmentCode() const
{
    const QStandardItem *item = cbDept->selectedItem();
    // the first entry is the root: every department
    if (!item || item == cbDept->treeModel()->item(0))
        return QString();
    return DepartmentCodeOfText(item->text());
}

// Any refresh still pending is dropped first, as this query replaces the rows anyway. The sort
// keys are read before open and set again after it, while the filters come from the toolbar and
// from m_filteredPersons, which both outlast the query.
void TFrmTeamSche::RequeryList()
{
    m_list->cancelRefresh();
    const ScheduleStore store(DMSYS->ADOConnection1, m_accountCode);
    const SqlPart q = store.listQuery(departmentCode(), cbUnscheduled->isChecked(), PersonScope::hiddenRule());
    // a title sort and the filters outlive the requery
    const QList<SortKey> sort = dset1->sortKeys();
    dset1->open(q.sql, q.params);
    if (!sort.isEmpty())
        dset1->setSortKeys(sort);
    if (!ToolBar1->filter().conditions.isEmpty())
        dset1->setFilterConditions(ToolBar1->filter().conditions);
    if (!m_filteredPersons.isEmpty())
        dset1->setKeyFilter(QStringLiteral("emp_no"), m_filteredPersons);
    // The wanted columns are fitted to the fields the query really returned before the grid gets
    // them.
    const QList<GridColumn> columns = ColumnsForFields(*dset1, BuildScheduleColumns(m_year, m_month, m_bBook));
    dset1->setColumns(columns);
    DBGrid1->applyColumnWidths();
    DBGrid1->setRecordCountFooter(columns.first().field);
    // A new query may list other persons, so the cursor starts at the top; refresh is the one that
    // keeps the row.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmTeamSche::refresh()
{
    m_list->refreshOnSameRow();
}

qint64 TFrmTeamSche::currentIssue() const
{
    return m_list->currentIssue();
}

// The row is checked against both ends of the model, so an empty list or no current row gives an
// empty number.
QString TFrmTeamSche::currentEmpNo() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 || row >= dset1->rowCount() ? QString()
                                               : dset1->value(row, QStringLiteral("emp_no")).toString().trimmed();
}

// There is no result to test: F3BTNClick goes on to the editor unless the check throws.
void TFrmTeamSche::checkHasRecords() const
{
    CheckGridHasRecords(*DBGrid1);
}

void TFrmTeamSche::openEditor(const QString &mode, const QString &caption, const QString &empNo)
{
    // Remembered before the modal editor opens, because the reload after saving can move the
    // person to another row. A cancelled editor leaves the list untouched.
    const qint64 issue = currentIssue();
    if (!ShowTeamScheEditor(mode, caption, empNo, this))
        return;
    refresh();
    m_list->locateIssue(issue);
}

void TFrmTeamSche::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // No employee number is passed, since the persons are picked in the editor.
    openEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), QString());
}

void TFrmTeamSche::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    checkHasRecords();
    openEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), currentEmpNo());
}

void TFrmTeamSche::F5BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // The dialog's outcome is not looked at, so the rows are read again even if nothing was
    // replaced.
    ShowShiftReplace(this);
    refresh();
}

void TFrmTeamSche::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

// Returns false only when the database call fails. Persons skipped because their calendar is for
// another year are listed in a warning, but the result is still true, since the others may have
// been copied and the list needs a reload.
bool TFrmTeamSche::copyFromCalendars()
{
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(kSyncCall);
    // The month is passed as two digits: 3 becomes 03 and 12 stays 12.
    cmd.setParameters({m_accountCode, QStringLiteral("%1").arg(m_month, 2, 10, QLatin1Char('0'))});
    RowSet otherYear;
    try {
        otherYear = cmd.openDataSet();
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return false;
    }
    if (!otherYear.isEmpty()) {
        QStringList lines;
        // Only the first column of each returned row is shown, one line per person.
        for (int r = 0; r < otherYear.rowCount(); ++r)
            lines << otherYear.value(r, 0).toString();
        Msg::warning(QStringLiteral("以下人员的工作日历不是%1年的,排班没有同步:\n").arg(m_year) + lines.join(u'\n'));
    }
    // Reached only after a successful call; the output value is handed on as a number so the user
    // learns about approved days that were kept.
    ChangedDays::TellApprovedKept(cmd.output(QStringLiteral("approvedkept")).toInt());
    return true;
}

void TFrmTeamSche::F8BTNClick()
{
    // Book and right are tested before the question, so nobody is asked about a copy that could
    // not run.
    if (!m_bBook || !m_list->rights().edit)
        return;
    if (!Msg::confirm(kSyncQuestion))
        return;
    // a failed copy changed nothing: the list keeps its rows
    if (copyFromCalendars())
        refresh();
}

void TFrmTeamSche::F10BTNClick()
{
    ToolBar1->showFilter();
}

void TFrmTeamSche::FindByNumber()
{
    m_list->findByNumber();
}

void TFrmTeamSche::FindByName()
{
    m_list->findByName();
}

void TFrmTeamSche::QuickFindClick()
{
    m_list->runQuickFind();
}

namespace {

// the one schedule list the menu opens
QPointer<TFrmTeamSche> g_scheduleList;

}  // namespace

// g_scheduleList clears itself when the window is destroyed, so a closed list is created afresh,
// with the account and month current at that time.
void ShowTeamScheList()
{
    ShowListWindow(g_scheduleList, [] { return new TFrmTeamSche; }, false);
}
