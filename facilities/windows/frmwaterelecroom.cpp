/*
 * Lists the residents with their charges, drawn so that equal dormitory and room cells look
 * merged, and starts calculation, editing, approval and printing from keys and a popup menu.
 * requery fills the upper grid and ends in showRoom, which fills the lower grid with the current
 * room's meter row while the detail box is checked. Calculation, editing and approval first put
 * the current row into the shared CurrentPersonContext; the calculation dialog can fetch the
 * selected rows back through WaterElecRoomRows. Merging compares neighbouring rows, so it follows
 * whatever sort is in force.
 */
#include "facilities/windows/frmwaterelecroom.h"

#include "core/ui/grid/gridrows.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/frmsdfapprove.h"
#include "facilities/windows/frmsdfreport.h"
#include "facilities/windows/frmtotalwaterelec.h"
#include "facilities/windows/frmwaterelecroom_ad.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>

namespace {

QPointer<TFrmWaterElecRoom> g_waterElecRoomForm;

// Puts rows of one dormitory and room next to each other, which the merged cells depend on.
const QString kDefaultSort = QStringLiteral("dorm_no,room_no,bed_no,bedstyle");
const QColor kGridLine(192, 192, 192);
const QColor kDormLine(0, 0, 255);
const QStringList kFlags{QStringLiteral("khotwater"), QStringLiteral("kcoolwater"), QStringLiteral("kelect"),
                         QStringLiteral("kroom")};

QList<GridColumn> residentColumns()
{
    return {ReadOnlyColumn("dorm_no", 8, "宿舍"),       ReadOnlyColumn("room_no", 6, "房号"),
            ReadOnlyColumn("bed_no", 6, "床号"),        ReadOnlyColumn("bedstyle", 8, "床位类型"),
            ReadOnlyColumn("emp_no", 10, "员工工号"),   ReadOnlyColumn("emp_name", 10, "员工姓名"),
            ReadOnlyColumn("deptment", 12, "部门名称"), ReadOnlyColumn("hotwater", 8, "热水费"),
            ReadOnlyColumn("coolwater", 8, "冷水费"),   ReadOnlyColumn("water", 8, "水费"),
            ReadOnlyColumn("elect", 8, "电费"),         ReadOnlyColumn("roomrent", 8, "房租费"),
            ReadOnlyColumn("khotwater", 8, "扣热水费"), ReadOnlyColumn("kcoolwater", 8, "扣冷水费"),
            ReadOnlyColumn("kelect", 8, "扣电费"),      ReadOnlyColumn("kroom", 8, "扣房租费"),
            ReadOnlyColumn("dormin_date", 10, "入住日期"), ReadOnlyColumn("dormin_days", 8, "入住天数"),
            ReadOnlyColumn("lzmark", 6, "离职")};
}

// The room's meter row as the readings window shows it.
QList<GridColumn> roomColumns()
{
    QList<GridColumn> c{ReadOnlyColumn("dorm_no", 8, "宿舍号"), ReadOnlyColumn("room_no", 8, "房间号")};
    const auto grouped = [&c](const char *field, const char *title, const char *group) {
        GridColumn col = ReadOnlyColumn(field, 8, title);
        col.group = QString::fromUtf8(group);
        c << col;
    };
    grouped("Electric", "电表", "本月抄数");
    grouped("HotWater", "热水", "本月抄数");
    grouped("CoolWater", "冷水", "本月抄数");
    grouped("bfElectric", "电表", "上月抄数");
    grouped("bfHotWater", "热水", "上月抄数");
    grouped("bfCoolWater", "冷水", "上月抄数");
    grouped("Uelectric", "电(度)", "用量");
    grouped("UhotWater", "热水(方)", "用量");
    grouped("UcoolWater", "冷水(方)", "用量");
    c << ReadOnlyColumn("persons", 6, "人数");
    grouped("Felectric", "电费", "费用(元)");
    grouped("FhotWater", "热水费", "费用(元)");
    grouped("FcoolWater", "冷水费", "费用(元)");
    return c;
}

}  // namespace

// ---- the merged cells

MergedDormDelegate::MergedDormDelegate(GridModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model)
{
}

