/*
 * Shows the vehicles in a master-detail window: the tree node selects the vehicles, and the
 * current vehicle and page select the records. Each level reloads the one below it, ReloadTree
 * excepted, whose callers follow it with ShowNodeVehicles. The signal handlers do nothing while
 * m_loaded is false, which keeps rebuilding the tree from starting queries halfway. Edits go
 * through the dialogs of frmcar_ad, deletions through RunCarChange, and both are followed by a
 * reload that tries to keep the clerk's place.
 */
#include "facilities/windows/frmcar.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "facilities/windows/frmcar_ad.h"
#include "facilities/windows/frmcarwarn.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kDeleteQuestion = QStringLiteral("确定要删除吗?");
const int kGroupRole = Qt::UserRole + 1;

QList<GridColumn> vehicleColumns()
{
    return {
        ReadOnlyColumn("car_no", 12, "车牌号"),    ReadOnlyColumn("carstyle", 10, "车型"),
        ReadOnlyColumn("Licence", 12, "行驶证所有人"), ReadOnlyColumn("per1", 10, "第一责任人"),
        ReadOnlyColumn("per2", 10, "第二责任人"),  ReadOnlyColumn("useddept", 12, "使用部门"),
        ReadOnlyColumn("oilno", 14, "油卡号"),     ReadOnlyColumn("remark", 20, "备注"),
    };
}

QList<GridColumn> recordColumns(CarRecordKind kind)
{
    QList<GridColumn> out;
    for (const CarRecordField &f : CarRecords::info(kind).fields) {
        // Half the field size, held between 8 and 24: size 10 gives 8, size 30 gives 15 and size
        // 100 gives 24. Fields that aren't text get 10.
        const int width = f.type == CarRecordField::Text ? qBound(8, f.size / 2, 24) : 10;
        out << GridColumn{f.name, width, f.title, true, QString()};
    }
    return out;
}

CarStore store()
{
    return CarStore(DMSYS->ADOConnection1);
}

}  // namespace

TFrmCar::TFrmCar(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kCarCaption, QStringLiteral("FrmCar"));
    Database &db = DMSYS->ADOConnection1;

    dataCar = m_list->newModel({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dataCar, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("CAR");
    tools.layoutSection = QStringLiteral("FrmCar");
    tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->addFilterMenu();
    ToolBar1->onRefresh = [this] { refresh(); };
    // Ctrl+F finds a value in the vehicle list, there being no person in it
    m_list->quickFind = [this] { LocateInGrid(*DBGrid1); };

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);

    PageControl1 = new QTabWidget(this);
    // The kind's number is the slot in recordSets and recordGrids, while currentKind casts the tab
    // index back to a kind. CarRecords::all() must therefore list the kinds in numeric order from
    // 0, and no more than the four the arrays hold.
    for (const CarRecordInfo &info : CarRecords::all()) {
        const int k = int(info.kind);
        auto *model = new GridModel(db, this);
        model->setUniqueKey({QStringLiteral("issue")});
        auto *grid = new DataGrid(PageControl1);
        grid->setObjectName(QStringLiteral("DBGrid_") + info.table);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setGridModel(model);
        recordSets[k] = model;
        recordGrids[k] = grid;
        PageControl1->addTab(grid, info.page);
    }

    auto *recordButtons = new QHBoxLayout;
    btnRecAdd = KeyButton(QStringLiteral("增加"), this, recordButtons);
    btnRecAdd->setToolTip(QStringLiteral("增加一条记录"));
    btnRecEdit = KeyButton(QStringLiteral("修改"), this, recordButtons);
    btnRecEdit->setToolTip(QStringLiteral("修改当前记录"));
    btnRecDelete = KeyButton(QStringLiteral("删除"), this, recordButtons);
    btnRecDelete->setToolTip(QStringLiteral("删除当前记录"));
    recordButtons->addStretch();
    m_list->bindButton(btnRecAdd, m_list->command(ListRight::Edit, [this] { RecAddClick(); }));
    m_list->bindButton(btnRecEdit, m_list->command(ListRight::Edit, [this] { RecEditClick(); }));
    m_list->bindButton(btnRecDelete, m_list->command(ListRight::Edit, [this] { RecDeleteClick(); }));

    auto *records = new QWidget(this);
    auto *recordsLayout = new QVBoxLayout(records);
    recordsLayout->setContentsMargins(0, 0, 0, 0);
    recordsLayout->addWidget(PageControl1, 1);
    recordsLayout->addLayout(recordButtons);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(DBGrid1);
    right->addWidget(records);
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TreeView1);
    body->addWidget(right);
    body->setStretchFactor(1, 3);

    // One command serves both F3 and a double click on a vehicle, so the two need the same right.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2新增"), m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->keyRow()->addStretch();
    m_list->layOut(body);
    m_list->runOnDoubleClick(DBGrid1, edit);

    // Moving to another node reloads the vehicles, but not while ReloadTree is clearing and
    // refilling the tree.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loaded)
            runGuarded([this] { ShowNodeVehicles(); });
    });
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] {
        if (m_loaded)
            runGuarded([this] { ShowRecords(); });
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_loaded)
            runGuarded([this] { ShowRecords(); });
    });
    // Called without an issue, so a change to the watched tables reloads around the vehicle that
    // is current at that moment.
    m_list->watchTables(CarStore::tables(), [this] { reloadAll(); });

    // The tree is built with m_loaded still false, so selecting its first node starts nothing; the
    // vehicles are then loaded once by the explicit call.
    runGuarded([this] { ReloadTree(); });
    m_loaded = true;
    runGuarded([this] { ShowNodeVehicles(); });
}

