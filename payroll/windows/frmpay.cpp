/*
 * Shows one pay account's staff as a sheet of pay items, lets input items be typed in the grid and
 * launches the calculation, import, printing and bank dialogs. A typed cell goes from the delegate
 * to PaySheetModel::setData, on to TFrmPay::postValue, which writes it to the database, and comes
 * back when requery reads the rows again. m_payAccount and m_rowsResigned describe the rows
 * loaded, while the combo box and radio buttons hold the current choice. m_reading keeps the
 * grid's row and column signals quiet during a reload, so footers and details are refreshed once
 * at its end.
 */
#include "payroll/windows/frmpay.h"

#include "core/ui/grid/gridrows.h"
#include "core/catalogue.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/typedcells.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/mdichild.h"
#include "core/grid/savedfilters.h"
#include "core/ui/persondialogs.h"
#include "core/ui/readonlycell.h"
#include "database/dberror.h"
#include "kernel/decimal.h"
#include "payroll/paycell.h"
#include "payroll/payrun.h"
#include "payroll/bankfile.h"
#include "payroll/paidrecord.h"
#include "payroll/paysheetstore.h"
#include "payroll/windows/frmbankagent.h"
#include "payroll/windows/frmcalpay.h"
#include "payroll/windows/frmpay_ad.h"
#include "payroll/windows/frmpaybatchedt.h"
#include "payroll/windows/paysheetprint.h"
#include "payroll/windows/frmimportpay.h"
#include "payroll/windows/payaccountbox.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kPayCaption = u"工资核算管理"_s;
// layoutKey appends the pay account code to this, so each account has a column layout of its own.
const QString kPayLayoutPrefix = u"FrmPay_"_s;
const QString kShowDetailKey = u"ShowDetail_Pay"_s;
const QString kFilterFile = u"PayFilter.txt"_s;
// input items are typed on white, every other cell is cream
const QColor kPayInputColor(255, 255, 255);

// The first window constructed registers itself here. A QPointer turns null by itself when that
// window is destroyed, so no code has to clear it.
QPointer<TFrmPay> g_frmPay;

// Titles are Chinese literals and need UTF-8, while field names are plain ASCII, for which Latin-1
// is enough.
GridColumn payCol(const char *field, int width, const char *title)
{
    return GridColumn{QString::fromLatin1(field), width, QString::fromUtf8(title), true, QString()};
}

// loadPersonDetail uses this list twice: the field names go into the query and the whole list
// becomes the grid's columns. A field added here is therefore both read and shown.
QList<GridColumn> attendColumns()
{
    return {payCol("rwork_days", 8, "上班天数"),     payCol("rteamhours", 8, "上班小时"),   payCol("rover_times", 8, "加班小时"),
            payCol("late_times", 8, "迟到分钟"),     payCol("late_cs", 8, "迟到次数"),      payCol("early_times", 8, "早退分钟"),
            payCol("early_cs", 8, "早退次数"),       payCol("absent_days", 8, "旷工天数"),  payCol("absent_cs", 8, "旷工次数"),
            payCol("nightfee", 8, "夜补次数"),       payCol("nightamt", 8, "夜补金额"),     payCol("qk_cs", 8, "签卡次数"),
            payCol("leave_times", 8, "请假时长"),    payCol("leave_cs", 8, "请假次数"),     payCol("sjts", 8, "事假天数"),
            payCol("bjts", 8, "病假天数"),           payCol("hover_times", 8, "节日加班"),  payCol("restover_times", 8, "休息日加班")};
}

QList<GridColumn> dormColumns()
{
    return {payCol("hotwater", 8, "热水费"),    payCol("coolwater", 8, "冷水费"),    payCol("water", 8, "水费"),
            payCol("elect", 8, "电费"),         payCol("roomrent", 8, "房租费"),     payCol("khotwater", 8, "扣热水费"),
            payCol("kcoolwater", 8, "扣冷水费"), payCol("kroom", 8, "扣房租费"),     payCol("kelect", 8, "扣电费"),
            payCol("dormin_date", 10, "入住日期"), payCol("dormin_days", 8, "入住天数"), payCol("RoomHeader", 8, "寝室长"),
            payCol("Dorm_no", 8, "宿舍"),        payCol("ROOM_NO", 8, "房号"),        payCol("BED_NO", 8, "床号"),
            payCol("liveout", 6, "外宿")};
}

}  // namespace

// ------------------------------------------------------------ the rows ---

