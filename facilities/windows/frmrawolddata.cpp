/*
 * Shows the purged movements of one stock for reading only. RawBrowse fills the grid and drives
 * the tabs and the search and find menus, while ListWindow supplies the keys, count line and
 * refreshing. A row is opened in the movement editor in its View mode, so nothing here writes. The
 * count line is brought up to date after each refresh and whenever RawBrowse shows other rows.
 */
#include "facilities/windows/frmrawolddata.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "facilities/windows/frmraw_ad.h"
#include "facilities/windows/rawbrowse.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QList<GridColumn> historyColumns()
{
    return {
        ReadOnlyColumn("ST_NO", 10, "物料编号"), ReadOnlyColumn("STCODE", 16, "物料名称"),
        ReadOnlyColumn("BF", 10, "承上结余"),    ReadOnlyColumn("STSTYLE", 10, "规格"),
        ReadOnlyColumn("fin", 10, "入仓数"),     ReadOnlyColumn("fout", 10, "出仓数"),
        ReadOnlyColumn("BAL", 10, "结余"),       ReadOnlyColumn("UNIT", 6, "单位"),
        ReadOnlyColumn("fDATE", 10, "结存日期"), ReadOnlyColumn("REM", 20, "备注"),
        ReadOnlyColumn("issue", 8, "电脑号"),    ReadOnlyColumn("prefix", 4, "进出"),
    };
}

}  // namespace

QString RawOldDataCaption(WarehouseVariant variant)
{
    return variant == WarehouseVariant::Goods ? QStringLiteral("物品旧数据查询") : QStringLiteral("材料旧数据查询");
}

TFrmRawOldData::TFrmRawOldData(WarehouseVariant variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    // the rights of the menu item the window hangs on
    m_list = new ListWindow(this, RawOldDataCaption(variant), QStringLiteral("FrmRawOldData"));
    dset1 = m_list->newModel({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = Warehouse::table(WarehouseTable::History, variant);
    tools.caption = RawOldDataCaption(variant);
    tools.leftOut = {GridButton::Filter, GridButton::Sort,   GridButton::Columns,
                     GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = m_list->addToolbar(tools);
    // The count is a separate step after the refresh; the table watch below does the same two
    // steps.
    ToolBar1->onRefresh = [this] {
        m_list->refreshOnSameRow();
        m_list->updateCount();
    };

    m_browse = new RawBrowse(m_list, RawMoveLists(variant, RawList::Purged), historyColumns());
    m_browse->buildSearchMenu(false);
    m_browse->buildFindMenu();
    // Hooked up before the first showAll() at the end, so the first filling is counted too.
    m_browse->rowsShown = [this] { m_list->updateCount(); };

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(DBGrid1, 1);
    bodyLayout->addWidget(m_browse->tabs());

    // of the keys only Esc closes; the others answer clicks
    m_list->addCountLine();
    m_list->keyRow()->addStretch();
    // Key 0 binds no shortcut; the F5 in the text is only a label. ListRight::None asks for no
    // particular right.
    F5BTN = m_list->addKey(0, QStringLiteral("F5显示"), m_list->command(ListRight::None, [this] { F5BTNClick(); }));
    F6BTN = m_list->addKey(0, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] {
        // Checked first, so that the menu is not offered over an empty grid.
        CheckGridHasRecords(*DBGrid1);
        m_browse->findMenu()->popup(F6BTN->mapToGlobal(QPoint(0, 0)));
    }));
    F10BTN = m_list->addKey(0, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] {
        m_browse->searchMenu()->popup(F10BTN->mapToGlobal(QPoint(0, 0)));
    }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(body);

    m_list->watchTables({Warehouse::table(WarehouseTable::History, variant)}, [this] {
        m_list->refreshOnSameRow();
        m_list->updateCount();
    });

    // Comes last, when grid, callbacks and count line are in place. An error while loading is
    // handled inside the guard instead of escaping the constructor.
    runGuarded([this] {
        m_browse->showAll();
        m_browse->fillTabs();
    });
}

TFrmRawOldData::~TFrmRawOldData() = default;

void TFrmRawOldData::F5BTNClick()
{
    // A current row is needed for currentIssue() below, and it is also why listEmpty can be passed
    // as false. The returned issue is ignored because View saves nothing.
    CheckGridHasRecords(*DBGrid1);
    ShowRawMovementEditor(m_variant, QStringLiteral("View"), windowTitle() + QStringLiteral("显示"),
                          m_list->currentIssue(), false, this);
}

namespace {

QPointer<TFrmRawOldData> g_goodsHistory;
QPointer<TFrmRawOldData> g_materialsHistory;

}  // namespace

void OpenRawOldData(WarehouseVariant variant)
{
    // A reference, not a copy, so that a newly made window is remembered in the slot of its own
    // stock.
    QPointer<TFrmRawOldData> &slot = variant == WarehouseVariant::Goods ? g_goodsHistory : g_materialsHistory;
    // Lives to the end of the function and so spans the loading done in the window's constructor.
    BusyWindow busy;
    ShowListWindow(slot, [variant] { return new TFrmRawOldData(variant); }, true);
}
