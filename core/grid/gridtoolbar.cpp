/*
 * Builds a row of navigation, data and layout buttons for one grid and connects each click to a
 * grid tool. Clicks and menu entries run inside runGuarded; most act on m_grid, and the filter
 * actions share the single m_filter held by the toolbar. The owner can replace the refresh and
 * filter actions through onRefresh and onFilter, and hears of filter changes through
 * onFilterChanged. The filter menu exists only after addFilterMenu has been called, which also
 * fixes the person table used by the person filter.
 */
#include "gridtoolbar.h"
#include "datagrid.h"
#include "gridexport.h"
#include "gridlayout.h"
#include "gridmodel.h"
#include "gridreportbridge.h"
#include "gridtools.h"
#include "messages.h"
#include "personpick.h"
#include "savedfilters.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

namespace {

// NoFocus keeps a click from taking the keyboard focus, so it stays where the user was working.
QToolButton *toolButton(const QString &text, QWidget *parent, QHBoxLayout *row)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

}  // namespace

// A null grid gives m_filter a null model and lets construction finish, but the click handlers
// dereference m_grid, so a working toolbar needs a grid that outlives it.
GridToolbar::GridToolbar(DataGrid *grid, const GridToolbarOptions &options, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_options(options), m_filter(grid ? grid->gridModel() : nullptr)
{
    auto *row = m_row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    btnFirst = toolButton(QStringLiteral("头笔"), this, row);
    btnPrior = toolButton(QStringLiteral("上笔"), this, row);
    btnNext = toolButton(QStringLiteral("下笔"), this, row);
    btnLast = toolButton(QStringLiteral("末笔"), this, row);
    btnRefresh = toolButton(QStringLiteral("刷新"), this, row);
    btnFind = toolButton(QStringLiteral("查找"), this, row);
    btnFilter = toolButton(QStringLiteral("筛选"), this, row);
    btnSort = toolButton(QStringLiteral("排序"), this, row);
    btnExport = toolButton(QStringLiteral("导出"), this, row);
    btnColumns = toolButton(QStringLiteral("显示"), this, row);
    btnFreeze = toolButton(QStringLiteral("冻结"), this, row);
    btnFormat = toolButton(QStringLiteral("格式"), this, row);
    btnPrint = toolButton(QStringLiteral("打印"), this, row);
    row->addStretch();

    // Only the buttons are switched off here; exportRows() and printGrid() test the same options
    // again, so a direct call obeys them too.
    btnExport->setEnabled(m_options.canExport);
    btnPrint->setEnabled(m_options.canPrint);

    // Wraps a copy of the callable, so the connection does not depend on this constructor's locals
    // once it has returned.
    auto guarded = [](auto fn) { return [fn] { runGuarded(fn); }; };
    // The move functions take the buttons in the order first, prior, last, next, which differs
    // from their order on the bar. All four have the same type, so a swap would compile unnoticed.
    auto nav = [this](void (*move)(DataGrid &, QAbstractButton *, QAbstractButton *, QAbstractButton *, QAbstractButton *)) {
        return [this, move] { runGuarded([this, move] { move(*m_grid, btnFirst, btnPrior, btnLast, btnNext); }); };
    };
    connect(btnFirst, &QToolButton::clicked, this, nav(NavFirst));
    connect(btnPrior, &QToolButton::clicked, this, nav(NavPrior));
    connect(btnNext, &QToolButton::clicked, this, nav(NavNext));
    connect(btnLast, &QToolButton::clicked, this, nav(NavLast));
    connect(btnRefresh, &QToolButton::clicked, this, guarded([this] { refresh(); }));
    connect(btnFind, &QToolButton::clicked, this, guarded([this] { LocateInGrid(*m_grid); }));
    connect(btnFilter, &QToolButton::clicked, this, guarded([this] { showFilter(); }));
    connect(btnSort, &QToolButton::clicked, this, guarded([this] { SortGridByDialog(*m_grid, m_options.tableName); }));
    connect(btnExport, &QToolButton::clicked, this, guarded([this] { exportRows(); }));
    connect(btnColumns, &QToolButton::clicked, this,
            guarded([this] { ChooseGridColumns(*m_grid, m_options.tableName, m_options.columnGroup); }));
    connect(btnFreeze, &QToolButton::clicked, this, guarded([this] { FreezeGridColumns(*m_grid); }));
    connect(btnFormat, &QToolButton::clicked, this,
            guarded([this] { SaveGridLayout(*m_grid, m_options.layoutSection, 1); }));
    connect(btnPrint, &QToolButton::clicked, this, guarded([this] { printGrid(); }));
}

// The link is cleared only while it still points to this filter; if another window has attached
// its own since, that link stays.
GridToolbar::~GridToolbar()
{
    // the shared store must not keep a filter that goes with this window
    if (SavedFilters().filterDialog() == &m_filter)
        SavedFilters().setFilterDialog(nullptr);
}

QToolButton *GridToolbar::addButton(const QString &text)
{
    // before the closing stretch
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    // The stretch is the last layout item, so count() - 1 is its index. With the 13 built-in
    // buttons and the stretch, count() is 14 and the new button goes in at 13, pushing the stretch
    // to 14. Later buttons therefore line up in the order they were added.
    m_row->insertWidget(m_row->count() - 1, b);
    return b;
}

void GridToolbar::refresh()
{
    // A handler set by the owner replaces the whole default reload, including the restoring of the
    // current row.
    if (onRefresh) {
        onRefresh();
        return;
    }
    GridModel *model = m_grid->gridModel();
    if (!model)
        return;
    // Read before the reload, which may change the row count. Afterwards it is clamped: row 9 of a
    // model that now has 5 rows becomes 4, and -1 becomes 0. An empty model is skipped because it
    // has no valid row.
    const int row = m_grid->currentRow();
    model->refresh();
    if (model->rowCount() > 0)
        m_grid->setCurrentRow(qBound(0, row, model->rowCount() - 1));
}

void GridToolbar::showFilter()
{
    if (onFilter)
        onFilter();
    else
        ShowGridFilter(*m_grid, m_filter);
}

void GridToolbar::exportRows()
{
    if (m_options.canExport)
        ExportGrid(*m_grid);
}

void GridToolbar::printGrid()
{
    if (m_options.canPrint)
        PrintGridReport(*m_grid, m_options.caption, m_options.tableName);
}

// An empty personTable leaves out the two person entries, and mnuFilterPersons and mnuClearPersons
// are then not set here. The menu belongs to the toolbar as its parent; the returned pointer lets
// the caller add entries.
QMenu *GridToolbar::addFilterMenu(const QString &personTable)
{
    m_personTable = personTable;
    m_filterMenu = new QMenu(this);
    auto guarded = [](auto fn) { return [fn] { runGuarded(fn); }; };
    mnuFilterRecords = m_filterMenu->addAction(QStringLiteral("筛选记录...(&F)"), this, guarded([this] { showFilter(); }));
    m_filterMenu->addSeparator();
    mnuClearFilter = m_filterMenu->addAction(QStringLiteral("清除筛选条件(&C)"), this, guarded([this] { clearFilter(); }));
    mnuSaveFilter = m_filterMenu->addAction(QStringLiteral("保存筛选条件(&S)"), this, guarded([this] { saveFilter(); }));
    mnuLoadFilter = m_filterMenu->addAction(QStringLiteral("载入筛选条件(&L)"), this, guarded([this] { loadFilter(); }));
    if (!personTable.isEmpty()) {
        m_filterMenu->addSeparator();
        mnuFilterPersons = m_filterMenu->addAction(QStringLiteral("过滤人员...(&T)"), this, guarded([this] { filterPersons(); }));
        // shown in the menu; the window's key handler runs it
        mnuFilterPersons->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        // The narrow context ties the key to the focus of the action's own widget, which keeps it
        // from competing with the window's key handler.
        mnuFilterPersons->setShortcutContext(Qt::WidgetShortcut);
        mnuClearPersons = m_filterMenu->addAction(QStringLiteral("清除过滤(&R)"), this, guarded([this] { clearPersonFilter(); }));
    }
    // With MenuButtonPopup only the arrow opens the menu; the button itself still emits clicked
    // and so runs showFilter().
    btnFilter->setMenu(m_filterMenu);
    btnFilter->setPopupMode(QToolButton::MenuButtonPopup);
    return m_filterMenu;
}

void GridToolbar::filterChanged()
{
    if (onFilterChanged)
        onFilterChanged();
}

void GridToolbar::clearFilter()
{
    // The model is taken from the grid anew, and before the apply, so that the filter works on the
    // grid's present model and not on the one seen at construction.
    m_filter.setModel(m_grid->gridModel());
    ApplyGridFilter(m_filter);
    filterChanged();
}

void GridToolbar::saveFilter()
{
    SaveGridFilter(m_filter);
}

void GridToolbar::loadFilter()
{
    // The listener is told whatever the outcome of the choice, so it must cope with a call after
    // which nothing has changed.
    ChooseSavedFilter(*m_grid, m_filter);
    filterChanged();
}

void GridToolbar::filterPersons()
{
    GridModel *model = m_grid->gridModel();
    if (!model || m_personTable.isEmpty())
        return;
    FilterPersons(*model, m_filter, m_personTable, false, true, PersonFilterChooser(*m_grid));
    filterChanged();
}

void GridToolbar::clearPersonFilter()
{
    // Only the model's key filter is removed here; m_filter is not touched. The listener is called
    // even when the grid has no model.
    if (GridModel *model = m_grid->gridModel())
        model->clearKeyFilter();
    filterChanged();
}
