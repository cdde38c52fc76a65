/*
 * Builds a window with a dormitory tree, a grid of the residents under the selected node and a
 * grid of live persons without a bed, and runs the commands on them. Selecting a node turns its
 * level and place into SQL that fills the upper grid, while the lower grid has its own query. A
 * command tests the edit right, opens a dialog or asks for confirmation, has the change written,
 * and then reloads what the change touched. Tree positions travel through reloads as absolute
 * indexes, because a reload refills the tree. The flag m_treeLoading keeps selection signals quiet
 * meanwhile, so the residents are queried once at the end.
 */
#include "facilities/windows/frmdormmag.h"

#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/readonlycell.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "facilities/dormreports.h"
#include "facilities/dormresidents.h"
#include "facilities/dormstore.h"
#include "facilities/windows/dormhooks.h"
#include "facilities/windows/dormtreeview.h"
#include "facilities/windows/frmaddbed.h"
#include "facilities/windows/frmbedmove.h"
#include "facilities/windows/frmdormin.h"
#include "facilities/windows/frmdormmag_ad.h"
#include "facilities/windows/frmdormout.h"
#include "facilities/windows/frmdormrep.h"
#include "kernel/yesno.h"
#include "platform/report/reportlayout.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used twice: these fields are drawn as check boxes, and a double click on one of them flips it in
// residentCellActivated. A field added here also has to be among DormResidents::editableColumns(),
// or its column stays locked and cream while the double click still changes it.
const QStringList kFlagFields{QStringLiteral("khotwater"), QStringLiteral("kcoolwater"), QStringLiteral("kelect"),
                              QStringLiteral("kroom")};
// the resident's own columns are changed on white, the others are cream
const QColor kEditableColor(255, 255, 255);

// The model's own spelling of a field (PostgreSQL gives names in lower case).
QString fieldOf(const GridModel *m, const QString &name)
{
    // The lookup ignores case, so a designed name such as EMP_NO finds emp_no and the model's
    // spelling is returned. A field the model lacks gives a negative index; the name then comes
    // back as asked instead of indexing the list out of range.
    const int f = m->fieldIndex(name, Qt::CaseInsensitive);
    return f >= 0 ? m->fieldNames().at(f) : name;
}

// The designed columns, read-only.
QList<GridColumn> columnsOf(const GridModel *m, const QList<std::pair<const char *, const char *>> &list)
{
    QList<GridColumn> out;
    // Captions are UTF-8 literals, hence fromUtf8 for them and the Latin-1 conversion for the
    // plain field names. Columns start read-only here; for the residents, LockResidentColumns then
    // opens the editable ones.
    for (const auto &c : list)
        out << GridColumn{fieldOf(m, QLatin1String(c.first)), 10, QString::fromUtf8(c.second), true, QString()};
    return out;
}

QString countText(int n)
{
    // Both lists use this wording after a requery as well as after a search, so a count of 12
    // reads " 共有记录: 12 条" in either case.
    return QStringLiteral(" 共有记录: %1 条").arg(n);
}

QPushButton *keyButton(const QString &text, QWidget *parent, QHBoxLayout *row)
{
    return KeyButton(text, parent, row);
}

}  // namespace

