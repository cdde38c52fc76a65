/*
 * Lists the persons of the chosen pay account above and those without one below, and moves persons
 * between the two. LoadMembers() and openWithoutAccount() open the lists, reloadLists() reads them
 * again. A command checks the edit right and what it needs, gathers the persons, and hands the
 * store call to change(), which reports a refusal or database error and reloads both lists. Table
 * change notices only request a deferred refresh; m_accountsStale tells reloadLists() to renew the
 * account box and the 移到 menu as well.
 */
#include "payroll/windows/frmpayaccpers.h"

#include "core/ui/grid/gridrows.h"
#include "core/grid/gridmodel.h"
#include "core/grid/savedfilters.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"
#include "payroll/payaccpersstore.h"
#include "payroll/windows/payaccountbox.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPayAccPersCaption = u"员工工资帐套设置"_s;
const QString kLowerPrintName = u"未设置工资帐套之员工"_s;

// The saved layout of the members' list or of the list below.
QString layoutSection(bool members)
{
    // The toolbars and setColumns() must use the same section for a list, or a layout saved from
    // the toolbar would not be the one loaded again.
    return members ? u"FrmPayAccPers_1"_s : u"FrmPayAccPers_2"_s;
}

// These are the columns wished for, in their order. setColumns() drops those the query does not
// return and takes over the model's own spelling of the names.
QList<GridColumn> memberColumns()
{
    auto c = [](const char *field, int width, const char *title) {
        return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), true, QString()};
    };
    // the person table keeps the work calendar's name in rlname
    return {c("EMP_NO", 10, "员工工号"),  c("EMP_NAME", 10, "员工姓名"),  c("DEPT_NO", 10, "部门编号"),
            c("DEPTMENT", 14, "部门名称"), c("SEX", 6, "性别"),            c("ZW_NAME", 10, "职务"),
            c("GZ_NAME", 10, "工种"),     c("rz_date", 12, "入职日期"),   c("Paytype", 10, "计薪方式"),
            c("Emp_status", 10, "在职状态"), c("rlname", 14, "工作日历")};
}

// The members' columns with another title for Emp_status and the membership column added last. The
// compare is case-sensitive, so the name must be spelled as in memberColumns().
QList<GridColumn> lowerColumns(const QString &membershipColumn)
{
    QList<GridColumn> columns = memberColumns();
    for (GridColumn &col : columns) {
        if (col.field == u"Emp_status"_s)
            col.title = u"转正状态"_s;
    }
    columns << GridColumn{membershipColumn, 14, u"工资帐套"_s, true, QString()};
    return columns;
}
}  // namespace