Qt::ItemFlags PaySheetModel::flags(const QModelIndex &index) const
{
    // A cell is editable when its column is not marked read-only and its field is in m_editable.
    // That set holds field numbers rather than column positions, so moving or hiding columns does
    // not change which items can be typed. The range check has to come before column() is asked.
    Qt::ItemFlags f = GridModel::flags(index);
    if (index.isValid() && index.column() < columns().size() && !column(index.column()).readOnly
        && m_editable.contains(fieldOfColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool PaySheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The model does not store the typed value itself. It hands the text to the poster, and the
    // new figure appears when the rows are read again.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_poster)
        return false;
    // The comparison is with the text as displayed, not with the stored number: a cell showing
    // 12.50 and left as "12.50 " posts nothing, while 12.5 counts as a change and is posted.
    const QString text = value.toString();
    // leaving a cell unchanged writes nothing
    if (text.trimmed() == displayText(index.row(), index.column()).trimmed())
        return false;
    // The poster gets the field number, not the column position, since columns can be rearranged.
    return m_poster(index.row(), fieldOfColumn(index.column()), text);
}

// ------------------------------------------------------------ the window ---

TFrmPay::TFrmPay(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kPayCaption, u"FrmPay"_s);
    resize(1000, 680);
    // A further window leaves the registered one in place, so FrmPay() keeps returning the first
    // for as long as it exists.
    if (!g_frmPay)
        g_frmPay = this;
    // the account and book stay those the window was opened with
    m_store = std::make_unique<PaySheetStore>(DMSYS->ADOConnection1, AccountCode);

    PersonRows = new PaySheetModel(DMSYS->ADOConnection1, this);
    PersonRows->setUniqueKey({u"emp_no"_s, u"issue"_s});
    PersonRows->setPoster([this](int row, int field, const QString &text) { return postValue(row, field, text); });
    // The colour is taken from the same flags that setData checks, so a white cell is one that
    // accepts typing and the two cannot drift apart.
    PersonRows->setCellColorFunction([this](int row, int column, GridModel::CellColors &colors) {
        colors.foreground = Qt::black;
        colors.background = PersonRows->flags(PersonRows->index(row, column)) & Qt::ItemIsEditable ? kPayInputColor
                                                                                                        : kReadOnlyCellColor;
        return true;
    });

    DBGrid1 = m_list->addGrid(PersonRows);
    // the editor opens on the cell the clerk moves to
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Kept in a member because postPendingEdit emits this delegate's signals to finish an open
    // editor.
    m_delegate = new EnterWritesDelegate(DBGrid1);
    DBGrid1->setItemDelegate(m_delegate);

    GridToolbarOptions tools;
    tools.tableName = u"PERSON"_s;
    tools.columnGroup = u"pay"_s;
    // 打印's 增加 offers the chosen pay account's items
    tools.payAccount = [this] { return m_payAccount; };
    ToolBar1 = m_list->addToolbar(tools, m_store->personTable());
    ToolBar1->onRefresh = [this] { requery(); };
    ToolBar1->onFilter = [this] {
        if (m_list->editFilter())
            applyFilters();
    };
    // This just stores the persons; applyFilters reads the list when it next runs.
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) { m_filteredPersons = persons; };
    // after every command of the filter menu: the typed parts and the
    // persons stay, the footers follow
    ToolBar1->onFilterChanged = [this] { applyFilters(); };
    hookSavedFilters();
    // The key is passed as a function, so it is worked out from the account chosen at the time of
    // use, not the one chosen when the window was built.
    SaveFormatPerPayAccount(this, ToolBar1, DBGrid1, [this] { return layoutKey(); });
    if (ToolBar1->btnColumns) {
        // The toolbar's own handler is cut first. With both connected, one click would run the
        // toolbar's action as well as ColumnsClick, which also has to restore the read-only marks
        // and footers.
        disconnect(ToolBar1->btnColumns, &QToolButton::clicked, ToolBar1, nullptr);
        connect(ToolBar1->btnColumns, &QToolButton::clicked, this, guardedSlot(this, &TFrmPay::ColumnsClick));
    }

    auto *top = new QHBoxLayout;
    cbxPayAcc = AddPayAccountBox(top, this, 160);
    rbActive = new QRadioButton(u"在职人员"_s, this);
    rbResigned = new QRadioButton(u"离职人员"_s, this);
    auto *states = new QButtonGroup(this);
    states->addButton(rbActive);
    states->addButton(rbResigned);
    rbActive->setChecked(true);
    top->addWidget(rbActive);
    top->addWidget(rbResigned);
    top->addSpacing(12);
    const auto quick = [this] { applyFilters(); };
    edEmpNo = m_list->addQuickBox(top, u"工号:"_s, u"emp_no"_s, u"员工工号"_s, quick);
    edEmpName = m_list->addQuickBox(top, u"姓名:"_s, u"emp_name"_s, u"员工姓名"_s, quick);
    edEmpNo->setMaximumWidth(110);
    edEmpName->setMaximumWidth(110);
    cbShowDetail = new QCheckBox(u"详细资料"_s, this);
    top->addWidget(cbShowDetail);
    btnQuickFind = new QPushButton(u"快速查找..."_s, this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    btnQuickFind->setToolTip(u"也可用Ctrl+F调出快速查找"_s);
    top->addWidget(btnQuickFind);
    top->addStretch();

    DetailPanel = buildDetailPanel();
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(DBGrid1);
    splitter->addWidget(DetailPanel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto *calcAll = m_list->command(ListRight::Edit, [this] { F6BTNClick(); });
    auto *calc = m_list->command(ListRight::Edit, [this] { F7BTNClick(); });
    // A value still in an editor is posted before the dialog opens, so the bank files are made
    // from what the clerk typed. The details are reloaded afterwards because the paid and unpaid
    // texts may have changed.
    auto *bank = m_list->command(ListRight::Export, [this] {
        postPendingEdit();
        ShowBankAgent({chosenPayAccount(), rights().edit, rights().exportRows, showsResigned()}, this);
        // the sheet keeps the month: what the files paid shows beside it
        loadPersonDetail();
    });
    auto *import = m_list->command(ListRight::Edit, [this] { F5BTNClick(); });
    auto *singleEdit = m_list->command(ListRight::Edit, [this] { F2BTNClick(); });
    auto *batchEdit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    auto *payslips = m_list->command(ListRight::Print, [this] { ShowSheetPrintSetup(PayPrint::Mode::Payslip, *this); });
    auto *paySheet = m_list->command(ListRight::Print, [this] { ShowSheetPrintSetup(PayPrint::Mode::PaySheet, *this); });
    // The function key and the menu entry further down share one command object, so both run the
    // same action.
    F2BTN = m_list->addKey(Qt::Key_F2, u"F2单项修改"_s, singleEdit);
    F3BTN = m_list->addKey(Qt::Key_F3, u"F3批量修改"_s, batchEdit);
    F5BTN = m_list->addKey(Qt::Key_F5, u"F5导入"_s, import);
    F6BTN = m_list->addKey(Qt::Key_F6, u"F6计算全部"_s, calcAll);
    F7BTN = m_list->addKey(Qt::Key_F7, u"F7工资计算"_s, calc);
    F8BTN = m_list->addKey(Qt::Key_F8, u"F8工资条"_s, payslips);
    F9BTN = m_list->addKey(Qt::Key_F9, u"F9工资表"_s, paySheet);
    F10BTN = m_list->addKey(Qt::Key_F10, u"F10银行代发"_s, bank);
    EscBTN = m_list->addEscKey();
    m_list->keyRow()->addStretch();

    StatusBar1 = new QStatusBar(this);
    m_list->layOut(splitter, top)->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    mnuCalc = m_list->addEntry(PopupMenu1, u"工资计算(&C)"_s, calc);
    mnuImport = m_list->addEntry(PopupMenu1, u"导入(&I)"_s, import);
    mnuSingleEdit = m_list->addEntry(PopupMenu1, u"单项修改(&S)"_s, singleEdit);
    PopupMenu1->addSeparator();
    mnuPayslip = m_list->addEntry(PopupMenu1, u"工资条(&R)"_s, payslips);
    mnuPaySheet = m_list->addEntry(PopupMenu1, u"工资表(&T)"_s, paySheet);
    PopupMenu1->addSeparator();
    mnuCalcAll = m_list->addEntry(PopupMenu1, u"计算全部(&A)"_s, calcAll);
    mnuBatchEdit = m_list->addEntry(PopupMenu1, u"批量修改(&B)"_s, batchEdit);
    mnuBank = m_list->addEntry(PopupMenu1, u"银行代发(&G)"_s, bank);
    m_list->popupOn(DBGrid1, PopupMenu1);
    m_list->quickFind = [this] { QuickFindPerson(showsResigned() ? 1 : 0, *DBGrid1); };

    auto guarded = [this](void (TFrmPay::*fn)()) { return guardedSlot(this, fn); };
    connect(btnQuickFind, &QPushButton::clicked, this, guarded(&TFrmPay::QuickFindClick));
    connect(cbxPayAcc, &QComboBox::currentIndexChanged, this, guarded(&TFrmPay::PayAccountChanged));
    // One button of the exclusive pair is enough: rbResigned toggles on a switch in either
    // direction, so connecting rbActive too would reload the sheet twice.
    connect(rbResigned, &QRadioButton::toggled, this, guarded(&TFrmPay::PayAccountChanged));
    connect(cbShowDetail, &QCheckBox::toggled, this, [this](bool on) { runGuarded([this, on] { showDetailPanel(on); }); });
    // While m_reading is set the current row moves as a side effect of loading. Reacting then
    // would query the details of rows that are about to change.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] {
        if (!m_reading)
            runGuarded([this] { loadPersonDetail(); });
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        if (!m_reading)
            runGuarded([this] { showColumnDetails(); });
    });

    // the detail panel as it was left last time
    m_list->keepChecked(cbShowDetail, kShowDetailKey);
    // Set explicitly because toggled fires on a change alone: a box that starts unchecked and
    // stays so would otherwise leave the panel showing.
    DetailPanel->setVisible(cbShowDetail->isChecked());

    // The account list has to be filled before the first load. PayAccountChanged is also called
    // directly, so the sheet is loaded even when filling the box does not change its index.
    runGuarded([this] {
        FillPayAccounts(cbxPayAcc, m_store->payAccounts());
        PayAccountChanged();
        showColumnDetails();
    });
    DBGrid1->setFocus();
}

