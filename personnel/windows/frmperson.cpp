/*
 * Shows the person list: a tree of departments and other groupings picks the persons, a grid lists
 * them, and the photo pane and detail tabs follow the current row. RequeryPersonList() joins the
 * tree node, the two search boxes and the persons picked in the toolbar's filter into one query
 * and reopens the grid model, while refresh() has the model read again and returns to the same
 * person. Handlers that change a person check the right, ask, write through PersonList and then
 * reload. Work done by other modules is reached through PersonHooks, and the editor and
 * resignation dialogs through replaceable function members.
 */
#include "personnel/windows/frmperson.h"
#include "personnel/windows/persondetailtabs.h"
#include "core/configpaths.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/grid/gridcondition.h"
#include "core/grid/gridfilter.h"
#include "core/grid/gridlayout.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridfilterdialog.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/trees.h"
#include "core/ui/grid/gridrows.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/inifile.h"
#include "kernel/texthelpers.h"
#include "personnel/departments.h"
#include "personnel/personeditor.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmfindbycard_no.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmresigndlg.h"
#include "personnel/windows/personhooks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// What a non-department node stands for, kept on the item.
enum Role { NodeKindRole = Qt::UserRole + 10, NodeColumnRole, NodeValueRole, NodeYearRole, NodeMonthRole };

// Adds a node under parent, or at the top of the tree when parent is null, and spreads the
// PersonNode over the item's data roles for nodeOf() to read back. Two roles do double duty:
// NodeValueRole holds a number for an age and text otherwise, and NodeMonthRole holds 1 or 0 for
// the done flag of an insurance node. A change here needs the matching change in nodeOf().
QTreeWidgetItem *addNode(QTreeWidgetItem *parent, QTreeWidget *tree, const QString &text, const PersonNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    item->setData(0, NodeKindRole, int(node.kind));
    item->setData(0, NodeColumnRole, node.column);
    item->setData(0, NodeValueRole, node.kind == PersonNode::Kind::Age ? QVariant(node.number) : QVariant(node.value));
    item->setData(0, NodeYearRole, node.year);
    item->setData(0, NodeMonthRole, node.kind == PersonNode::Kind::Insurance ? int(node.done) : node.month);
    return item;
}

// The button takes no focus, so clicking it leaves the focus in the grid, tree or search box where
// the user was working.
QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// the catalogue table of the person list's columns
const QString kCatalogueTable = QStringLiteral("PERSON");
// rows of persons on trial
const QColor kTrialBackground(255, 233, 254);
// where the photo pane's state is kept between runs
const QString kOtherIni = QStringLiteral("Kother.ini");
const QString kParaSection = QStringLiteral("PARA");
const QString kShowPhotoKey = QStringLiteral("ShowPhoto_Person");

}  // namespace