// The order matters: the rights come first because toolbars, menus and column locks read them, the
// widgets must exist before the menus and connections that use them, and data is loaded last.
TFrmDormMag::TFrmDormMag(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDormMag"));
    setWindowTitle(kDormMagCaption);
    // The rights are looked up by the window's caption, so changing the caption constant also
    // changes which rights are found.
    m_rights = LoadWindowRights(kDormMagCaption);
    Database &db = DMSYS->ADOConnection1;

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    // The model pointer is taken by reference so that the lambda fills the member itself. In-place
    // editing is off in both grids; a resident's value changes through a double click, which ends
    // in residentCellActivated.
    auto makeGrid = [this, &db](GridModel *&model) {
        auto *grid = new DataGrid(this);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        model = new GridModel(db, this);
        // The issue field identifies a row. currentIssue reads it, and the resident changes are
        // written by it rather than by employee number.
        model->setUniqueKey({QStringLiteral("issue")});
        grid->setGridModel(model);
        return grid;
    };
    DBGrid1 = makeGrid(dataPer);
    DBGrid2 = makeGrid(qrynoroom);
    // the four deduction flags hold 是/否 and show as check boxes
    dataPer->setBooleanFields(kFlagFields);
    // The colour follows the column's readOnly flag at the time of drawing, so whatever
    // LockResidentColumns decides shows at once. Without the edit right the whole grid is cream.
    dataPer->setCellColorFunction([this](int, int column, GridModel::CellColors &colors) {
        colors.foreground = Qt::black;
        colors.background = dataPer->column(column).readOnly ? kReadOnlyCellColor : kEditableColor;
        return true;
    });

    auto toolbar = [this](DataGrid *grid, const QString &section) {
        GridToolbarOptions o;
        // 筛选 belongs to the unassigned list only
        if (grid == DBGrid1)
            o.leftOut = {GridButton::Filter};
        o.tableName = QStringLiteral("person");
        o.columnGroup = QStringLiteral("dom");
        // The suffix keeps the saved layouts of the two grids apart: FrmDormMag_1 for the
        // residents and FrmDormMag_2 for the unassigned. It is built on objectName(), which
        // therefore has to be set before the toolbars are made.
        o.layoutSection = objectName() + section;
        o.caption = kDormMagCaption;
        o.canExport = m_rights.exportRows;
        o.canPrint = m_rights.print;
        return new GridToolbar(grid, o, this);
    };
    ToolBar1 = toolbar(DBGrid1, QStringLiteral("_1"));
    ToolBar2 = toolbar(DBGrid2, QStringLiteral("_2"));
    // 过滤人员 (Ctrl+T) among the live persons, on the unassigned list
    ToolBar2->addFilterMenu(AccountTables::sharedTable(QStringLiteral("person"), AccountTables::current()));
    ToolBar1->onRefresh = [this] { ShowNodeResidents(); };
    // 显示 may bring any column in: the resident's own stay the only editable ones
    if (ToolBar1->btnColumns) {
        // The toolbar's own handler is removed first; otherwise one click would run it as well as
        // the handler below. The replacement locks the columns again after the choice, since a
        // newly added column may arrive with another readOnly value.
        disconnect(ToolBar1->btnColumns, &QToolButton::clicked, ToolBar1, nullptr);
        connect(ToolBar1->btnColumns, &QToolButton::clicked, this, [this] {
            runGuarded([this] {
                ChooseGridColumns(*DBGrid1, QStringLiteral("person"), QStringLiteral("dom"));
                LockResidentColumns();
            });
        });
    }
    ToolBar2->onRefresh = [this] { requeryUnassigned(); };

    lblResidents = new QLabel(this);
    lblUnassigned = new QLabel(this);
    StatusBar1 = new QLabel(this);

    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));
    btnQuickFind->setAutoDefault(false);
    rbAssigned = new QRadioButton(QStringLiteral("已安排"), this);
    rbUnassigned = new QRadioButton(QStringLiteral("未安排"), this);
    // Set before the toggled signals are connected, so this first choice does not start a search
    // on models that are not open yet.
    rbAssigned->setChecked(true);
    edtEmpNo = new QLineEdit(this);
    edtEmpName = new QLineEdit(this);
    auto *search = new QHBoxLayout;
    search->addWidget(btnQuickFind);
    search->addWidget(rbAssigned);
    search->addWidget(rbUnassigned);
    search->addWidget(new QLabel(QStringLiteral("工号:"), this));
    search->addWidget(edtEmpNo);
    search->addWidget(new QLabel(QStringLiteral("姓名:"), this));
    search->addWidget(edtEmpName);
    search->addStretch();

    auto *upper = new QWidget(this);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(ToolBar1);
    upperLayout->addWidget(lblResidents);
    upperLayout->addWidget(DBGrid1, 1);
    upperLayout->addLayout(search);
    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(lblUnassigned);
    lowerLayout->addWidget(ToolBar2);
    lowerLayout->addWidget(DBGrid2, 1);
    auto *grids = new QSplitter(Qt::Vertical, this);
    grids->addWidget(upper);
    grids->addWidget(lower);
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(TreeView1);
    body->addWidget(grids);
    // Extra width goes to the grids, not to the tree.
    body->setStretchFactor(1, 3);

    auto *buttons = new QHBoxLayout;
    btnCheckIn = keyButton(QStringLiteral("F2 入住"), this, buttons);
    btnCheckOut = keyButton(QStringLiteral("F3 退宿"), this, buttons);
    btnMove = keyButton(QStringLiteral("F4 调动"), this, buttons);
    btnPrint = keyButton(QStringLiteral("F9 打印"), this, buttons);
    btnClose = keyButton(QStringLiteral("ESC 退出"), this, buttons);
    buttons->addStretch();
    buttons->addWidget(StatusBar1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);

    buildMenus();
    // The disabled buttons are the visible half of the rule; the slots behind them test the right
    // again before doing anything.
    for (QPushButton *b : {btnCheckIn, btnCheckOut, btnMove})
        b->setEnabled(m_rights.edit);
    btnPrint->setEnabled(m_rights.print);

    connect(btnCheckIn, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormMag::checkInClick));
    connect(btnCheckOut, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormMag::checkOutClick));
    connect(btnMove, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormMag::bedMoveClick));
    connect(btnPrint, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormMag::printClick));
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    connect(btnQuickFind, &QPushButton::clicked, this, [this] {
        // The grid is chosen at the moment of the click, so quick find works on the list the radio
        // buttons name, just as the two search edits do.
        runGuarded([this] { QuickFindPerson(0, rbAssigned->isChecked() ? *DBGrid1 : *DBGrid2); });
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        // Refilling the tree or selecting by index changes the current item too. Without this test
        // such steps would query the residents in between, and again when the caller shows the
        // node itself.
        if (!m_treeLoading)
            runGuarded([this] { ShowNodeResidents(); });
    });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuTree->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuResidents->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuUnassigned->popup(DBGrid2->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        runGuarded([this, index] {
            // A column of the view is not a field number, because the user chooses which columns
            // are shown and in what order. A negative result means no field stands behind the
            // column, and the click is ignored.
            const int field = dataPer->fieldOfColumn(index.column());
            if (field >= 0)
                residentCellActivated(index.row(), dataPer->fieldNames().at(field));
        });
    });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] {
        // The person card comes from a hook that may be unset; then, or with an empty list, the
        // double click does nothing.
        if (DormHooks::showPersonCard && qrynoroom->rowCount() > 0)
            runGuarded([this] {
                DormHooks::showPersonCard(
                    this, qrynoroom->value(DBGrid2->currentRow(), QStringLiteral("emp_no")).toString().trimmed());
            });
    });
    for (QLineEdit *e : {edtEmpNo, edtEmpName})
        connect(e, &QLineEdit::textChanged, this, [this] { runGuarded([this] { applySearch(); }); });
    for (QRadioButton *r : {rbAssigned, rbUnassigned})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching the pair emits toggled twice, once for the button going off and once for
            // the one going on. Reacting to the second alone gives one search per switch.
            if (on)
                runGuarded([this] { applySearch(); });
        });

    // The start node is selected with signals held back, and the residents are then shown once.
    // Layouts load after both models have their designed columns, and the locks are set after that
    // because a saved layout may bring in other columns. Later reopens carry these columns over,
    // so the layout is loaded just this once.
    runGuarded([this] {
        ReloadDormTree();
        requeryUnassigned();
        m_treeLoading = true;
        DormNodes::selectStart(TreeView1);
        m_treeLoading = false;
        ShowNodeResidents();
        LoadGridLayout(*DBGrid1, ToolBar1->layoutSection());
        LoadGridLayout(*DBGrid2, ToolBar2->layoutSection());
        LockResidentColumns();
        DBGrid2->applyColumnWidths();
    });
}

