/*
 * Assigns persons to work calendars in a window with two lists: above, the persons of the calendar
 * chosen by year and name; below, those without one. A change of year refills the names, a change
 * of name reloads the upper list, and signals are blocked during filling so that the load runs
 * once. The changing slots check the edit right, gather persons or rows, write through a
 * short-lived CalendarStore and reload both lists, since a change can move persons between them.
 * ShowCalendarPers keeps a single window open.
 */
#include "scheduling/windows/frmcalendarpers.h"

#include "core/ui/grid/gridrows.h"
#include "core/ui/formhelpers.h"
#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/persondialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <climits>

namespace {

// Serves as window title, as the caption the rights are looked up under and as the upper toolbar's
// caption, so a change here reaches all three.
const QString kCalendarPersCaption = QStringLiteral("工作日历分配");

// Field names are written here in a fixed spelling; setColumns later replaces them by the spelling
// the query returns. EMP_NO must stay first, as the footer's record count is attached to the first
// column.
QList<GridColumn> upperColumns()
{
    auto c = [](const char *field, int width, const char *title) {
        return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), true, QString()};
    };
    return {c("EMP_NO", 10, "员工工号"),  c("EMP_NAME", 10, "员工姓名"), c("DEPT_NO", 10, "部门编号"),
            c("DEPTMENT", 14, "部门名称"), c("SEX", 6, "性别"),           c("ZW_NAME", 10, "职务"),
            c("GZ_NAME", 10, "工种"),     c("rz_date", 12, "入职日期"),  c("Paytype", 10, "计薪方式"),
            c("Emp_status", 10, "在职状态"), c("RlYear", 10, "日历年份"), c("RlName", 16, "日历名称")};
}

QList<GridColumn> lowerColumns()
{
    auto c = [](const char *field, int width, const char *title) {
        return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), true, QString()};
    };
    return {c("EMP_NO", 10, "员工工号"),  c("EMP_NAME", 10, "员工姓名"), c("DEPT_NO", 10, "部门编号"),
            c("DEPTMENT", 14, "部门名称"), c("SEX", 6, "性别"),           c("ZW_NAME", 10, "职务"),
            c("GZ_NAME", 10, "工种"),     c("rz_date", 12, "入职日期"),  c("Emp_status", 10, "转正状态")};
}

}  // namespace