// Builds the widgets and commands, restores the photo checkbox and fills the tree before the
// signals are connected, so none of this runs a query for the list. Selecting the first top-level
// node at the very end fires currentItemChanged, and that loads the list for the first time.
// Moving that selection above the connections would leave the window open with an empty grid.
TFrmPerson::TFrmPerson(QWidget *parent)
    : QWidget(parent)
{
    m_list = new ListWindow(this, QStringLiteral("人事档案"), QStringLiteral("FrmPerson"));
    // Closing destroys the window, which also empties the guarded pointer g_personList, so the
    // next OpenPersonList() builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    // work ages and regularisations are brought up to date first
    executeProcedure(DMSYS->ADOConnection1, QStringLiteral("execute At_UpdateWorkAge_And_ZZ :filename"), {TableSuffix});

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    dset1 = m_list->newModel(PersonList::listKey());
    dset1->setRowColorRules({{QStringLiteral("emp_status"), QStringLiteral("试用"), QColor(Qt::black), kTrialBackground}});
    DBGrid1 = m_list->addGrid(dset1);

    GridToolbarOptions tools;
    tools.tableName = kCatalogueTable;
    tools.columnGroup = columnGroup();
    tools.layoutSection = layoutSection();
    ToolBar1 = m_list->addToolbar(tools, PersonRecord::tableName());
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onFilter = [this] { F10BTNClick(); };
    ToolBar1->onFilterChanged = [this] {
        // the next requery applies the conditions left in the dialog
        PersonListFilter = ToolBar1->filter().conditions;
        updateFooter();
    };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        // the list's own: every requery keeps them, and no other window's
        // save takes them for its persons
        m_filteredPersons = persons;
        RequeryPersonList();
    };
    // This button is not tied to a list command; its click is connected further down and
    // updateCommands() has to enable or disable it by hand.
    btnBatchEdit = ToolBar1->addButton(QStringLiteral("批量"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("人事档案"), this));
    btnQuickFind = button(QStringLiteral("快速查找..."), this);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));
    top->addWidget(btnQuickFind);
    btnExportOA = button(QStringLiteral("导出为OA数据"), this);
    top->addWidget(btnExportOA);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("工号:"), this));
    EdtEmp_no = new QLineEdit(this);
    top->addWidget(EdtEmp_no);
    top->addWidget(new QLabel(QStringLiteral("姓名:"), this));
    EdtEmp_name = new QLineEdit(this);
    top->addWidget(EdtEmp_name);
    CheckBox1 = new QCheckBox(QStringLiteral("显示照片"), this);
    top->addWidget(CheckBox1);

    // the pane's own text shows while the picture is hidden
    auto *pane = new QLabel(QStringLiteral("无照片"), this);
    pane->setAlignment(Qt::AlignCenter);
    PhotoPanel = pane;
    Image1 = new QLabel(PhotoPanel);
    Image1->setAlignment(Qt::AlignCenter);
    // The picture label lies over the pane's own text. Without a filled background that text would
    // show through beside a picture narrower than the pane.
    Image1->setAutoFillBackground(true);
    auto *photo = new QVBoxLayout(PhotoPanel);
    photo->setContentsMargins(0, 0, 0, 0);
    photo->addWidget(Image1);
    Image1->hide();
    // the current person's sub-records and histories under the grid
    DetailTabs = new TPersonDetailTabs(TPersonDetailTabs::Use::PersonList, m_list->rights(), this);
    auto *middle = new QSplitter(Qt::Vertical, this);
    middle->addWidget(DBGrid1);
    middle->addWidget(DetailTabs);
    middle->setStretchFactor(0, 3);
    middle->setStretchFactor(1, 1);
    auto *body = new QSplitter(this);
    body->addWidget(TreeView1);
    body->addWidget(middle);
    body->addWidget(PhotoPanel);
    body->setStretchFactor(1, 1);

    // commands served by other modules are off while their hook is unset
    auto *add = m_list->command(ListRight::Edit, [this] { F2BTNClick(); }, [this] { return bool(showEditor); });
    // showEditor is looked up each time the condition runs, not when the command is made, because
    // it gets its value only further down in this constructor.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); }, [this] { return bool(showEditor); });
    auto *remove = m_list->command(ListRight::Edit, [this] { F4BTNClick(); });
    auto *resign = m_list->command(ListRight::Edit, [this] { F6BTNClick(); }, [this] { return bool(askResignation); });
    auto *filter = m_list->command(ListRight::None, [this] { F10BTNClick(); });
    auto *other = m_list->command(ListRight::None, [this] { F8BTNClick(); },
                                  [] { return bool(PersonHooks::showPersonOther); });
    LabelCount = new QLabel(QStringLiteral("共有员工: 0 人"), this);
    m_list->keyRow()->addWidget(LabelCount);
    m_list->keyRow()->addStretch();
    // The command objects made above are shared between the key row, the popup menu and, for
    // editing, the double click. A key and its menu entry therefore have one right and one
    // condition, and a change to either belongs in the command.
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2新增"), add);
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), remove);
    F5BTN = m_list->addKey(Qt::Key_F5, QStringLiteral("F5转正"), m_list->command(ListRight::Edit, [this] { F5BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6离职"), resign);
    F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8其他"), other);
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"), filter);
    EscBTN = m_list->addEscKey();
    btnRegForm = m_list->addKey(0, QStringLiteral("档案表格"),
                                m_list->command(ListRight::Print, [this] { RegFormClick(); },
                                                [] { return bool(PersonHooks::printRegistrationForm); }));
    btnFinger = m_list->addKey(0, QStringLiteral("指纹仪"), m_list->command(ListRight::None, [this] { FingerClick(); }, [] {
                                   return bool(PersonHooks::enrolFingerprint);
                               }));
    m_list->bindButton(btnExportOA, m_list->command(ListRight::Export, [this] { ExportOAClick(); },
                                                    [] { return bool(PersonHooks::exportToOA); }));
    m_list->runOnDoubleClick(DBGrid1, edit);
    // the tree's own Ctrl+F finds by number
    m_list->quickFind = [this] {
        if (TreeView1->hasFocus())
            FindByNumber();
        else
            QuickFindClick();
    };

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(m_list->keyRow());

    // Append opens the editor on person 0, the other modes on the current person. The editor steps
    // through the grid by way of navigate(), which moves the grid's current row, so currentIssue()
    // read after it closes is the person it was left on. The target is worked out before the
    // requery, because that puts the grid back on its first row. If Append returns 57, the list is
    // reopened and 57 is looked up; if it returns 0, the person who was current before is looked
    // up instead.
    showEditor = [this](const QString &mode, const QString &caption) {
        const qint64 saved = ShowPersonEditor(mode, caption, mode == QStringLiteral("Append") ? 0 : currentIssue(), this,
                                              [this](PersonNavStep step) { return navigate(step); });
        // back on the person added, or on the one the editor was left on
        const qint64 issue = mode == QStringLiteral("Append") && saved != 0 ? saved : currentIssue();
        RequeryPersonList();
        locateIssue(issue);
    };
    // The person's details for the dialog come from the grid's current row, not from a new query.
    // A false result makes F6BTNClick() stop before anything is written.
    askResignation = [this](PersonList::Resignation &r) {
        QVariantMap person;
        for (const char *column : {"emp_no", "emp_name", "sex", "rz_date", "dept_no", "deptment", "zw_name", "card_no", "finger_no"})
            person.insert(QLatin1String(column), dset1->value(DBGrid1->currentRow(), QLatin1String(column)));
        return AskResignation(this, person, r);
    };

    // the photo pane as it was left last time
    CheckBox1->setChecked(
        IniFile(ConfigPaths::configFile(kOtherIni)).readBool(kParaSection, kShowPhotoKey, false));
    PhotoPanel->setVisible(CheckBox1->isChecked());
    buildTree();

    auto guarded = [this](void (TFrmPerson::*fn)()) { return guardedSlot(this, fn); };
    connect(btnQuickFind, &QPushButton::clicked, this, guarded(&TFrmPerson::QuickFindClick));
    connect(btnBatchEdit, &QToolButton::clicked, this, guarded(&TFrmPerson::BatchEditClick));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, guarded(&TFrmPerson::RequeryPersonList));
    // a click on the node already selected reads its persons again; a click
    // that selects another node was read by the change above
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // With A current, a press on B stores A; the press makes B current, which requeries, and
        // the click then finds B unequal to A and does nothing. A second press on B stores B, so
        // the click matches and requeries once.
        if (item && item == m_itemAtPress)
            runGuarded([this] { RequeryPersonList(); });
        m_itemAtPress = nullptr;
    });
    connect(EdtEmp_no, &QLineEdit::textChanged, this, guarded(&TFrmPerson::EdtEmp_noChange));
    connect(EdtEmp_name, &QLineEdit::textChanged, this, guarded(&TFrmPerson::EdtEmp_noChange));
    // RefreshPhotoPanel() returns at once while the box is unticked, so switching off only hides
    // the pane. Switching on has to load the picture, since the row may have changed in the
    // meantime.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        PhotoPanel->setVisible(on);
        RefreshPhotoPanel();
    });
    // Finding, stepping in the editor and moving with the keyboard all change the current row and
    // so arrive here, which is why those methods do not update the pane and the tabs themselves.
    // RequeryPersonList() and refresh() still call both, so that they also follow when the rows
    // are replaced.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        RefreshPhotoPanel();
        runGuarded([this] { showDetails(); });
    });
    // a contract saved below changes the person's contract columns
    connect(DetailTabs, &TPersonDetailTabs::changed, this, [this] { personsChanged(); });

    buildMenus(add, edit, remove, resign, filter);
    updateCommands();
    // A reported change to the person table leads to refresh() and not to a requery, so the user
    // stays on the same person instead of being sent to the first row.
    m_list->watchTables({PersonRecord::tableName()}, [this] { refresh(); });

    // the department root first
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        TreeView1->topLevelItem(0)->setExpanded(true);
    }
}

