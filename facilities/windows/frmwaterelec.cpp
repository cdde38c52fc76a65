/*
 * Shows the rooms' meter rows in a grid where readings are typed, written one cell at a time. A
 * typed text goes from ReadingDelegate through the model's poster to postValue, which parses it,
 * saves through WaterElecStore and announces the table; the table watch then runs refresh.
 * OpenWaterElec updates the rows by stored procedure before it builds a window. Rows are tracked
 * by nkey, since row numbers may change when the table is read again. The edit and print rights
 * are loaded again at the moment of use.
 */
#include "facilities/windows/frmwaterelec.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/readonlycell.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "core/dormrefused.h"
#include "facilities/waterelecreport.h"
#include "facilities/waterelecstore.h"
#include "facilities/windows/frmdormrep.h"
#include "platform/report/reportlayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

QPointer<TFrmWaterElec> g_waterElecForm;

const QStringList kReadingFields{QStringLiteral("Electric"),   QStringLiteral("HotWater"),
                                 QStringLiteral("CoolWater"),  QStringLiteral("bfElectric"),
                                 QStringLiteral("bfHotWater"), QStringLiteral("bfCoolWater")};
const QStringList kMoneyFields{QStringLiteral("Felectric"), QStringLiteral("FhotWater"), QStringLiteral("FcoolWater")};
constexpr int kFindMenuRise = 60;

GridColumn column(const char *field, int width, const char *title, bool readOnly, const char *group)
{
    return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), readOnly, QString::fromUtf8(group)};
}

// A reading is typed as text, so that no binary number stands between the
// clerk and the stored value.
class ReadingDelegate : public EnterWritesDelegate {
public:
    ReadingDelegate(WaterElecModel *model, QObject *parent) : EnterWritesDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(m_model->displayText(index.row(), index.column()).trimmed());
    }
    // Passes the text on unparsed; postValue decides whether it is a number, so a refused entry
    // can be quoted in the message as it was typed.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

private:
    WaterElecModel *m_model;
};

}  // namespace

// ------------------------------------------------------------- the model ---

WaterElecModel::WaterElecModel(Database &db, QObject *parent) : TypedCellModel(db, parent)
{
    // The same test decides which cells take typing and which are painted white, so the two cannot
    // drift apart.
    setTypedFields(isReadingField);
}