TFrmDormMag::~TFrmDormMag() = default;

void TFrmDormMag::buildMenus()
{
    // Makes an action that is enabled by the edit right and runs a member function through
    // guardedSlot. The same action objects are placed in several menus, so one enabled state
    // serves them all.
    auto edit = [this](QMenu *menu, const QString &text, void (TFrmDormMag::*fn)()) {
        QAction *a = menu->addAction(text);
        a->setEnabled(m_rights.edit);
        connect(a, &QAction::triggered, this, guardedSlot(this, fn));
        return a;
    };
    mnuTree = new QMenu(this);
    actCheckIn = edit(mnuTree, QStringLiteral("员工入住(&S)"), &TFrmDormMag::checkInClick);
    actCheckOut = edit(mnuTree, QStringLiteral("员工退宿(&T)"), &TFrmDormMag::checkOutClick);
    actMove = edit(mnuTree, QStringLiteral("床位调动(&M)"), &TFrmDormMag::bedMoveClick);
    mnuTree->addSeparator();
    actHeadSet = edit(mnuTree, QStringLiteral("指定寝室长(&Z)"), &TFrmDormMag::headSetClick);
    actHeadUnset = edit(mnuTree, QStringLiteral("撤销寝室长(&X)"), &TFrmDormMag::headUnsetClick);
    mnuTree->addSeparator();
    QMenu *dorms = mnuTree->addMenu(QStringLiteral("宿舍维护(&D)"));
    actDormAdd = edit(dorms, QStringLiteral("增加宿舍(&A)"), &TFrmDormMag::dormAdd);
    actDormEdit = edit(dorms, QStringLiteral("修改宿舍(&E)"), &TFrmDormMag::dormEdit);
    actDormDelete = edit(dorms, QStringLiteral("删除宿舍(&D)"), &TFrmDormMag::dormDelete);
    QMenu *rooms = mnuTree->addMenu(QStringLiteral("房间维护(&R)"));
    actRoomAdd = edit(rooms, QStringLiteral("增加房间(&R)"), &TFrmDormMag::roomAdd);
    actRoomEdit = edit(rooms, QStringLiteral("修改房间(&O)"), &TFrmDormMag::roomEdit);
    actRoomDelete = edit(rooms, QStringLiteral("删除房间(&M)"), &TFrmDormMag::roomDelete);
    QMenu *beds = mnuTree->addMenu(QStringLiteral("床位维护(&B)"));
    actBedAdd = edit(beds, QStringLiteral("增加床位(&B)"), &TFrmDormMag::bedAdd);
    actBedEdit = edit(beds, QStringLiteral("修改床位(&F)"), &TFrmDormMag::bedEdit);
    actBedDelete = edit(beds, QStringLiteral("删除床位(&C)"), &TFrmDormMag::bedDelete);

    // The function is copied into the connection, because the parameter is a reference that is
    // gone by the time the action is triggered. The action belongs to the window rather than to a
    // menu, as more than one menu shows it.
    auto print = [this](const QString &text, const std::function<void()> &run) {
        auto *a = new QAction(text, this);
        a->setEnabled(m_rights.print);
        connect(a, &QAction::triggered, this, [run] { runGuarded(run); });
        return a;
    };
    actRepResidents = print(QStringLiteral("已安排住宿报表(&M)"), [this] {
        if (m_rights.print)
            ShowDormRep(1, this);
    });
    actRepUnassigned = print(QStringLiteral("未安排住宿报表(&U)"), [this] { printUnassigned(); });
    actRepFree = print(QStringLiteral("空余床位报表(E)"), [this] {
        if (m_rights.print)
            ShowDormRep(0, this);
    });
    mnuPrint = new QMenu(this);
    mnuPrint->addActions({actRepResidents, actRepUnassigned, actRepFree});
    // This submenu is shared by the context menus of both grids and leaves out the free-bed
    // report, which F9 and its menu offer.
    mnuReports = new QMenu(QStringLiteral("打印报表"), this);
    mnuReports->addActions({actRepResidents, actRepUnassigned});
    mnuReports->setEnabled(m_rights.print);

    mnuResidents = new QMenu(this);
    mnuResidents->addAction(actCheckIn);
    mnuResidents->addAction(actCheckOut);
    mnuResidents->addAction(actMove);
    mnuResidents->addAction(actHeadSet);
    mnuResidents->addAction(actHeadUnset);
    mnuResidents->addSeparator();
    mnuResidents->addMenu(mnuReports);
    QAction *export1 = mnuResidents->addAction(QStringLiteral("导出(&X)..."));
    export1->setEnabled(m_rights.exportRows);
    connect(export1, &QAction::triggered, this, [this] { runGuarded([this] { ToolBar1->exportRows(); }); });
    actPersonCard = mnuResidents->addAction(QStringLiteral("人事信息"));
    // Decided once, when the menu is built: a hook installed after the window opens does not
    // enable the action until the window is opened anew.
    actPersonCard->setEnabled(bool(DormHooks::showPersonCard));
    connect(actPersonCard, &QAction::triggered, this, guardedSlot(this, &TFrmDormMag::personCardClick));

    mnuUnassigned = new QMenu(this);
    mnuUnassigned->addAction(actCheckIn);
    mnuUnassigned->addMenu(mnuReports);
    QAction *export2 = mnuUnassigned->addAction(QStringLiteral("导出(&X)..."));
    export2->setEnabled(m_rights.exportRows);
    connect(export2, &QAction::triggered, this, [this] { runGuarded([this] { ToolBar2->exportRows(); }); });
}