// Takes over the commands the key row already uses and makes the remaining ones here. The find
// entries are plain actions, bound to no right, since they do not go through a list command.
void TFrmPerson::buildMenus(ListCommand *add, ListCommand *edit, ListCommand *remove, ListCommand *resign,
                            ListCommand *filter)
{
    auto guarded = [this](void (TFrmPerson::*fn)()) { return guardedSlot(this, fn); };
    auto command = [this](ListRight need, void (TFrmPerson::*fn)(), std::function<bool()> when = {}) {
        return m_list->command(need, [this, fn] { (this->*fn)(); }, std::move(when));
    };
    PopupMenu1 = new QMenu(this);
    mnuAdd = m_list->addEntry(PopupMenu1, QStringLiteral("新增(&A)"), add);
    mnuEdit = m_list->addEntry(PopupMenu1, QStringLiteral("更改(&E)"), edit);
    mnuDelete = m_list->addEntry(PopupMenu1, QStringLiteral("删除(&D)"), remove);
    mnuResign = m_list->addEntry(PopupMenu1, QStringLiteral("人员离职(&R)"), resign);
    mnuReinstate = m_list->addEntry(PopupMenu1, QStringLiteral("复职(&H)"), command(ListRight::Edit, &TFrmPerson::ReinstateClick));
    PopupMenu1->addSeparator();
    mnuFilter = m_list->addEntry(PopupMenu1, QStringLiteral("筛选(&S)..."), filter);
    mnuCondQuery = m_list->addEntry(PopupMenu1, QStringLiteral("条件查询(&Q)..."), command(ListRight::None, &TFrmPerson::CondQueryClick));
    QMenu *find = PopupMenu1->addMenu(QStringLiteral("寻找(&F)"));
    mnuFindNo = find->addAction(QStringLiteral("&1.  按工号"), this, guarded(&TFrmPerson::FindByNumber));
    mnuFindName = find->addAction(QStringLiteral("&2.  按姓名"), this, guarded(&TFrmPerson::FindByName));
    mnuFindCard = find->addAction(QStringLiteral("&3.  按卡号"), this, guarded(&TFrmPerson::FindByCard));
    PopupMenu1->addSeparator();
    mnuPrint = m_list->addEntry(PopupMenu1, QStringLiteral("打印报表(&P)..."), command(ListRight::Print, &TFrmPerson::PrintGridClick));
    mnuExport = m_list->addEntry(PopupMenu1, QStringLiteral("导出(&X)..."), command(ListRight::Export, &TFrmPerson::ExportClick));
    PopupMenu1->addSeparator();
    mnuStatistics = m_list->addEntry(PopupMenu1, QStringLiteral("统计(&N)..."),
                                     command(ListRight::None, &TFrmPerson::StatisticsClick,
                                             [] { return bool(PersonHooks::openPersonStatistics); }));
    mnuUdFields = m_list->addEntry(PopupMenu1, QStringLiteral("自定义字段(&U)"),
                                   command(ListRight::Edit, &TFrmPerson::UdFieldsClick,
                                           [] { return bool(PersonHooks::openPersonUdFlds); }));
    PopupMenu1->addSeparator();
    mnuHide = m_list->addEntry(PopupMenu1, QStringLiteral("隐藏人员"), command(ListRight::Edit, &TFrmPerson::HideClick));
    mnuRestore = m_list->addEntry(PopupMenu1, QStringLiteral("恢复隐藏..."), command(ListRight::Edit, &TFrmPerson::RestoreHiddenClick));
    m_list->popupOn(DBGrid1, PopupMenu1, [this] { updateCommands(); });

    PopupMenu2 = new QMenu(this);
    mnuTreeFindNo = PopupMenu2->addAction(QStringLiteral("&1.  按工号"), this, guarded(&TFrmPerson::FindByNumber));
    // shown in the menu; the key handler runs it while the tree has the focus
    mnuTreeFindNo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Widget context ties the shortcut to the menu itself, so it cannot compete with the window's
    // own Ctrl+F, which chooses between the two searches by the focus.
    mnuTreeFindNo->setShortcutContext(Qt::WidgetShortcut);
    mnuTreeFindName = PopupMenu2->addAction(QStringLiteral("&2.  按姓名"), this, guarded(&TFrmPerson::FindByName));
    mnuTreeFindCard = PopupMenu2->addAction(QStringLiteral("&3.  按卡号"), this, guarded(&TFrmPerson::FindByCard));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the tree itself would shift the menu by the frame.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(TreeView1->viewport()->mapToGlobal(pos)); });
}