// Defined in this file because destroying the owned PaySheetStore needs its complete type, which
// is included here.
TFrmPay::~TFrmPay() = default;

// Also creates the attendance and dormitory models, so it has to run before anything calls
// loadPersonDetail or showColumnDetails. All its fields are read-only displays.
QWidget *TFrmPay::buildDetailPanel()
{
    auto *panel = new QWidget(this);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(u"项目属性及计算公式："_s, panel));
    auto *form = new QFormLayout;
    auto edit = [panel] {
        auto *e = new QLineEdit(panel);
        e->setReadOnly(true);
        return e;
    };
    edColName = edit();
    edColSource = edit();
    edColType = edit();
    edColDigit = edit();
    form->addRow(u"名称"_s, edColName);
    form->addRow(u"来源"_s, edColSource);
    form->addRow(u"类型"_s, edColType);
    form->addRow(u"小数位"_s, edColDigit);
    v->addLayout(form);
    mmFormula = new QPlainTextEdit(panel);
    mmFormula->setReadOnly(true);
    mmFormula->setMaximumHeight(80);
    v->addWidget(mmFormula);

    AttendRows = m_list->newModel({u"issue"_s});
    DormRows = m_list->newModel({u"issue"_s});
    v->addWidget(new QLabel(u"员工考勤结果明细："_s, panel));
    AttendGrid = m_list->addGrid(AttendRows, QAbstractItemView::SingleSelection);
    v->addWidget(AttendGrid, 1);
    v->addWidget(new QLabel(u"宿舍水电房租明细："_s, panel));
    DormGrid = m_list->addGrid(DormRows, QAbstractItemView::SingleSelection);
    v->addWidget(DormGrid, 1);
    // a person paid by several files reads every line: wrapped, and
    // scrolled past three lines
    auto *paid = new QFormLayout;
    // The height is the line spacing times the lines wanted, plus 12 pixels for frame and margins:
    // at a spacing of 16, three lines give 60 and two give 44. Longer text scrolls.
    auto lines = [panel](int shown) {
        auto *e = new QPlainTextEdit(panel);
        e->setReadOnly(true);
        e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        e->setMaximumHeight(e->fontMetrics().lineSpacing() * shown + 12);
        return e;
    };
    edPaid = lines(3);
    edOwed = lines(2);
    paid->addRow(u"已代发"_s, edPaid);
    paid->addRow(u"未代发"_s, edOwed);
    v->addLayout(paid);
    for (DataGrid *grid : {AttendGrid, DormGrid})
        grid->setTitleSortEnabled(false);
    return panel;
}