TFrmPayAccPers::TFrmPayAccPers(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kPayAccPersCaption);
    setObjectName(u"FrmPayAccPers"_s);
    resize(900, 640);
    // the account and book stay those the window was opened with
    m_store = std::make_unique<PayAccPersStore>(DMSYS->ADOConnection1, AccountCode);
    // Read before the toolbars, keys and menus are built, as all of them are set up from it. The
    // commands test the edit right once more, because a double-click reaches them without passing
    // a disabled button.
    m_rights = LoadWindowRights(kPayAccPersCaption);
    auto *layout = new QVBoxLayout(this);

    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset2 = new GridModel(DMSYS->ADOConnection1, this);

    // each list with its toolbar in a box of its own: Ctrl+T (过滤人员) acts
    // on the list whose grid has the focus
    auto *upper = new QWidget(this);
    auto *lower = new QWidget(this);
    DBGrid1 = NewPersonListGrid(upper, dset1);
    DBGrid2 = NewPersonListGrid(lower, dset2);
    auto toolbar = [this](QWidget *box, DataGrid *grid, const QString &section, const QString &printName) {
        GridToolbarOptions tools;
        tools.tableName = u"PERSON"_s;
        tools.columnGroup = u"per"_s;
        tools.layoutSection = section;
        tools.caption = printName;
        tools.canExport = m_rights.exportRows;
        tools.canPrint = m_rights.print;
        auto *bar = new GridToolbar(grid, tools, box);
        bar->addFilterMenu(m_store->personTable());
        return bar;
    };
    ToolBar1 = toolbar(upper, DBGrid1, layoutSection(true), kPayAccPersCaption);
    ToolBar2 = toolbar(lower, DBGrid2, layoutSection(false), kLowerPrintName);
    // Either toolbar reloads both lists, since a person who leaves one may belong in the other.
    ToolBar1->onRefresh = [this] { reloadLists(); };
    ToolBar2->onRefresh = [this] { reloadLists(); };
    hookSavedFilters(ToolBar1, u"PayAcc1Filter.txt"_s);
    hookSavedFilters(ToolBar2, u"PayAcc2Filter.txt"_s);

    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(ToolBar1);
    auto *bar = new QHBoxLayout;
    cbxPayAcc = AddPayAccountBox(bar, upper, 180);
    btnQuickFind = new QPushButton(u"快速查找..."_s, upper);
    // A click leaves the focus where it was, so the list that Ctrl+T acts on does not change.
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(btnQuickFind);
    bar->addStretch();
    upperLayout->addLayout(bar);
    upperLayout->addWidget(DBGrid1);
    layout->addWidget(upper, 3);

    keys = MembershipKeys::add(this, layout, m_rights.edit);

    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(new QLabel(u"  尚未设置工资帐套的员工："_s, lower));
    lowerLayout->addWidget(ToolBar2);
    lowerLayout->addWidget(DBGrid2);
    layout->addWidget(lower, 2);
    StatusBar1 = new QStatusBar(this);
    layout->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    mnuSet1 = PopupMenu1->addAction(u"设置员工帐套(&S)"_s);
    MoveToMenu = PopupMenu1->addMenu(u"移到(&M)"_s);
    mnuRemove = PopupMenu1->addAction(u"移去(&D)"_s);
    mnuRemoveAll = PopupMenu1->addAction(u"移去全部(&A)"_s);
    PopupMenu2 = new QMenu(this);
    mnuSet2 = PopupMenu2->addAction(u"设置员工帐套(&S)"_s);
    for (QAction *a : {mnuSet1, mnuRemove, mnuRemoveAll, mnuSet2})
        a->setEnabled(m_rights.edit);
    MoveToMenu->setEnabled(m_rights.edit);

    auto guarded = [this](void (TFrmPayAccPers::*fn)()) { return guardedSlot(this, fn); };
    connect(keys.set, &QPushButton::clicked, this, guarded(&TFrmPayAccPers::btnSetClick));
    connect(keys.remove, &QPushButton::clicked, this, guarded(&TFrmPayAccPers::btnRemoveClick));
    connect(keys.removeAll, &QPushButton::clicked, this, guarded(&TFrmPayAccPers::btnRemoveAllClick));
    connect(keys.close, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    connect(mnuSet1, &QAction::triggered, this, guarded(&TFrmPayAccPers::btnSetClick));
    connect(mnuRemove, &QAction::triggered, this, guarded(&TFrmPayAccPers::btnRemoveClick));
    connect(mnuRemoveAll, &QAction::triggered, this, guarded(&TFrmPayAccPers::btnRemoveAllClick));
    connect(mnuSet2, &QAction::triggered, this, guarded(&TFrmPayAccPers::SetPayAccClick));
    connect(btnQuickFind, &QPushButton::clicked, this, guarded(&TFrmPayAccPers::QuickFindClick));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(DBGrid2->viewport()->mapToGlobal(pos)); });
    connect(cbxPayAcc, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded([this] {
            // The selection belongs to the rows of the account shown before; kept, it could mark
            // other persons in the new list.
            DBGrid1->clearSelection();
            LoadMembers();
        });
    });
    // a double-click anywhere in a grid, an empty one or its frozen columns
    // included
    for (DataGrid *grid : {DBGrid1, DBGrid2}) {
        // Mouse events go to a view's viewport, not to the view itself, so the filter is installed
        // there, and on the viewports of the views inside the grid too.
        grid->viewport()->installEventFilter(this);
        for (QAbstractItemView *inner : grid->findChildren<QAbstractItemView *>())
            inner->viewport()->installEventFilter(this);
    }

    TableChanges::subscribe(this, {m_store->personTable()}, [this](const QStringList &) { m_deferredRefresh.request(); });
    // pay accounts added, renamed or removed elsewhere: the list and 移到 anew
    TableChanges::subscribe(this, {m_store->accountTable()}, [this](const QStringList &) {
        // Set before the refresh is requested, so the reload that follows finds it.
        m_accountsStale = true;
        m_deferredRefresh.request();
    });

    runGuarded([this] {
        fillPayAccounts();
        openWithoutAccount();
        buildMoveMenu();
    });
}