// The toolbar options and LoadGridLayout() must both use this name, or a layout saved from the
// toolbar would not be found again at the next requery.
QString TFrmPerson::layoutSection()
{
    return QStringLiteral("FrmPerson");
}

// The constructor hands the result to the toolbar once, so a later change of the D1 menu item does
// not reach a window that is already open.
QString TFrmPerson::columnGroup()
{
    return MainMenuItemEnabled(QStringLiteral("D1")) ? QStringLiteral("dom") : QStringLiteral("per");
}

// Taken from the server, so ages and the default dates for resignation and regularisation do not
// depend on the clock of the workstation.
QDate TFrmPerson::today() const { return DMSYS->serverNow().date(); }

// Departments come first, so that the top-level item the constructor selects is the department
// root. FillTreeView() sets none of the roles used here, and nodeOf() relies on that to tell
// departments from the nodes made by addNode(). Requerying and refreshing the list leave the tree
// as it was built.
void TFrmPerson::buildTree()
{
    TreeView1->clear();
    FillTreeView(TreeView1, Departments::treeQuery(Departments::TreeOrder::ByCode), QStringLiteral("deptment"),
                 Departments::tableName(), true, QStringLiteral("dept_no"), false);
    Database &db = DMSYS->ADOConnection1;
    for (const auto &head : PersonList::categoryHeads()) {
        QTreeWidgetItem *h = addNode(nullptr, TreeView1, head.caption, PersonNode{});
        // A heading without a column is the one for ages. These are worked out against today's
        // date, so their nodes carry a number instead of a column and a value.
        if (head.column.isEmpty()) {
            for (int age : PersonList::ages(db, today()))
                addNode(h, TreeView1, QString::number(age), PersonNode::age(age));
        } else {
            for (const QString &v : PersonList::categoryValues(db, head.column))
                addNode(h, TreeView1, v, PersonNode::category(head.column, v));
        }
    }
    QTreeWidgetItem *insurance = addNode(nullptr, TreeView1, QStringLiteral("保险"), PersonNode{});
    for (const auto &kind : PersonList::insuranceKinds()) {
        // The insurance branch has one level more than the others: the kind is only a heading, and
        // the column and the done flag sit on the two leaves below it.
        QTreeWidgetItem *k = addNode(insurance, TreeView1, kind.caption, PersonNode{});
        addNode(k, TreeView1, QStringLiteral("已办理"), PersonNode::insurance(kind.column, true));
        addNode(k, TreeView1, QStringLiteral("未办理"), PersonNode::insurance(kind.column, false));
    }
    QTreeWidgetItem *hired = addNode(nullptr, TreeView1, QStringLiteral("入职年限"), PersonNode{});
    for (const auto &m : PersonList::hireMonths(db))
        addNode(hired, TreeView1, m.text(), PersonNode::hireMonth(m.year, m.month));
    QTreeWidgetItem *status = addNode(nullptr, TreeView1, QStringLiteral("人员状态"), PersonNode{});
    for (const QString &s : PersonList::statusNodes())
        addNode(status, TreeView1, s, PersonNode::status(s));
}

// Rebuilds the PersonNode an item stands for; a null item, as when nothing is selected, gives an
// empty node. An item without a kind role is a department and is recognised by its text: 财务部[03]
// has a bracket and goes to BracketCode() for its code, while the root has none and gives an empty
// node. The other kinds are read from the roles in the way addNode() stored them.
PersonNode TFrmPerson::nodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    const QString text = item->text(0).trimmed();
    if (!item->data(0, NodeKindRole).isValid()) {
        // a department node "name[code]"; the root has no code
        return text.contains(u'[') ? PersonNode::department(BracketCode(text)) : PersonNode{};
    }
    const auto kind = PersonNode::Kind(item->data(0, NodeKindRole).toInt());
    const QString column = item->data(0, NodeColumnRole).toString();
    switch (kind) {
    case PersonNode::Kind::Category:
        return PersonNode::category(column, item->data(0, NodeValueRole).toString());
    case PersonNode::Kind::Age:
        return PersonNode::age(item->data(0, NodeValueRole).toInt());
    case PersonNode::Kind::Insurance:
        return PersonNode::insurance(column, item->data(0, NodeMonthRole).toInt() != 0);
    case PersonNode::Kind::HireMonth:
        return PersonNode::hireMonth(item->data(0, NodeYearRole).toInt(), item->data(0, NodeMonthRole).toInt());
    case PersonNode::Kind::Status:
        return PersonNode::status(item->data(0, NodeValueRole).toString());
    default:
        return {};
    }
}