void TFrmPay::hookSavedFilters()
{
    // the sheet keeps its saved filters in a file of its own: the shared
    // store is pointed at it right before the toolbar saves or loads
    for (QAction *action : {ToolBar1->mnuSaveFilter, ToolBar1->mnuLoadFilter}) {
        const bool save = action == ToolBar1->mnuSaveFilter;
        // Removes the toolbar's own reaction, which would otherwise run a second time beside the
        // one connected below and without the file being set first.
        disconnect(action, &QAction::triggered, ToolBar1, nullptr);
        connect(action, &QAction::triggered, this, [this, save] {
            runGuarded([this, save] {
                // Attached anew on each click, because the store is shared and another window may
                // have pointed it elsewhere since.
                AttachSavedFilters(ToolBar1->filter(), PersonRows, kFilterFile);
                if (save) {
                    ToolBar1->saveFilter();
                } else {
                    ToolBar1->loadFilter();
                }
            });
        });
    }
}

QString TFrmPay::accountCode() const
{
    return m_store->accountCode();
}

QString TFrmPay::chosenPayAccount() const
{
    return ChosenPayAccount(cbxPayAcc);
}

bool TFrmPay::showsResigned() const
{
    return rbResigned->isChecked();
}

QString TFrmPay::layoutKey() const
{
    return kPayLayoutPrefix + chosenPayAccount();
}

