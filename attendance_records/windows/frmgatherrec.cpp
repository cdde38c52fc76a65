/*
 * Lists the account's punches for the node chosen in the department tree and lets the user add,
 * change, delete, colour, filter and print them. A node change goes through nodeChanged to
 * RequeryList, which reads the rows, sets up the grid and ends in applyRowFilter. That method
 * alone decides which rows show, from m_dialogFilter, m_rowFilterOff, the two check boxes and
 * m_filteredPersons; handlers set the flags first and then call it. Commands that change punches
 * go through PunchStore or a dialog and finish with refresh().
 */
#include "attendance_records/windows/frmgatherrec.h"

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/frmcalendargatherrec_ad.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "attendance_records/windows/frmqrygather.h"
#include "attendance_records/windows/frmreccolorsetup.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/colorcombo.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/persondialogs.h"
#include "core/ui/grid/gridrows.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kGatherRecCaption = QStringLiteral("刷卡记录");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// RequeryList freezes the first two columns, so number and name have to stay in front. lhide has
// no column here although applyColors matches on it, so the list query must still return it.
QList<GridColumn> listColumns()
{
    const auto col = ReadOnlyColumn;
    return {
        col("emp_no", 11, "员工工号"),     col("emp_name", 9, "员工姓名"),   col("dept_no", 9, "部门编号"),
        col("deptment", 10, "部门名称"),   col("FINGER_NO", 11, "考勤登记号"), col("card_no", 10, "卡号"),
        col("attdatetime", 24, "刷卡日期时间"), col("att_date", 12, "刷卡日期"), col("att_time", 9, "刷卡时间"),
        col("mac_no", 9, "考勤机号"),      col("flag", 9, "手工签卡"),       col("qk_no", 11, "签卡代码"),
        col("reason", 14, "签卡原因"),     col("item_no", 10, "流水号"),     col("calqk", 11, "计签卡次数"),
        col("lzstate", 8, "状态"),
    };
}

}  // namespace