// Defined here, where PayAccPersStore is a complete type, as deleting it through m_store requires.
TFrmPayAccPers::~TFrmPayAccPers() = default;

QString TFrmPayAccPers::accountCode() const
{
    return m_store->accountCode();
}

QString TFrmPayAccPers::chosenPayAccount() const
{
    return ChosenPayAccount(cbxPayAcc);
}

void TFrmPayAccPers::hookSavedFilters(GridToolbar *bar, const QString &fileName)
{
    // each list keeps its saved filters in a file of its own: the shared
    // store is pointed at it right before the toolbar saves or loads
    for (QAction *action : {bar->mnuSaveFilter, bar->mnuLoadFilter}) {
        const bool save = action == bar->mnuSaveFilter;
        // Cuts the action's connections to the toolbar, so that a handler of its own does not run
        // beside the one connected next.
        disconnect(action, &QAction::triggered, bar, nullptr);
        // The file name is captured by copy, because the lambda runs long after this call has
        // returned.
        connect(action, &QAction::triggered, this, [bar, fileName, save] {
            runGuarded([bar, fileName, save] {
                AttachSavedFilters(bar->filter(), bar->filter().model(), fileName);
                if (save)
                    bar->saveFilter();
                else
                    bar->loadFilter();
            });
        });
    }
}

void TFrmPayAccPers::fillPayAccounts()
{
    FillPayAccounts(cbxPayAcc, m_store->payAccounts());
    DBGrid1->clearSelection();
    // Called outright, since the box sends no change signal when its index ends up the same as
    // before.
    LoadMembers();
}

void TFrmPayAccPers::buildMoveMenu()
{
    // Clearing the menu deletes the actions it owns, and their connections go with them, so
    // rebuilding it does not pile up handlers.
    MoveToMenu->clear();
    for (const QString &name : m_store->payAccounts()) {
        // "&" in a name must not become a hot key
        QAction *a = MoveToMenu->addAction(QString(name).replace(u'&', u"&&"_s));
        a->setEnabled(m_rights.edit);
        // The lambda keeps the plain name for the store. An account "R&D" has the menu text "R&&D"
        // but is still passed on as "R&D".
        connect(a, &QAction::triggered, this, [this, name] { runGuarded([this, name] { MoveToClick(name); }); });
    }
}

void TFrmPayAccPers::setColumns(GridModel *model, DataGrid *grid, bool members)
{
    QList<GridColumn> columns = members ? memberColumns() : lowerColumns(m_store->membershipColumn());
    QList<GridColumn> shown;
    for (GridColumn &c : columns) {
        // A negative index means the query has no such field, and the column is left out instead
        // of shown empty.
        const int f = model->fieldIndex(c.field);
        if (f < 0)
            continue;
        c.field = model->fieldNames().at(f);
        shown << c;
    }
    // The order matters: the columns must be in the model before the saved layout can be applied
    // to them, and the widths are set from the result.
    model->setColumns(shown);
    LoadGridLayout(*grid, layoutSection(members));
    grid->applyColumnWidths();
    // The record count stands under the first column shown, so without columns there is nowhere to
    // put it.
    if (!shown.isEmpty())
        grid->setRecordCountFooter(shown.first().field);
}

// Opens a new query, because its condition depends on the chosen account; reloadLists() merely
// refreshes the one already open.
void TFrmPayAccPers::LoadMembers()
{
    m_deferredRefresh.cancel();
    // without a pay account the list is empty
    const SqlPart q = m_store->membersQuery(chosenPayAccount(), PersonScope::hiddenRule());
    dset1->open(q.sql, q.params);
    setColumns(dset1, DBGrid1, true);
    // The query must return emp_no, whose position is looked up here. Sorting comes before the
    // choice of row 0, so the first person in employee number order becomes current.
    dset1->setIndexFieldNames(dset1->fieldNames().at(dset1->fieldIndex(u"emp_no"_s)) + u" ASC"_s);
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    showCount();
}