TFrmCalendarPers::TFrmCalendarPers(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(kCalendarPersCaption);
    setObjectName(QStringLiteral("FrmCalendarPers"));
    resize(900, 640);
    // Read first, because the toolbars, buttons and menu entries below take their enabled state
    // from it.
    m_rights = LoadWindowRights(kCalendarPersCaption);
    auto *layout = new QVBoxLayout(this);

    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = NewPersonListGrid(this, dset1);
    dset2 = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid2 = NewPersonListGrid(this, dset2);

    // each list with its toolbar in a box of its own: Ctrl+T (过滤人员) acts on
    // the list whose grid has the focus
    auto *upper = new QWidget(this);
    auto *lower = new QWidget(this);
    // Needs m_rights to be loaded already. The section name passed in must stay equal to the one
    // setColumns uses for the same grid.
    auto toolbar = [this](QWidget *box, DataGrid *grid, const QString &section, const QString &printName) {
        GridToolbarOptions tools;
        tools.tableName = QStringLiteral("PERSON");
        tools.columnGroup = QStringLiteral("per");
        tools.layoutSection = section;
        tools.caption = printName;
        tools.canExport = m_rights.exportRows;
        tools.canPrint = m_rights.print;
        auto *bar = new GridToolbar(grid, tools, box);
        bar->addFilterMenu(AccountTables::sharedTable(QStringLiteral("person"), AccountTables::current()));
        return bar;
    };
    ToolBar1 = toolbar(upper, DBGrid1, QStringLiteral("FrmCalendarPers_1"), kCalendarPersCaption);
    ToolBar2 = toolbar(lower, DBGrid2, QStringLiteral("FrmCalendarPers_2"), QStringLiteral("未设置工资帐套之员工"));
    // Refresh reloads only the list the toolbar belongs to, while the changing slots use
    // reloadLists for both.
    ToolBar1->onRefresh = [this] { runGuarded([this] { LoadCalendarMembers(); }); };
    ToolBar2->onRefresh = [this] { runGuarded([this] { openUnassigned(); }); };
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(ToolBar1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日历年份："), this));
    cbxYear = new QComboBox(this);
    cbxYear->setObjectName(QStringLiteral("cbxYear"));
    bar->addWidget(cbxYear);
    bar->addWidget(new QLabel(QStringLiteral("日历名称："), this));
    cbxRlName = new QComboBox(this);
    cbxRlName->setObjectName(QStringLiteral("cbxRlName"));
    cbxRlName->setMinimumWidth(160);
    bar->addWidget(cbxRlName);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(btnQuickFind);
    bar->addStretch();
    upperLayout->addLayout(bar);
    // The grid was created with the window as parent and moves into the box here, which puts it
    // under the same parent as its toolbar.
    DBGrid1->setParent(upper);
    upperLayout->addWidget(DBGrid1);
    layout->addWidget(upper, 3);

    auto *buttons = new QHBoxLayout;
    btnSet = KeyButton(QStringLiteral("F2设置"), this, buttons);
    btnClose = KeyButton(QStringLiteral("ESC退出"), this, buttons);
    btnRemove = KeyButton(QStringLiteral("F4移去"), this, buttons);
    btnRemoveAll = KeyButton(QStringLiteral("F5移去全部"), this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("  尚未设置工资帐套的员工："), this));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(ToolBar2);
    DBGrid2->setParent(lower);
    lowerLayout->addWidget(DBGrid2);
    layout->addWidget(lower, 2);
    StatusBar1 = new QStatusBar(this);
    layout->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    QAction *removeAction = PopupMenu1->addAction(QStringLiteral("移去(&D)"));
    QAction *removeAllAction = PopupMenu1->addAction(QStringLiteral("移去全部(&A)"));
    MoveToMenu = PopupMenu1->addMenu(QStringLiteral("移到(&M)"));
    PopupMenu2 = new QMenu(this);
    QAction *setAction = PopupMenu2->addAction(QStringLiteral("设置工作日历(&S)"));
    // The slots test the same right again, so a call that does not come from one of these buttons
    // or menu entries changes nothing either.
    for (QPushButton *b : {btnSet, btnRemove, btnRemoveAll})
        b->setEnabled(m_rights.edit);
    for (QAction *a : {removeAction, removeAllAction, setAction})
        a->setEnabled(m_rights.edit);
    MoveToMenu->setEnabled(m_rights.edit);

    auto guarded = [this](void (TFrmCalendarPers::*fn)()) { return guardedSlot(this, fn); };
    connect(btnSet, &QPushButton::clicked, this, guarded(&TFrmCalendarPers::btnSetClick));
    connect(btnRemove, &QPushButton::clicked, this, guarded(&TFrmCalendarPers::btnRemoveClick));
    connect(btnRemoveAll, &QPushButton::clicked, this, guarded(&TFrmCalendarPers::btnRemoveAllClick));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(removeAction, &QAction::triggered, this, guarded(&TFrmCalendarPers::btnRemoveClick));
    connect(removeAllAction, &QAction::triggered, this, guarded(&TFrmCalendarPers::btnRemoveAllClick));
    connect(setAction, &QAction::triggered, this, guarded(&TFrmCalendarPers::SetCalendarClick));
    connect(btnQuickFind, &QPushButton::clicked, this, [this] { runGuarded([this] { QuickFindPerson(0, *DBGrid1); }); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pos)); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->exec(DBGrid2->viewport()->mapToGlobal(pos)); });
    connect(cbxYear, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { fillNames(); }); });
    // The selection is dropped before the load because it belongs to the rows of the calendar
    // shown before.
    connect(cbxRlName, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded([this] {
            DBGrid1->clearSelection();
            LoadCalendarMembers();
        });
    });

    // The steps share one guarded block, so an exception in one skips those after it.
    runGuarded([this] {
        CalendarStore store(DMSYS->ADOConnection1, AccountCode);
        {
            // The first item added to an empty combo box becomes current and emits a signal, which
            // would load names for a year nobody chose. The block ends before fillNames, which is
            // then called once by hand.
            const QSignalBlocker block(cbxYear);
            for (int y : store.years())
                cbxYear->addItem(QString::number(y));
            // If the account year has no calendars, findText gives -1, no year is chosen and the
            // upper list starts empty.
            cbxYear->setCurrentIndex(cbxYear->findText(QString::number(AccountYear)));
        }
        fillNames();
        openUnassigned();
        buildMoveMenu();
    });
}