// The toolbar's filter is loaded with the model and the kept conditions before the dialog opens,
// and whatever it holds afterwards is copied back. The dialog's outcome is not tested, so the list
// is requeried even when nothing was changed.
void TFrmPerson::F10BTNClick()
{
    GridFilter &filter = ToolBar1->filter();
    filter.setModel(dset1);
    filter.conditions = PersonListFilter;
    ShowGridFilter(*DBGrid1, filter);
    // kept for the run: the next list opened starts with the same filter
    PersonListFilter = filter.conditions;
    RequeryPersonList();
}

// Runs a free condition query in place of the tree's list. The query the tree and search boxes
// would give is first put into QueryCondition and QueryConditionParams for the dialog to return
// to. The callback sets reopened, which tells a query that really ran from a dialog that was just
// left. It captures that local by reference, so it must not be called after this method has
// returned.
void TFrmPerson::CondQueryClick()
{
    // 還原全部 goes back to the list the tree and the quick filter give
    const SqlPart base = PersonList::listQuery(
        nodeOf(TreeView1->currentItem()), PersonList::quickFilter(EdtEmp_no->text(), EdtEmp_name->text(), m_filteredPersons),
        today());
    QueryCondition = base.sql;
    QueryConditionParams = base.params;
    GridConditionDataset rows(*dset1);
    // the conditions reach resigned persons too, but never hidden ones the book leaves out
    if (PersonScope::hiddenRule() == PersonScope::Hidden::LeftOut) {
        const SqlPart hidden = PersonScope::condition(PersonScope::State::All);
        rows.setScope({hidden.sql, hidden.params, {}});
    }
    bool reopened = false;
    rows.afterOpen = [this, &reopened] {
        reopened = true;
        if (!PersonListFilter.isEmpty())
            dset1->setFilterConditions(PersonListFilter);
    };
    ShowConditionQueryForGrid(*DBGrid1, kCatalogueTable, rows, true);
    if (!reopened)  // 退出, or a query that failed: the list is as it was
        return;
    // RequeryPersonList() would reopen the model with the tree's query and lose the rows just
    // found, so only the steps that display the rows are run.
    m_list->cancelRefresh();
    showFreshRows();
    RefreshPhotoPanel();
}

// Rebuilds the list from the selected node, the search boxes and the picked persons. The order
// matters: the sort keys are read before open() and set again after it, the filter is applied to
// the newly opened rows, and the default columns are set before a saved layout is laid over them.
// A refresh still waiting is dropped first, since it would only read the same rows again.
void TFrmPerson::RequeryPersonList()
{
    m_list->cancelRefresh();
    const SqlPart quick = PersonList::quickFilter(EdtEmp_no->text(), EdtEmp_name->text(), m_filteredPersons);
    const SqlPart q = PersonList::listQuery(nodeOf(TreeView1->currentItem()), quick, today());
    const QList<SortKey> sort = dset1->sortKeys();  // a title sort outlives the requery
    dset1->open(q.sql, q.params);
    if (!sort.isEmpty())
        dset1->setSortKeys(sort);
    ToolBar1->filter().conditions = PersonListFilter;
    if (!PersonListFilter.isEmpty())
        dset1->setFilterConditions(PersonListFilter);
    // a layout saved with 格式 replaces the default columns
    dset1->setColumns(PersonList::defaultColumns());
    // Must come after setColumns(), which would otherwise replace the user's saved columns with
    // the defaults.
    LoadGridLayout(*DBGrid1, layoutSection());
    showFreshRows();
    updateCommands();
    RefreshPhotoPanel();
    showDetails();
}

// Making a row current can also select it, so the selection is cleared once more at the end.
// clearSelection() leaves the current index alone: the list ends up with a current person, which
// currentIssue() needs, but with no row marked.
void TFrmPerson::showFreshRows()
{
    DBGrid1->applyColumnWidths();
    DBGrid1->clearSelection();
    // a freshly opened list stands on its first person
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    DBGrid1->clearSelection();
    updateFooter();
}

// On an empty list this passes issue 0 and an empty number, so the tabs do not keep the person
// shown before.
void TFrmPerson::showDetails()
{
    DetailTabs->setPerson(currentIssue(), currentValue(QStringLiteral("emp_no")));
}

// Serves both search boxes; each change of the text runs a complete requery.
void TFrmPerson::EdtEmp_noChange()
{
    // typed values are bound into the node's query, never pasted into SQL
    RequeryPersonList();
}

// Only asks for a refresh and does not read anything itself. Methods that reload at once call
// cancelRefresh() first, so a request still waiting does not read the rows a second time.
void TFrmPerson::personsChanged()
{
    m_list->requestRefresh();
}