// Does not depend on the account box, so choosing another account leaves this list alone.
void TFrmPayAccPers::openWithoutAccount()
{
    const SqlPart q = m_store->withoutAccountQuery(PersonScope::hiddenRule());
    dset2->open(q.sql, q.params);
    setColumns(dset2, DBGrid2, false);
    dset2->setIndexFieldNames(dset2->fieldNames().at(dset2->fieldIndex(u"emp_no"_s)) + u" ASC"_s);
    if (dset2->rowCount() > 0)
        DBGrid2->setCurrentRow(0);
}

void TFrmPayAccPers::showCount()
{
    // Counts the upper list only, with the wording the grids use for their own record count.
    StatusBar1->showMessage(DataGrid::recordCountText(dset1->rowCount()));
}

void TFrmPayAccPers::reloadLists()
{
    // This reload does what a waiting request would have done, so the request is dropped.
    m_deferredRefresh.cancel();
    if (m_accountsStale) {
        m_accountsStale = false;
        fillPayAccounts();
        buildMoveMenu();
    }
    DBGrid1->clearSelection();
    DBGrid2->clearSelection();
    // the rows again with the lists' filters and sort kept
    for (auto [grid, model] : {std::pair{DBGrid1, dset1}, std::pair{DBGrid2, dset2}}) {
        if (!model->isOpen())
            continue;
        // The position is kept, not the person. If row 7 was current and five rows are left,
        // qBound(0, 7, 4) gives row 4, the last; a row of -1 becomes 0.
        const int row = grid->currentRow();
        model->refresh();
        if (model->rowCount() > 0)
            grid->setCurrentRow(qBound(0, row, model->rowCount() - 1));
    }
    // A list that is still not open was skipped by the loop above, so it gets its first query
    // here.
    if (!dset1->isOpen())
        LoadMembers();
    if (!dset2->isOpen())
        openWithoutAccount();
    showCount();
}

// The selected rows count first; without a selection the current row stands in, and with neither
// the result is empty. Persons are named by issue, because row numbers lose their meaning once the
// list is reloaded.
QList<qint64> TFrmPayAccPers::rowsConcerned(DataGrid *grid, GridModel *model) const
{
    QList<int> rows = grid->selectedRowNumbers();
    if (rows.isEmpty() && grid->currentRow() >= 0)
        rows << grid->currentRow();
    QList<qint64> out;
    for (const QVariant &issue : CheckedRowValues(*model, rows, u"issue"_s))
        out << issue.toLongLong();
    return out;
}

// Pays no heed to the selection, unlike rowsConcerned().
QList<qint64> TFrmPayAccPers::allRowsShown(GridModel *model) const
{
    // the rows the list shows now, its filters applied
    QList<qint64> out;
    const int field = model->fieldIndex(u"issue"_s);
    model->forEachRow([&](int, const QVariantList &values) {
        out << values.value(field).toLongLong();
        return true;
    });
    return out;
}

// Shows the message itself, so a caller only has to return on false.
bool TFrmPayAccPers::requireRows(GridModel *model) const
{
    if (model->isOpen() && model->rowCount() > 0)
        return true;
    Msg::error(u"没有记录可操作!"_s);
    return false;
}

// Runs one store call and reloads the lists whether it went through or was refused, so that they
// show what the tables hold. Exceptions other than the two caught here pass on to the caller's
// guard, and the reload is then skipped.
void TFrmPayAccPers::change(const std::function<void()> &work)
{
    try {
        // Lives only inside the try block, so it is gone before a message box opens or the lists
        // reload.
        DisabledWhileBusy busy(this);
        work();
    } catch (const MembershipRefused &e) {
        Msg::error(e.message);
    } catch (const DbError &e) {
        // one transaction: nobody was changed
        Msg::error(u"员工工资帐套没有更改!"_s + u'\n' + e.reason());
    }
    reloadLists();
}

// Takes its persons from a picker and not from the lower list, so no rows are needed there. The
// account is checked first, so that nobody picks persons in vain.
void TFrmPayAccPers::btnSetClick()
{
    if (!m_rights.edit)
        return;
    const QString account = chosenPayAccount();
    if (account.isEmpty())
        return;
    // A picker set in s_picker replaces the usual dialog. An empty result ends the command without
    // a change.
    const PersonPicker pick = s_picker ? s_picker : PersonPicker(PickPersonsWhere);
    const QStringList picked = pick(m_store->pickerCondition(), u"所有部门"_s);
    if (picked.isEmpty())
        return;
    change([&] { m_store->setPersons(picked, account); });
}

