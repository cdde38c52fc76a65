/*
 * Fills a list window with movement rows and narrows them by category tab or by an answer the user
 * types. Tab choices and searches take a query from m_lists and end in show, which loads the
 * shared model, sets the current row and then calls rowsShown. m_chosen keeps the chosen category
 * apart from the tab bar's own index, so a search can drop the choice while the bar still marks a
 * tab. m_filling silences the tab signals while the code itself changes the bar.
 */
#include "facilities/windows/rawbrowse.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"
#include "facilities/rawkind.h"
#include "facilities/windows/rawwindowparts.h"

#include <QMenu>
#include <QTabBar>

QColor RawIssueRowColor()
{
    return QColor(247, 248, 224);
}

// The colour function ignores the column, so a whole row has one colour. A prefix other than
// kReceipt, a blank one included, is painted as an issue. The comparison needs the stored code,
// not the word shown for it.
void ShowRawMovementRows(GridModel *model)
{
    model->setFieldValueTexts(QStringLiteral("prefix"), RawKind::words());
    model->setCellColorFunction([model](int row, int, GridModel::CellColors &colors) {
        const bool issue = model->value(row, QStringLiteral("prefix")).toString().trimmed() != RawKind::kReceipt;
        colors.background = issue ? RawIssueRowColor() : QColor(Qt::white);
        return true;
    });
}

// Only the empty tab bar and the row painting are set up here; fillTabs, the menu builders and a
// first show are left to the owner. The object is a child of the list window object and the bar a
// child of its form, so neither needs deleting.
RawBrowse::RawBrowse(ListWindow *list, RawMoveLists lists, QList<GridColumn> columns)
    : QObject(list), m_list(list), m_lists(lists), m_columns(std::move(columns))
{
    m_tabs = new QTabBar(list->form());
    m_tabs->setObjectName(QStringLiteral("TabSet1"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // a click on the tab shown chosen chooses it again (its choice may have
    // been cleared by a search)
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // currentChanged stays silent when the current tab is clicked, which is why this signal is
        // used too. A click on another tab arrives before the index moves, so the comparison fails
        // and the rows are not queried twice. index is -1 where no tab was hit.
        if (!m_filling && index >= 0 && index == m_tabs->currentIndex())
            runGuarded([this, index] { chooseTab(index); });
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            runGuarded([this, index] { chooseTab(index); });
    });

    ShowRawMovementRows(list->model());
}

void RawBrowse::buildSearchMenu(bool withDeptNo)
{
    m_searchMenu = new QMenu(m_list->form());
    // run is copied into the connection, as the std::function passed in ends with this call.
    auto entry = [this](const QString &text, std::function<void()> run) {
        QAction *a = m_searchMenu->addAction(text);
        connect(a, &QAction::triggered, this, [run] { runGuarded(run); });
    };
    entry(QStringLiteral("&1.  按I/O"), [this] { searchEquals(RawSearchField::Prefix); });
    entry(QStringLiteral("&2.  按结存日期"), [this] { searchDates(); });
    entry(QStringLiteral("&3.  按凭单号"), [this] { searchEquals(RawSearchField::VoucherNo); });
    entry(QStringLiteral("&4.  按物料编号"), [this] { searchEquals(RawSearchField::ItemNo); });
    entry(QStringLiteral("&5.  按类别代号"), [this] { searchCategory(); });
    entry(QStringLiteral("&6.  按物料名称模糊查询"), [this] { searchName(); });
    if (withDeptNo) {
        entry(QStringLiteral("&7.  按部门编号"), [this] { searchEquals(RawSearchField::DeptNo); });
        // The choice is dropped here because showAll itself leaves m_chosen alone.
        entry(QStringLiteral("&0.  所有记录"), [this] {
            clearTabChoice();
            showAll();
        });
    } else {
        entry(QStringLiteral("&7.  所有记录"), [this] {
            clearTabChoice();
            showAll();
        });
    }
}

void RawBrowse::buildFindMenu()
{
    m_findMenu = new QMenu(m_list->form());
    connect(m_findMenu->addAction(QStringLiteral("&1.  按物料编号")), &QAction::triggered, this,
            [this] { runGuarded([this] { findItemNo(); }); });
    connect(m_findMenu->addAction(QStringLiteral("&2.  按电脑号")), &QAction::triggered, this,
            [this] { runGuarded([this] { findIssue(); }); });
}