TFrmCar::~TFrmCar() = default;

CarRecordKind TFrmCar::currentKind() const
{
    // A tab widget without a current page gives -1, which becomes 0; the upper bound keeps the
    // result a valid index for the four-element arrays.
    return CarRecordKind(qBound(0, PageControl1->currentIndex(), 3));
}

QString TFrmCar::currentCarNo() const
{
    const int row = DBGrid1->currentRow();
    // The row is checked against the model as well, because the grid's row may not fit the data it
    // now has. Without a vehicle the result is an empty string.
    return row < 0 || row >= dataCar->rowCount() ? QString()
                                                 : dataCar->value(row, QStringLiteral("car_no")).toString().trimmed();
}

qint64 TFrmCar::currentIssue() const
{
    return m_list->currentIssue();
}

qint64 TFrmCar::currentRecordIssue() const
{
    const int k = int(currentKind());
    const int row = recordGrids[k]->currentRow();
    // 0 stands for no current record.
    return row < 0 || row >= recordSets[k]->rowCount()
               ? 0
               : recordSets[k]->value(row, QStringLiteral("issue")).toLongLong();
}

void TFrmCar::ReloadTree()
{
    // the node to stand on again: its group and text
    QTreeWidgetItem *was = TreeView1->currentItem();
    // These are copied out before clear(), which deletes the items and would leave the pointer
    // dangling.
    const int wasGroup = was ? was->data(0, kGroupRole).toInt() : 0;
    const QString wasText = was ? was->text(0) : QString();
    const bool wasChild = was && was->parent();

    // The old value is put back at the end rather than true, so a call from the constructor leaves
    // the handlers switched off.
    const bool loaded = m_loaded;
    m_loaded = false;
    TreeView1->clear();
    CarStore s = store();
    struct Top {
        const char *text;
        CarGroup group;
    };
    QTreeWidgetItem *select = nullptr;
    for (const Top &top : {Top{"所有车辆", CarGroup::All}, Top{"车型", CarGroup::Style}, Top{"使用部门", CarGroup::Dept},
                           Top{"第一责任人", CarGroup::FirstPerson}}) {
        auto *node = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(top.text)});
        // The headings carry the group All, and only the values under them carry their real group.
        // Standing on a heading therefore lists all vehicles.
        node->setData(0, kGroupRole, int(CarGroup::All));
        for (const QString &value : s.groupValues(top.group)) {
            auto *child = new QTreeWidgetItem(node, {value});
            child->setData(0, kGroupRole, int(top.group));
            // The group is compared along with the text, since the same text can occur under two
            // headings, for instance as a type and as a department.
            if (wasChild && wasGroup == int(top.group) && wasText == value)
                select = child;
        }
        if (!wasChild && wasText == node->text(0))
            select = node;
    }
    TreeView1->expandAll();
    // When the old value is gone, say after the last vehicle of a type was deleted, the selection
    // falls back to the first heading, 所有车辆.
    TreeView1->setCurrentItem(select ? select : TreeView1->topLevelItem(0));
    m_loaded = loaded;
}