int TFrmDormMag::currentLevel() const
{
    // The levels used throughout are 0 for the root, 1 for a dormitory, 2 for a room and 3 for a
    // bed. They select the query, the status text and the commands that apply.
    return DormNodes::level(TreeView1->currentItem());
}

BedPlace TFrmDormMag::currentPlace() const
{
    return DormNodes::place(TreeView1->currentItem());
}

void TFrmDormMag::ReloadDormTree()
{
    m_treeLoading = true;
    // The destructor lowers the flag on every way out, including an exception from FillDormTree; a
    // flag left up would make the window ignore clicks in the tree. On return the flag is down, so
    // a caller that goes on to select a node by code has to raise it again.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_treeLoading};
    FillDormTree(TreeView1, DMSYS->ADOConnection1, AcctCode(AccountCode));
}

void TFrmDormMag::reloadAt(int index)
{
    // The index has to be worked out before this call, since the items it was taken from are
    // replaced here. The selection is made with signals held back, and the final call queries the
    // residents once. The unassigned list is not touched; commands that change it requery it
    // themselves.
    ReloadDormTree();
    m_treeLoading = true;
    DormNodes::selectAbsolute(TreeView1, index);
    m_treeLoading = false;
    ShowNodeResidents();
}

void TFrmDormMag::ShowNodeResidents()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    const int level = DormNodes::level(node);
    const BedPlace place = DormNodes::place(node);
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    QVariantList params;
    // With no node selected the query is the one for level 0, the same as for the root.
    const QString sql = residents.residentsSql(node ? level : 0, place, params);
    // the columns shown (a saved layout, 显示's choice) outlive the reopen
    const QList<GridColumn> shown = dataPer->columns();
    dataPer->open(sql, params);
    // The list is empty before the first open, and that is when the designed columns are set;
    // afterwards the columns that were on screen are put back.
    if (!shown.isEmpty())
        dataPer->setColumns(shown);
    else
        dataPer->setColumns(columnsOf(dataPer,
                                  {{"EMP_NO", "员工工号"},
                                   {"EMP_NAME", "员工姓名"},
                                   {"DEPTMENT", "部门名称"},
                                   {"SEX", "性别"},
                                   {"JG", "籍贯"},
                                   {"ZW_NAME", "职务"},
                                   {"GZ_NAME", "工种"},
                                   {"rz_date", "入职日期"},
                                   {"DormIn_date", "入住日期"},
                                   {"RoomHeader", "寝室长"},
                                   {"khotwater", "扣热水费"},
                                   {"kcoolwater", "扣冷水费"},
                                   {"kelect", "扣电费"},
                                   {"kroom", "扣房租"}}));
    // A reopen returns to ordering by employee number, whatever order the user had chosen before
    // it.
    dataPer->setSortKeys({SortKey{fieldOf(dataPer, QStringLiteral("emp_no")), false}});
    // Needed after the designed columns in particular, since columnsOf makes them all read-only.
    LockResidentColumns();
    // The search edits serve one list at a time, so their text is applied again here if it belongs
    // to the residents. This comes before the row selection and the count, which then refer to the
    // filtered rows.
    if (rbAssigned->isChecked())
        applySearch();
    if (dataPer->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    lblResidents->setText(countText(dataPer->rowCount()));

    // Levels 0 to 2 count the node's direct children: a room holding six bed nodes shows " 共有床位: 6
    // 个". A bed has nothing below it to count, so its own name is shown. Without a node, level 0
    // reports zero dormitories, and the other cases can rely on node being set.
    switch (node ? level : 0) {
    case 0:
        StatusBar1->setText(QStringLiteral(" 共有宿舍: %1 个").arg(node ? node->childCount() : 0));
        break;
    case 1:
        StatusBar1->setText(QStringLiteral(" 共有房间: %1 个").arg(node->childCount()));
        break;
    case 2:
        StatusBar1->setText(QStringLiteral(" 共有床位: %1 个").arg(node->childCount()));
        break;
    default:
        StatusBar1->setText(QStringLiteral(" 当前床位: ") + place.bed);
        break;
    }
}