// Adding the first tab to an empty bar makes it current and emits currentChanged, as can removing
// tabs. Without m_filling each of these would start a query. m_chosen is not touched, so a marked
// tab does not yet mean a chosen category.
void RawBrowse::fillTabs()
{
    m_filling = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const RawCategory &c : RawMoveIndex::categories(DMSYS->ADOConnection1, m_lists.variant())) {
        const int index = m_tabs->addTab(RawMoveIndex::tabText(c));
        // The bare code travels as tab data, from which chooseTab and searchCategory read it back;
        // the tab's text is not parsed.
        m_tabs->setTabData(index, c.code);
    }
    m_filling = false;
}

// The query has to be opened before the columns are set, since ColumnsForFields looks at the
// model's fields. Row count and current row are dealt with after the batch is finished and the
// busy window has gone.
void RawBrowse::show(const SqlPart &rows, const QString &sort, bool lastRowCurrent)
{
    GridModel *model = m_list->model();
    DataGrid *grid = m_list->grid();
    {
        BusyWindow busy;
        GridModel::Batch batch(*model);
        model->open(rows.sql, rows.params);
        model->setIndexFieldNames(sort);
        model->setColumns(ColumnsForFields(*model, m_columns));
        batch.finish();
    }
    frmpubvar.RowsOpened = model->rowCount();
    grid->applyColumnWidths();
    // An empty result sets no current row. With 25 rows the choice is between row 0 and row 24.
    if (model->rowCount() > 0)
        grid->setCurrentRow(lastRowCurrent ? model->rowCount() - 1 : 0);
    // This runs last, so the callback sees the final rows and current row. It may be left unset.
    if (rowsShown)
        rowsShown();
}

void RawBrowse::showAll()
{
    show(m_lists.all(), QStringLiteral("issue ASC"));
}

// searchCategory also comes here with a tab that is not current, so the index is set in code.
// m_filling keeps currentChanged from calling this method a second time. m_chosen is set before
// show so that rowsShown can already ask chosenCategory.
void RawBrowse::chooseTab(int index)
{
    const QString code = m_tabs->tabData(index).toString();
    m_filling = true;
    m_tabs->setCurrentIndex(index);
    m_filling = false;
    m_chosen = code;
    show(m_lists.ofCategory(code), QStringLiteral("st_no ASC,issue ASC"), true);
}

void RawBrowse::clearTabChoice()
{
    m_chosen.clear();
}

// A cancelled or blank answer returns before anything changes, leaving both the rows and the tab
// choice as they were.
void RawBrowse::searchEquals(RawSearchField field)
{
    QString answer;
    if (!InputQuery(QStringLiteral("筛选"), RawMoveLists::labelOf(field) + QStringLiteral(" :       "), answer) ||
        answer.trimmed().isEmpty())
        return;
    clearTabChoice();
    // the kind may be asked for in the list's words
    if (field == RawSearchField::Prefix)
        answer = RawKind::code(answer);
    show(m_lists.equalTo(field, answer), QStringLiteral("issue ASC"));
}

// The answer comes back through the shared frmpubvar: DialogOk tells whether to go on, DateFrom
// and DateTo hold the range.
void RawBrowse::searchDates()
{
    ShowDateRange();
    if (!frmpubvar.DialogOk)
        return;
    // the tab chosen stays chosen
    show(m_lists.dated(DMSYS->ADOConnection1, frmpubvar.DateFrom, frmpubvar.DateTo), QStringLiteral("issue ASC"));
}

// The answer picks a tab instead of running a query of its own, so the tab ends up chosen as after
// a click. Case and outer blanks do not count: " a1 " finds the tab with code A1. An unknown code
// changes nothing.
void RawBrowse::searchCategory()
{
    QString answer;
    if (!InputQuery(QStringLiteral("筛选"), QStringLiteral("类别代号: "), answer))
        return;
    const QString wanted = answer.trimmed();
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabData(i).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
            chooseTab(i);
            return;
        }
    }
}

// Unlike in searchEquals, blanks count as text here, and only an empty answer is turned away.
void RawBrowse::searchName()
{
    QString answer;
    if (!InputQuery(QStringLiteral("筛选"), QStringLiteral("物料名称: "), answer) || answer.isEmpty())
        return;
    clearTabChoice();
    show(m_lists.nameContains(answer), QStringLiteral("issue ASC"));
}

// This works on the grid as it stands and leaves the query and m_chosen alone.
void RawBrowse::findItemNo()
{
    FindGridRowByPrefix(*m_list->grid(), QStringLiteral("物料编号: "), QStringLiteral("st_no"));
}

void RawBrowse::findIssue()
{
    FindGridRowByPrefix(*m_list->grid(), QStringLiteral("电脑号: "), QStringLiteral("issue"));
}