bool TFrmCalendarPers::leaveHiddenOut() const
{
    return PersonScope::hiddenRule() == PersonScope::Hidden::LeftOut;
}

// A calendar counts as chosen only when both boxes have a current entry; callers must handle the
// empty result, for example when a year has no names.
std::optional<CalendarKey> TFrmCalendarPers::chosen() const
{
    if (cbxYear->currentIndex() < 0 || cbxRlName->currentIndex() < 0)
        return std::nullopt;
    return CalendarKey{cbxRlName->currentText(), cbxYear->currentText().toInt()};
}

void TFrmCalendarPers::fillNames()
{
    {
        // Clearing and refilling would each emit a change and load members for passing states. The
        // blocker ends with the inner block, and the single load follows below.
        const QSignalBlocker block(cbxRlName);
        cbxRlName->clear();
        if (cbxYear->currentIndex() >= 0) {
            CalendarStore store(DMSYS->ADOConnection1, AccountCode);
            cbxRlName->addItems(store.names(cbxYear->currentText().toInt()));
        }
        if (cbxRlName->count() > 0)
            cbxRlName->setCurrentIndex(0);
    }
    DBGrid1->clearSelection();
    LoadCalendarMembers();
}

// Must run after the model has been opened, since it looks the columns up among the result's
// fields. The layout is loaded after the columns are set and before the widths are applied.
void TFrmCalendarPers::setColumns(GridModel *model, DataGrid *grid, bool upper)
{
    QList<GridColumn> columns = upper ? upperColumns() : lowerColumns();
    for (GridColumn &c : columns) {
        // A declared field found in the result takes over the spelling used there, for example
        // emp_no for EMP_NO. A field that is not found keeps its declared name.
        const int f = model->fieldIndex(c.field);
        if (f >= 0)
            c.field = model->fieldNames().at(f);
    }
    model->setColumns(columns);
    LoadGridLayout(*grid, upper ? QStringLiteral("FrmCalendarPers_1") : QStringLiteral("FrmCalendarPers_2"));
    grid->applyColumnWidths();
    grid->setRecordCountFooter(columns.first().field);
}

void TFrmCalendarPers::LoadCalendarMembers()
{
    CalendarStore store(DMSYS->ADOConnection1, AccountCode);
    // without a chosen calendar the list is empty
    const CalendarKey key = chosen().value_or(CalendarKey{QString(), INT_MIN});
    const CalendarStore::Query q = store.assignedQuery(key, leaveHiddenOut());
    dset1->open(q.sql, q.params);
    setColumns(dset1, DBGrid1, true);
    // The sort uses the result's own spelling of the field. Both queries must return emp_no, since
    // fieldIndex would otherwise give an index that at() cannot take.
    dset1->setIndexFieldNames(dset1->fieldNames().at(dset1->fieldIndex(QStringLiteral("emp_no"))) + QStringLiteral(" ASC"));
    // With a current row set, F4 works on the first person even when nothing has been selected.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    StatusBar1->showMessage(DataGrid::recordCountText(dset1->rowCount()));
}