void TFrmPayAccPers::SetPayAccClick()
{
    if (!m_rights.edit)
        return;
    if (!requireRows(dset2))
        return;
    const QString account = chosenPayAccount();
    if (account.isEmpty())
        return;
    if (!Msg::confirm(u"确定要设置员工到\"%1\"吗?"_s.arg(account)))
        return;
    // Gathered before change() starts, because its reload clears the selection.
    const QList<qint64> rows = rowsConcerned(DBGrid2, dset2);
    change([&] { m_store->setRows(rows, account); });
}

// Concerns the current row alone, even when several are selected, and the question names that
// person. An empty list gets the message of requireRows().
void TFrmPayAccPers::DBGrid2DblClick()
{
    if (!m_rights.edit)
        return;
    if (!requireRows(dset2))
        return;
    const QString account = chosenPayAccount();
    const int row = DBGrid2->currentRow();
    if (account.isEmpty() || row < 0)
        return;
    const QString name = dset2->value(row, dset2->fieldIndex(u"emp_name"_s)).toString().trimmed();
    if (!Msg::confirm(u"确定要将 %1 设置成 %2 吗?"_s.arg(name, account)))
        return;
    const qint64 issue = dset2->value(row, dset2->fieldIndex(u"issue"_s)).toLongLong();
    change([&] { m_store->setRows({issue}, account); });
}

// The target comes from the menu entry, not from the account box. It uses the same store call as
// setting an account for persons of the lower list.
void TFrmPayAccPers::MoveToClick(const QString &payAccount)
{
    if (!m_rights.edit)
        return;
    if (!requireRows(dset1))
        return;
    if (!Msg::confirm(u"确定要移到“%1”吗?"_s.arg(payAccount)))
        return;
    const QList<qint64> rows = rowsConcerned(DBGrid1, dset1);
    change([&] { m_store->setRows(rows, payAccount); });
}

// Also run by a double-click in the upper grid. It takes the whole selection, not just the row
// clicked.
void TFrmPayAccPers::btnRemoveClick()
{
    if (!m_rights.edit)
        return;
    if (!requireRows(dset1))
        return;
    if (!Msg::confirm(u"确定要移除吗?"_s))
        return;
    const QList<qint64> rows = rowsConcerned(DBGrid1, dset1);
    // The same store call serves 移去 and 移去全部; they differ in the question asked and in how the
    // rows are gathered.
    change([&] { m_store->removeRows(rows); });
}

void TFrmPayAccPers::btnRemoveAllClick()
{
    if (!m_rights.edit)
        return;
    if (!requireRows(dset1))
        return;
    if (!Msg::confirm(u"确定要移除该帐套下的全部员工吗?"_s))
        return;
    const QList<qint64> rows = allRowsShown(dset1);
    change([&] { m_store->removeRows(rows); });
}

void TFrmPayAccPers::QuickFindClick()
{
    QuickFindPerson(0, *DBGrid1);
}

bool TFrmPayAccPers::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The filter watches the grid's own viewport and those of the views inside it, so being a
        // descendant of the grid counts as a hit too.
        const bool upper = watched == DBGrid1->viewport() || DBGrid1->isAncestorOf(qobject_cast<QWidget *>(watched));
        const bool lower = watched == DBGrid2->viewport() || DBGrid2->isAncestorOf(qobject_cast<QWidget *>(watched));
        // the press before it made the row current
        if (upper)
            runGuarded([this] { btnRemoveClick(); });
        else if (lower)
            runGuarded([this] { DBGrid2DblClick(); });
    }
    // The double-click is not swallowed here; it goes on to the base class after the command has
    // run.
    return QWidget::eventFilter(watched, event);
}

void TFrmPayAccPers::keyPressEvent(QKeyEvent *event)
{
    // The membership keys are tried first, with quick find handed in as a callback; only a key
    // they do not take goes on to QWidget.
    if (!keys.press(event, [this] { QuickFindClick(); }))
        QWidget::keyPressEvent(event);
}

namespace {

// A QPointer turns null when the window is destroyed, so a closed and deleted window is not taken
// for an open one.
QPointer<TFrmPayAccPers> g_payAccPers;

}  // namespace

void OpenPayAccPers()
{
    runGuarded([] { ShowSingleMdiChild(g_payAccPers, [] { return new TFrmPayAccPers; }); });
}