void TFrmCar::ShowNodeVehicles()
{
    m_list->cancelRefresh();
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Only a child node narrows the list; a heading or no node at all means All.
    const auto group = CarGroup(node && node->parent() ? node->data(0, kGroupRole).toInt() : int(CarGroup::All));
    const SqlPart q = store().listQuery(group, node ? node->text(0) : QString());
    {
        // Query, sort order and the toolbar's filter are set within one batch, so the filter the
        // clerk has on survives a change of node.
        GridModel::Batch batch(*dataCar);
        dataCar->open(q.sql, q.params);
        dataCar->setIndexFieldNames(QStringLiteral("car_no ASC"));
        if (!ToolBar1->filter().conditions.isEmpty())
            dataCar->setFilterConditions(ToolBar1->filter().conditions);
        batch.finish();
    }
    const QList<GridColumn> columns = ColumnsForFields(*dataCar, vehicleColumns());
    dataCar->setColumns(columns);
    DBGrid1->applyColumnWidths();
    // Takes the first column without a check, so the column list must not be empty.
    DBGrid1->setRecordCountFooter(columns.first().field);
    DBGrid1->clearSelection();
    if (dataCar->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    // Called directly because an empty list has no row to move to, and the records of the previous
    // vehicle would otherwise stay on the page.
    ShowRecords();
}

void TFrmCar::ShowRecords()
{
    // Only the page in front is queried. The other pages keep what they had until the clerk turns
    // to them, when the tab handler loads them anew.
    const CarRecordKind kind = currentKind();
    const int k = int(kind);
    GridModel *m = recordSets[k];
    const SqlPart q = store().recordsQuery(kind, currentCarNo());
    m->open(q.sql, q.params);
    m->setColumns(ColumnsForFields(*m, recordColumns(kind)));
    recordGrids[k]->applyColumnWidths();
    if (m->rowCount() > 0)
        recordGrids[k]->setCurrentRow(0);
}

void TFrmCar::refresh()
{
    // Remembered first, because ShowRecords moves to the first record.
    const int recordRow = recordGrids[int(currentKind())]->currentRow();
    m_list->refreshOnSameRow();
    ShowRecords();
    standOnRecordRow(recordRow);
}

void TFrmCar::reloadAll(qint64 issue)
{
    // The current issue has to be read before the reload, which puts the list back on its first
    // row.
    if (issue == 0)
        issue = currentIssue();
    const int recordRow = recordGrids[int(currentKind())]->currentRow();
    ReloadTree();
    ShowNodeVehicles();
    // The vehicle may no longer belong to the selected node, for example after its department was
    // changed. Then it isn't found and the list stays on the first row, whose records are already
    // shown.
    if (issue && m_list->locateIssue(issue))
        ShowRecords();
    standOnRecordRow(recordRow);
}

void TFrmCar::standOnRecordRow(int row)
{
    const int k = int(currentKind());
    // Clamped to the last record: row 5 with 3 records left becomes row 2. A row of -1, when none
    // was current, changes nothing.
    if (row >= 0 && recordSets[k]->rowCount() > 0)
        recordGrids[k]->setCurrentRow(qMin(row, recordSets[k]->rowCount() - 1));
}

void TFrmCar::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    qint64 issue = 0;
    if (!EditCar(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), 0, this, &issue))
        return;
    // EditCar has filled in the new vehicle's issue by now, so the list tries to stand on it.
    reloadAll(issue);
}

void TFrmCar::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (!EditCar(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), issue, this))
        return;
    reloadAll(issue);
}

void TFrmCar::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(kDeleteQuestion))
        return;
    const qint64 issue = currentIssue();
    // The number of records shown in the question is also handed to remove, so the store is told
    // exactly what the clerk agreed to.
    CarStore s = store();
    // the records go with the vehicle, when the clerk agrees to their number
    const int records = s.recordCount(currentCarNo());
    if (records > 0
        && !Msg::confirm(QStringLiteral("该车辆还有%1条记录(保险、年检、违章、维修),将与车辆一起删除,确定吗?").arg(records)))
        return;
    // The right is loaded again here, since it may have been withdrawn while the questions were
    // open.
    if (!CarEditAllowed())
        return;
    // The vehicle itself can't be found again afterwards, so its row is kept instead. Deleting the
    // last of 10 vehicles, row 9, leaves 9 in the list and the selection on row 8.
    const int row = DBGrid1->currentRow();
    if (!RunCarChange([&] { s.remove(issue, records); }))
        return;
    ReloadTree();
    ShowNodeVehicles();
    if (dataCar->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(row, dataCar->rowCount() - 1));
}

void TFrmCar::RecAddClick()
{
    if (!m_list->rights().edit)
        return;
    // A new record needs a vehicle but no earlier record, so the vehicle list is checked here;
    // changing and deleting check the page's own grid.
    CheckGridHasRecords(*DBGrid1);
    if (EditCarRecord(currentKind(), QStringLiteral("Append"), currentCarNo(), 0, this))
        ShowRecords();
}

void TFrmCar::RecEditClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*recordGrids[int(currentKind())]);
    // The row is kept because ShowRecords goes back to the first one.
    const int row = recordGrids[int(currentKind())]->currentRow();
    if (EditCarRecord(currentKind(), QStringLiteral("Edit"), currentCarNo(), currentRecordIssue(), this)) {
        ShowRecords();
        standOnRecordRow(row);
    }
}

void TFrmCar::RecDeleteClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*recordGrids[int(currentKind())]);
    if (!Msg::confirm(kDeleteQuestion))
        return;
    if (!CarEditAllowed())
        return;
    // Read before the change, while the grid still stands on the record to be deleted.
    const qint64 issue = currentRecordIssue();
    if (RunCarChange([&] { store().removeRecord(currentKind(), issue); }))
        ShowRecords();
}

void TFrmCar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored. Only a show made by the program brings up the warning.
    if (!event->spontaneous())
        runGuarded([this] { ShowCarWarnWhenOn(); });
}

namespace {

// A QPointer turns null when the window is destroyed, so a closed and deleted window is never
// mistaken for an open one.
QPointer<TFrmCar> g_carList;

}  // namespace

void OpenCarList()
{
    ShowListWindow(g_carList, [] { return new TFrmCar; }, true);
}