void TFrmDormMag::LockResidentColumns()
{
    QList<GridColumn> columns = dataPer->columns();
    // The field is lowered before the lookup because a model may spell it in capitals: KELECT is
    // looked up as kelect. Without the edit right the first half of the test locks every column.
    for (GridColumn &c : columns)
        c.readOnly = !m_rights.edit || !DormResidents::editableColumns().contains(c.field.toLower());
    // The columns are set again just when a lock really changed, so a repeated call leaves the
    // model alone. The widths are applied in either case.
    if (columns != dataPer->columns())
        dataPer->setColumns(columns);
    DBGrid1->applyColumnWidths();
}

void TFrmDormMag::requeryUnassigned()
{
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    QVariantList params;
    const QList<GridColumn> shown = qrynoroom->columns();
    qrynoroom->open(residents.unassignedSql(params), params);
    // As in ShowNodeResidents, the designed columns serve the first open and later opens keep what
    // was shown.
    if (!shown.isEmpty())
        qrynoroom->setColumns(shown);
    else
        qrynoroom->setColumns(columnsOf(qrynoroom, {{"EMP_NO", "员工工号"},
                                                {"EMP_NAME", "员工姓名"},
                                                {"DEPT_NO", "部门编号"},
                                                {"DEPTMENT", "部门名称"},
                                                {"SEX", "性别"},
                                                {"ZW_NAME", "职务"},
                                                {"GZ_NAME", "工种"},
                                                {"rz_date", "入职日期"},
                                                {"BIRTH", "出生日期"},
                                                {"NATION", "民族"},
                                                {"JG", "籍贯"}}));
    qrynoroom->setSortKeys({SortKey{fieldOf(qrynoroom, QStringLiteral("emp_no")), false}});
    DBGrid2->applyColumnWidths();
    // The first column is frozen on the first open alone, so a later requery does not override a
    // frozen count changed in the meantime.
    if (shown.isEmpty())
        DBGrid2->setFrozenColumnCount(1);
    // Applied before the row selection and the count, for the same reason as with the residents,
    // but when the search edits belong to this list.
    if (rbUnassigned->isChecked())
        applySearch();
    if (qrynoroom->rowCount() > 0)
        DBGrid2->setCurrentRow(0);
    lblUnassigned->setText(QStringLiteral("未安排住宿人员: ") + countText(qrynoroom->rowCount()));
}

// The two edits filter the chosen list while typing; the text is matched
// as it stands, quotes included.
void TFrmDormMag::applySearch()
{
    // Just the chosen list is filtered. Switching the radio buttons leaves the conditions of the
    // other list as this method last set them.
    GridModel *model = rbAssigned->isChecked() ? dataPer : qrynoroom;
    if (!model->isOpen())
        return;
    QList<FilterCondition> conditions;
    const QString no = edtEmpNo->text().trimmed();
    const QString name = edtEmpName->text().trimmed();
    // Blanks around the text are dropped, so " 012 " searches for 012 at any place in the number.
    // An empty edit adds no condition; with both empty, the empty list passed below lifts the
    // search.
    if (!no.isEmpty())
        conditions << FilterCondition{fieldOf(model, QStringLiteral("emp_no")), QStringLiteral("工号"),
                                      MatchType::Anywhere, no};
    if (!name.isEmpty())
        conditions << FilterCondition{fieldOf(model, QStringLiteral("emp_name")), QStringLiteral("姓名"),
                                      MatchType::Anywhere, name};
    model->setFilterConditions(conditions);
    if (model == dataPer)
        lblResidents->setText(countText(dataPer->rowCount()));
    else
        lblUnassigned->setText(QStringLiteral("未安排住宿人员: ") + countText(qrynoroom->rowCount()));
}