// The person is remembered by issue and not by row number, because rows can move or vanish when
// they are read again. If the person is no longer in the list the first row becomes current; an
// empty list has none.
void TFrmPerson::refresh()
{
    m_list->cancelRefresh();
    const qint64 issue = currentIssue();
    dset1->refresh();
    if (!locateIssue(issue) && dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    updateFooter();
    RefreshPhotoPanel();
    showDetails();
}

// Searches the loaded rows only, so a person whom the present node or filter leaves out is not
// found. In that case the current row stays where it is.
bool TFrmPerson::locateIssue(qint64 issue)
{
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (dset1->value(r, QStringLiteral("issue")).toLongLong() == issue) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TFrmPerson::ExportClick()
{
    ToolBar1->exportRows();
}

void TFrmPerson::PrintGridClick()
{
    ToolBar1->printGrid();
}

void TFrmPerson::updateFooter()
{
    LabelCount->setText(QStringLiteral("共有员工: %1 人").arg(dset1->rowCount()));
}

// The reinstate entry is shown only on the node of resigned persons, so this has to run again
// after the node changes, as RequeryPersonList() does. The menu is tested because its entries do
// not exist before buildMenus() has run.
void TFrmPerson::updateCommands()
{
    // the scaffold's commands follow the rights and the hooks set now
    m_list->updateCommands();
    btnBatchEdit->setEnabled(m_list->rights().edit && bool(PersonHooks::batchEditGrid));
    if (PopupMenu1)
        mnuReinstate->setVisible(bool(PersonHooks::showReinstate) && onResignedNode());
}

// Relies on PersonList::statusNodes() delivering exactly this text, since buildTree() stores its
// strings as the node values.
bool TFrmPerson::onResignedNode() const
{
    const PersonNode node = nodeOf(TreeView1->currentItem());
    return node.kind == PersonNode::Kind::Status && node.value == QStringLiteral("离职");
}

// Loads the current person's photo, scaled to the pane. While the box is unticked or the folder
// does not exist the label is left untouched. No current row, no file name or a file that cannot
// be read all give a null pixmap, and hiding the label then uncovers the pane's own text.
void TFrmPerson::RefreshPhotoPanel()
{
    // the folder and file as the editor saves them
    const QString folder = ConfigPaths::photoFolder(PhotoFolder);
    if (!CheckBox1->isChecked() || !QFileInfo(folder).isDir())
        return;
    const int row = DBGrid1->currentRow();
    const QString file = row < 0 ? QString() : PersonEditor::photoPath(folder, dset1->value(row, QStringLiteral("photo")));
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (picture.isNull()) {
        Image1->setPixmap(QPixmap());
        Image1->hide();
        return;
    }
    // A pane not yet laid out may have an empty size, and the picture then keeps its own.
    // Otherwise it is fitted inside the pane with its proportions: 600 by 800 in a pane of 200 by
    // 200 becomes 150 by 200.
    const QSize room = PhotoPanel->size().isEmpty() ? picture.size() : PhotoPanel->size();
    Image1->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->show();
}

// The dialog can restore several persons before it closes and its result does not tell, so the
// list is read again in any case.
void TFrmPerson::RestoreHiddenClick()
{
    if (!m_list->rights().edit)
        return;
    TFrmRinv dlg(this);
    dlg.exec();
    RequeryPersonList();
}

// Works on a model of its own, so that browsing and restoring here do not move the current row of
// the person list behind it.
TFrmRinv::TFrmRinv(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("恢复隐藏"));
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey(PersonList::listKey());
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(dset1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusBar1 = new QLabel(this);
    btnRestore = new QPushButton(QStringLiteral("恢复"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StatusBar1);
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("下列名单为已经隐藏的人员，选定后按“恢复隐藏”按钮进行恢复。"), this));
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    connect(btnRestore, &QPushButton::clicked, this, [this] { runGuarded([this] { btnRestoreClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    requery();
}

// Runs on opening and after each restore, so a restored person drops out of the list and the count
// follows. The first row is made current, ready for the next restore.
void TFrmRinv::requery()
{
    const SqlPart q = PersonList::hiddenPersonsQuery();
    dset1->open(q.sql, q.params);
    dset1->setColumns(PersonList::hiddenPersonsColumns());
    DBGrid1->applyColumnWidths();
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    StatusBar1->setText(QStringLiteral("共有员工: %1 人").arg(dset1->rowCount()));
}

void TFrmRinv::btnRestoreClick()
{
    if (dset1->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有记录需要恢复!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要恢复隐藏记录吗?")))
        return;
    // One person is restored at a time, the current one. With no current row the index -1 becomes
    // 0, which is a valid row because an empty list has already returned above.
    const int row = qMax(0, DBGrid1->currentRow());
    PersonList::setHidden(DMSYS->ADOConnection1, dset1->value(row, QStringLiteral("issue")).toLongLong(), false);
    requery();
    Msg::information(QStringLiteral("记录恢复OK!"));
}

// 0 stands for no current person; callers that need one run checkHasRecords() first.
qint64 TFrmPerson::currentIssue() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? 0 : dset1->value(row, QStringLiteral("issue")).toLongLong();
}

// Trimmed, so padding in the column cannot upset comparisons such as the one of emp_status in
// F5BTNClick().
QString TFrmPerson::currentValue(const QString &field) const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? QString() : dset1->value(row, field).toString().trimmed();
}

// The command carries the same right and condition; testing them here as well covers calls that do
// not come through the command.
void TFrmPerson::F2BTNClick()
{
    if (!m_list->rights().edit || !showEditor)
        return;
    showEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmPerson::F3BTNClick()
{
    if (!m_list->rights().edit || !showEditor || dset1->rowCount() == 0)
        return;
    showEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

// Moves the grid for the editor and returns the person it now stands on, or 0 if the list is
// empty. Steps stop at the ends: with 5 rows, Next on row 4 gives min(4, 5) = 4 and the same
// person again. With no current row the step starts from row 0.
qint64 TFrmPerson::navigate(PersonNavStep step)
{
    const int count = dset1->rowCount();
    if (count == 0)
        return 0;
    const int row = qMax(0, DBGrid1->currentRow());
    switch (step) {
    case PersonNavStep::First: DBGrid1->setCurrentRow(0); break;
    case PersonNavStep::Prior: DBGrid1->setCurrentRow(qMax(0, row - 1)); break;
    case PersonNavStep::Next: DBGrid1->setCurrentRow(qMin(count - 1, row + 1)); break;
    case PersonNavStep::Last: DBGrid1->setCurrentRow(count - 1); break;
    }
    return currentIssue();
}

void TFrmPerson::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    checkHasRecords();
    const QList<int> rows = RowsToDelete(*DBGrid1);
    if (rows.isEmpty())
        return;
    // the persons as the grid read them, before the question: a row that
    // cannot be read ends the delete before anything is asked or removed
    QList<qint64> issues;
    for (const QVariant &issue : CheckedRowValues(*dset1, rows, QStringLiteral("issue")))
        issues << issue.toLongLong();
    // The question names the current person only and adds 等人 when more than one row is to be
    // deleted.
    const QString name = currentValue(QStringLiteral("emp_name")) + (rows.size() > 1 ? QStringLiteral("等人") : QString());
    if (!Msg::confirm(QStringLiteral("确定要删除“%1”的整个人事档案吗?\r一定要注意：这是删除整个人事档案，而不是只删除该人的教育程度、专业训练...等信息")
                          .arg(name)))
        return;
    // The list is read again on failure too, so that it no longer shows persons already deleted.
    // The exception is then passed on, so the caller still learns that the delete did not finish.
    try {
        PersonList::deletePersons(DMSYS->ADOConnection1, issues);
    } catch (...) {
        RequeryPersonList();  // those before the failing one stay deleted
        throw;
    }
    RequeryPersonList();
}

// Switches the current person between trial and regular in both directions; the status in the grid
// only decides which question is asked. The change itself is left to PersonList::toggleRegular(),
// which gets the person and the server's date.
void TFrmPerson::F5BTNClick()
{
    if (!m_list->rights().edit || !F5BTN->isEnabled())
        return;
    checkHasRecords();
    const qint64 issue = currentIssue();
    const QString number = currentValue(QStringLiteral("emp_no"));
    const QString name = currentValue(QStringLiteral("emp_name"));
    const bool regular = currentValue(QStringLiteral("emp_status")) == QStringLiteral("转正");
    const QString question = regular ? QStringLiteral("该员工已经转正了,要将该员工恢复到试用状态吗?")
                                     : QStringLiteral("确定要将 %1 %2  转正吗?").arg(number, name);
    if (!Msg::confirm(question))
        return;
    // The position is kept by row number, not by person, because the new status can take the
    // person out of the selected node. If the last of 5 rows, row 4, drops out, min(4, 3) = 3 puts
    // the grid on the new last row.
    const int row = DBGrid1->currentRow();
    PersonList::toggleRegular(DMSYS->ADOConnection1, issue, today());
    RequeryPersonList();
    DBGrid1->setCurrentRow(qMin(row, dset1->rowCount() - 1));
}

// Checks come in order of cost to the user: a person who may not resign yet is refused before the
// dialog opens, and nothing is written until both the dialog and the question have been accepted.
// A database error is reported with its reason and leaves the list as it was, without the success
// message.
void TFrmPerson::F6BTNClick()
{
    if (!m_list->rights().edit || !F6BTN->isEnabled() || !askResignation)
        return;
    checkHasRecords();
    const qint64 issue = currentIssue();
    // Number and name are copied now because the closing message comes after the requery, when the
    // grid may stand on another person.
    const QString number = currentValue(QStringLiteral("emp_no"));
    const QString name = currentValue(QStringLiteral("emp_name"));
    const QString refusal = PersonList::resignRefusal(ResignNeedsApproval, name, currentValue(QStringLiteral("raw_Approved")),
                                                      currentValue(QStringLiteral("prepay_Approved")));
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    PersonList::Resignation r;
    r.date = today();
    if (!askResignation(r))
        return;
    if (!Msg::confirm(QStringLiteral("你确定要将“工号: %1    姓名: %2”离职吗?").arg(number, name)))
        return;
    try {
        PersonList::resign(DMSYS->ADOConnection1, issue, r);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    RequeryPersonList();
    Msg::information(QStringLiteral("员工:“%1 %2”离职OK!").arg(number, name));
}

// Hides the current person alone, whatever other rows are selected. RestoreHiddenClick() leads to
// the reverse, with the same setHidden() call and false.
void TFrmPerson::HideClick()
{
    if (!m_list->rights().edit)
        return;
    checkHasRecords();
    const qint64 issue = currentIssue();
    if (!Msg::confirm(QStringLiteral("确定要隐藏记录吗?")))
        return;
    PersonList::setHidden(DMSYS->ADOConnection1, issue, true);
    RequeryPersonList();
}

namespace {

// Yields one entry per row, empty values included, so an index in the list is also the row number
// in the grid. Leaving out rows here would send the searches to the wrong person.
QStringList columnValues(GridModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->value(r, field).toString();
    return out;
}

}  // namespace

void TFrmPerson::FindByNumber()
{
    findBy(QStringLiteral("工号: "), QStringLiteral("emp_no"), PersonList::findByNumber);
}

void TFrmPerson::FindByName()
{
    findBy(QStringLiteral("姓名: "), QStringLiteral("emp_name"), PersonList::findByName);
}

// 寻找: asks for a text and moves to the first row the rule finds in the column.
void TFrmPerson::findBy(const QString &prompt, const QString &field,
                        int (*find)(const QStringList &, const QString &))
{
    QString text;
    if (!InputQuery(QStringLiteral("查找"), prompt, text))
        return;
    // The search covers the rows now loaded, not the whole table: a person outside the selected
    // node or the filter is reported as not found. The result is a row number that can be used
    // directly, or negative for no match.
    const int row = find(columnValues(dset1, field), text);
    if (row < 0)
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
    else
        DBGrid1->setCurrentRow(row);
}

void TFrmPerson::FindByCard()
{
    TFrmFindbyCard_no dlg(this);
    dlg.exec();
}

// Reports a miss by its result and shows no message, which leaves the wording to the caller. The
// current row changes only on a match.
bool TFrmPerson::locateCardNo(const QString &text)
{
    const int row = PersonList::findByCard(columnValues(dset1, QStringLiteral("card_no")), text);
    if (row < 0)
        return false;
    DBGrid1->setCurrentRow(row);
    return true;
}

// Unlike F3BTNClick() this does not demand the right to edit, it only changes the mode, and an
// empty list goes to checkHasRecords() instead of being passed over silently.
void TFrmPerson::editCurrentPerson(const QString &caption)
{
    if (!showEditor)
        return;
    checkHasRecords();
    // without the right to edit the person is only shown
    showEditor(m_list->rights().edit ? QStringLiteral("Edit") : QStringLiteral("View"), caption);
    refresh();
}

// Handlers call this before they use the current row. It returns nothing to test, so only an
// exception can keep them from going on with issue 0.
void TFrmPerson::checkHasRecords() const
{
    CheckGridHasRecords(*DBGrid1);
}

void TFrmPerson::F8BTNClick()
{
    if (!PersonHooks::showPersonOther)
        return;
    checkHasRecords();
    PersonHooks::showPersonOther(this, currentIssue());
}

void TFrmPerson::RegFormClick()
{
    if (!m_list->rights().print || !PersonHooks::printRegistrationForm)
        return;
    checkHasRecords();
    PersonHooks::printRegistrationForm(this, currentIssue());
}

// Enrolment may change what the row shows, finger_no among it, so the list is refreshed afterwards
// and stays on the same person.
void TFrmPerson::FingerClick()
{
    if (!PersonHooks::enrolFingerprint)
        return;
    checkHasRecords();
    PersonHooks::enrolFingerprint(this, currentIssue());
    refresh();
}

void TFrmPerson::ExportOAClick()
{
    if (m_list->rights().exportRows && PersonHooks::exportToOA)
        PersonHooks::exportToOA(this);
}

void TFrmPerson::StatisticsClick()
{
    if (PersonHooks::openPersonStatistics)
        PersonHooks::openPersonStatistics(this);
}

// The node is tested again here, since the entry's visibility is only as recent as the last
// updateCommands(). The requery that follows starts on the first row, as the reinstated person
// need not be in this list any more.
void TFrmPerson::ReinstateClick()
{
    if (!m_list->rights().edit || !PersonHooks::showReinstate || !onResignedNode())
        return;
    checkHasRecords();
    PersonHooks::showReinstate(this, currentIssue());
    RequeryPersonList();
}

// The fields belong to the table and not to one person, so an empty list is allowed; the issue is
// then 0 and is used only for the way back.
void TFrmPerson::UdFieldsClick()
{
    if (!m_list->rights().edit || !PersonHooks::openPersonUdFlds)
        return;
    const qint64 issue = currentIssue();
    PersonHooks::openPersonUdFlds(this);
    // the person table's columns may have changed: reopen, back on the person
    RequeryPersonList();
    locateIssue(issue);
}

// The hook gets the grid itself and may change many of its rows, so the list is read again while
// the current person is kept.
void TFrmPerson::BatchEditClick()
{
    if (!m_list->rights().edit || !PersonHooks::batchEditGrid)
        return;
    PersonHooks::batchEditGrid(this, DBGrid1);
    refresh();
}

void TFrmPerson::QuickFindClick()
{
    QuickFindPerson(0, *DBGrid1);
}

// Mouse presses go to the tree's viewport, so that is the object watched. The filter runs before
// the tree handles the press and therefore still sees the old current item; at the time of the
// click it would already be the new one. The event is passed on, so selecting works as usual.
bool TFrmPerson::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == TreeView1->viewport())
        m_itemAtPress = TreeView1->currentItem();
    return QWidget::eventFilter(watched, event);
}

void TFrmPerson::closeEvent(QCloseEvent *event)
{
    // a failed write only loses the pane's state for the next run
    IniFile ini(ConfigPaths::configFile(kOtherIni));
    // Must match the section and key the constructor reads; as long as nothing has been saved, the
    // pane starts hidden.
    ini.writeBool(kParaSection, kShowPhotoKey, CheckBox1->isChecked());
    ini.save();
    QWidget::closeEvent(event);
}

namespace {

// the one person list the menu opens
QPointer<TFrmPerson> g_personList;

}  // namespace

// Opens the person list or brings the open one to the front, so there is at most one at a time. It
// refuses to open while only the root department exists. A new window goes into the main window's
// MDI area if there is one and is otherwise shown on its own. Everything runs inside runGuarded(),
// including the constructor with its queries.
void OpenPersonList()
{
    runGuarded([] {
        if (Departments::onlyRoot()) {
            Msg::error(QStringLiteral("现在部门还是空的，请先设定好部门!"));
            return;
        }
        // A window outside the MDI area counts as open while it is visible. The pointer is tested
        // first because it becomes null when the window is destroyed.
        if (g_personList && (IsMdiChildOpen(g_personList) || g_personList->isVisible())) {
            // Inside the MDI area the parent is the subwindow, which has to be activated. For a
            // window on its own the cast gives null and raise() is enough.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(g_personList->parentWidget()))
                sub->mdiArea()->setActiveSubWindow(sub);
            g_personList->raise();
            return;
        }
        auto *form = new TFrmPerson;
        g_personList = form;
        if (frmmainmenu && frmmainmenu->mdiArea) {
            QMdiSubWindow *sub = frmmainmenu->mdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        } else {
            form->show();
        }
    });
}