// Compares whole names without regard to case: bfelectric matches bfElectric, while Uelectric, the
// computed usage, matches nothing.
bool WaterElecModel::isReadingField(const QString &field)
{
    for (const QString &f : kReadingFields)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ------------------------------------------------------------ the window ---

QList<GridColumn> TFrmWaterElec::defaultColumns()
{
    return {column("dorm_no", 10, "宿舍号", true, ""),          column("room_no", 8, "房间号", true, ""),
            column("Electric", 8, "本月电表", false, "本月抄数"),  column("HotWater", 8, "本月热水", false, "本月抄数"),
            column("CoolWater", 8, "本月冷水", false, "本月抄数"), column("bfElectric", 8, "上月电表", false, "上月抄数"),
            column("bfHotWater", 8, "上月热水", false, "上月抄数"), column("bfCoolWater", 8, "上月冷水", false, "上月抄数"),
            column("Uelectric", 8, "电(度)", true, "用量"),        column("UhotWater", 8, "热水(方)", true, "用量"),
            column("UcoolWater", 8, "冷水(方)", true, "用量"),     column("persons", 6, "人数", true, ""),
            column("Felectric", 8, "电费", true, "费用(元)"),      column("FhotWater", 8, "热水费", true, "费用(元)"),
            column("FcoolWater", 8, "冷水费", true, "费用(元)")};
}

TFrmWaterElec::TFrmWaterElec(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kWaterElecCaption, QStringLiteral("FrmWaterElec"));
    resize(1000, 600);
    if (!g_waterElecForm)
        g_waterElecForm = this;
    // the account and book stay those the window was opened with
    m_store = std::make_unique<WaterElecStore>(DMSYS->ADOConnection1, AccountCode);

    dset1 = new WaterElecModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey({QStringLiteral("nkey")});
    // This settles at opening whether cells take typing; postValue still asks for the right at
    // each write.
    dset1->setEditable(m_list->rights().edit);
    dset1->setPoster([this](int row, const QString &field, const QString &text) { return postValue(row, field, text); });
    // the six readings on white, everything else cream, all in black
    dset1->setCellColorFunction([this](int, int column, GridModel::CellColors &colors) {
        // A grid column is first mapped to its field, since the two orders can differ; a column
        // without a field gives a negative number and is painted as read-only.
        const int field = dset1->fieldOfColumn(column);
        const bool reading = field >= 0 && WaterElecModel::isReadingField(dset1->fieldNames().at(field));
        colors.foreground = Qt::black;
        colors.background = reading ? QColor(Qt::white) : kReadOnlyCellColor;
        return true;
    });
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setItemDelegate(new ReadingDelegate(dset1, DBGrid1));

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("WATERELECT");
    tools.leftOut = {GridButton::Columns, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onFilter = [this] { F10BTNClick(); };

    m_list->keyRow()->addStretch();
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8重计"), m_list->command(ListRight::Edit, [this] { F8BTNClick(); }));
    F9BTN = m_list->addKey(Qt::Key_F9, QStringLiteral("F9列印"), m_list->command(ListRight::Print, [this] { F9BTNClick(); }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1);

    FindMenu = new QMenu(this);
    mnuFindDorm = FindMenu->addAction(QStringLiteral("&1. 按宿舍号"));
    mnuFindRoom = FindMenu->addAction(QStringLiteral("&1. 按房间号"));
    connect(mnuFindDorm, &QAction::triggered, this, guardedSlot(this, &TFrmWaterElec::findDorm));
    connect(mnuFindRoom, &QAction::triggered, this, guardedSlot(this, &TFrmWaterElec::findRoom));

    // This closes the loop for typed readings: postValue announces the same table name, and the
    // watch answers with refresh.
    m_list->watchTables({m_store->tableName()}, [this] { refresh(); });
    runGuarded([this] { RequeryList(); });
    DBGrid1->setFocus();
}

TFrmWaterElec::~TFrmWaterElec() = default;

bool TFrmWaterElec::mayEdit() const
{
    return LoadWindowRights(kWaterElecCaption).edit;
}

void TFrmWaterElec::RequeryList()
{
    m_list->cancelRefresh();
    {
        GridModel::Batch batch(*dset1);
        dset1->open(QStringLiteral("select * from %1").arg(m_store->tableName()));
        for (const QString &f : kMoneyFields)
            dset1->setFieldDecimals(f, 2);
        dset1->setSortKeys({SortKey{QStringLiteral("dorm_no"), false}});
        dset1->setColumns(ColumnsForFields(*dset1, defaultColumns()));
        batch.finish();
    }
    DBGrid1->applyColumnWidths();
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmWaterElec::refresh()
{
    // The key is taken before the rows are read again: if nkey 42 stood on row 5 and a room is
    // added ahead of it, the cursor follows it to row 6.
    const qint64 key = currentKey();
    dset1->refresh();
    locateKey(key);
}

qint64 TFrmWaterElec::currentKey() const
{
    const int row = DBGrid1->currentRow();
    // Zero stands for no current row, and locateKey treats zero and below as nothing to look for.
    return row < 0 || row >= dset1->rowCount() ? 0 : dset1->value(row, QStringLiteral("nkey")).toLongLong();
}

void TFrmWaterElec::locateKey(qint64 nkey)
{
    // When the row is gone or no key was given, the cursor stays where the grid left it, and moves
    // to the first row only if there is no current one.
    if (nkey <= 0 || !LocateGridRow(*DBGrid1, QStringLiteral("nkey"), nkey)) {
        if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
            DBGrid1->setCurrentRow(0);
    }
}

bool TFrmWaterElec::postValue(int row, const QString &field, const QString &text)
{
    // the right is read again where the value is written
    if (!mayEdit()) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return false;
    }
    const qint64 nkey = dset1->value(row, QStringLiteral("nkey")).toLongLong();
    // An empty cell is a valid entry: value stays without a number and clears the reading, while
    // text that does not parse is refused. Blanks alone count as empty.
    std::optional<Decimal> value;
    if (!text.trimmed().isEmpty()) {
        value = Decimal::parse(text.trimmed());
        if (!value) {
            Msg::error(QStringLiteral("“%1”不是有效的数值!").arg(text.trimmed()));
            return false;
        }
    }
    try {
        // The whole row is read from the store and written back with one reading replaced, so the
        // other five come from the table and not from a grid that may be behind.
        const std::optional<WaterElecRow> stored = m_store->row(nkey);
        if (!stored) {
            Msg::error(QStringLiteral("记录不存在!"));
            return false;
        }
        RoomReadings r = stored->readings;
        // The lower-cased name picks the meter, then the month: bfHotWater becomes bfhotwater,
        // which lacks electric but contains hot, so r.hotWater is taken, and the bf prefix selects
        // previous. Anything that is neither electric nor hot falls to coolWater, so a new kind of
        // reading needs its own branch here.
        const QString f = field.toLower();
        MeterReading &meter = f.contains(QLatin1String("electric")) ? r.electric
                              : f.contains(QLatin1String("hot"))    ? r.hotWater
                                                                    : r.coolWater;
        (f.startsWith(QLatin1String("bf")) ? meter.previous : meter.current) = value;
        m_store->save(nkey, r);
    } catch (const DormRefused &r) {
        // A refusal brings its own message for the clerk; a database error gets a general one with
        // the reason added below. Both return false and skip the announcement.
        Msg::error(r.message);
        return false;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return false;
    }
    // the rows are read again once the editor has closed
    TableChanges::announce({m_store->tableName()});
    return true;
}

void TFrmWaterElec::F6BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    FindMenu->popup(F6BTN->mapToGlobal(QPoint(0, -kFindMenuRise)));
}

void TFrmWaterElec::findDorm()
{
    FindGridRowByPrefix(*DBGrid1, QStringLiteral("宿舍号: "), QStringLiteral("dorm_no"));
}

void TFrmWaterElec::findRoom()
{
    FindGridRowByPrefix(*DBGrid1, QStringLiteral("房间号: "), QStringLiteral("room_no"));
}

void TFrmWaterElec::F8BTNClick()
{
    if (!Msg::confirm(kWaterElecRecalcQuestion))
        return;
    // Read after the question is answered, so the right counts as it stands when the rooms are
    // written, however long the question was open.
    if (!mayEdit()) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    const qint64 key = currentKey();
    try {
        // The override cursor holds for the whole application until it is restored, so every way
        // out takes it off, and the refusal does so before its message waits for an answer. Other
        // exceptions travel on to the caller.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_store->recomputeAll();
        QApplication::restoreOverrideCursor();
    } catch (const DormRefused &r) {
        QApplication::restoreOverrideCursor();
        Msg::error(r.message);
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    dset1->refresh();
    locateKey(key);
}

void TFrmWaterElec::F9BTNClick()
{
    if (!LoadWindowRights(kWaterElecCaption).print) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    // The rows come from the store and not from the grid, so a filter set with F10 does not narrow
    // the print.
    const auto rows = WaterElecReport::rows(m_store->rows());
    if (rows->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有符合条件的记录!"), QStringLiteral("确认"));
        return;
    }
    const AcctCode code(AccountCode);
    ShowDormReport(Report::layout(WaterElecReport::definition(code.year(), code.month()), *rows), this);
}

void TFrmWaterElec::F10BTNClick()
{
    if (m_list->editFilter())
        dset1->setFilterConditions(ToolBar1->filter().conditions);
}

void TFrmWaterElec::closeEvent(QCloseEvent *event)
{
    // An open editor's text has not reached the model yet. commitData sends it through
    // setModelData to postValue, and it must come before closeEditor, after which the text is
    // gone.
    if (QWidget *editor = DBGrid1->indexWidget(DBGrid1->currentIndex())) {
        auto *delegate = DBGrid1->itemDelegate();
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QWidget::closeEvent(event);
}

TFrmWaterElec *WaterElecForm()
{
    return g_waterElecForm.data();
}

void OpenWaterElec()
{
    if (!g_waterElecForm) {
        // the rooms' rows follow the tree before the window shows them; a
        // failure keeps the window closed. Only a clerk who may edit the
        // readings writes them.
        bool ready = true;
        if (LoadWindowRights(kWaterElecCaption).edit) {
            ready = false;
            // runGuarded keeps an exception from getting out, so ready is the only sign of
            // success: it turns true just when the procedure returned normally. A clerk without
            // the edit right skips the call and goes on with ready still true.
            runGuarded([&] {
                executeProcedure(DMSYS->ADOConnection1, QStringLiteral("exec At_UpdateWaterElecRec :f"), {AccountCode});
                ready = true;
            });
        }
        if (!ready)
            return;
    }
    ShowListWindow(g_waterElecForm, [] { return new TFrmWaterElec; }, true);
}
