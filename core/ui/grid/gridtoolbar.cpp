/*
 * Builds a row of command buttons over one grid and sends each click to a shared grid function, or
 * to the window's hook where one is set. The constructor makes the buttons the options allow;
 * addFilterMenu, called later if wanted, hangs a menu on the filter button. The commands share
 * m_grid, m_options and m_filter. The constructor accepts a null grid, but the commands use it
 * unchecked. Clicks and menu items go through runGuarded, while direct calls to the public methods
 * do not.
 */
#include "core/ui/grid/gridtoolbar.h"
#include "core/grid/gridexport.h"
#include "core/grid/gridlayout.h"
#include "core/grid/gridmodel.h"
#include "core/grid/savedfilters.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridfilterdialog.h"
#include "core/ui/grid/gridreportbridge.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/savedfilterdialogs.h"
#include "core/ui/persondialogs.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

namespace {

QToolButton *gridToolButton(const QString &text, QWidget *parent, QHBoxLayout *row)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click leaves the keyboard focus where it was, for instance in the grid.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

}  // namespace

GridToolbar::GridToolbar(DataGrid *grid, const GridToolbarOptions &options, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_options(options), m_filter(grid ? grid->gridModel() : nullptr)
{
    auto *row = m_row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // a button left out is not made, so its command has no way in
    auto add = [this, row](GridButton which, const QString &text, std::function<void()> command) -> QToolButton * {
        if (!has(which))
            return nullptr;
        QToolButton *b = gridToolButton(text, this, row);
        connect(b, &QToolButton::clicked, this, [command] { runGuarded(command); });
        return b;
    };
    // The button members are read at the click, not now: btnNext and btnLast are still unset when
    // the first command is made. The arguments run first, prior, last, next, unlike the order on
    // screen.
    auto nav = [this](void (*move)(DataGrid &, QAbstractButton *, QAbstractButton *, QAbstractButton *, QAbstractButton *)) {
        return [this, move] { move(*m_grid, btnFirst, btnPrior, btnLast, btnNext); };
    };
    btnFirst = add(GridButton::First, QStringLiteral("头笔"), nav(NavFirst));
    btnPrior = add(GridButton::Prior, QStringLiteral("上笔"), nav(NavPrior));
    btnNext = add(GridButton::Next, QStringLiteral("下笔"), nav(NavNext));
    btnLast = add(GridButton::Last, QStringLiteral("末笔"), nav(NavLast));
    btnRefresh = add(GridButton::Refresh, QStringLiteral("刷新"), [this] { refresh(); });
    btnFind = add(GridButton::Find, QStringLiteral("查找"), [this] { LocateInGrid(*m_grid); });
    btnFilter = add(GridButton::Filter, QStringLiteral("筛选"), [this] { showFilter(); });
    btnSort = add(GridButton::Sort, QStringLiteral("排序"), [this] { SortGridByDialog(*m_grid, m_options.tableName); });
    btnExport = add(GridButton::Export, QStringLiteral("导出"), [this] { exportRows(); });
    btnColumns = add(GridButton::Columns, QStringLiteral("显示"),
                     [this] { ChooseGridColumns(*m_grid, m_options.tableName, m_options.columnGroup); });
    btnFreeze = add(GridButton::Freeze, QStringLiteral("冻结"), [this] { FreezeGridColumns(*m_grid); });
    btnFormat = add(GridButton::Format, QStringLiteral("格式"),
                    [this] { SaveGridLayout(*m_grid, layoutSection(), 1); });
    btnPrint = add(GridButton::Print, QStringLiteral("打印"), [this] { printGrid(); });
    // addButton relies on this stretch being the last item.
    row->addStretch();

    if (btnExport)
        btnExport->setEnabled(m_options.canExport);
    if (btnPrint)
        btnPrint->setEnabled(m_options.canPrint);
}

// The body runs before m_filter is destroyed, so its address can still be compared. The comparison
// leaves another window's dialog in place.
GridToolbar::~GridToolbar()
{
    // the shared store must not keep a filter that goes with this window
    if (SavedFilters().filterDialog() == &m_filter)
        SavedFilters().setFilterDialog(nullptr);
}

// A section of blanks counts as none. The fallback is the parent's object name, then its class
// name; without a parent the toolbar itself is asked.
QString GridToolbar::layoutSection() const
{
    if (!m_options.layoutSection.trimmed().isEmpty())
        return m_options.layoutSection;
    // never a section without a name
    const QWidget *window = parentWidget() ? parentWidget() : this;
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

QToolButton *GridToolbar::addButton(const QString &text)
{
    // before the closing stretch
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    // With 13 buttons and the stretch the count is 14, so the new button goes in at index 13 and
    // pushes the stretch right. The caller connects the click.
    m_row->insertWidget(m_row->count() - 1, b);
    return b;
}

void GridToolbar::refresh()
{
    if (onRefresh) {
        onRefresh();
        return;
    }
    GridModel *model = m_grid->gridModel();
    if (!model)
        return;
    // Read before the refresh, which may change the row count. Row 9 with 5 rows left becomes row
    // 4, and no current row (-1) becomes row 0.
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

// Checks the button and the right itself, because a window can call this without a click.
void GridToolbar::exportRows()
{
    if (btnExport && m_options.canExport)
        ExportGrid(*m_grid);
}

// The pay account is asked for at print time, not when the toolbar is made; without a function it
// is empty.
void GridToolbar::printGrid()
{
    if (btnPrint && m_options.canPrint)
        PrintGridReport(*m_grid, m_options.caption, m_options.tableName,
                        m_options.payAccount ? m_options.payAccount() : QString());
}

// An empty personTable leaves both person actions null. The menu is made and returned even when
// the filter button was left out.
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
        // a hidden menu's shortcut never fires: the window the toolbar is
        // made in carries the action too, with the key for all its widgets
        mnuFilterPersons->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        mnuFilterPersons->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        (parentWidget() ? parentWidget() : this)->addAction(mnuFilterPersons);
        mnuClearPersons = m_filterMenu->addAction(QStringLiteral("清除过滤(&R)"), this, guarded([this] { clearPersonFilter(); }));
    }
    if (btnFilter) {
        btnFilter->setMenu(m_filterMenu);
        // A click on the button still opens the filter; only its arrow drops the menu.
        btnFilter->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return m_filterMenu;
}

void GridToolbar::filterChanged()
{
    if (onFilterChanged)
        onFilterChanged();
}

void GridToolbar::clearFilter()
{
    // The grid may have been given another model since the constructor ran, so the filter gets the
    // present one before it is applied.
    m_filter.setModel(m_grid->gridModel());
    ApplyGridFilter(m_filter);
    filterChanged();
}

// Leaves the rows alone, so filterChanged is not called.
void GridToolbar::saveFilter()
{
    SaveGridFilter(m_filter);
}

void GridToolbar::loadFilter()
{
    ChooseSavedFilter(*m_grid, m_filter);
    // Runs whenever the chooser returns, so the hook must cope with nothing having changed.
    filterChanged();
}

void GridToolbar::filterPersons()
{
    GridModel *model = m_grid->gridModel();
    if (!model || m_personTable.isEmpty())
        return;
    if (onPersonsFiltered) {
        const QStringList chosen =
            ChooseFilteredPersons(*model, m_filter, m_personTable, m_options.resignedPersons, true, PersonFilterChooser(*m_grid));
        // To the hook an empty list means clearing the filter, so a choice of nobody is not passed
        // on.
        if (!chosen.isEmpty())
            onPersonsFiltered(chosen);
    } else {
        FilterPersons(*model, m_filter, m_personTable, m_options.resignedPersons, true, PersonFilterChooser(*m_grid));
    }
    filterChanged();
}

void GridToolbar::clearPersonFilter()
{
    if (onPersonsFiltered)
        onPersonsFiltered({});
    else if (GridModel *model = m_grid->gridModel())
        model->clearKeyFilter();
    filterChanged();
}