void TFrmCalendarPers::openUnassigned()
{
    CalendarStore store(DMSYS->ADOConnection1, AccountCode);
    const CalendarStore::Query q = store.unassignedQuery(leaveHiddenOut());
    dset2->open(q.sql, q.params);
    setColumns(dset2, DBGrid2, false);
    dset2->setIndexFieldNames(dset2->fieldNames().at(dset2->fieldIndex(QStringLiteral("emp_no"))) + QStringLiteral(" ASC"));
    if (dset2->rowCount() > 0)
        DBGrid2->setCurrentRow(0);
}

// The selections are cleared first because they are row positions: after a person leaves a list,
// the same position can hold somebody else.
void TFrmCalendarPers::reloadLists()
{
    DBGrid1->clearSelection();
    DBGrid2->clearSelection();
    LoadCalendarMembers();
    openUnassigned();
}

// The entries come from AccountYear, not from the year chosen in cbxYear, so the menu does not
// follow that box.
void TFrmCalendarPers::buildMoveMenu()
{
    MoveToMenu->clear();
    CalendarStore store(DMSYS->ADOConnection1, AccountCode);
    for (const CalendarKey &k : store.calendarsOfYear(AccountYear)) {
        // the caption is "year name"; "&" in a name must not become a hot key
        const QString caption = QStringLiteral("%1 %2").arg(k.year).arg(k.name);
        QAction *a = MoveToMenu->addAction(QString(caption).replace(u'&', QStringLiteral("&&")));
        // The caption is captured by value, as it ends with the loop round, and in its form before
        // the doubling of "&", so that MoveToCalendarClick can split it into the true year and
        // name.
        connect(a, &QAction::triggered, this, [this, caption] {
            runGuarded([this, caption] { MoveToCalendarClick(caption); });
        });
    }
}

// Gives the issue values of the selected rows, or of the current row when none is selected; with
// neither the list is empty. It must be called before a reload, which changes the row positions.
QList<qint64> TFrmCalendarPers::rowsToChange(DataGrid *grid, GridModel *model)
{
    QList<int> rows = grid->selectedRowNumbers();
    if (rows.isEmpty() && grid->currentRow() >= 0)
        rows << grid->currentRow();
    QList<qint64> out;
    for (const QVariant &issue : CheckedRowValues(*model, rows, QStringLiteral("issue")))
        out << issue.toLongLong();
    return out;
}

// Ignores the selection and collects the issue value of the rows the model walks through.
QList<qint64> TFrmCalendarPers::allRows(GridModel *model)
{
    QList<qint64> out;
    const int field = model->fieldIndex(QStringLiteral("issue"));
    model->forEachRow([&](int, const QVariantList &values) {
        out << values.value(field).toLongLong();
        return true;
    });
    return out;
}

void TFrmCalendarPers::btnSetClick()
{
    if (!m_rights.edit)
        return;
    const auto key = chosen();
    if (!key) {
        Msg::error(QStringLiteral("请先选择工作日历!"));
        return;
    }
    // s_picker, when set, takes the place of the usual person dialog. Both get a condition that
    // limits the choice to persons without a calendar and starts with "and", so it can extend a
    // where clause.
    const PersonPicker pick = s_picker ? s_picker : PersonPicker(PickPersonsWhere);
    const QStringList picked = pick(QStringLiteral(" and (rlname is null) "), QStringLiteral("所有部门"));
    // An empty choice ends here with no message and no reload.
    if (picked.isEmpty())
        return;
    CalendarStore(DMSYS->ADOConnection1, AccountCode).assignPersons(picked, *key);
    reloadLists();
}