// Needs a valid row; the callers check the range first. Blanks at the ends are cut so that padding
// does not split a dormitory.
QString MergedDormDelegate::dormOf(int row) const
{
    return m_model->value(row, QStringLiteral("dorm_no")).toString().trimmed();
}

QString MergedDormDelegate::roomOf(int row) const
{
    return m_model->value(row, QStringLiteral("room_no")).toString().trimmed();
}

// Goes by field name, not position, because the user may rearrange the columns; an index outside
// the grid is simply not a dormitory column.
bool MergedDormDelegate::isDormColumn(int column) const
{
    return column >= 0 && column < m_model->columns().size()
           && m_model->column(column).field.compare(QStringLiteral("dorm_no"), Qt::CaseInsensitive) == 0;
}

bool MergedDormDelegate::isRoomColumn(int column) const
{
    return column >= 0 && column < m_model->columns().size()
           && m_model->column(column).field.compare(QStringLiteral("room_no"), Qt::CaseInsensitive) == 0;
}

// Says whether a cell repeats the one above. For the rows A/101, A/101, A/102, B/102 the second
// row repeats both cells, the third only the dormitory, and the last neither: its room number
// equals the one above, but the dormitory is compared first. Row 0, a row past the end and all
// other columns give false, which paint relies on when it asks about index.row() + 1.
bool MergedDormDelegate::continuesAbove(int row, int column) const
{
    if (row <= 0 || row >= m_model->rowCount() || !(isDormColumn(column) || isRoomColumn(column)))
        return false;
    if (dormOf(row) != dormOf(row - 1))
        return false;
    return isDormColumn(column) || roomOf(row) == roomOf(row - 1);
}

// The last row counts as an end, so the list closes with the dormitory line.
bool MergedDormDelegate::endsDormitory(int row) const
{
    return row >= 0 && (row + 1 >= m_model->rowCount() || dormOf(row + 1) != dormOf(row));
}

void MergedDormDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Only the painted copy loses its text; the model keeps the value in each row.
    if (continuesAbove(index.row(), index.column()))
        opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    else
        QStyledItemDelegate::paint(painter, option, index);

    // the grid's lines are drawn here: none between the parts of a merged cell
    const QRect r = option.rect;
    painter->save();
    painter->setPen(kGridLine);
    painter->drawLine(r.topRight(), r.bottomRight());
    // Looks at the row below: if that continues this cell, the line between them is left out. On
    // the last row the answer is false, so the line is drawn.
    if (!continuesAbove(index.row() + 1, index.column()))
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (endsDormitory(index.row())) {
        painter->setPen(kDormLine);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
}

// ---- the window