TFrmGatherRec::TFrmGatherRec(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kGatherRecCaption, QStringLiteral("FrmGatherRec"));

    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    m_store = std::make_unique<PunchStore>(DMSYS->ADOConnection1, m_accountCode);
    m_bBook = m_store->isBBook();

    TreeView1 = m_list->addTree();
    dset1 = m_list->newModel({QStringLiteral("emp_no"), QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1);
    // Loaded before the first read of the list, because applyColors takes its colours from
    // RecordColors.
    LoadRecordColors();

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("gatherrec");
    // the punch columns are fixed: no column chooser, no saved layout
    tools.leftOut = {GridButton::Columns, GridButton::Format};
    // 过滤人员 offers the persons that have punches in the account
    ToolBar1 = m_list->addToolbar(tools, m_store->table());
    // Needs ToolBar1, whose callbacks it fills in.
    hookFilterMenu();

    auto *top = new QHBoxLayout;
    const DateRangeBox range = m_list->addDateRange(top, QStringLiteral("指定日期："));
    cbDateRange = range.check;
    dtpFrom = range.from;
    dtpTo = range.to;
    cbSignCard = new QCheckBox(QStringLiteral("手工签卡"), this);
    top->addWidget(cbSignCard);
    top->addStretch();

    // Extra condition for the two bulk deletions. It reads m_bBook through `this` when asked, not
    // a copy taken here.
    const auto bBook = [this] { return m_bBook; };
    // Each command is made once and shared by its key button and its menu entry, so both depend on
    // the same right and run the same handler.
    auto *add = m_list->command(ListRight::Edit, [this] { F2BTNClick(); });
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    auto *remove = m_list->command(ListRight::Edit, [this] { F4BTNClick(); });
    auto *colors = m_list->command(ListRight::None, [this] { F5BTNClick(); });
    auto *print = m_list->command(ListRight::Print, [this] { F8BTNClick(); });
    auto *filter = m_list->command(ListRight::None, [this] { F10BTNClick(); });

    LabelCount = m_list->addCountLine();
    m_list->keyRow()->addStretch();
    // F3 to F8 act through their buttons only
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2签卡"), add);
    F3BTN = m_list->addKey(0, QStringLiteral("F3更改"), edit);
    F4BTN = m_list->addKey(0, QStringLiteral("F4删除"), remove);
    F5BTN = m_list->addKey(0, QStringLiteral("F5颜色"), colors);
    F6BTN = m_list->addKey(0, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    F8BTN = m_list->addKey(0, QStringLiteral("F8打印"), print);
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), filter);
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);

    FindMenu = m_list->addFindMenu();
    mnuFindNo = m_list->findByNumberEntry();
    mnuFindName = m_list->findByNameEntry();

    PopupMenu1 = new QMenu(this);
    mnuAdd = m_list->addEntry(PopupMenu1, QStringLiteral("签卡(&A)"), add);
    mnuEdit = m_list->addEntry(PopupMenu1, QStringLiteral("更改(&E)"), edit);
    mnuDelete = m_list->addEntry(PopupMenu1, QStringLiteral("删除(&D)"), remove);
    mnuDeleteTerminal = m_list->addEntry(PopupMenu1, QStringLiteral("删除非签卡记录(&B)"),
                                         m_list->command(ListRight::Edit, [this] { DeleteTerminalClick(); }, bBook));
    mnuDeleteSignCards = m_list->addEntry(PopupMenu1, QStringLiteral("删除所有签卡记录(&L)"),
                                          m_list->command(ListRight::Edit, [this] { DeleteSignCardsClick(); }, bBook));
    PopupMenu1->addSeparator();
    mnuColors = m_list->addEntry(PopupMenu1, QStringLiteral("设定显示颜色(&C)"), colors);
    mnuFilter = m_list->addEntry(PopupMenu1, QStringLiteral("筛选(&S)"), filter);
    PopupMenu1->addSeparator();
    mnuPrint = m_list->addEntry(PopupMenu1, QStringLiteral("列印(&P)..."), print);
    mnuExport = m_list->addEntry(PopupMenu1, QStringLiteral("导出(&X)..."),
                                 m_list->command(ListRight::Export, [this] { ExportClick(); }));
    preparePopupMenu();
    m_list->popupOn(DBGrid1, PopupMenu1, [this] { preparePopupMenu(); });

    // clicked, unlike toggled, comes only from the user and not from setChecked() in code. A click
    // also ends the dialog's filter or a switched-off one, and the persons kept in
    // m_filteredPersons apply again.
    for (QCheckBox *box : {cbDateRange, cbSignCard}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            // a click rebuilds the row filter from the boxes and the persons
            m_dialogFilter = false;
            m_rowFilterOff = false;
            runGuarded([this] { applyRowFilter(); });
        });
    }
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // setDate() emits dateChanged too, so m_loaded keeps the presets made below from
            // filtering. Without the ticked box, or while the dialog's conditions or no filter
            // rule the rows, a new date has no effect until a check box is clicked.
            if (m_loaded && cbDateRange->isChecked() && !m_dialogFilter && !m_rowFilterOff)
                runGuarded([this] { applyRowFilter(); });
        });
    }
    // a change of node, or a click on the node already chosen, reads the punches again
    connect(TreeView1, &DeptPersonTree::nodeChosen, this, guardedSlot(this, &TFrmGatherRec::nodeChanged));

    // Takes the day from the server, not from this machine's clock. On 2024-03-01 the pickers show
    // 2024-02-29 to 2024-03-01, two days, since both ends count.
    const QDate today = DMSYS->serverNow().date();
    dtpFrom->setDate(today.addDays(-1));
    dtpTo->setDate(today);

    // every activation shows the punches as they are now
    m_list->watchTables({m_store->table()}, [this] { refresh(); });
    m_list->refreshOnActivation();

    runGuarded([this] { buildTree(); });
    // Set only after the tree is built: nodeChanged ignores the signals sent while m_loaded is
    // false, so building the tree does not read the punches.
    m_loaded = true;
    // the root first, opened
    runGuarded([this] {
        // Selecting the root can already read the list through nodeChosen. The check that follows
        // reads it only if that did not happen, which avoids a second identical query.
        TreeView1->selectRoot();
        if (!dset1->isOpen())
            RequeryList();
    });
}

