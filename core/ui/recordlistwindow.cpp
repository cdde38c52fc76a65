/*
 * Builds a record list from its configuration and runs the cycle of reading, filtering and
 * editing. The constructor only wires the parts; the rows come when the derived window calls
 * load(). A key press passes a check of the rights, then goes to the derived window's addRows() or
 * editRow(), and the rows are read again only when that returns true. RequeryList() puts the sort
 * and the filters back after reading.
 */
#include "core/ui/recordlistwindow.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// config is moved into m_config, so the body reads only m_config. The virtual methods are wired in
// lambdas but not called here, as the derived part does not exist yet.
TRecordListWindow::TRecordListWindow(RecordListConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    m_list = new ListWindow(this, m_config.caption, m_config.objectName);
    if (m_config.size.isValid())
        resize(m_config.size);
    dset1 = m_list->newModel(m_config.uniqueKey);
    DBGrid1 = m_list->addGrid(dset1);
    DBGrid1->setTitleSortEnabled(m_config.titleSort);

    ToolBar1 = m_list->addToolbar(m_config.tools, m_config.table);
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        // Kept in the window, so that a later requery can apply the same persons again.
        m_filteredPersons = persons;
        applyFilters();
    };
    if (!m_config.sortTable.isEmpty() && ToolBar1->btnSort) {
        // The toolbar's own click handler has to go first, or one click would run both sorts.
        disconnect(ToolBar1->btnSort, &QToolButton::clicked, ToolBar1, nullptr);
        connect(ToolBar1->btnSort, &QToolButton::clicked, this,
                [this] { runGuarded([this] { SortGridByDialog(*DBGrid1, m_config.sortTable); }); });
    }

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(m_config.caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    if (m_config.quickBoxes) {
        const auto changed = [this] { runGuarded([this] { applyFilters(); }); };
        edtEmpNo = m_list->addQuickBox(top, QStringLiteral("工号:"), QStringLiteral("emp_no"),
                                       QStringLiteral("员工工号"), changed);
        edtEmpName = m_list->addQuickBox(top, QStringLiteral("姓名:"), QStringLiteral("emp_name"),
                                         QStringLiteral("员工姓名"), changed);
    }
    if (m_config.quickFindButton) {
        btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
        // A click then leaves the keyboard focus where it was, for example in the grid.
        btnQuickFind->setFocusPolicy(Qt::NoFocus);
        top->addWidget(btnQuickFind);
        connect(btnQuickFind, &QPushButton::clicked, this, [this] { m_list->runQuickFind(); });
    }
    top->addStretch();

    // One command serves both F3 and the double click, so the two follow the same right.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, m_config.addText, m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, m_config.editText, edit);
    if (m_config.deleteKey)
        F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"),
                               m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"),
                           m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    // Export wins when both exportKey and printText are set; with neither, F8BTN stays null.
    if (m_config.exportKey)
        F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8导出"),
                               m_list->command(ListRight::Export, [this] { F8BTNClick(); }));
    else if (!m_config.printText.isEmpty())
        F8BTN = m_list->addKey(Qt::Key_F8, m_config.printText, m_list->command(ListRight::Print, [this] {
            // Looked at when the key is pressed, as printReport() is reached from here without
            // another check.
            if (m_list->rights().print)
                printReport();
        }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"),
                            m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);
    if (m_config.editOnDoubleClick)
        m_list->runOnDoubleClick(DBGrid1, edit);
    FindMenu = m_list->addFindMenu(m_config.find);
    m_list->watchTables({m_config.table}, [this] { refresh(); });
}

TRecordListWindow::~TRecordListWindow() = default;

void TRecordListWindow::load()
{
    runGuarded([this] { RequeryList(); });
}

void TRecordListWindow::RequeryList()
{
    m_list->cancelRefresh();
    // Saved across open(), so the order the user chose survives the requery; with no sort keys the
    // configured order stands.
    const QList<SortKey> sort = dset1->sortKeys();
    // Table and order go into the SQL as plain text, so the configuration must hold field and
    // table names only, e.g. "select * from paychange where cz=0 order by issue".
    dset1->open(QStringLiteral("select * from %1 where cz=0 order by %2").arg(m_config.table, m_config.orderBy));
    if (!sort.isEmpty())
        dset1->setSortKeys(sort);
    // The columns are matched to the fields of the opened query, so this comes after open(), and
    // the widths after the columns.
    dset1->setColumns(ColumnsForFields(*dset1, m_config.columns));
    DBGrid1->applyColumnWidths();
    applyFilters();
    // Picks the first row only when none is current, so a row that is already current is kept; an
    // empty list gets none.
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
}

void TRecordListWindow::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
}

void TRecordListWindow::refresh()
{
    m_list->refreshOnSameRow();
}

qint64 TRecordListWindow::currentIssue() const
{
    return m_list->currentIssue();
}

void TRecordListWindow::F2BTNClick()
{
    // The method is public and can be called without the key, so the right is checked here as
    // well.
    if (!m_list->rights().edit)
        return;
    if (addRows())
        refresh();
}

void TRecordListWindow::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // Read before the refresh, because the change may move the row to another place. The key then
    // finds it again, while a row number could point to another record. 0 means no current row,
    // and nothing is edited.
    const qint64 issue = currentIssue();
    if (issue > 0 && editRow(issue)) {
        refresh();
        m_list->locateIssue(issue);
    }
}

void TRecordListWindow::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

// Reached by F8 only with exportKey; the report key calls printReport() directly.
void TRecordListWindow::F8BTNClick()
{
    ToolBar1->exportRows();
}

void TRecordListWindow::F10BTNClick()
{
    ToolBar1->showFilter();
}
