/*
 * Lists the item master of goods or of materials, and the materials' balances, all through the one
 * class TFrmRawSt: the variant picks the tables and the role decides whether items can be edited.
 * Every load goes through requery, whether from the constructor, the toolbar, the table watch or
 * an edit, and it can return to a given item number. The movements of an item open in TFrmSt_io.
 * The reports ask for a range, whose answer comes back in the shared frmpubvar, then read their
 * rows and hand them to present.
 */
#include "facilities/windows/frmrawst.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/grid/savedfilters.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"
#include "database/dberror.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawstreports.h"
#include "facilities/windows/frmrawst_ad.h"
#include "facilities/windows/rawbrowse.h"
#include "facilities/windows/rawwindowparts.h"
#include "platform/ui/reportpreview.h"

#include <QAction>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One pointer for each window that may be open once. They turn null when the window is destroyed,
// which is how the functions at the end tell that none is open.
QPointer<TFrmRawSt> g_rawStGoods, g_rawStMaterials;
QPointer<TFrmRawSt_cl_bal> g_balances;

const QString kRawStNoRows = u"没有符合条件的记录!"_s;

}  // namespace

// ---- 范围输入

TFrmStrFromto::TFrmStrFromto(const QString &label, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmStrFromto"_s);
    setWindowTitle(u"范围输入"_s);
    GroupBox1 = new QGroupBox(u" "_s + label + u" "_s, this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    auto *fields = new QGridLayout(GroupBox1);
    fields->addWidget(new QLabel(u"由:"_s, GroupBox1), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(new QLabel(u"至:"_s, GroupBox1), 1, 0);
    fields->addWidget(Edit2, 1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    // The answer is left in frmpubvar, not in the dialog, because AskTextRange destroys the dialog
    // before its caller reads the range.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        frmpubvar.FromText = Edit1->text().trimmed();
        frmpubvar.ToText = Edit2->text().trimmed();
        frmpubvar.DialogOk = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        frmpubvar.DialogOk = false;
        reject();
    });
}

void TFrmStrFromto::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

void AskTextRange(const QString &label)
{
    // Cleared beforehand, because Esc or the title bar closes the dialog without passing through
    // the handler of btnCancel, and a true from an earlier dialog would then count as a yes.
    frmpubvar.DialogOk = false;
    TFrmStrFromto dialog(label);
    dialog.exec();
}

// ---- 进出记录

TFrmSt_io::TFrmSt_io(const QString &sql, const QVariantList &params, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmSt_io"_s);
    setWindowTitle(u"进出记录"_s);
    resize(900, 500);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    // Rows are told apart by issue, so the query passed in has to select it although no column
    // shows it.
    dset1->setUniqueKey({u"issue"_s});
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(dset1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    btnEsc = new QPushButton(u"ESC 退出"_s, this);
    btnEsc->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnEsc);
    auto *main = new QVBoxLayout(this);
    main->addWidget(DBGrid1, 1);
    main->addLayout(buttons);
    connect(btnEsc, &QPushButton::clicked, this, &QDialog::reject);

    // The query runs in the constructor, so the caller only has to exec the dialog.
    dset1->open(sql, params);
    dset1->setColumns({ReadOnlyColumn("prefix", 4, "进出"), ReadOnlyColumn("fno", 10, "凭单号"),
                       ReadOnlyColumn("style_no", 8, "类别代号"), ReadOnlyColumn("style", 10, "类别名称"),
                       ReadOnlyColumn("st_no", 9, "物料编号"), ReadOnlyColumn("stcode", 16, "物料名称"),
                       ReadOnlyColumn("unit", 4, "单位"), ReadOnlyColumn("version", 8, "版本"),
                       ReadOnlyColumn("bf", 10, "承上结余"), ReadOnlyColumn("fin", 10, "入仓数"),
                       ReadOnlyColumn("fout", 10, "出仓数"), ReadOnlyColumn("bal", 10, "结余")});
    // issues on the pale ground, receipts white, the kind in words
    ShowRawMovementRows(dset1);
    DBGrid1->applyColumnWidths();
}

// ---- the item master

namespace {

// What tells the item master, its materials twin and the materials' balance
// list apart.
struct RawStLook {
    QString caption, objectName;
    QString menuItem;  // the main menu's item opening it: its rights
};

// The balances are tested first because that list is of the materials variant too: Materials gives
// N56 with balances and E3 without.
RawStLook lookOf(WarehouseVariant variant, bool balances)
{
    if (balances)
        return {u"材料库存"_s, u"FrmRawSt_cl_bal"_s, u"N56"_s};
    if (variant == WarehouseVariant::Materials)
        return {u"材料设定"_s, u"FrmRawSt_cl"_s, u"E3"_s};
    return {u"物品设定"_s, u"FrmRawSt"_s, u"N42"_s};
}

}  // namespace

// The items role is the default; the balance list is reached only through the constructor below,
// which takes the role.
TFrmRawSt::TFrmRawSt(WarehouseVariant variant, QWidget *parent) : TFrmRawSt(variant, Role::Items, parent) {}

TFrmRawSt::TFrmRawSt(WarehouseVariant variant, Role role, QWidget *parent)
    : QWidget(parent), m_variant(variant), m_role(role)
{
    const bool balances = role == Role::Balances;
    const RawStLook look = lookOf(variant, balances);
    // The text of the menu item is passed along because the window's rights are held under it.
    m_list = new ListWindow(this, look.caption, look.objectName, RawWindows::MenuItemText(look.menuItem));
    resize(900, 550);
    const QString items = Warehouse::table(WarehouseTable::Items, variant);
    dset1 = m_list->newModel({u"st_no"_s});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = items;
    tools.caption = windowTitle();
    tools.canExport = m_list->holds(ListRight::Export);
    tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    // Matches the missing onRefresh below: the balance list gets neither the button nor a handler
    // for it.
    if (balances)
        tools.leftOut << GridButton::Refresh;
    ToolBar1 = m_list->addToolbar(tools);
    if (!balances)
        ToolBar1->onRefresh = [this] { requery(currentNumber()); };
    ToolBar1->addFilterMenu();
    // The suffix of the variant goes into the file name, to keep the filters of the two item lists
    // apart.
    if (!balances)
        AttachSavedFilters(ToolBar1->filter(), dset1, u"Rawst"_s + Warehouse::suffix(variant) + u"Filter.txt"_s);

    // The balance list is for reading, so it gets no keys for adding, changing or deleting.
    if (!balances) {
        F2BTN = m_list->addKey(Qt::Key_F2, u"F2新增"_s, m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
        F3BTN = m_list->addKey(Qt::Key_F3, u"F3更改"_s, m_list->command(ListRight::Edit, [this] { F3BTNClick(); }));
        F4BTN = m_list->addKey(Qt::Key_F4, u"F4删除"_s, m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    }
    F6BTN = m_list->addKey(Qt::Key_F6, u"F6寻找"_s, m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    F7BTN = m_list->addKey(Qt::Key_F7, u"F7进出"_s, m_list->command(ListRight::None, [this] { F7BTNClick(); }));
    auto *print = m_list->command(ListRight::Print, [this] { F8BTNClick(); });
    F8BTN = m_list->addKey(Qt::Key_F8, u"F8打印"_s, print);
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();

    // Each entry carries its own command with the print right, so it is governed by that right
    // separately from the F8 button.
    PrintMenu = new QMenu(this);
    mnuStock = m_list->addEntry(PrintMenu, u"&1.  物料库存报表"_s,
                                m_list->command(ListRight::Print, [this] { printStock(); }));
    mnuMovements = m_list->addEntry(PrintMenu, u"&2.  物料进出汇总"_s,
                                    m_list->command(ListRight::Print, [this] { printMovements(); }));
    mnuDeptIssues = m_list->addEntry(PrintMenu, u"&3.  部门领料汇总"_s,
                                     m_list->command(ListRight::Print, [this] { printDeptIssues(); }));

    m_list->layOut(DBGrid1);
    // A change to the item table reloads the list and goes back to the item that was current.
    m_list->watchTables({items}, [this] { requery(currentNumber()); });
    // Comes after the model, grid, toolbar and commands are in place, since requery works on all
    // of them.
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

// Empty when no row is current or the index lies outside the rows; requery takes an empty number
// as no particular item to return to.
QString TFrmRawSt::currentNumber() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 || row >= dset1->rowCount() ? QString() : dset1->value(row, u"st_no"_s).toString().trimmed();
}

void TFrmRawSt::requery(const QString &number)
{
    m_list->cancelRefresh();
    {
        GridModel::Batch batch(*dset1);
        // The balances have a query of their own, whereas the item lists read the table of their
        // variant. Among the item lists only the goods show the balance and the stock standard;
        // for materials the balance is in the other list.
        if (m_role == Role::Balances) {
            // the rows of At_Raw_CL_BAL
            dset1->open(RawItemStore::materialBalancesSql());
            dset1->setColumns({ReadOnlyColumn("style_no", 8, "类别代号"), ReadOnlyColumn("style", 12, "类别名称"),
                               ReadOnlyColumn("st_no", 10, "材料编号"), ReadOnlyColumn("stcode", 20, "材料名称"),
                               ReadOnlyColumn("ststyle", 16, "规格"), ReadOnlyColumn("unit", 6, "单位"),
                               ReadOnlyColumn("bal", 10, "余数"), ReadOnlyColumn("deptment", 10, "部门"),
                               ReadOnlyColumn("vender", 16, "供应商")});
        } else {
            dset1->open(u"select * from %1"_s.arg(Warehouse::table(WarehouseTable::Items, m_variant)));
            if (m_variant == WarehouseVariant::Materials)
                dset1->setColumns({ReadOnlyColumn("style_no", 8, "类别代号"), ReadOnlyColumn("style", 12, "类别名称"),
                                   ReadOnlyColumn("st_no", 10, "材料编号"), ReadOnlyColumn("stcode", 20, "材料名称"),
                                   ReadOnlyColumn("ststyle", 16, "规格"), ReadOnlyColumn("unit", 6, "单位"),
                                   ReadOnlyColumn("vender", 16, "供应商")});
            else
                dset1->setColumns({ReadOnlyColumn("style_no", 8, "类别代号"), ReadOnlyColumn("style", 12, "类别名称"),
                                   ReadOnlyColumn("st_no", 10, "物料编号"), ReadOnlyColumn("stcode", 20, "物料名称"),
                                   ReadOnlyColumn("ststyle", 16, "规格"), ReadOnlyColumn("unit", 6, "单位"),
                                   ReadOnlyColumn("bal", 10, "余数"), ReadOnlyColumn("minbal", 10, "库存标准")});
        }
        dset1->setSortKeys({SortKey{u"st_no"_s, false}});
        batch.finish();
    }
    // Waits until the batch is finished, as the row is looked up by number among the rows just
    // loaded and sorted.
    RawWindows::StandOn(*dset1, DBGrid1, u"st_no"_s, number);
    m_list->updateCount();
    m_list->updateCommands();
}

void TFrmRawSt::editItem(bool adding)
{
    // The balance list has no edit keys, but this is a second bar should the method be called
    // another way.
    if (m_role == Role::Balances)
        return;
    // Stays empty when adding, which is how the dialog tells a new item from an existing one.
    QString number;
    if (!adding) {
        CheckGridHasRecords(*DBGrid1);
        number = currentNumber();
    }
    // The right is passed as a function, not as a value, so the dialog can ask for it at the
    // moment it needs it.
    TFrmRawst_ad dialog(m_variant, number, [this] { return m_list->holds(ListRight::Edit); }, this);
    dialog.setWindowTitle(windowTitle() + (adding ? u"增加"_s : u"修改"_s));
    // Goes to the number the dialog saved, so a newly added item becomes the current row.
    if (dialog.exec() == QDialog::Accepted)
        requery(dialog.savedNumber());
}

void TFrmRawSt::F2BTNClick()
{
    editItem(true);
}

void TFrmRawSt::F3BTNClick()
{
    editItem(false);
}

void TFrmRawSt::F4BTNClick()
{
    if (m_role == Role::Balances)
        return;
    CheckGridHasRecords(*DBGrid1);
    // Taken before the question, because a table watch could reload the list while the message is
    // open; the item removed is the one that was current when F4 was pressed.
    const QString number = currentNumber();
    // The noun replaces every %1 in the question, so one text serves both variants.
    const QString noun = m_variant == WarehouseVariant::Materials ? u"材料"_s : u"物料"_s;
    if (!Msg::confirm(u"%1设定中删除一个%1后,%1进出仓管理中相同的%1之进出记录也会同时被删除,确定要删除吗?"_s.arg(noun)))
        return;
    // Asked again after the answer, as time may have passed since the key was enabled.
    if (!m_list->holds(ListRight::Edit))
        return;
    const int row = DBGrid1->currentRow();
    try {
        RawItemStore(DMSYS->ADOConnection1, m_variant).remove(number);
    } catch (const DbError &) {
        Msg::error(u"执行该操作发生错误,数据保存失败!"_s, u"错误"_s);
        return;
    }
    requery();
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(row, dset1->rowCount() - 1));
}

void TFrmRawSt::F6BTNClick()
{
    // Goods are searched by the beginning of the number, materials by the whole of it.
    if (m_variant == WarehouseVariant::Materials)
        findNumber();
    else
        FindGridRowByPrefix(*DBGrid1, u"物料编号: "_s, u"st_no"_s);
}

// Materials are found by their whole number: A1 never lands on A10.
void TFrmRawSt::findNumber()
{
    QString text;
    // Cancelling and a blank entry both end the search without a message.
    if (!InputQuery(u"查找"_s, u"材料编号: "_s, text) || text.trimmed().isEmpty())
        return;
    // numbers are kept in upper case
    if (!LocateGridRow(*DBGrid1, u"st_no"_s, text.trimmed().toUpper()))
        Msg::warning(u"没有相匹配的记录!"_s, u"确认"_s);
}

void TFrmRawSt::F7BTNClick()
{
    CheckGridHasRecords(*DBGrid1);
    // The table name goes into the text and the item number is bound as a parameter. The list is
    // in the order of issue, which is also the key TFrmSt_io needs in the result.
    TFrmSt_io list(u"select prefix,fno,style_no,style,st_no,stcode,unit,version,bf,fin,fout,bal,issue from %1 "
                   "where st_no=? order by issue"_s.arg(Warehouse::table(WarehouseTable::Movements, m_variant)),
                   {currentNumber()}, this);
    list.exec();
}

void TFrmRawSt::F8BTNClick()
{
    // Brings the entries up to date just before they are shown, so they are enabled or greyed by
    // the present state.
    m_list->updateCommands();
    PrintMenu->popup(F8BTN->mapToGlobal(QPoint(0, F8BTN->height())));
}

void TFrmRawSt::present(const Report::Document &doc, const QString &title)
{
    // When a handler is set it receives the finished document in place of the preview, and nothing
    // is opened.
    if (showReport) {
        showReport(doc);
        return;
    }
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
    preview.setWindowTitle(title);
    // exporting from the preview is an export like the grid's
    preview.actExport->setEnabled(m_list->holds(ListRight::Export));
    preview.exec();
}

// The report is built only when there are rows. The callers' functions refer to their local rows,
// which is sound because build is called before this returns and is not kept.
void TFrmRawSt::present(const RowSet &rows, const std::function<Report::GridReport()> &build, const QString &title)
{
    if (rows.isEmpty()) {
        Msg::warning(kRawStNoRows, u"确认"_s);
        return;
    }
    // Held in a variable so that the rows it points to live until the layout is done.
    const Report::GridReport report = build();
    present(Report::layout(report.definition, *report.rows), title);
}

void TFrmRawSt::printStock()
{
    AskTextRange(u"类别代号"_s);
    // The right is asked after the range dialog, so losing it in the meantime stops the report
    // before anything is read.
    if (!frmpubvar.DialogOk || !m_list->holds(ListRight::Print))
        return;
    const RowSet rows = RawStReports::stockRows(DMSYS->ADOConnection1, m_variant, frmpubvar.FromText, frmpubvar.ToText);
    present(rows, [&] { return RawStReports::stockReport(rows, QDateTime::currentDateTime()); }, RawStReports::StockTitle);
}

void TFrmRawSt::printMovements()
{
    ShowDateRange();
    if (!frmpubvar.DialogOk || !m_list->holds(ListRight::Print))
        return;
    // Copied out of the shared frmpubvar, so the query and the report built later use the same two
    // dates whatever another dialog writes there.
    const QDate from = frmpubvar.DateFrom, to = frmpubvar.DateTo;
    const RowSet rows = RawStReports::movementRows(DMSYS->ADOConnection1, m_variant, from, to);
    present(rows, [&] { return RawStReports::movementReport(rows, from, to); }, RawStReports::MovementTitle);
}

void TFrmRawSt::printDeptIssues()
{
    // Follows the same steps as printMovements, with the rows and report of the departments'
    // issues.
    ShowDateRange();
    if (!frmpubvar.DialogOk || !m_list->holds(ListRight::Print))
        return;
    const QDate from = frmpubvar.DateFrom, to = frmpubvar.DateTo;
    const RowSet rows = RawStReports::deptIssueRows(DMSYS->ADOConnection1, m_variant, from, to);
    present(rows, [&] { return RawStReports::deptIssueReport(rows, from, to); }, RawStReports::DeptIssueTitle);
}

void OpenRawStList(WarehouseVariant variant)
{
    // The variant selects the pointer as well as the window made, so goods and materials can be
    // open side by side, each once.
    ShowListWindow(variant == WarehouseVariant::Materials ? g_rawStMaterials : g_rawStGoods,
                   [variant] { return new TFrmRawSt(variant); }, true);
}

TFrmRawSt *RawStListForm(WarehouseVariant variant)
{
    // Null while the list of that variant is not open.
    return (variant == WarehouseVariant::Materials ? g_rawStMaterials : g_rawStGoods).data();
}

// Passing Materials makes searching, the movements and the reports work on the materials' tables;
// only the role sets this window apart from the materials' item list.
TFrmRawSt_cl_bal::TFrmRawSt_cl_bal(QWidget *parent) : TFrmRawSt(WarehouseVariant::Materials, Role::Balances, parent) {}

void OpenRawStClBalance()
{
    ShowListWindow(g_balances, [] { return new TFrmRawSt_cl_bal; }, true);
}

TFrmRawSt_cl_bal *RawStClBalanceForm()
{
    // Null while the balance list is not open.
    return g_balances.data();
}
