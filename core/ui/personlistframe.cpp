/*
 * Assembles a person list window from a PersonListSetup and runs it. The constructor lets
 * ListWindow create model, grid, toolbar, key row and find menu, wires them to the frame's
 * commands and then reads the rows for the first time through openRows. Later reads go through
 * requery, which the toolbar's refresh, a change of the watched table and a deletion share and
 * which keeps the user's place. The virtual f2Command to f4Command are reached only past the edit
 * right.
 */
#include "core/ui/grid/gridrows.h"
#include "core/ui/personlistframe.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PersonListSetup::PersonListSetup(const QString &caption, const QString &formName, const QString &tableName,
                                 const QString &filterTable, const SqlPart &query, const QStringList &uniqueKey,
                                 const QList<GridColumn> &columns)
    : caption(caption), formName(formName), tableName(tableName), filterTable(filterTable), query(query),
      uniqueKey(uniqueKey), columns(columns)
{
}

// m_setup is a copy, so the lambdas below can read it long after the caller's setup is gone.
PersonListFrame::PersonListFrame(const PersonListSetup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    m_list = new ListWindow(this, m_setup.caption, m_setup.formName);
    dset1 = m_list->newModel(m_setup.uniqueKey);
    DBGrid1 = m_list->addGrid(dset1);

    GridToolbarOptions tools;
    tools.tableName = m_setup.tableName;
    tools.columnGroup = QStringLiteral("per");
    tools.layoutSection = m_setup.formName;
    tools.resignedPersons = m_setup.resignedPersons;
    if (!m_setup.columnsButton)
        tools.leftOut << GridButton::Columns;
    // 过滤人员 with its Ctrl+T over the window's table
    ToolBar1 = m_list->addToolbar(tools, m_setup.filterTable);
    ToolBar1->onRefresh = [this] { requery(); };
    // the window's filter matches any part of a value
    ToolBar1->filter().defaultMatch = MatchType::Anywhere;

    auto *title = new QHBoxLayout;
    TitleLabel = new QLabel(m_setup.caption, this);
    QFont big = TitleLabel->font();
    big.setBold(true);
    TitleLabel->setFont(big);
    title->addWidget(TitleLabel);
    title->addStretch();
    btnQuickFind = KeyButton(QStringLiteral("快速查找..."), this, title);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));

    // F2 to F4 are the window's own and need RightEdit
    auto *f3 = m_list->command(ListRight::Edit, [this] { f3Command(); });
    // The lambdas call the virtual commands when pressed, by which time the derived window is
    // complete, so its overrides run although this is the base constructor.
    F2BTN = m_list->addKey(Qt::Key_F2, m_setup.f2Caption, m_list->command(ListRight::Edit, [this] { f2Command(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, m_setup.f3Caption, f3);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), m_list->command(ListRight::Edit, [this] { f4Command(); }));
    // the shift and schedule lists leave F6 to the button
    F6BTN = m_list->addKey(m_setup.f6Key ? Qt::Key_F6 : 0, QStringLiteral("F6寻找"),
                           m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();
    // This stretch must stay the last item of the row: addButton inserts just before it.
    m_list->keyRow()->addStretch();
    m_buttons = m_list->keyRow();
    m_list->layOut(DBGrid1, title);

    FindOptions find;
    find.numberPrompt = m_setup.findNumberPrompt;
    find.namePrompt = m_setup.findNamePrompt;
    // numbers are codes: their letters keep their case
    find.cs = Qt::CaseSensitive;
    FindMenu = m_list->addFindMenu(find);
    mnuFindNo = m_list->findByNumberEntry();
    mnuFindName = m_list->findByNameEntry();
    m_list->quickFind = [this] { QuickFindPerson(m_setup.resignedPersons ? 1 : 0, *DBGrid1); };

    connect(btnQuickFind, &QPushButton::clicked, this, guardedSlot(this, &PersonListFrame::QuickFindClick));
    // Double click runs the same f3 command as the key, so it is held to the edit right too.
    if (m_setup.doubleClickRunsF3)
        m_list->runOnDoubleClick(DBGrid1, f3);

    // another window's change of the rows: read again once the event loop is back
    m_list->watchTables({m_setup.filterTable}, [this] { requery(); });

    // Comes last, since openRows needs m_list, the model and the grid in place.
    runGuarded([this] { openRows(); });
}

const WindowRights &PersonListFrame::rights() const
{
    return m_list->rights();
}

PersonListFrame::~PersonListFrame() = default;

void PersonListFrame::openRows()
{
    m_list->cancelRefresh();
    dset1->open(m_setup.query.sql, m_setup.query.params);
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns = m_setup.columns;
    // Setup names are matched without regard to case and replaced by the query's own spelling:
    // EMP_NO from PersonListColumns becomes emp_no. A column the query does not return keeps its
    // name.
    for (GridColumn &c : columns) {
        const int f = dset1->fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = dset1->fieldNames().at(f);
    }
    dset1->setColumns(columns);
    // a layout saved with 格式 replaces the default columns
    LoadGridLayout(*DBGrid1, m_setup.formName);
    // Widths come last, when it is settled whether default or saved columns are shown.
    DBGrid1->applyColumnWidths();
    if (!columns.isEmpty())
        DBGrid1->setRecordCountFooter(columns.first().field);
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// Notes the current key value and row number before the refresh, then looks the value up again.
// Only the first field of uniqueKey is used, or emp_no when the setup names none; with a key of
// several fields the first row with that value becomes current.
void PersonListFrame::requery()
{
    m_list->cancelRefresh();
    const QString key = m_setup.uniqueKey.value(0, QStringLiteral("emp_no"));
    const QString current = currentValue(key).toString();
    const int row = DBGrid1->currentRow();
    dset1->refresh();
    // Without this return the upper bound below would be -1, under the lower bound 0.
    if (rowCount() == 0)
        return;
    // The person is gone or there was none: the old row number is kept within the list. After
    // deleting row 9, the last of ten, qBound(0, 9, 8) gives 8; a row of -1 gives 0.
    if (current.isEmpty() || !locate(key, current))
        DBGrid1->setCurrentRow(qBound(0, row, rowCount() - 1));
}

void PersonListFrame::addBelowGrid(QWidget *widget, int stretch)
{
    // under the grid, before the button row
    auto *middle = qobject_cast<QVBoxLayout *>(DBGrid1->parentWidget()->layout());
    middle->addWidget(widget, stretch);
}

QPushButton *PersonListFrame::addButton(const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setFocusPolicy(Qt::NoFocus);
    // before the closing stretch
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

int PersonListFrame::rowCount() const
{
    return dset1->rowCount();
}

QVariant PersonListFrame::currentValue(const QString &field) const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= rowCount())
        return QVariant();
    return valueAt(row, field);
}

// The row must lie within the list; currentValue checks that before it calls here.
QVariant PersonListFrame::valueAt(int row, const QString &field) const
{
    return dset1->value(row, dset1->fieldIndex(field, Qt::CaseInsensitive));
}

// Both sides are trimmed, so a value padded with blanks still matches; case counts. Without a
// match, or for an unknown field, the current row stays as it was.
bool PersonListFrame::locate(const QString &field, const QString &value)
{
    const int f = dset1->fieldIndex(field, Qt::CaseInsensitive);
    if (f < 0)
        return false;
    const QString wanted = value.trimmed();
    for (int r = 0; r < rowCount(); ++r) {
        if (dset1->value(r, f).toString().trimmed() == wanted) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void PersonListFrame::checkHasRecords() const
{
    CheckGridHasRecords(*DBGrid1);
}

// The name in the question is the current row's even when several rows are selected: two rows with
// 张三 current ask 确定要删除“张三”等人…吗？, with what in the place of the dots.
QList<int> PersonListFrame::askToDeleteSelected(const QString &what)
{
    checkHasRecords();
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty()) {
        DBGrid1->setCurrentRow(DBGrid1->currentRow());
        rows = {DBGrid1->currentRow()};
    }
    const QString name = currentValue(QStringLiteral("emp_name")).toString().trimmed();
    const QString text = QStringLiteral("确定要删除“%1”%2%3吗？")
                             .arg(name, rows.size() > 1 ? QStringLiteral("等人") : QString(), what);
    if (!Msg::confirm(text))
        return {};
    return rows;
}

QList<GridColumn> PersonListColumns(const QString &deptNoTitle)
{
    return {
        {QStringLiteral("EMP_NO"), 10, QStringLiteral("员工工号"), true, QString()},
        {QStringLiteral("EMP_NAME"), 10, QStringLiteral("员工姓名"), true, QString()},
        {QStringLiteral("DEPT_NO"), 10, deptNoTitle, true, QString()},
        {QStringLiteral("DEPTMENT"), 16, QStringLiteral("部门名称"), true, QString()},
    };
}

void PersonListFrame::deleteSelectedPersons(const QString &what,
                                            const std::function<void(const QStringList &empNos)> &remove)
{
    const QList<int> rows = askToDeleteSelected(what);
    if (rows.isEmpty())
        return;
    QStringList persons;
    // The persons' numbers are collected before remove runs, because row numbers no longer
    // identify them once the list is read again.
    for (const QVariant &empNo : CheckedRowValues(*dset1, rows, QStringLiteral("emp_no")))
        persons << empNo.toString();
    // Only DbError is turned into a message; other exceptions leave the method before the requery.
    // After a DbError the list is still read again, so it shows what the database holds.
    try {
        remove(persons);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    requery();
    DBGrid1->clearSelection();
}

// Can be called without the button, so the right is tested again here.
void PersonListFrame::F2BTNClick()
{
    if (rights().edit)
        f2Command();
}

void PersonListFrame::F3BTNClick()
{
    if (rights().edit)
        f3Command();
}

void PersonListFrame::F4BTNClick()
{
    if (rights().edit)
        f4Command();
}

void PersonListFrame::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

void PersonListFrame::F10BTNClick()
{
    ToolBar1->showFilter();
}

void PersonListFrame::FindByNumber()
{
    m_list->findByNumber();
}

void PersonListFrame::FindByName()
{
    m_list->findByName();
}

void PersonListFrame::QuickFindClick()
{
    m_list->runQuickFind();
}
