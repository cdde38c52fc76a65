/*
 * Shows the stock rows that RawSummaries::warningRows selects for one warehouse variant in a
 * read-only grid. OpenStockWarning checks the menu right, then goes through the variant's QPointer
 * slot, so goods and materials each have a window of their own. The constructor builds the grid
 * and keys and ends with requery, which is also how an already open window gets fresh rows.
 * Columns, caption, heading and query are chosen by the same variant.
 */
#include "facilities/windows/frmstwarn.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/listwindow.h"
#include "facilities/rawsummaries.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<TFrmStWarn> g_stWarnGoods, g_stWarnMaterials;

// Returns a reference, so the caller gets the variant's own slot and not a copy; the QPointer
// turns null by itself when its window is destroyed.
QPointer<TFrmStWarn> &slotOf(WarehouseVariant v)
{
    return v == WarehouseVariant::Goods ? g_stWarnGoods : g_stWarnMaterials;
}

}  // namespace

QList<GridColumn> TFrmStWarn::columns(WarehouseVariant v)
{
    // Goods get a version column and no department, materials the reverse; the titles of st_no and
    // stcode change with the variant while the field names stay the same.
    QList<GridColumn> c;
    if (v == WarehouseVariant::Materials)
        c << ReadOnlyColumn("deptment", 12, "部门");
    c << ReadOnlyColumn("style_no", 8, "类别代号") << ReadOnlyColumn("style", 12, "类别名称")
      << ReadOnlyColumn("st_no", 12, v == WarehouseVariant::Goods ? "物料编号" : "材料编号")
      << ReadOnlyColumn("stcode", 20, v == WarehouseVariant::Goods ? "物料名称" : "材料名称")
      << ReadOnlyColumn("unit", 6, "单位");
    if (v == WarehouseVariant::Goods)
        c << ReadOnlyColumn("version", 8, "版本");
    c << ReadOnlyColumn("bal", 10, "余数") << ReadOnlyColumn("minbal", 10, "库存标准");
    return c;
}

TFrmStWarn::TFrmStWarn(WarehouseVariant variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    const QString caption = RawSummaries::warningCaption(variant);
    m_list = new ListWindow(this, caption, QStringLiteral("FrmStWarn"));
    dset1 = m_list->newModel({QStringLiteral("st_no")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    Label1 = new QLabel(RawSummaries::warningHeading(variant), this);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    auto *top = new QVBoxLayout;
    top->addWidget(Label1);
    m_list->keyRow()->addStretch();
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6 导出"),
                           m_list->command(ListRight::Export, [this] { ExportClick(); }));
    EscBTN = m_list->addEscKey();
    EscBTN->setText(QStringLiteral("ESC 退出"));
    m_list->layOut(DBGrid1, top);
    runGuarded([this] { requery(); });
}

TFrmStWarn::~TFrmStWarn() = default;

void TFrmStWarn::requery()
{
    const SqlPart q = RawSummaries::warningRows(m_variant);
    GridModel::Batch batch(*dset1);
    dset1->open(q.sql, q.params);
    dset1->setColumns(ColumnsForFields(*dset1, columns(m_variant)));
    DBGrid1->applyColumnWidths();
    batch.finish();
    // Each reading puts the cursor on the first row; an empty result leaves no row to select.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmStWarn::ExportClick()
{
    // the right is read again where the rows leave the program
    if (!LoadWindowRights(RawSummaries::warningCaption(m_variant)).exportRows) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    ExportGrid(*DBGrid1);
}

TFrmStWarn *StockWarningForm(WarehouseVariant v)
{
    return slotOf(v);
}

void OpenStockWarning(WarehouseVariant v)
{
    if (!LoadWindowRights(RawSummaries::warningCaption(v)).enable) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    // Noted before ShowListWindow, because a new window has already run requery in its
    // constructor; only one that was open before needs it here.
    const bool open = bool(slotOf(v));
    TFrmStWarn *form = ShowListWindow(slotOf(v), [v] { return new TFrmStWarn(v); }, false);
    if (open && form)
        runGuarded([form] { form->requery(); });
}