qint64 TFrmDormMag::currentIssue() const
{
    // Zero stands for no resident selected, either because the list is empty or because no row is
    // current. bedMoveClick passes it to its dialog as it is.
    if (dataPer->rowCount() == 0 || DBGrid1->currentRow() < 0)
        return 0;
    return dataPer->value(DBGrid1->currentRow(), QStringLiteral("issue")).toLongLong();
}

void TFrmDormMag::checkInClick()
{
    if (!editRight())
        return;
    QString no, name;
    // The person offered is the current row of the unassigned list, whichever menu or button
    // started the command. With no such row both texts stay empty, and the dialog opens without a
    // person filled in.
    if (qrynoroom->rowCount() > 0 && DBGrid2->currentRow() >= 0) {
        no = qrynoroom->value(DBGrid2->currentRow(), QStringLiteral("emp_no")).toString().trimmed();
        name = qrynoroom->value(DBGrid2->currentRow(), QStringLiteral("emp_name")).toString().trimmed();
    }
    TFrmDormIn dlg(no, name, DormNodes::absoluteIndex(TreeView1->currentItem()), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The person checked in leaves the unassigned list, which reloadAt does not refresh. The tree
    // then opens at the place the dialog reports, not at the one selected before.
    requeryUnassigned();
    reloadAt(dlg.selectedIndex());
}

void TFrmDormMag::checkOutClick()
{
    if (!editRight())
        return;
    // The empty list has to be dealt with before the current row is read below.
    CheckGridHasRecords(*DBGrid1);
    if (dataPer->value(DBGrid1->currentRow(), QStringLiteral("emp_no")).toString().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("员工工号为空,不能退宿!"));
        return;
    }
    TFrmDormOut dlg(currentIssue(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Checking out moves a person from the upper list to the lower one, so both are queried again
    // while the tree stays at the same position.
    requeryUnassigned();
    reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

void TFrmDormMag::bedMoveClick()
{
    if (!editRight())
        return;
    TFrmBedMove dlg(currentIssue(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A move happens among residents, so the unassigned list is left as it is and the tree opens
    // at the position the dialog reports.
    reloadAt(dlg.selectedIndex());
}

void TFrmDormMag::headSetClick()
{
    if (!editRight())
        return;
    if (currentLevel() < 2) {
        Msg::error(QStringLiteral("指定寝室长需先选择一个房间或者床号！"));
        return;
    }
    CheckGridHasRecords(*DBGrid1);
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    // The resident is read again by issue, so the checks and the question below use the stored bed
    // and not the row on screen. If the record is no longer found, the command ends quietly.
    const auto r = residents.resident(currentIssue());
    if (!r)
        return;
    // A room has one head at most: an existing one must be revoked with headUnsetClick before
    // another is appointed.
    if (residents.roomHasHead(r->bed.dorm, r->bed.room)) {
        Msg::error(QStringLiteral("%1 %2 的寝室长已经存在!").arg(r->bed.dorm, r->bed.room));
        return;
    }
    if (!Msg::confirm(QStringLiteral("指定员工 %1 %2 为 %3 %4 的寝室长?").arg(r->empNo, r->empName, r->bed.dorm, r->bed.room)))
        return;
    // Asked after the confirmation, directly before the write, so the answer is current however
    // long the question stood open.
    if (!DormEditAllowed())
        return;
    // Appointing a head changes a resident and not the structure, so the residents are shown again
    // without rebuilding the tree.
    if (RunDormChange([&] { residents.appointRoomHead(r->issue); }))
        ShowNodeResidents();
}

void TFrmDormMag::headUnsetClick()
{
    if (!editRight())
        return;
    CheckGridHasRecords(*DBGrid1);
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    const auto r = residents.resident(currentIssue());
    // The order of the test matters: r must be known to hold a resident before roomHead is read. A
    // record that is not found gets the same message as a resident who is not the head.
    if (!r || !r->roomHead) {
        Msg::error(QStringLiteral("该员工不是寝室长!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("撤销 %1 %2 的 %3 %4 寝室长的职务?").arg(r->empNo, r->empName, r->bed.dorm, r->bed.room)))
        return;
    if (!DormEditAllowed())
        return;
    if (RunDormChange([&] { residents.revokeRoomHead(r->issue); }))
        ShowNodeResidents();
}

void TFrmDormMag::dormAdd()
{
    if (!editRight())
        return;
    // Key 0 asks for a new dormitory, where dormEdit passes the key of an existing one.
    // EditDormRoom follows the same rule with its room key.
    if (EditDorm(windowTitle() + QStringLiteral("新增"), 0, this))
        reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

bool TFrmDormMag::editableNodeAt(int level) const
{
    const int at = currentLevel();
    // The root has its own message; any other mismatch names the level wanted. Asking for a room
    // (2) while a bed (3) is selected gives "请先选择一个房间!", and asking for a dormitory (1) while a
    // room is selected gives "请先选择一个宿舍!".
    if (at == 0 || at != level) {
        Msg::error(at == 0 ? QStringLiteral("不可修改根节点!")
                           : level == 1 ? QStringLiteral("请先选择一个宿舍!") : QStringLiteral("请先选择一个房间!"));
        return false;
    }
    return true;
}

void TFrmDormMag::dormEdit()
{
    if (!editRight() || !editableNodeAt(1))
        return;
    if (EditDorm(windowTitle() + QStringLiteral("修改"), DormNodes::key(TreeView1->currentItem()), this))
        reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

void TFrmDormMag::roomAdd()
{
    if (!editRight())
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (currentLevel() == 0) {
        Msg::error(QStringLiteral("请先选定一个宿舍!"));
        return;
    }
    // Climbs to the dormitory that holds the selection: from a bed it goes from level 3 to 2 to 1,
    // from a room one step, from a dormitory none. The root was refused above, so the climb starts
    // inside a dormitory.
    while (DormNodes::level(node) > 1)
        node = node->parent();
    if (EditDormRoom(windowTitle() + QStringLiteral("增加"), DormNodes::key(node), 0, this))
        reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

void TFrmDormMag::roomEdit()
{
    if (!editRight() || !editableNodeAt(2))
        return;
    // The level check above guarantees a room here, so its parent is the dormitory whose key the
    // editor needs.
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (EditDormRoom(windowTitle() + QStringLiteral("修改"), DormNodes::key(node->parent()), DormNodes::key(node), this))
        reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

void TFrmDormMag::bedAdd()
{
    if (!editRight())
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    const int level = currentLevel();
    if (level != 2 && level != 3) {
        Msg::error(QStringLiteral("请先选定一个房间!"));
        return;
    }
    // A selected bed stands for its room, so a further bed can be added without going back up the
    // tree. The callback carries the index and not the item, because the reload it starts replaces
    // the items.
    const qint64 room = DormNodes::key(level == 3 ? node->parent() : node);
    const int index = DormNodes::absoluteIndex(node);
    EditBed(1, room, this, [this, index] { reloadAt(index); });
}

void TFrmDormMag::bedEdit()
{
    if (!editRight())
        return;
    if (currentLevel() != 3) {
        Msg::error(QStringLiteral("这不是床位,请选择床位!"));
        return;
    }
    // The first argument decides what the key means: 0 goes with the key of the bed to edit, while
    // bedAdd passes 1 with the key of the room.
    if (EditBed(0, DormNodes::key(TreeView1->currentItem()), this))
        reloadAt(DormNodes::absoluteIndex(TreeView1->currentItem()));
}

void TFrmDormMag::removeNode(int level)
{
    if (!editRight())
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    DormStore store(DMSYS->ADOConnection1, AccountCode);
    // An empty text means the node may be removed. Asking before the confirmation spares the user
    // a question whose answer could not be carried out.
    const QString refusal = store.removeRefusal(DormNodes::key(node), level);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    if (!DormEditAllowed())
        return;
    // The position is taken while the node still exists; after the removal the tree is rebuilt and
    // opened at the same index.
    const int index = DormNodes::absoluteIndex(node);
    if (RunDormChange([&] { store.remove(DormNodes::key(node), level); }))
        reloadAt(index);
}

void TFrmDormMag::dormDelete()
{
    removeNode(1);
}

void TFrmDormMag::roomDelete()
{
    removeNode(2);
}

void TFrmDormMag::bedDelete()
{
    removeNode(3);
}

void TFrmDormMag::personCardClick()
{
    CheckGridHasRecords(*DBGrid1);
    if (DormHooks::showPersonCard)
        DormHooks::showPersonCard(this, dataPer->value(DBGrid1->currentRow(), QStringLiteral("emp_no")).toString().trimmed());
}

void TFrmDormMag::printClick()
{
    if (!m_rights.print)
        return;
    // The button row lies at the foot of the window, so the menu opens 80 pixels above the
    // button's top left corner: a button at height 900 on the screen puts the menu at 820.
    mnuPrint->popup(btnPrint->mapToGlobal(QPoint(0, -80)));
}

void TFrmDormMag::printUnassigned()
{
    if (!m_rights.print)
        return;
    if (qrynoroom->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
        return;
    }
    const QStringList fields{QStringLiteral("emp_no"),   QStringLiteral("emp_name"), QStringLiteral("sex"),
                             QStringLiteral("deptment"), QStringLiteral("zw_name"),  QStringLiteral("gz_name"),
                             QStringLiteral("rz_date")};
    // The same list names the columns and drives the loop below, so each value lands under its own
    // field. Changing the order in one place is therefore enough.
    Report::TableSource rows(fields, {});
    for (int r = 0; r < qrynoroom->rowCount(); ++r) {
        QVariantList values;
        // The hire date is passed as a date value rather than as text; the other fields go in as
        // trimmed text.
        for (const QString &f : fields)
            values << (f == QLatin1String("rz_date") ? QVariant(Dialect::dateFromDb(qrynoroom->value(r, f)))
                                                     : QVariant(qrynoroom->value(r, f).toString().trimmed()));
        rows.addRow(values);
    }
    ShowDormReport(Report::layout(DormReports::unassignedReport(), rows), this);
}

TFrmDormInDate::TFrmDormInDate(const QDate &now, std::function<bool(const QDate &)> store, QWidget *parent)
    : QDialog(parent), m_store(std::move(store))
{
    setObjectName(QStringLiteral("FrmDormInDate"));
    setWindowTitle(QStringLiteral("入住日期"));
    // A resident without a valid check-in day starts the editor at today's date.
    dtpIn = new QDateEdit(now.isValid() ? now : QDate::currentDate(), this);
    dtpIn->setObjectName(QStringLiteral("dtpIn"));
    dtpIn->setCalendarPopup(true);
    dtpIn->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dtpIn);
    // This call fills in the two button pointers, so it has to come before StoreOnOk, which uses
    // them.
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    StoreOnOk(this, BitBtn1, BitBtn2, [this] { return m_store(dtpIn->date()); });
}

std::unique_ptr<TFrmDormInDate> TFrmDormMag::checkInDateEditor(int row)
{
    const qint64 issue = dataPer->value(row, QStringLiteral("issue")).toLongLong();
    // The issue is fixed when the editor opens, so the day is stored for that resident whatever
    // happens to the row meanwhile. The row number serves afterwards to put the selection back.
    return std::make_unique<TFrmDormInDate>(
        Dialect::dateFromDb(dataPer->value(row, QStringLiteral("dormin_date"))),
        [this, issue, row](const QDate &day) {
            // False is returned both when editing is not allowed and when the change fails, and
            // the typed day then stays in the open dialog. The grid is refreshed only after a
            // successful write.
            if (!DormEditAllowed())
                return false;
            DormResidents residents(DMSYS->ADOConnection1, AccountCode);
            if (!RunDormChange([&] { residents.updateResident(issue, {{QStringLiteral("dormin_date"), day}}); }))
                return false;
            dataPer->refresh();
            DBGrid1->setCurrentRow(row);
            return true;
        },
        this);
}

void TFrmDormMag::residentCellActivated(int row, const QString &field)
{
    const bool isDate = field.compare(QLatin1String("dormin_date"), Qt::CaseInsensitive) == 0;
    // Double clicks on other columns are ignored without a message. The names are compared without
    // regard to case, since the field arrives in the model's own spelling.
    if ((!kFlagFields.contains(field, Qt::CaseInsensitive) && !isDate) || !editRight())
        return;
    if (isDate) {
        // The returned pointer lives to the end of this statement, so the dialog exists while exec
        // runs and is deleted right after it closes.
        checkInDateEditor(row)->exec();
        return;
    }
    const qint64 issue = dataPer->value(row, QStringLiteral("issue")).toLongLong();
    const QString now = dataPer->value(row, field).toString().trimmed();
    // 是 becomes 否, and anything else becomes 是, so an empty flag is switched on by the first
    // double click. The field name is lowered for the update.
    const QVariantMap change{{field.toLower(), now == YesNo::yes() ? YesNo::no() : YesNo::yes()}};
    if (!DormEditAllowed())
        return;
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    if (RunDormChange([&] { residents.updateResident(issue, change); })) {
        // After a refused or failed change the grid keeps its old values, as nothing was stored.
        dataPer->refresh();
        DBGrid1->setCurrentRow(row);
    }
}

void TFrmDormMag::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window just when pressed without a modifier; other combinations go on to the
    // key table below and, if not handled there, to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CloseMdiChild(this);
        return;
    }
    const bool handled = PressListWindowKey(
        event, [this] { QuickFindPerson(0, rbAssigned->isChecked() ? *DBGrid1 : *DBGrid2); },
        {{Qt::Key_F2, btnCheckIn}, {Qt::Key_F3, btnCheckOut}, {Qt::Key_F4, btnMove}, {Qt::Key_F9, btnPrint}});
    if (!handled)
        QWidget::keyPressEvent(event);
}

void OpenDormMag()
{
    // The guarded pointer becomes null when the window is deleted, so the next call can open a new
    // one instead of using a dead address.
    static QPointer<TFrmDormMag> slot;
    TFrmDormMag *w = ShowSingleMdiChild(slot, [] { return new TFrmDormMag; });
    // Adds the maximized state to the flags already set. This also happens when the window was
    // open before, so a restored window is maximized again.
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
}