// Fills PayItemCodes and PayItemNames as parallel lists, where the same position means the same
// item; the default columns depend on that. The decimals of the previous account are cleared first
// so they do not linger on fields this account lacks.
void TFrmPay::LoadPayItemList(const QString &payAccount)
{
    PayItemCodes.clear();
    PayItemNames.clear();
    PersonRows->clearFieldDecimals();
    for (const PaySheetStore::Item &i : m_store->items(payAccount)) {
        PayItemCodes << i.code;
        PayItemNames << i.name;
        // every item shows its decimals, typed ones as computed ones
        PersonRows->setFieldDecimals(i.code, i.digit);
    }
}

void TFrmPay::MarkInputItemFields(const QString &payAccount)
{
    // Field numbers come from the open rows, so this has to follow PersonRows->open. An item with
    // no matching field gives a negative number and is left out. The set replaces the old one as a
    // whole, so input fields of the previous account do not stay editable.
    QSet<int> editable;
    // without the edit right the sheet is read-only
    for (const PaySheetStore::Item &i : m_list->rights().edit ? m_store->items(payAccount) : QList<PaySheetStore::Item>()) {
        const int field = PersonRows->fieldIndex(i.code);
        if (i.isInput() && field >= 0)
            editable.insert(field);
    }
    PersonRows->setEditableFields(editable);
}

