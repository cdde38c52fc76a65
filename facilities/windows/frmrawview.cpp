/*
 * Shows the movements of one item in two read-only grids, the purged ones above and the current
 * ones below, with the opening balance and the present balance underneath. Both grids come from
 * the same builder and differ only in the query they are given. Everything is read while the
 * dialog is being constructed and is not read again while it is open.
 */
#include "facilities/windows/frmrawview.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "facilities/rawbalance.h"
#include "facilities/rawmovementstore.h"
#include "facilities/rawmovepurge.h"
#include "facilities/windows/rawbrowse.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One list serves both grids, so purged and current rows line up under the same captions.
QList<GridColumn> trackColumns()
{
    return {
        ReadOnlyColumn("fno", 10, "凭单号"),     ReadOnlyColumn("ST_NO", 10, "物料编号"),
        ReadOnlyColumn("STCODE", 16, "物料名称"), ReadOnlyColumn("BF", 10, "承上结余"),
        ReadOnlyColumn("fin", 10, "入仓数"),     ReadOnlyColumn("fout", 10, "出仓数"),
        ReadOnlyColumn("BAL", 10, "结余"),       ReadOnlyColumn("UNIT", 6, "单位"),
        ReadOnlyColumn("fDATE", 10, "结存日期"), ReadOnlyColumn("REM", 20, "备注"),
        ReadOnlyColumn("issue", 8, "电脑号"),    ReadOnlyColumn("prefix", 4, "进出"),
        ReadOnlyColumn("deptment", 12, "部门"),  ReadOnlyColumn("EMP_NAME", 8, "员工姓名"),
    };
}

// Creates the model as well as the grid and hands it back through the reference; parent owns both.
DataGrid *trackGrid(QWidget *parent, GridModel *&model, const SqlPart &rows)
{
    model = new GridModel(DMSYS->ADOConnection1, parent);
    model->setUniqueKey({QStringLiteral("issue")});
    ShowRawMovementRows(model);
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setGridModel(model);
    GridModel::Batch batch(*model);
    model->open(rows.sql, rows.params);
    model->setIndexFieldNames(QStringLiteral("issue ASC"));
    // The columns are matched against the model's fields, so the query has to be open by now.
    model->setColumns(ColumnsForFields(*model, trackColumns()));
    batch.finish();
    // Widths come last, once the grid has its final columns.
    grid->applyColumnWidths();
    return grid;
}

}  // namespace

TFrmRawView::TFrmRawView(WarehouseVariant variant, const QString &itemNo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRawView"));
    setWindowTitle(QStringLiteral("物料跟踪"));
    Database &db = DMSYS->ADOConnection1;
    DBGrid1 = trackGrid(this, qryOld, RawTrack::purgedRows(variant, itemNo));
    DBGrid2 = trackGrid(this, qryNow, RawTrack::currentRows(variant, itemNo));
    // Each balance is fetched by its own query rather than added up from the rows in the grids.
    edtInitBal = new QLineEdit(RawBalance::openingBalance(db, variant, itemNo).toString(), this);
    edtBal = new QLineEdit(RawMovementStore(db, variant).itemBalance(itemNo).toString(), this);
    for (QLineEdit *e : {edtInitBal, edtBal})
        e->setReadOnly(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // Inside a dialog a push button is auto-default, so Enter could press it and close the window;
    // this turns that off.
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("清后理期初结余:"), this));
    boxes->addWidget(edtInitBal);
    boxes->addWidget(new QLabel(QStringLiteral("当前库存结余:"), this));
    boxes->addWidget(edtBal);
    boxes->addStretch();
    boxes->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("旧数据资料:"), this));
    // Both grids have stretch 1, so they share any extra height equally.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(new QLabel(QStringLiteral("物料仓进/出记录:"), this));
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(boxes);
    resize(900, 600);
}

// The dialog lives on the stack, and exec() holds the caller here until it is closed.
void ShowRawView(WarehouseVariant variant, const QString &itemNo, QWidget *parent)
{
    TFrmRawView dialog(variant, itemNo, parent);
    dialog.exec();
}