TFrmWaterElecRoom::TFrmWaterElecRoom(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kWaterElecRoomCaption, QStringLiteral("FrmWaterElecRoom"));
    resize(900, 600);
    // a person has a row under each room lived in during the term
    dataPer = m_list->newModel({QStringLiteral("issue"), SdfCharges::RoomPartColumn});
    DBGrid1 = m_list->addGrid(dataPer);
    dataPer->setBooleanFields(kFlags);
    // The delegate draws the cell borders; the view's own grid would run through the merged cells.
    DBGrid1->setShowGrid(false);
    mergedCells = new MergedDormDelegate(dataPer, DBGrid1);
    DBGrid1->setItemDelegate(mergedCells);
    dataRoom = m_list->newModel({QStringLiteral("dorm_no"), QStringLiteral("room_no")});
    DBGrid2 = m_list->addGrid(dataRoom, QAbstractItemView::SingleSelection);

    const QString person = AccountTables::sharedTable(QStringLiteral("person"));
    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("person");
    tools.columnGroup = QStringLiteral("att");
    // 过滤人员 (Ctrl+T) among the live persons
    ToolBar1 = m_list->addToolbar(tools, person);
    ToolBar1->onRefresh = [this] { requery(); };
    m_list->filterPersonsInto(m_filteredPersons, [this] { requery(); });

    auto *top = new QHBoxLayout;
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));
    btnQuickFind->setAutoDefault(false);
    btnDefaultSort = new QPushButton(QStringLiteral("恢复默认排序"), this);
    btnDefaultSort->setToolTip(QStringLiteral("以\"宿舍+房号+床号+床位类型\"排序"));
    btnDefaultSort->setAutoDefault(false);
    cbDetail = new QCheckBox(QStringLiteral("详细资料"), this);
    top->addWidget(btnQuickFind);
    top->addWidget(btnDefaultSort);
    top->addWidget(cbDetail);
    top->addStretch();
    m_list->keepChecked(cbDetail, QStringLiteral("ShowDetail_WaterElecRoom"));

    // Keys and menu entries share these commands, so the right and the action of each are set in
    // one place. Approval and export have only a menu entry, finding and filtering only a key, and
    // editing also answers a double click on a resident.
    auto *calc = m_list->command(ListRight::Edit, [this] { F2BTNClick(); });
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    auto *approve = m_list->command(ListRight::Edit, [this] { approveClick(); });
    auto *print = m_list->command(ListRight::Print, [this] { F8BTNClick(); });
    auto *exportRows = m_list->command(ListRight::Export, [this] { ToolBar1->exportRows(); });
    auto *find = m_list->command(ListRight::None, [this] { m_list->popupFindMenu(F6BTN); });
    auto *filter = m_list->command(ListRight::None, [this] { ToolBar1->showFilter(); });
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2计算"), calc);
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), find);
    F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8打印"), print);
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), filter);
    m_list->addFindMenu(FindOptions{QStringLiteral("工号: "), QStringLiteral("姓名: "), Qt::CaseInsensitive, true});
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();

    PopupMenu1 = new QMenu(this);
    actCalc = m_list->addEntry(PopupMenu1, QStringLiteral("水电费计算(&T)"), calc);
    actEdit = m_list->addEntry(PopupMenu1, QStringLiteral("结果修改(&O)"), edit);
    actApprove = m_list->addEntry(PopupMenu1, QStringLiteral("水电费核准(&A)"), approve);
    PopupMenu1->addSeparator();
    actPrint = m_list->addEntry(PopupMenu1, QStringLiteral("打印(&P)"), print);
    actExport = m_list->addEntry(PopupMenu1, QStringLiteral("导出(&X)"), exportRows);
    m_list->popupOn(DBGrid1, PopupMenu1);
    m_list->runOnDoubleClick(DBGrid1, edit);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGrid1);
    split->addWidget(DBGrid2);
    split->setStretchFactor(0, 3);
    m_list->layOut(split, top);

    connect(btnQuickFind, &QPushButton::clicked, this, [this] { runGuarded([this] { m_list->runQuickFind(); }); });
    connect(btnDefaultSort, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            dataPer->setIndexFieldNames(kDefaultSort);
            // A row's blanks and lines depend on its neighbours, so the whole view is painted
            // again after sorting.
            DBGrid1->viewport()->update();
        });
    });
    // Switching on must also load the room, because showRoom does nothing while the box is
    // unchecked and the lower grid may hold an earlier room.
    connect(cbDetail, &QCheckBox::toggled, this, [this](bool on) {
        DBGrid2->setVisible(on);
        runGuarded([this] { showRoom(); });
    });
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { showRoom(); }); });
    m_list->watchTables({person}, [this] { requery(); });
    // Set by hand, since the toggled handler was connected only after keepChecked and reacts to
    // later changes.
    DBGrid2->setVisible(cbDetail->isChecked());
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

TFrmWaterElecRoom::~TFrmWaterElecRoom() = default;