void TFrmPay::PayAccountChanged()
{
    // Has to come before m_payAccount and m_rowsResigned change: postValue writes under those two,
    // so an edit begun in the old account is still posted to the old account, although the combo
    // box already shows the new one.
    postPendingEdit();
    m_payAccount = chosenPayAccount();
    m_rowsResigned = showsResigned();
    DBGrid1->clearSelection();
    LoadPayItemList(m_payAccount);
    const SqlPart q = m_store->personsQuery(m_payAccount, showsResigned(), PersonScope::hiddenRule());
    bool defaults = false;
    // Set by hand rather than by a scoped guard, since it has to drop before the first row is
    // selected further down. The catch block resets it too; left on, the sheet would stop
    // following the current row.
    m_reading = true;
    try {
        GridModel::Batch batch(*PersonRows);
        PersonRows->open(q.sql, q.params);
        // Needs the fields of the rows just opened, and has to precede markReadOnlyColumns, which
        // reads the set.
        MarkInputItemFields(m_payAccount);
        PersonRows->setSortKeys({SortKey{u"emp_no"_s, false}});
        // A saved layout brings its own columns. Without one, the four person columns are followed
        // by each item of the account in list order.
        defaults = !LoadGridLayout(*DBGrid1, layoutKey());
        if (defaults) {
            QList<GridColumn> columns{payCol("emp_no", 8, "员工工号"), payCol("emp_name", 8, "员工姓名"),
                                      payCol("dept_no", 8, "部门编号"), payCol("deptment", 8, "部门名称")};
            for (int i = 0; i < PayItemCodes.size(); ++i)
                columns << GridColumn{PayItemCodes.at(i), 8, PayItemNames.at(i), true, QString()};
            PersonRows->setColumns(columns);
        }
        // m_reading is already on, so this call filters the rows and leaves footers and details to
        // the end of this method.
        applyFilters();
        batch.finish();
    } catch (...) {
        m_reading = false;
        throw;
    }
    // Waits until the columns are settled, whether they came from a saved layout or from the
    // defaults.
    markReadOnlyColumns();
    // In the default layout the two frozen columns are the employee number and name, which stay in
    // view while the items scroll.
    DBGrid1->setFrozenColumnCount(2);
    // Widths are fitted for the default columns alone; fitting a saved layout would overwrite the
    // widths the user kept.
    if (defaults)
        AutoFitColumns(*PersonRows, *DBGrid1);
    m_reading = false;
    // With m_reading off again, this selection counts as an ordinary row change. The direct calls
    // below cover an empty sheet, where no row gets selected.
    if (PersonRows->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    UpdatePayFooters();
    loadPersonDetail();
    showColumnDetails();
}

// Copies the editable set into the columns' readOnly flags, which PaySheetModel::flags checks as
// well. Run it after any change of columns or of the editable set, or new columns keep stale
// flags. The columns are set again only if a flag really differs.
void TFrmPay::markReadOnlyColumns()
{
    QList<GridColumn> columns = PersonRows->columns();
    bool changed = false;
    for (int c = 0; c < columns.size(); ++c) {
        const bool readOnly = !PersonRows->isEditableField(PersonRows->fieldOfColumn(c));
        changed = changed || columns[c].readOnly != readOnly;
        columns[c].readOnly = readOnly;
    }
    if (changed)
        PersonRows->setColumns(columns);
    DBGrid1->applyColumnWidths();
}

// The rows shown: the pay account's members, the 筛选 dialog's conditions,
// the typed parts of number and name, and the persons of 过滤人员.
void TFrmPay::applyFilters()
{
    if (!PersonRows->isOpen())
        return;
    // the pieces follow once, after the outermost read
    const bool outer = !m_reading;
    {
        // The rollback restores the former value, not simply false, and does so on an exception
        // too. Called from PayAccountChanged, m_reading is true before and stays true after, and
        // outer is false, so the part below is skipped.
        const QScopedValueRollback reading(m_reading, true);
        m_list->applyRowFilters(m_filteredPersons);
    }
    if (outer) {
        // Filtering can remove the current row. The first remaining one is then taken, so the
        // details have a person to show.
        if (PersonRows->rowCount() > 0 && DBGrid1->currentRow() < 0)
            DBGrid1->setCurrentRow(0);
        UpdatePayFooters();
        loadPersonDetail();
    }
}

void TFrmPay::UpdatePayFooters()
{
    StatusBar1->showMessage(u"共有员工: %1 人"_s.arg(PersonRows->isOpen() ? PersonRows->rowCount() : 0));
    // the sums of columns no longer shown go
    const QHash<QString, QString> before = DBGrid1->footerTexts();
    // Walks the copy held in before, so blanking footers cannot disturb the iteration.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        DBGrid1->setFooterText(it.key(), QString());
    QStringList numeric;
    for (int c = 0; c < PersonRows->columnCount(); ++c) {
        if (PersonRows->isNumericColumn(c))
            numeric << PersonRows->column(c).field;
    }
    // Sums are taken after the row filter has been applied, so they are requested again whenever
    // the filter, the rows or the columns change.
    const QHash<QString, QVariant> sums = PersonRows->sums(numeric);
    for (const QString &field : numeric) {
        const Decimal sum = Decimal::fromVariantOrZero(sums.value(field));
        // pay items at their decimals, like their cells
        const int digits = PersonRows->fieldDecimals(PersonRows->fieldIndex(field));
        // An item with 2 decimals shows a sum of 1234.5 as 1234.50. A field without a setting has
        // a negative digit count and shows the sum without padding zeros.
        DBGrid1->setFooterText(field, digits >= 0 ? sum.toString(digits) : sum.normalized().toString());
    }
    DBGrid1->setFootersVisible(true);
}

// Reads the same query again and puts the cursor back. The person is remembered by issue rather
// than by row number, since a reload may add, drop or reorder rows. If that person is gone the
// first row is taken.
void TFrmPay::requery()
{
    postPendingEdit();
    if (!PersonRows->isOpen()) {
        PayAccountChanged();
        return;
    }
    const int row = DBGrid1->currentRow();
    // An invalid current index reports column -1, which becomes 0 here.
    const int column = qMax(0, DBGrid1->currentIndex().column());
    const QVariant issue = row >= 0 ? PersonRows->value(row, u"issue"_s) : QVariant();
    m_reading = true;
    try {
        PersonRows->refresh();
    } catch (...) {
        m_reading = false;
        throw;
    }
    if ((!issue.isValid() || !LocateGridRow(*DBGrid1, u"issue"_s, issue)) && PersonRows->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    // Restores the column as well, so a clerk typing down one item stays in it after each reload.
    if (DBGrid1->currentRow() >= 0 && column < PersonRows->columnCount())
        DBGrid1->setCurrentIndex(PersonRows->index(DBGrid1->currentRow(), column));
    m_reading = false;
    UpdatePayFooters();
    loadPersonDetail();
}

// Poster of PaySheetModel: writes one cell and recomputes its person. Returning false tells the
// model that nothing was accepted. The right is asked again here, at the point of writing, and not
// left to the cell flags alone.
bool TFrmPay::postValue(int row, int field, const QString &text)
{
    if (!m_list->rights().edit)
        return false;
    const qint64 issue = PersonRows->value(row, u"issue"_s).toLongLong();
    const QString empNo = PersonRows->value(row, u"emp_no"_s).toString().trimmed();
    // The field number is turned back into the field's name, which is the pay item's code.
    const QString code = PersonRows->fieldNames().value(field);
    // the value and its person's computation commit together (the
    // computation leaves leavers of earlier months alone)
    Payroll::PayCellPost post;
    post.payAccount = m_payAccount;
    post.issue = issue;
    post.empNo = empNo;
    post.code = code;
    post.text = text;
    // Taken from the state the rows were loaded with, because the radio buttons may already have
    // been switched when a pending edit is posted.
    post.persons = m_rowsResigned ? Payroll::PayPersons::Leavers : Payroll::PayPersons::Live;
    const Payroll::PayCellResult posted =
        Payroll::PostPayCell(DMSYS->ADOConnection1, accountCode(), PersonScope::hiddenRule(), DMSYS->serverNow(), post);
    if (!posted.ok) {
        Msg::error(posted.message);
        return false;
    }
    // the rows are read again once the editor is closed
    m_rowsStale = true;
    // Queued because this runs inside setData with the editor still open, and reloading now would
    // replace the rows beneath it. With this as context object, the call is dropped if the window
    // is destroyed first.
    QMetaObject::invokeMethod(this, [this] { runGuarded([this] { flushRecalc(); }); }, Qt::QueuedConnection);
    return true;
}

void TFrmPay::flushRecalc()
{
    if (!m_rowsStale)
        return;
    // Cleared before requery, because requery calls postPendingEdit, which comes back here; a flag
    // still set would recurse. It also makes a queued call harmless when the rows were already
    // reloaded directly.
    m_rowsStale = false;
    requery();
}

// Called before anything that reads the rows, changes the account or opens a dialog. Committing
// runs setData and postValue at once, and flushRecalc then reloads immediately instead of waiting
// for the queued call, so the caller continues with recomputed figures.
void TFrmPay::postPendingEdit()
{
    // the editor open on the current cell, if any
    if (QWidget *editor = DBGrid1->indexWidget(DBGrid1->currentIndex())) {
        Q_EMIT m_delegate->commitData(editor);
        Q_EMIT m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    flushRecalc();
}

// Empty when the sheet is closed or has no current row; callers have to expect that.
QString TFrmPay::currentEmpNo() const
{
    const int row = DBGrid1->currentRow();
    if (!PersonRows->isOpen() || row < 0 || row >= PersonRows->rowCount())
        return QString();
    return PersonRows->value(row, u"emp_no"_s).toString().trimmed();
}

QStringList TFrmPay::selectedEmpNos() const
{
    QStringList out;
    if (!PersonRows->isOpen())
        return out;
    for (const QVariant &empNo : CheckedRowValues(*PersonRows, DBGrid1->selectedRowNumbers(), u"emp_no"_s))
        out << empNo.toString().trimmed();
    return out;
}

// A snapshot of account, persons and rights for the dialogs: later changes in the window do not
// reach it. Build it after postPendingEdit, since that can reload the rows. The callbacks hold a
// QPointer, so one that runs after the window is gone does nothing.
PaySheetContext TFrmPay::sheetContext()
{
    PaySheetContext c;
    c.payAccount = chosenPayAccount();
    c.currentEmpNo = currentEmpNo();
    c.selectedEmpNos = selectedEmpNos();
    c.canEdit = m_list->rights().edit;
    c.leavers = showsResigned();
    QPointer<TFrmPay> self(this);
    c.clearSelection = [self] {
        if (self)
            self->DBGrid1->clearSelection();
    };
    c.afterRun = [self] {
        if (self)
            runGuarded([self] { self->requery(); });
    };
    return c;
}

void TFrmPay::showColumnDetails()
{
    // Before the window is shown, isVisible is false even for a panel that will appear, so the
    // check box is consulted too. Without it the fields would stay empty at start.
    if (!DetailPanel->isVisible() && !cbShowDetail->isChecked())
        return;
    const int c = DBGrid1->currentIndex().column();
    if (c < 0 || c >= PersonRows->columnCount()) {
        for (QLineEdit *e : {edColName, edColSource, edColType, edColDigit})
            e->clear();
        mmFormula->clear();
        return;
    }
    const QString title = PersonRows->column(c).title.trimmed();
    edColName->setText(title);
    // The catalogue tag and the pay item below are both looked up by the column's title, not by
    // its field name, so a retitled column may find neither.
    QString source = TagToGroupCaption(m_store->catalogueTag(title));
    // Drops one leading digit from the group caption: "2abc" is shown as "abc".
    if (!source.isEmpty() && source.at(0).isDigit())
        source.remove(0, 1);
    edColSource->setText(source);
    const std::optional<PaySheetStore::Item> item = m_store->item(m_payAccount, title);
    if (item) {
        edColType->setText(item->prmode);
        edColDigit->setText(QString::number(item->digit));
        // A formula is shown for the two computed kinds alone: title "A" with formula "B+C" reads
        // "A = B+C". Other items leave the box empty.
        const bool computed = item->prmode == u"计算项"_s || item->prmode == u"所得税项"_s;
        mmFormula->setPlainText(computed ? title + u" = "_s + item->formula : QString());
    } else {
        edColType->setText(u"无"_s);
        // For a column that is no pay item, a numeric one leaves the decimals blank and any other
        // shows 无.
        edColDigit->setText(PersonRows->isNumericColumn(c) ? QString() : u"无"_s);
        mmFormula->clear();
    }
}

void TFrmPay::loadPersonDetail()
{
    // a hidden panel reads nothing
    if (!cbShowDetail->isChecked())
        return;
    const QString empNo = currentEmpNo();
    const PersonScope::Hidden hidden = PersonScope::hiddenRule();
    // Both grids go through the same steps, differing in model, grid and column list.
    for (auto [model, grid, columns] : {std::tuple{AttendRows, AttendGrid, attendColumns()},
                                        std::tuple{DormRows, DormGrid, dormColumns()}}) {
        QStringList fields;
        for (const GridColumn &c : columns)
            fields << c.field;
        const SqlPart q = m_store->detailQuery(empNo, showsResigned(), hidden, fields);
        model->open(q.sql, q.params);
        // only the columns the person table has
        model->setColumns(columns);
        grid->applyColumnWidths();
    }
    const int row = DBGrid1->currentRow();
    // Stays 0 without a current row, and the payment lookups are then skipped.
    const qint64 issue = row >= 0 ? PersonRows->value(row, u"issue"_s).toLongLong() : 0;
    QString paid, owed;
    if (issue > 0) {
        Payroll::PaidRecord record(DMSYS->ADOConnection1, accountCode());
        paid = record.paidText(issue);
        QHash<QString, Decimal> month;
        // Collects the amounts of the row as shown, keyed by lower-case code, so the unpaid text
        // is worked out from the figures the clerk sees.
        for (const PaySheetStore::Item &i : m_store->items(m_payAccount))
            month.insert(i.code.toLower(), Decimal::fromVariantOrZero(PersonRows->value(row, i.code)));
        owed = record.owedText(issue, m_payAccount,
                               Payroll::BankFileStore(DMSYS->ADOConnection1, accountCode()).settings().amountItem, month);
    }
    edPaid->setPlainText(paid.isEmpty() ? u"无"_s : paid);
    edOwed->setPlainText(owed.isEmpty() ? u"无"_s : owed);
}

// The check box has already changed when toggled arrives, so loadPersonDetail, which returns while
// it is unchecked, does load here. Details skipped while the panel was hidden are caught up now.
void TFrmPay::showDetailPanel(bool on)
{
    DetailPanel->setVisible(on);
    if (on) {
        loadPersonDetail();
        showColumnDetails();
    }
}

// Newly chosen columns arrive without their read-only marks and footers, so both are rebuilt.
void TFrmPay::ColumnsClick()
{
    ChooseGridColumns(*DBGrid1, u"person"_s, u"pay"_s, chosenPayAccount());
    markReadOnlyColumns();
    UpdatePayFooters();
}

void TFrmPay::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // Comes before the issues are gathered, because a reload could change the rows and make the
    // list or the index out of date.
    postPendingEdit();
    CheckGridHasRecords(*DBGrid1);
    PayEditRows rows;
    // Issues are listed in the sheet's present order and index is a position in that same list, so
    // the dialog can step through persons as the clerk sees them.
    for (int r = 0; r < PersonRows->rowCount(); ++r)
        rows.issues << PersonRows->value(r, u"issue"_s).toLongLong();
    rows.index = DBGrid1->currentRow();
    QPointer<TFrmPay> self(this);
    // Lets the grid's cursor follow the dialog; the person is found by issue, so it works even if
    // the rows have since moved.
    rows.follow = [self](qint64 issue) {
        if (self)
            LocateGridRow(*self->DBGrid1, u"issue"_s, issue);
    };
    ShowPayEdit(sheetContext(), std::move(rows), this);
}

void TFrmPay::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // The typed value has to be stored first, otherwise the batch change would run without it and
    // the editor could post over its result later.
    postPendingEdit();
    ShowPayBatchEdit(sheetContext(), this);
}

void TFrmPay::F5BTNClick()
{
    if (!m_list->rights().edit)
        return;
    postPendingEdit();
    ShowImportPay(sheetContext(), showsResigned(), this);
}

void TFrmPay::F6BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // Typed input is stored before the run, so the calculation includes it.
    postPendingEdit();
    ShowCalcAllDialog(sheetContext(), this);
}

void TFrmPay::F7BTNClick()
{
    if (!m_list->rights().edit)
        return;
    postPendingEdit();
    ShowCalcPayDialog(sheetContext(), this);
}

void TFrmPay::QuickFindClick()
{
    m_list->runQuickFind();
}

// An edit still open is posted before the window closes, as the editor goes with it. The post is
// guarded separately, so the event still reaches the base class.
void TFrmPay::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { postPendingEdit(); });
    QWidget::closeEvent(event);
}

// Null when no sheet is open, so callers have to check.
TFrmPay *FrmPay()
{
    return g_frmPay.data();
}

void ShowPaySheet()
{
    // The lambda need not store the new window: the constructor registers it in g_frmPay.
    ShowListWindow(g_frmPay, [] { return new TFrmPay; }, true);
}

// Checks for a pay account first, through a short-lived store, since the sheet's items and rows
// all hang on a chosen account. Without one the user gets the message and no window is opened.
void PaySheetMenuCommand()
{
    runGuarded([] {
        if (!PaySheetStore(DMSYS->ADOConnection1, AccountCode).hasPayAccount()) {
            Msg::error(u"请先建立工资帐套!"_s);
            return;
        }
        ShowPaySheet();
    });
}