void TFrmCalendarPers::SetCalendarClick()
{
    if (!m_rights.edit)
        return;
    if (dset2->rowCount() == 0) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    const auto key = chosen();
    if (!key) {
        Msg::error(QStringLiteral("请先选择工作日历!"));
        return;
    }
    // The year is filled in first and the name last, so a "%1" inside a calendar name is shown as
    // it is and not taken for a place marker.
    if (!Msg::confirm(QStringLiteral("确定要设置员工到\"%1 %2\"吗?").arg(key->year).arg(key->name)))
        return;
    const QList<qint64> rows = rowsToChange(DBGrid2, dset2);
    {
        // Lives only for this block, so it ends before the lists are reloaded, and also when
        // assignRows throws.
        DisabledWhileBusy busy(this);
        CalendarStore(DMSYS->ADOConnection1, AccountCode).assignRows(rows, *key);
    }
    reloadLists();
}

void TFrmCalendarPers::btnRemoveClick()
{
    if (!m_rights.edit)
        return;
    if (dset1->rowCount() == 0) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要移除吗?")))
        return;
    // Read after the question was answered and before anything is written, while the row positions
    // still match the list on screen.
    const QList<qint64> rows = rowsToChange(DBGrid1, dset1);
    {
        DisabledWhileBusy busy(this);
        CalendarStore(DMSYS->ADOConnection1, AccountCode).removeRows(rows);
    }
    reloadLists();
}

void TFrmCalendarPers::btnRemoveAllClick()
{
    if (!m_rights.edit)
        return;
    if (dset1->rowCount() == 0) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要移除该帐套下的全部员工吗?")))
        return;
    // Takes its rows from the list as loaded, not from a new query, so persons assigned since the
    // last load are not included.
    const QList<qint64> rows = allRows(dset1);
    {
        DisabledWhileBusy busy(this);
        CalendarStore(DMSYS->ADOConnection1, AccountCode).removeRows(rows);
    }
    reloadLists();
}

void TFrmCalendarPers::MoveToCalendarClick(const QString &caption)
{
    if (!m_rights.edit)
        return;
    if (dset1->rowCount() == 0) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    // Splits at the first blank only, as the year contains none: "2024 Day shift A" gives 2024 and
    // "Day shift A", so blanks within a name survive.
    const int blank = caption.indexOf(u' ');
    const CalendarKey target{caption.mid(blank + 1), caption.left(blank).toInt()};
    if (!Msg::confirm(QStringLiteral("确定要移到“%1”吗?").arg(caption)))
        return;
    const QList<qint64> rows = rowsToChange(DBGrid1, dset1);
    {
        DisabledWhileBusy busy(this);
        CalendarStore(DMSYS->ADOConnection1, AccountCode).assignRows(rows, target);
    }
    reloadLists();
}

void TFrmCalendarPers::keyPressEvent(QKeyEvent *event)
{
    // "&" binds tighter than "&&", so this tests for Ctrl held together with F. Other modifiers
    // may be down as well.
    if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_F) {
        btnQuickFind->click();
        return;
    }
    // Keys that match none of these buttons go on to QWidget, so they keep their usual handling.
    if (!PressKeyButton(event, {{Qt::Key_F2, btnSet}, {Qt::Key_F4, btnRemove}, {Qt::Key_F5, btnRemoveAll},
                                {Qt::Key_Escape, btnClose}}))
        QWidget::keyPressEvent(event);
}

namespace {

// A QPointer becomes null by itself when the window is deleted; a plain pointer would still hold
// the old address at the next call of ShowCalendarPers.
QPointer<TFrmCalendarPers> g_calendarPers;

}  // namespace

void ShowCalendarPers()
{
    if (g_calendarPers) {
        g_calendarPers->raise();
        g_calendarPers->activateWindow();
        return;
    }
    g_calendarPers = new TFrmCalendarPers;
    // Closing deletes the window, which has no parent to do it. The next call then builds a new
    // one and reads rights, years and the move menu afresh.
    g_calendarPers->setAttribute(Qt::WA_DeleteOnClose);
    g_calendarPers->show();
}