void TFrmWaterElecRoom::requery()
{
    m_list->cancelRefresh();
    // Both are remembered before the reload: the issue to return to, and the columns, which
    // setColumns below replaces with the standard set.
    const qint64 at = m_list->currentIssue();
    const QList<GridColumn> shown = DBGrid1->columns();
    {
        GridModel::Batch batch(*dataPer);
        const SqlPart q =
            SdfCharges::residentsQuery(DMSYS->ADOConnection1, AcctCode(AccountCode), PersonScope::hiddenRule());
        dataPer->open(q.sql, q.params);
        for (const char *f : {"hotwater", "coolwater", "water", "elect", "roomrent"})
            dataPer->setFieldDecimals(QString::fromLatin1(f), 2);
        dataPer->setColumns(residentColumns());
        // the layout saved by 格式 at the first list; later lists keep the
        // columns as 显示 and the user left them
        if (!m_layoutApplied) {
            LoadGridLayout(*DBGrid1, ToolBar1->layoutSection());
            m_layoutApplied = true;
        } else if (!shown.isEmpty()) {
            DBGrid1->setColumns(shown);
        }
        // A sort chosen by the user outlives the reload; the default applies only when none is
        // set.
        if (dataPer->sortKeys().isEmpty())
            dataPer->setIndexFieldNames(kDefaultSort);
        m_list->applyRowFilters(m_filteredPersons);
        batch.finish();
    }
    if (!m_list->locateIssue(at) && dataPer->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    m_list->updateCount();
    // Called outright, because the current row may keep its number while the resident in it has
    // changed, and then currentRowChanged need not fire.
    showRoom();
}

void TFrmWaterElecRoom::showRoom()
{
    if (!cbDetail->isChecked())
        return;
    const int row = DBGrid1->currentRow();
    const QString dorm = row >= 0 ? dataPer->value(row, QStringLiteral("dorm_no")).toString() : QString();
    const QString room = row >= 0 ? dataPer->value(row, QStringLiteral("room_no")).toString() : QString();
    GridModel::Batch batch(*dataRoom);
    const SqlPart q = SdfCharges::roomMeterQuery(AcctCode(AccountCode), dorm, room);
    dataRoom->open(q.sql, q.params);
    dataRoom->setColumns(roomColumns());
    batch.finish();
}

// Copies emp_no, emp_name, dept_no and deptment into slots 0 to 3. The slots are told apart by
// index alone, so the order of f must not change. Without a current row they keep their earlier
// values.
void TFrmWaterElecRoom::takePersonContext()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= dataPer->rowCount())
        return;
    for (int i = 0; i < 4; ++i) {
        const char *f[] = {"emp_no", "emp_name", "dept_no", "deptment"};
        CurrentPersonContext[i] = dataPer->value(row, QString::fromLatin1(f[i])).toString().trimmed();
    }
}

// Returns the employee numbers of the selected rows, or of the current row when none is selected.
// The selection is used up: it is cleared at the end, so a second call falls back to the current
// row.
QStringList TFrmWaterElecRoom::takeGridSelection()
{
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty() && DBGrid1->currentRow() >= 0)
        rows << DBGrid1->currentRow();
    QStringList out;
    for (const QVariant &empNo : CheckedRowValues(*dataPer, rows, QStringLiteral("emp_no")))
        out << empNo.toString().trimmed();
    DBGrid1->clearSelection();
    return out;
}

// The context must be set before the dialog is built, as its constructor applies it to the scope
// panel. The list is read again even when the dialog was cancelled.
void TFrmWaterElecRoom::F2BTNClick()
{
    takePersonContext();
    ShowTotalWaterElec();
    requery();
}

void TFrmWaterElecRoom::F3BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    takePersonContext();
    EditWaterElecRoom(QStringLiteral("Edit"), kWaterElecRoomCaption + QStringLiteral("修改"));
    requery();
}

// Unlike the calculation, this reads the list again only when ShowSdfApprove returns true and the
// list has rows.
void TFrmWaterElecRoom::approveClick()
{
    takePersonContext();
    if (ShowSdfApprove() && dataPer->rowCount() > 0)
        requery();
}

void TFrmWaterElecRoom::F8BTNClick()
{
    ShowSdfReport();
}

TFrmWaterElecRoom *WaterElecRoomForm()
{
    return g_waterElecRoomForm.data();
}

void ShowWaterElecRoom()
{
    ShowListWindow(g_waterElecRoomForm, [] { return new TFrmWaterElecRoom; }, true);
}

// The default row source of the calculation dialog. It answers with an empty list when no
// residents' window is open, and otherwise uses up that window's selection as takeGridSelection
// does.
QStringList WaterElecRoomRows()
{
    return g_waterElecRoomForm ? g_waterElecRoomForm->takeGridSelection() : QStringList();
}