// The filter menu's notices: 过滤人员 and 清除过滤 hand the persons to the
// window's row filter, 载入筛选条件 and 清除筛选条件 replace it.
void TFrmGatherRec::hookFilterMenu()
{
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onFilter = [this] { F10BTNClick(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        // Marks the toolbar's next onFilterChanged as belonging to this person filter; that
        // callback clears the mark and leaves the rows alone.
        m_personsHandedOver = true;
        // 清除过滤 (no persons): the row filter is off; the persons come back
        // with the next check-box click
        if (!persons.isEmpty())
            m_filteredPersons = persons;
        // An empty list switches the row filter off but leaves m_filteredPersons as it was, which
        // is how the persons can return later.
        m_rowFilterOff = persons.isEmpty();
        m_dialogFilter = false;
        applyRowFilter();
    };
    ToolBar1->onFilterChanged = [this] {
        if (m_personsHandedOver) {
            m_personsHandedOver = false;
            return;
        }
        // 载入筛选条件 put the dialog's conditions on the rows: they replace
        // the check boxes and the persons
        const QList<FilterCondition> &loaded = ToolBar1->filter().conditions;
        // Equal lists mean that the dialog's conditions are already on the rows. If they differ or
        // are empty, the check boxes and persons stay in charge.
        if (!loaded.isEmpty() && dset1->filterConditions() == loaded) {
            m_dialogFilter = true;
            m_rowFilterOff = false;
            applyRowFilter();
        }
    };
    // 清除筛选条件 (after the toolbar emptied the dialog): every row of the node
    connect(ToolBar1->mnuClearFilter, &QAction::triggered, this, [this] {
        // Dialog mode with an emptied dialog means no conditions, and applyRowFilter drops the key
        // filter in that mode as well. The ticked boxes count again after the next click on one of
        // them.
        m_dialogFilter = true;
        m_rowFilterOff = false;
        runGuarded([this] { applyRowFilter(); });
    });
}

// Defined where punchstore.h is included: the unique_ptr in m_store needs the complete PunchStore
// to delete it.
TFrmGatherRec::~TFrmGatherRec() = default;

void TFrmGatherRec::buildTree()
{
    // a department's persons: its own (that exact code), as the book and
    // the hidden-person setting show them
    TreeView1->build(DMSYS->ADOConnection1, m_store->departmentTable(), [this](const QString &deptNo) {
        // The hidden-person rule is asked for at each callback, so a department filled later
        // follows the setting of that moment.
        return m_store->departmentPersonsQuery(deptNo, PersonScope::hiddenRule());
    });
}

// A person node also becomes the CurrentPersonContext that other windows share, with number, name
// and the department taken from the parent node. A department or the root leaves the last person
// there.
void TFrmGatherRec::nodeChanged()
{
    if (!m_loaded)
        return;
    const QTreeWidgetItem *item = TreeView1->currentItem();
    if (DeptPersonTree::nodeKind(item) == DeptPersonTree::NodeKind::Person) {
        const QTreeWidgetItem *dept = item->parent();
        CurrentPersonContext = {DeptPersonTree::nodeCode(item), DeptPersonTree::nodeName(item),
                                DeptPersonTree::nodeCode(dept), DeptPersonTree::nodeName(dept)};
    }
    RequeryList();
}

void TFrmGatherRec::RequeryList()
{
    // This read replaces a refresh that is still pending, which would only fetch the rows again.
    m_list->cancelRefresh();
    SqlPart q;
    switch (TreeView1->currentKind()) {
    case DeptPersonTree::NodeKind::Department:
        q = m_store->listQuery(PunchStore::Restriction::Department, TreeView1->currentCode());
        break;
    case DeptPersonTree::NodeKind::Person:
        q = m_store->listQuery(PunchStore::Restriction::Person, TreeView1->currentCode());
        break;
    case DeptPersonTree::NodeKind::Placeholder:
        // the placeholder stands for nothing yet: the rows stay
        if (dset1->isOpen())
            return;
        // Reached only when no list is open yet: the window then starts with all punches instead
        // of an empty grid.
        [[fallthrough]];
    case DeptPersonTree::NodeKind::All:
        q = m_store->listQuery(PunchStore::Restriction::All);
        break;
    }
    // The order counts: the columns, colours, sorting and filter below are laid over the rows
    // opened here.
    dset1->open(q.sql, q.params);
    dset1->setColumns(listColumns());
    DBGrid1->applyColumnWidths();
    DBGrid1->setFrozenColumnCount(2);
    applyColors();
    dset1->setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
    // the row filter stays in force over the node's rows
    applyRowFilter();
    // Done after the filter, since filtering can change which row comes first. With no rows there
    // is no current row to set.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// Works in one of three modes. With m_dialogFilter the filter dialog's conditions stand alone;
// with m_rowFilterOff every row of the node shows; otherwise the ticked boxes and the persons
// apply together. With 手工签卡 ticked, the range 2024-03-01 to 2024-03-02 and person 001 kept, a row
// needs flag 1, one of those two dates and emp_no 001. The handlers that set one flag clear the
// other.
void TFrmGatherRec::applyRowFilter()
{
    if (!dset1->isOpen())
        return;
    if (m_dialogFilter) {
        // The persons sit in a separate key filter, which would go on narrowing the dialog's
        // result if it stayed.
        dset1->clearKeyFilter();
        ToolBar1->filter().setModel(dset1);
        ToolBar1->filter().apply();
        return;
    }
    QList<FilterCondition> conditions;
    if (!m_rowFilterOff) {
        if (cbSignCard->isChecked()) {
            FilterCondition c;
            c.field = QStringLiteral("flag");
            c.label = QStringLiteral("手工签卡");
            c.match = MatchType::Exact;
            c.value = QStringLiteral("1");
            conditions << c;
        }
        if (cbDateRange->isChecked()) {
            // both ends included, as the pickers show them
            FilterCondition c;
            c.field = QStringLiteral("att_date");
            c.label = QStringLiteral("刷卡日期");
            c.match = MatchType::Range;
            c.rangeStart = dtpFrom->date().toString(kDateFormat);
            c.rangeEnd = dtpTo->date().toString(kDateFormat);
            conditions << c;
        }
    }
    // Set even when the list is empty, so that conditions from an earlier mode do not linger.
    dset1->setFilterConditions(conditions);
    // the persons' rows that meet the ticked conditions
    if (!m_rowFilterOff && !m_filteredPersons.isEmpty())
        dset1->setKeyFilter(QStringLiteral("emp_no"), m_filteredPersons);
    else if (dset1->hasKeyFilter())
        dset1->clearKeyFilter();
}

// Rule order decides: a punch with both lhide 1 and flag 1 takes the Hide colours because that
// rule stands first. The rules hold colour values, not references to RecordColors, so this must
// run again after the colours change.
void TFrmGatherRec::applyColors()
{
    // a hidden punch shows as hidden even when it is a sign-card
    dset1->setRowColorRules({
        {QStringLiteral("lhide"), QStringLiteral("1"), ColorOfValue(RecordColors.Hide.font),
         ColorOfValue(RecordColors.Hide.back)},
        {QStringLiteral("flag"), QStringLiteral("1"), ColorOfValue(RecordColors.Qianka.font),
         ColorOfValue(RecordColors.Qianka.back)},
    });
    // A change of colours alone alters no data, so the repaint is asked for here.
    DBGrid1->viewport()->update();
}

// Reads the punches again and keeps the user's place. When nothing is open yet it takes the full
// RequeryList, which also sets columns, colours and sorting.
void TFrmGatherRec::refresh()
{
    m_list->cancelRefresh();
    if (!dset1->isOpen()) {
        RequeryList();
        return;
    }
    m_list->refreshOnSameRow();
}

qint64 TFrmGatherRec::currentIssue() const
{
    return m_list->currentIssue();
}

void TFrmGatherRec::checkHasRecords() const
{
    CheckGridHasRecords(*DBGrid1);
}

// Runs once at construction and is handed to popupOn to bring the menu up to date. Outside the B
// books the two bulk deletions are hidden altogether.
void TFrmGatherRec::preparePopupMenu()
{
    m_list->updateCommands();
    mnuDeleteTerminal->setVisible(m_bBook);
    mnuDeleteSignCards->setVisible(m_bBook);
}

void TFrmGatherRec::F2BTNClick()
{
    // The right is tested here as well as on the command, so a direct call to the method obeys it
    // too.
    if (!m_list->rights().edit)
        return;
    const QString caption = windowTitle() + QStringLiteral("增加");
    // the B books' punches come from the work calendars
    if (m_bBook) {
        if (showCalendarGen)
            showCalendarGen(QStringLiteral("Append"), caption);
        else
            ShowCalendarGatherGen(QStringLiteral("Append"), caption, this);
    } else if (showSignCardBatch) {
        showSignCardBatch(QStringLiteral("Append"), caption);
    } else {
        ShowSignCardBatch(QStringLiteral("Append"), caption, this);
    }
    // Runs whatever the dialog's outcome, because no result of it is looked at above.
    refresh();
}

void TFrmGatherRec::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    checkHasRecords();
    const int row = DBGrid1->currentRow();
    // Only sign-cards, with a flag other than 0, can be changed. An empty flag converts to 0 and
    // counts as an original record.
    if (dset1->value(row, QStringLiteral("flag")).toInt() == 0) {
        Msg::error(QStringLiteral("原始记录不可以修改!"));
        return;
    }
    PunchPerson person;
    static const char *const fields[] = {"emp_no", "emp_name", "dept_no", "deptment"};
    for (int i = 0; i < 4; ++i)
        person[i] = dset1->value(row, QLatin1String(fields[i])).toString().trimmed();
    CurrentPersonContext[0] = person[0];
    // Taken before the editor opens: after the refresh the same row number may hold another punch,
    // while the issue number still finds the edited one.
    const qint64 issue = currentIssue();
    const QDate day = Dialect::dateFromDb(dset1->value(row, QStringLiteral("att_date")));
    const QString caption = windowTitle() + QStringLiteral("修改");
    const bool saved = showEditor ? showEditor(person, issue, day, caption)
                                  : ShowGatherRecEditor(person, issue, day, caption, QStringLiteral("Edit"), this);
    if (saved) {
        refresh();
        m_list->locateIssue(issue);
    }
}

void TFrmGatherRec::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    checkHasRecords();
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    const QList<int> rows = RowsToDelete(*DBGrid1);
    if (rows.isEmpty())
        return;
    // Row numbers become issue numbers before anything is deleted, so the store does not depend on
    // positions in the grid.
    QList<qint64> issues;
    for (const QVariant &issue : CheckedRowValues(*dset1, rows, QStringLiteral("issue")))
        issues << issue.toLongLong();
    // A PunchRefused carries a message ready to show, while a database error gets the failure text
    // in front of its reason. After either one the code goes on to refresh(), so the list shows
    // what is really stored.
    try {
        m_store->deleteRows(issues, UseFuzzyShift);
        ChangedDays::TellApprovedKept(m_store->approvedKept());
    } catch (const PunchRefused &e) {
        Msg::error(e.message);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
    // A selection kept over the refresh could cover other punches that moved up into the deleted
    // rows' places.
    DBGrid1->clearSelection();
    refresh();
}

// `terminal` picks the kind: true deletes the punches that are not sign-cards, false the
// sign-cards. `question` has to name the same kind, as it is the only prompt. Without a B book or
// the edit right nothing happens and no message appears.
void TFrmGatherRec::bulkDelete(const QString &question, bool terminal)
{
    // the whole account's punches of the kind, whatever the tree or filter shows
    if (!m_bBook || !m_list->rights().edit)
        return;
    if (!Msg::confirm(question))
        return;
    try {
        if (terminal)
            m_store->deleteTerminalPunches();
        else
            m_store->deleteSignCardPunches();
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
        refresh();
        return;
    }
    // Refreshed before the message, so the list behind it already shows the result.
    refresh();
    Msg::information(QStringLiteral("删除成功！"));
    ChangedDays::TellApprovedKept(m_store->approvedKept());
}

void TFrmGatherRec::DeleteTerminalClick()
{
    bulkDelete(QStringLiteral("这将删除所有非签卡的记录，确定吗?"), true);
}

void TFrmGatherRec::DeleteSignCardsClick()
{
    bulkDelete(QStringLiteral("这将删除所有签卡记录，确定吗?"), false);
}

void TFrmGatherRec::F5BTNClick()
{
    if (showColors)
        showColors();
    else
        ShowRecColorSetup(this);
    // Applied after either way of choosing colours, as the rules in the model still hold the
    // earlier values.
    applyColors();
}

// 打印 / 列印: the punch report, preset to the current row's person.
void TFrmGatherRec::F8BTNClick()
{
    if (!m_list->rights().print)
        return;
    const int row = DBGrid1->currentRow();
    // Without a current row CurrentPersonContext stays as it is, for example the person last
    // chosen in the tree.
    if (row >= 0 && row < dset1->rowCount()) {
        static const char *const fields[] = {"emp_no", "emp_name", "dept_no", "deptment"};
        for (int i = 0; i < 4; ++i)
            CurrentPersonContext[i] = dset1->value(row, QLatin1String(fields[i])).toString().trimmed();
    }
    if (showPunchReport)
        showPunchReport();
    else
        ShowQryGather(this);
}

void TFrmGatherRec::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

void TFrmGatherRec::F10BTNClick()
{
    // the dialog's conditions replace the check boxes and the person filter
    if (!m_list->editFilter())
        return;
    // Set only once the dialog was confirmed, so cancelling keeps the filter in force. The check
    // boxes may still look ticked, but they count again only after a click.
    m_dialogFilter = true;
    m_rowFilterOff = false;
    applyRowFilter();
}

void TFrmGatherRec::FindByNumber()
{
    m_list->findByNumber();
}

void TFrmGatherRec::FindByName()
{
    m_list->findByName();
}

void TFrmGatherRec::QuickFindClick()
{
    m_list->runQuickFind();
}

void TFrmGatherRec::ExportClick()
{
    ToolBar1->exportRows();
}

namespace {

// the one punch list the menu and the console open
QPointer<TFrmGatherRec> g_gatherRecList;

}  // namespace

// The QPointer turns null when the window is destroyed, so a later call can tell an open list from
// a closed one and the factory makes a new window only when needed.
void ShowGatherRecList()
{
    ShowListWindow(g_gatherRecList, [] { return new TFrmGatherRec; }, true);
}
